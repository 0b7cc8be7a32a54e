// The single-channel loops of direct form II transposed sections, apart from the lane loops so
// that neither translation unit grows too long to compile.
#include "fixpt_fast_sos_kernel.h"

namespace digitalfilter::fixpt::fast::sos_kernel {

bool Sections::directFormIITransposedAlone(int c) {
  const int L = d_.frameLength, S = d_.numSections;
  if (!sumsUnrounded_ || S > kMaxLaneSections) return false;
  int64_t *s = &states_[2 * int64_t{c} * S];
  const int64_t *x = &x_[int64_t{c} * L];
  int64_t *y = &y_[int64_t{c} * L];
  withKnown(
      [&]<Known P, Known A, Known W, Known R>() {
        int64_t local[2 * kMaxLaneSections];
        std::copy(s, s + 2 * S, local);
        Ops ops = o_;
        for (int j = 0; j < L; ++j)
          y[j] = sample<SosForm::DF2T, P, A, Known::Checked, W, R>(ops, x[j], local, local);
        o_ = ops;
        std::copy(local, local + 2 * S, s);
      },
      When<Known::Identity>{plainProducts_}, When<Known::Identity>{plainToAccumulators_},
      When<Known::Identity>{plainToStates_}, When<Known::General>{roundedSectionValues_});
  return true;
}

}  // namespace digitalfilter::fixpt::fast::sos_kernel
