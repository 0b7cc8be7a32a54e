// FIR direct form and direct form transposed on stored integers where data or coefficients are
// complex: the caches' run() operation by operation (each product and sum in the written order),
// one channel and sample at a time, with Fixpt's rules for real and complex operands
// (fixpt_complex_ops.h), compiled for each combination of data (D) and coefficient (K)
// complexity. The direct form's delay line has the input's complexity, the transposed form's
// partial sums the output's. Complex values take two slots (real, imaginary) per element.
#include <algorithm>

#include "fixpt_complex_ops.h"
#include "fixpt_fast_kernels.h"

namespace digitalfilter::fixpt::fast {

namespace {

template <bool D, bool K>
class FirDirectFormComplex final : public Kernel {
  static constexpr bool O = D || K;

 public:
  FirDirectFormComplex(const Fixpt &input, const Fixpt &coeffs, const Fixpt &states,
                       const Fixpt &output, const Fixpt &accumulator, int statesPerChannel,
                       Shape shape, int32_t *position)
      : N_(statesPerChannel), shape_(shape), position_(position) {
    const int C = shape.numChannels, L = shape.frameLength;
    const int64_t samples = int64_t{C} * L, taps = shape.singleCoeffSet ? N_ : int64_t{N_} * L;
    const int64_t lines = int64_t{C - 1} * N_ + std::max(N_ - 1, 1);
    MixedPlanner &p = planner_;
    const MixedOperand x = p.operand(input, samples, false, D);
    const MixedOperand h = p.operand(coeffs, taps, false, K);
    const MixedOperand s = p.operand(states, lines, true, D);
    p.operand(output, samples, true, O);
    const MixedOperand a = p.operand(accumulator, 1, true, O);
    Ops &o = ops_;
    o.inputProduct = p.multiply<D, K>(input, x, coeffs, h);
    o.stateProduct = p.multiply<D, K>(states, s, coeffs, h);
    o.first = p.convert<O>(MixedPlanner::result(o.inputProduct), accumulator);
    o.accumulate = p.accumulate<O>(MixedPlanner::result(o.stateProduct), accumulator, false);
    o.toState = p.convert<D>(x, states);
    o.toOutput = p.convert<O>(a, output);
    valid_ = p.ok() && N_ >= 1 && C >= 1 && L >= 1;
    if (!valid_) return;
    x_.bind(input, samples);
    y_.bind(output, samples);
    s_.bind(states, lines);
    h_.bind(coeffs, taps);
  }
  bool valid() const { return valid_; }

  bool run() override {
    const int N = N_, L = shape_.frameLength;
    const int p0 = *position_;
    if (p0 < 0 || p0 >= std::max(N - 1, 1)) return false;
    x_.load();
    s_.load();
    h_.load();
    // The operations run on local copies: stores into the buffers could otherwise alias their
    // plans and logs and force them back to memory around every store.
    Ops o = ops_;
    int p = p0;
    for (int c = 0; c < shape_.numChannels; ++c) {
      p = p0;
      const int64_t base = int64_t{c} * N;
      int k = 0;
      for (int j = 0; j < L; ++j) {
        const int64_t n = int64_t{c} * L + j;
        if (shape_.singleCoeffSet) k = 0;
        const Pair xn = x_[n];
        Pair acc = o.first(o.inputProduct(xn, h_[k++]));
        for (int q = p; q < N - 1; ++q)
          acc = o.accumulate(acc, o.stateProduct(s_[base + q], h_[k++]));
        for (int q = 0; q < p; ++q)
          acc = o.accumulate(acc, o.stateProduct(s_[base + q], h_[k++]));
        if (N - 1 != 0) p = p - 1 < 0 ? N - 2 : p - 1;
        s_.set(base + p, o.toState(xn));
        y_.set(n, o.toOutput(acc));
      }
    }
    *position_ = p;
    y_.store();
    s_.store();
    ops_ = o;
    flushOps(ops_.inputProduct, ops_.stateProduct, ops_.first, ops_.accumulate, ops_.toState,
             ops_.toOutput);
    planner_.flush();
    return true;
  }

 private:
  int N_;
  Shape shape_;
  int32_t *position_;
  MixedPlanner planner_;
  struct Ops {
    ProductOf<D, K> inputProduct, stateProduct;
    ConvertOf<O> first, toOutput;
    ConvertOf<D> toState;
    AccumulateOf<O> accumulate;
  };
  Ops ops_;
  bool valid_ = false;
  ElementsOf<D> x_, s_;
  ElementsOf<O> y_;
  ElementsOf<K> h_;
};

template <bool D, bool K>
class FirTransposedComplex final : public Kernel {
  static constexpr bool O = D || K;

 public:
  FirTransposedComplex(const Fixpt &input, const Fixpt &coeffs, const Fixpt &states,
                       const Fixpt &output, const Fixpt &accumulator, int statesPerChannel,
                       Shape shape)
      : N_(statesPerChannel), shape_(shape) {
    const int C = shape.numChannels, L = shape.frameLength;
    const int64_t samples = int64_t{C} * L, taps = shape.singleCoeffSet ? N_ : int64_t{N_} * L;
    MixedPlanner &p = planner_;
    const MixedOperand x = p.operand(input, samples, false, D);
    const MixedOperand h = p.operand(coeffs, taps, false, K);
    const MixedOperand s = p.operand(states, int64_t{C} * N_, true, O);
    p.operand(output, samples, true, O);
    const MixedOperand a = p.operand(accumulator, 1, true, O);
    Ops &o = ops_;
    o.product = p.multiply<D, K>(input, x, coeffs, h);
    o.load = p.convert<O>(s, accumulator);
    o.accumulate = p.accumulate<O>(MixedPlanner::result(o.product), accumulator, false);
    o.toOutput = p.convert<O>(a, output);
    o.toState = p.convert<O>(a, states);
    valid_ = p.ok() && N_ >= 1 && C >= 1 && L >= 1;
    if (!valid_) return;
    x_.bind(input, samples);
    y_.bind(output, samples);
    s_.bind(states, int64_t{C} * N_);
    h_.bind(coeffs, taps);
  }
  bool valid() const { return valid_; }

  bool run() override {
    const int C = shape_.numChannels, L = shape_.frameLength, N = N_;
    x_.load();
    s_.load();
    h_.load();
    Ops o = ops_;  // local copies, as in the direct form
    for (int c = 0; c < C; ++c) {
      const int64_t base = int64_t{c} * N;
      for (int j = 0; j < L; ++j) {
        const int64_t n = int64_t{c} * L + j;
        const Pair x = x_[n];
        const int64_t h = shape_.singleCoeffSet ? 0 : int64_t{j} * N;
        Pair acc = o.accumulate(o.load(s_[base]), o.product(x, h_[h]));
        y_.set(n, o.toOutput(acc));
        for (int m = 1; m < N; ++m) {
          acc = o.accumulate(o.load(s_[base + m]), o.product(x, h_[h + m]));
          s_.set(base + m - 1, o.toState(acc));
        }
      }
    }
    ops_ = o;
    y_.store();
    // The last partial sum of each channel is read, never written.
    for (int c = 0; c < C && N > 1; ++c) s_.store(int64_t{c} * N, N - 1);
    flushOps(ops_.product, ops_.load, ops_.accumulate, ops_.toOutput, ops_.toState);
    planner_.flush();
    return true;
  }

 private:
  struct Ops {
    ProductOf<D, K> product;
    ConvertOf<O> load, toOutput, toState;
    AccumulateOf<O> accumulate;
  };
  int N_;
  Shape shape_;
  MixedPlanner planner_;
  Ops ops_;
  bool valid_ = false;
  ElementsOf<D> x_;
  ElementsOf<O> y_, s_;
  ElementsOf<K> h_;
};

}  // namespace

KernelPtr makeFirTransposedComplex(const Fixpt &input, const Fixpt &coeffs, const Fixpt &states,
                                   const Fixpt &output, const Fixpt &accumulator,
                                   int statesPerChannel, Shape shape) {
  return makeForComplexity<FirTransposedComplex>(input.isComplex(), coeffs.isComplex(), input,
                                                 coeffs, states, output, accumulator,
                                                 statesPerChannel, shape);
}

KernelPtr makeFirDirectFormComplex(const Fixpt &input, const Fixpt &coeffs, const Fixpt &states,
                                   const Fixpt &output, const Fixpt &accumulator,
                                   int statesPerChannel, Shape shape, int32_t *circBuffIdx) {
  return makeForComplexity<FirDirectFormComplex>(input.isComplex(), coeffs.isComplex(), input,
                                                 coeffs, states, output, accumulator,
                                                 statesPerChannel, shape, circBuffIdx);
}

}  // namespace digitalfilter::fixpt::fast
