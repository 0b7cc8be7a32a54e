// All-pole direct form and direct form transposed on stored integers with complex coefficients
// (real or complex data): the caches' run() operation by operation, one channel and sample at a
// time, with Fixpt's rules for real and complex operands (fixpt_complex_ops.h), compiled for
// real (D false) or complex data. Products take the coefficient as their left operand; a0 is
// never read.
#include <algorithm>

#include "fixpt_complex_ops.h"
#include "fixpt_fast_complex_kernels.h"

namespace digitalfilter::fixpt::fast {

namespace {

template <bool D, bool K>
class AllPoleComplex final : public Kernel {
  static constexpr bool O = D || K;

 public:
  AllPoleComplex(bool transposed, const Fixpt &input, const Fixpt &coeffs, const Fixpt &states,
                 const Fixpt &output, const Fixpt &accumulator, int N, Shape shape,
                 int32_t *position)
      : transposed_(transposed), N_(N), shape_(shape), position_(position) {
    const int C = shape.numChannels, L = shape.frameLength;
    const int64_t samples = int64_t{C} * L, taps = shape.singleCoeffSet ? N : int64_t{N} * L;
    const int64_t stateCount =
        transposed ? int64_t{C} * N : int64_t{C - 1} * N + std::max(N - 1, 1);
    MixedPlanner &p = planner_;
    const MixedOperand x = p.operand(input, samples, false, D);
    const MixedOperand h = p.operand(coeffs, taps, false, K);
    const MixedOperand s = p.operand(states, stateCount, true, O);
    const MixedOperand y = p.operand(output, samples, true, O);
    const MixedOperand a = p.operand(accumulator, 1, true, O);
    ops_.inToAcc = p.convert<O>(x, accumulator);
    ops_.accToOut = p.convert<O>(a, output);
    if (transposed) {
      ops_.product = p.multiply<K, O>(coeffs, h, output, y);
      ops_.addState = p.accumulate<O>(s, accumulator, false);
      ops_.stateToAcc = p.convert<O>(s, accumulator);
      ops_.accToState = p.convert<O>(a, states);
    } else {
      ops_.product = p.multiply<K, O>(coeffs, h, states, s);
      ops_.outToState = p.convert<O>(y, states);
    }
    ops_.subtract = p.accumulate<O>(MixedPlanner::result(ops_.product), accumulator, true);
    valid_ = p.ok() && N >= 1 && C >= 1 && L >= 1;
    if (!valid_) return;
    x_.bind(input, samples);
    y_.bind(output, samples);
    h_.bind(coeffs, taps);
    s_.bind(states, stateCount);
  }
  bool valid() const { return valid_; }

  bool run() override {
    const int C = shape_.numChannels, L = shape_.frameLength, N = N_, lineLength = N - 1;
    const int start = transposed_ ? 0 : *position_;
    if (!transposed_ && (start < 0 || start >= std::max(lineLength, 1))) return false;
    x_.load();
    h_.load();
    s_.load();
    // The operations run on local copies: stores into the buffers could otherwise alias their
    // plans and logs and force them back to memory around every store.
    Ops o = ops_;
    int p = start;
    for (int c = 0; c < C; ++c) {
      p = start;
      const int64_t s = int64_t{c} * N;  // the channel's first state
      for (int j = 0; j < L; ++j) {
        const int64_t n = int64_t{c} * L + j;
        const int64_t h = shape_.singleCoeffSet ? 1 : int64_t{j} * N + 1;
        if (transposed_) {
          const Pair y = o.accToOut(o.addState(o.inToAcc(x_[n]), s_[s]));
          y_.set(n, y);
          for (int m = 1; m < N; ++m)
            s_.set(s + m - 1, o.accToState(o.subtract(o.stateToAcc(s_[s + m]),
                                                      o.product(h_[h + m - 1], y))));
        } else {
          Pair acc = o.inToAcc(x_[n]);
          int64_t k = h;
          for (int q = p; q < lineLength; ++q)
            acc = o.subtract(acc, o.product(h_[k++], s_[s + q]));
          for (int q = 0; q < p; ++q) acc = o.subtract(acc, o.product(h_[k++], s_[s + q]));
          const Pair y = o.accToOut(acc);
          y_.set(n, y);
          if (lineLength != 0) p = p - 1 < 0 ? lineLength - 1 : p - 1;
          s_.set(s + p, o.outToState(y));
        }
      }
    }
    ops_ = o;
    y_.store();
    if (transposed_) {
      // The last partial sum of each channel is read, never written.
      for (int c = 0; c < C && N > 1; ++c) s_.store(int64_t{c} * N, N - 1);
    } else {
      s_.store();
      *position_ = p;
    }
    flushOps(ops_.product, ops_.inToAcc, ops_.accToOut, ops_.stateToAcc, ops_.accToState,
             ops_.outToState, ops_.addState, ops_.subtract);
    planner_.flush();
    return true;
  }

 private:
  bool transposed_;
  int N_;
  Shape shape_;
  int32_t *position_;
  MixedPlanner planner_;
  struct Ops {
    ProductOf<K, O> product;
    ConvertOf<O> inToAcc, accToOut, stateToAcc, accToState, outToState;
    AccumulateOf<O> addState, subtract;
  };
  Ops ops_;
  bool valid_ = false;
  ElementsOf<D> x_;
  ElementsOf<K> h_;
  ElementsOf<O> y_, s_;
};

}  // namespace

KernelPtr makeAllPoleComplex(bool transposed, const Fixpt &input, const Fixpt &coeffs,
                             const Fixpt &states, const Fixpt &output, const Fixpt &accumulator,
                             int statesPerChannel, Shape shape, int32_t *circBuffIdx) {
  // Complex data with real coefficients runs on the all-pole kernel of fixpt_fast_allpole.cpp.
  if (!coeffs.isComplex()) return nullptr;
  return makeForComplexity<AllPoleComplex>(input.isComplex(), true, transposed, input, coeffs,
                                           states, output, accumulator, statesPerChannel, shape,
                                           circBuffIdx);
}

}  // namespace digitalfilter::fixpt::fast
