// Symmetric and antisymmetric folded FIR on stored integers: per sample, each pair of delayed
// inputs is folded into the tap sum, then one product per pair goes into the accumulator, in
// the order of the cache's own loop. A single tap is a gain.
#include <vector>

#include "fixpt_fast_kernels.h"

namespace digitalfilter::fixpt::fast {

namespace dfx = DSPFixpt::fast;

namespace {

class FirSymmetric final : public Kernel {
 public:
  FirSymmetric(const Fixpt &input, const Fixpt &coeffs, const Fixpt &states, const Fixpt &output,
               const Fixpt &tapSum, const Fixpt &accumulator, int frameLength, int numChannels,
               int coeffCount, int32_t *position, bool antisymmetric)
      : input_(input),
        coeffs_(coeffs),
        states_(states),
        output_(output),
        order_(coeffCount - 1),
        L_(frameLength),
        C_(numChannels),
        position_(position) {
    Planner &p = planner_;
    const Operand x = p.operand(input, int64_t{C_} * L_, false);
    const Operand h = p.operand(coeffs, coeffCount, false);
    p.operand(output, int64_t{C_} * L_, true);
    valid_ = coeffCount >= 1 && C_ >= 1 && L_ >= 1;
    if (order_ == 0) {
      // output = input * h0
      gain_ = p.multiply(input, x, coeffs, h);
      toOutput_ = p.convert(Planner::result(gain_), output);
    } else {
      const Operand s = p.operand(states, int64_t{C_} * order_, true);
      const Operand t = p.operand(tapSum, 1, true);
      const Operand a = p.operand(accumulator, 1, true);
      inputToSum_ = p.convert(x, tapSum);
      stateToSum_ = p.convert(s, tapSum);
      fold_ = p.accumulate(s, tapSum, antisymmetric);
      pairProduct_ = p.multiply(tapSum, t, coeffs, h);
      first_ = p.convert(Planner::result(pairProduct_), accumulator);
      accumulatePair_ = p.accumulate(Planner::result(pairProduct_), accumulator, false);
      middleProduct_ = p.multiply(states, s, coeffs, h);
      accumulateMiddle_ = p.accumulate(Planner::result(middleProduct_), accumulator, false);
      toState_ = p.convert(x, states);
      toOutput_ = p.convert(a, output);
      s_.assign(static_cast<size_t>(C_) * order_, 0);
    }
    valid_ = valid_ && p.ok();
    if (!valid_) return;
    x_.assign(static_cast<size_t>(C_) * L_, 0);
    y_.assign(x_.size(), 0);
    h_.assign(static_cast<size_t>(coeffCount), 0);
  }
  bool valid() const { return valid_; }

  bool run() override {
    if (order_ > 0 && (*position_ < 0 || *position_ >= order_)) return false;
    dfx::loadStored(input_.getValPtr(), 0, static_cast<int64_t>(x_.size()),
                    input_.getAttributes().type(), x_.data());
    dfx::loadStored(coeffs_.getValPtr(), 0, static_cast<int64_t>(h_.size()),
                    coeffs_.getAttributes().type(), h_.data());
    if (order_ == 0) {
      for (size_t n = 0; n < x_.size(); ++n) y_[n] = toOutput_(gain_(x_[n], h_[0]));
    } else {
      folded();
    }
    dfx::storeStored(writable(output_), 0, static_cast<int64_t>(y_.size()),
                     output_.getAttributes().type(), y_.data());
    flushOps(gain_, toOutput_, inputToSum_, stateToSum_, fold_, pairProduct_, first_,
             accumulatePair_, middleProduct_, accumulateMiddle_, toState_);
    planner_.flush();
    return true;
  }

 private:
  void folded() {
    const int order = order_, pairs = (order + 1) / 2;
    const bool odd = order % 2 == 0;  // an odd number of taps leaves a middle one
    const fxp_type ts = states_.getAttributes().type();
    dfx::loadStored(states_.getValPtr(), 0, static_cast<int64_t>(s_.size()), ts, s_.data());
    auto at = [order](int p, int d) { return p + d >= order ? p + d - order : p + d; };
    const int start = *position_;
    int p = start;
    for (int c = 0; c < C_; ++c) {
      p = start;
      int64_t *s = s_.data() + static_cast<size_t>(c) * order;
      for (int j = 0; j < L_; ++j) {
        const size_t n = static_cast<size_t>(c) * L_ + j;
        int64_t sum = fold_(inputToSum_(x_[n]), s[at(p, order - 1)]);
        int64_t acc = first_(pairProduct_(sum, h_[0]));
        for (int k = 1; k < pairs; ++k) {
          sum = fold_(stateToSum_(s[at(p, k - 1)]), s[at(p, order - 1 - k)]);
          acc = accumulatePair_(acc, pairProduct_(sum, h_[k]));
        }
        if (odd) acc = accumulateMiddle_(acc, middleProduct_(s[at(p, pairs - 1)], h_[pairs]));
        p = p - 1 < 0 ? order - 1 : p - 1;
        s[p] = toState_(x_[n]);
        y_[n] = toOutput_(acc);
      }
    }
    *position_ = p;
    dfx::storeStored(writable(states_), 0, static_cast<int64_t>(s_.size()), ts, s_.data());
  }

  const Fixpt &input_, &coeffs_, &states_, &output_;
  int order_, L_, C_;
  int32_t *position_;
  Planner planner_;
  Multiply gain_, pairProduct_, middleProduct_;
  Convert toOutput_, inputToSum_, stateToSum_, first_, toState_;
  Accumulate fold_, accumulatePair_, accumulateMiddle_;
  bool valid_ = false;
  std::vector<int64_t> x_, y_, h_, s_;
};

}  // namespace

KernelPtr makeFirSymmetric(const Fixpt &input, const Fixpt &coeffs, const Fixpt &states,
                           const Fixpt &output, const Fixpt &tapSum, const Fixpt &accumulator,
                           int frameLength, int numChannels, int coeffCount, int32_t *circBuffIdx,
                           bool antisymmetric) {
  return keepIfValid(std::make_unique<FirSymmetric>(input, coeffs, states, output, tapSum,
                                                    accumulator, frameLength, numChannels,
                                                    coeffCount, circBuffIdx, antisymmetric));
}

}  // namespace digitalfilter::fixpt::fast
