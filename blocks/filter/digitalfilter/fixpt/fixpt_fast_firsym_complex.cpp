// Symmetric and antisymmetric folded FIR on stored integers where data or coefficients are
// complex: per sample, each pair of delayed inputs is folded into the tap sum, then one product
// per pair goes into the accumulator, in the order of the cache's own loop, with Fixpt's rules
// for real and complex operands (fixpt_complex_ops.h), compiled for each combination of data (D)
// and coefficient (K) complexity; the tap sum and the delay line have the input's complexity. A
// single tap is a gain.
#include "fixpt_complex_ops.h"
#include "fixpt_fast_complex_kernels.h"

namespace digitalfilter::fixpt::fast {

namespace {

template <bool D, bool K>
class FirSymmetricComplex final : public Kernel {
  static constexpr bool O = D || K;

 public:
  FirSymmetricComplex(const Fixpt &input, const Fixpt &coeffs, const Fixpt &states,
                      const Fixpt &output, const Fixpt &tapSum, const Fixpt &accumulator,
                      int frameLength, int numChannels, int coeffCount, int32_t *position,
                      bool antisymmetric)
      : order_(coeffCount - 1), L_(frameLength), C_(numChannels), position_(position) {
    const int64_t samples = int64_t{C_} * L_;
    MixedPlanner &p = planner_;
    const MixedOperand x = p.operand(input, samples, false, D);
    const MixedOperand h = p.operand(coeffs, coeffCount, false, K);
    p.operand(output, samples, true, O);
    if (order_ == 0) {
      // output = input * h0
      ops_.gain = p.multiply<D, K>(input, x, coeffs, h);
      ops_.toOutput = p.convert<O>(MixedPlanner::result(ops_.gain), output);
    } else {
      const MixedOperand s = p.operand(states, int64_t{C_} * order_, true, D);
      const MixedOperand t = p.operand(tapSum, 1, true, D);
      const MixedOperand a = p.operand(accumulator, 1, true, O);
      ops_.inputToSum = p.convert<D>(x, tapSum);
      ops_.stateToSum = p.convert<D>(s, tapSum);
      ops_.fold = p.accumulate<D>(s, tapSum, antisymmetric);
      ops_.pairProduct = p.multiply<D, K>(tapSum, t, coeffs, h);
      ops_.first = p.convert<O>(MixedPlanner::result(ops_.pairProduct), accumulator);
      ops_.accumulatePair =
          p.accumulate<O>(MixedPlanner::result(ops_.pairProduct), accumulator, false);
      ops_.middleProduct = p.multiply<D, K>(states, s, coeffs, h);
      ops_.accumulateMiddle =
          p.accumulate<O>(MixedPlanner::result(ops_.middleProduct), accumulator, false);
      ops_.toState = p.convert<D>(x, states);
      ops_.toOutput = p.convert<O>(a, output);
      s_.bind(states, int64_t{C_} * order_);
    }
    valid_ = p.ok() && coeffCount >= 1 && C_ >= 1 && L_ >= 1;
    if (!valid_) return;
    x_.bind(input, samples);
    y_.bind(output, samples);
    h_.bind(coeffs, coeffCount);
  }
  bool valid() const { return valid_; }

  bool run() override {
    if (order_ > 0 && (*position_ < 0 || *position_ >= order_)) return false;
    x_.load();
    h_.load();
    // The operations run on local copies: stores into the buffers could otherwise alias their
    // plans and logs and force them back to memory around every store.
    Ops o = ops_;
    if (order_ == 0) {
      const int64_t count = int64_t{C_} * L_;
      for (int64_t n = 0; n < count; ++n) y_.set(n, o.toOutput(o.gain(x_[n], h_[0])));
    } else {
      folded(o);
    }
    ops_ = o;
    y_.store();
    flushOps(ops_.gain, ops_.toOutput, ops_.inputToSum, ops_.stateToSum, ops_.fold,
             ops_.pairProduct, ops_.first, ops_.accumulatePair, ops_.middleProduct,
             ops_.accumulateMiddle, ops_.toState);
    planner_.flush();
    return true;
  }

 private:
  struct Ops;
  void folded(Ops &o) {
    const int order = order_, pairs = (order + 1) / 2;
    const bool odd = order % 2 == 0;  // an odd number of taps leaves a middle one
    s_.load();
    auto at = [order](int p, int d) { return p + d >= order ? p + d - order : p + d; };
    const int start = *position_;
    int p = start;
    for (int c = 0; c < C_; ++c) {
      p = start;
      const int64_t base = int64_t{c} * order;
      for (int j = 0; j < L_; ++j) {
        const int64_t n = int64_t{c} * L_ + j;
        Pair sum = o.fold(o.inputToSum(x_[n]), s_[base + at(p, order - 1)]);
        Pair acc = o.first(o.pairProduct(sum, h_[0]));
        for (int k = 1; k < pairs; ++k) {
          sum = o.fold(o.stateToSum(s_[base + at(p, k - 1)]), s_[base + at(p, order - 1 - k)]);
          acc = o.accumulatePair(acc, o.pairProduct(sum, h_[k]));
        }
        if (odd)
          acc = o.accumulateMiddle(acc, o.middleProduct(s_[base + at(p, pairs - 1)], h_[pairs]));
        p = p - 1 < 0 ? order - 1 : p - 1;
        s_.set(base + p, o.toState(x_[n]));
        y_.set(n, o.toOutput(acc));
      }
    }
    *position_ = p;
    s_.store();
  }

  int order_, L_, C_;
  int32_t *position_;
  MixedPlanner planner_;
  struct Ops {
    ProductOf<D, K> gain, pairProduct, middleProduct;
    ConvertOf<O> toOutput, first;
    ConvertOf<D> inputToSum, stateToSum, toState;
    AccumulateOf<D> fold;
    AccumulateOf<O> accumulatePair, accumulateMiddle;
  };
  Ops ops_;
  bool valid_ = false;
  ElementsOf<D> x_, s_;
  ElementsOf<O> y_;
  ElementsOf<K> h_;
};

}  // namespace

KernelPtr makeFirSymmetricComplex(const Fixpt &input, const Fixpt &coeffs, const Fixpt &states,
                                  const Fixpt &output, const Fixpt &tapSum,
                                  const Fixpt &accumulator, int frameLength, int numChannels,
                                  int coeffCount, int32_t *circBuffIdx, bool antisymmetric) {
  return makeForComplexity<FirSymmetricComplex>(input.isComplex(), coeffs.isComplex(), input,
                                                coeffs, states, output, tapSum, accumulator,
                                                frameLength, numChannels, coeffCount, circBuffIdx,
                                                antisymmetric);
}

}  // namespace digitalfilter::fixpt::fast
