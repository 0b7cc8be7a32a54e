// FIR direct form and direct form transposed on stored integers for complex input, states,
// accumulator and output with real coefficients: the caches' run() operation by operation (each
// product and sum in the written order), one channel and sample at a time, with Fixpt's overflow
// counts for complex values. Complex values take two slots (real, imaginary) per element.
#include <algorithm>
#include <vector>

#include "fixpt_fast_kernels.h"

namespace digitalfilter::fixpt::fast {

namespace {

class FirDirectFormComplex final : public Kernel {
 public:
  FirDirectFormComplex(const Fixpt &input, const Fixpt &coeffs, const Fixpt &states,
                       const Fixpt &output, const Fixpt &accumulator, int statesPerChannel,
                       Shape shape, int32_t *position)
      : N_(statesPerChannel), shape_(shape), position_(position) {
    const int C = shape.numChannels, L = shape.frameLength;
    const int64_t samples = int64_t{C} * L, taps = shape.singleCoeffSet ? N_ : int64_t{N_} * L;
    const int64_t lines = int64_t{C - 1} * N_ + std::max(N_ - 1, 1);
    Planner &p = planner_;
    const Operand x = p.operand(input, samples, false, true);
    const Operand h = p.operand(coeffs, taps, false);
    const Operand s = p.operand(states, lines, true, true);
    p.operand(output, samples, true, true);
    const Operand a = p.operand(accumulator, 1, true, true);
    Ops &o = ops_;
    o.inputProduct.m = p.multiply(input, x, coeffs, h);
    o.stateProduct.m = p.multiply(states, s, coeffs, h);
    o.first.c = p.convert(Planner::result(o.inputProduct.m), accumulator);
    o.accumulate.a = p.accumulate(Planner::result(o.stateProduct.m), accumulator, false);
    o.toState.c = p.convert(x, states);
    o.toOutput.c = p.convert(a, output);
    valid_ = p.ok() && N_ >= 1 && C >= 1 && L >= 1;
    if (!valid_) return;
    x_.bind(input, 2 * samples);
    y_.bind(output, 2 * samples);
    s_.bind(states, 2 * lines);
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
        const Pair xn = x_.pair(n);
        Pair acc = o.first(o.inputProduct(xn, h_[k++]));
        for (int q = p; q < N - 1; ++q)
          acc = o.accumulate(acc, o.stateProduct(s_.pair(base + q), h_[k++]));
        for (int q = 0; q < p; ++q)
          acc = o.accumulate(acc, o.stateProduct(s_.pair(base + q), h_[k++]));
        if (N - 1 != 0) p = p - 1 < 0 ? N - 2 : p - 1;
        s_.setPair(base + p, o.toState(xn));
        y_.setPair(n, o.toOutput(acc));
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
  Planner planner_;
  struct Ops {
    ComplexScale inputProduct, stateProduct;
    ComplexConvert first, toState, toOutput;
    ComplexAccumulate accumulate;
  };
  Ops ops_;
  bool valid_ = false;
  Elements x_, y_, s_, h_;
};

class FirTransposedComplex final : public Kernel {
 public:
  FirTransposedComplex(const Fixpt &input, const Fixpt &coeffs, const Fixpt &states,
                       const Fixpt &output, const Fixpt &accumulator, int statesPerChannel,
                       Shape shape)
      : states_(states), N_(statesPerChannel), shape_(shape) {
    const int C = shape.numChannels, L = shape.frameLength;
    const int64_t samples = int64_t{C} * L, taps = shape.singleCoeffSet ? N_ : int64_t{N_} * L;
    Planner &p = planner_;
    const Operand x = p.operand(input, samples, false, true);
    const Operand h = p.operand(coeffs, taps, false);
    const Operand s = p.operand(states, int64_t{C} * N_, true, true);
    p.operand(output, samples, true, true);
    const Operand a = p.operand(accumulator, 1, true, true);
    Ops &o = ops_;
    o.product.m = p.multiply(input, x, coeffs, h);
    o.load.c = p.convert(s, accumulator);
    o.accumulate.a = p.accumulate(Planner::result(o.product.m), accumulator, false);
    o.toOutput.c = p.convert(a, output);
    o.toState.c = p.convert(a, states);
    valid_ = p.ok() && N_ >= 1 && C >= 1 && L >= 1;
    if (!valid_) return;
    x_.bind(input, 2 * samples);
    y_.bind(output, 2 * samples);
    s_.bind(states, 2 * int64_t{C} * N_);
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
        const Pair x = x_.pair(n);
        const int64_t *h = &h_[shape_.singleCoeffSet ? 0 : int64_t{j} * N];
        Pair acc = o.accumulate(o.load(s_.pair(base)), o.product(x, h[0]));
        y_.setPair(n, o.toOutput(acc));
        for (int m = 1; m < N; ++m) {
          acc = o.accumulate(o.load(s_.pair(base + m)), o.product(x, h[m]));
          s_.setPair(base + m - 1, o.toState(acc));
        }
      }
    }
    ops_ = o;
    y_.store();
    // The last partial sum of each channel is read, never written.
    const fxp_type ts = states_.getAttributes().type();
    for (int c = 0; c < C && N > 1; ++c)
      storeStored(writable(states_), 2 * int64_t{c} * N, 2 * int64_t{N - 1}, ts,
                  &s_[2 * int64_t{c} * N]);
    flushOps(ops_.product, ops_.load, ops_.accumulate, ops_.toOutput, ops_.toState);
    planner_.flush();
    return true;
  }

 private:
  struct Ops {
    ComplexScale product;
    ComplexConvert load, toOutput, toState;
    ComplexAccumulate accumulate;
  };
  const Fixpt &states_;
  int N_;
  Shape shape_;
  Planner planner_;
  Ops ops_;
  bool valid_ = false;
  Elements x_, y_, s_, h_;
};

}  // namespace

KernelPtr makeFirTransposedComplex(const Fixpt &input, const Fixpt &coeffs, const Fixpt &states,
                                   const Fixpt &output, const Fixpt &accumulator,
                                   int statesPerChannel, Shape shape) {
  return keepIfValid(std::make_unique<FirTransposedComplex>(input, coeffs, states, output,
                                                            accumulator, statesPerChannel, shape));
}

KernelPtr makeFirDirectFormComplex(const Fixpt &input, const Fixpt &coeffs, const Fixpt &states,
                                   const Fixpt &output, const Fixpt &accumulator,
                                   int statesPerChannel, Shape shape, int32_t *circBuffIdx) {
  return keepIfValid(std::make_unique<FirDirectFormComplex>(
      input, coeffs, states, output, accumulator, statesPerChannel, shape, circBuffIdx));
}

}  // namespace digitalfilter::fixpt::fast
