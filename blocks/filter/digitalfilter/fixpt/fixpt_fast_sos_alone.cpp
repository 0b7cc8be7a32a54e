// The single-channel loops of direct form II transposed sections, apart from the lane loops so
// that neither translation unit grows too long to compile.
#include "fixpt_fast_sos_kernel.h"

namespace digitalfilter::fixpt::fast::sos_kernel {

template <class Word>
bool Sections<Word>::directFormIITransposedAlone(int c) {
  const int L = d_.frameLength, S = d_.numSections;
  if (!sumsUnrounded_ || S > kMaxLaneSections) return false;
  Word *s = &states_[2 * int64_t{c} * S];
  const Word *x = &x_[int64_t{c} * L];
  Word *y = &y_[int64_t{c} * L];
  withKnown(
      [&]<Known P, Known A, Known W, Known R>() {
        Word local[2 * kMaxLaneSections];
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

template bool Sections<int64_t>::directFormIITransposedAlone(int);
template bool Sections<DSPFixpt::fast::Wide>::directFormIITransposedAlone(int);

}  // namespace digitalfilter::fixpt::fast::sos_kernel
