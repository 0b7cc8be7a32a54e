// All-pole kernels on stored integers: the caches' run() operation by operation, each planned once;
// real data, or complex input, states, accumulator and output with real coefficients (two slots,
// real and imaginary, per element; Fixpt's overflow counts for complex values).
#include <algorithm>
#include <type_traits>
#include <vector>

#include "fixpt_fast_kernels.h"

namespace digitalfilter::fixpt::fast {

namespace {

// Direct form (transposed: false) keeps N - 1 outputs as stored in a circular line with a shared
// position; the transposed form N partial sums. Sample j uses coefficients 1 .. N - 1 of its set
// (sets N apart); a0 is never read.
template <bool Complex>
class AllPole final : public Kernel {
  using Value = std::conditional_t<Complex, Pair, int64_t>;
  static constexpr int kSlots = Complex ? 2 : 1;

 public:
  AllPole(bool transposed, const Fixpt &input, const Fixpt &coeffs, const Fixpt &states,
          const Fixpt &output, const Fixpt &accumulator, int N, Shape shape, int32_t *position)
      : transposed_(transposed), N_(N), shape_(shape), position_(position) {
    const int C = shape.numChannels, L = shape.frameLength;
    Planner &p = planner_;
    const Operand x = p.operand(input, int64_t{C} * L, false, Complex);
    const Operand h = p.operand(coeffs, shape.singleCoeffSet ? N : int64_t{N} * L, false);
    const int64_t stateCount =
        transposed ? int64_t{C} * N : int64_t{C - 1} * N + std::max(N - 1, 1);
    const Operand s = p.operand(states, stateCount, true, Complex);
    const Operand y = p.operand(output, int64_t{C} * L, true, Complex);
    const Operand a = p.operand(accumulator, 1, true, Complex);
    plan(inToAcc_) = p.convert(x, accumulator);
    plan(accToOut_) = p.convert(a, output);
    if (transposed) {
      plan(product_) = p.multiply(coeffs, h, output, y);
      plan(addState_) = p.accumulate(s, accumulator, false);
      plan(stateToAcc_) = p.convert(s, accumulator);
      plan(accToState_) = p.convert(a, states);
    } else {
      plan(product_) = p.multiply(coeffs, h, states, s);
      plan(outToState_) = p.convert(y, states);
    }
    plan(subtract_) = p.accumulate(Planner::result(plan(product_)), accumulator, true);
    valid_ = p.ok() && N >= 1 && C >= 1 && L >= 1;
    if (!valid_) return;
    x_.bind(input, kSlots * int64_t{C} * L);
    y_.bind(output, kSlots * int64_t{C} * L);
    h_.bind(coeffs, shape.singleCoeffSet ? N : int64_t{N} * L);
    s_.bind(states, kSlots * stateCount);
  }
  bool valid() const { return valid_; }

  bool run() override {
    const int C = shape_.numChannels, L = shape_.frameLength, N = N_, D = N - 1;
    const int start = transposed_ ? 0 : *position_;
    if (!transposed_ && (start < 0 || start >= std::max(D, 1))) return false;
    x_.load();
    h_.load();
    s_.load();
    int p = start;
    for (int c = 0; c < C; ++c) {
      p = start;
      const int64_t s = int64_t{c} * N;  // the channel's first state
      for (int j = 0; j < L; ++j) {
        const int64_t n = int64_t{c} * L + j;
        const int64_t *h =
            h_.data.data() + (shape_.singleCoeffSet ? 1 : static_cast<size_t>(j) * N + 1);
        if (transposed_) {
          const Value y = accToOut_(addState_(inToAcc_(at(x_, n)), at(s_, s)));
          put(y_, n, y);
          for (int m = 1; m < N; ++m)
            put(s_, s + m - 1,
                accToState_(subtract_(stateToAcc_(at(s_, s + m)), product_(h[m - 1], y))));
        } else {
          Value acc = inToAcc_(at(x_, n));
          int k = 0;
          for (int q = p; q < D; ++q) acc = subtract_(acc, product_(h[k++], at(s_, s + q)));
          for (int q = 0; q < p; ++q) acc = subtract_(acc, product_(h[k++], at(s_, s + q)));
          const Value y = accToOut_(acc);
          put(y_, n, y);
          if (D != 0) p = p - 1 < 0 ? D - 1 : p - 1;
          put(s_, s + p, outToState_(y));
        }
      }
    }
    y_.store();
    s_.store();
    if (!transposed_) *position_ = p;
    flushOps(product_, inToAcc_, accToOut_, stateToAcc_, accToState_, outToState_, addState_,
             subtract_);
    planner_.flush();
    return true;
  }

 private:
  using MultiplyOp = std::conditional_t<Complex, ComplexScale, Multiply>;
  using ConvertOp = std::conditional_t<Complex, ComplexConvert, Convert>;
  using AccumulateOp = std::conditional_t<Complex, ComplexAccumulate, Accumulate>;
  // The real operation that holds an operation's plans.
  static Multiply &plan(MultiplyOp &op) {
    if constexpr (Complex) return op.m; else return op;
  }
  static Convert &plan(ConvertOp &op) {
    if constexpr (Complex) return op.c; else return op;
  }
  static Accumulate &plan(AccumulateOp &op) {
    if constexpr (Complex) return op.a; else return op;
  }
  // Element i of a bound value.
  static Value at(Elements &e, int64_t i) {
    if constexpr (Complex) return e.pair(i); else return e[i];
  }
  static void put(Elements &e, int64_t i, Value v) {
    if constexpr (Complex) e.setPair(i, v); else e[i] = v;
  }

  bool transposed_;
  int N_;
  Shape shape_;
  int32_t *position_;
  Planner planner_;
  MultiplyOp product_;
  ConvertOp inToAcc_, accToOut_, stateToAcc_, accToState_, outToState_;
  AccumulateOp addState_, subtract_;
  bool valid_ = false;
  Elements x_, y_, h_, s_;
};

}  // namespace

KernelPtr makeAllPole(bool transposed, const Fixpt &input, const Fixpt &coeffs, const Fixpt &states,
                      const Fixpt &output, const Fixpt &accumulator, int statesPerChannel,
                      Shape shape, int32_t *circBuffIdx) {
  if (auto real = keepIfValid(std::make_unique<AllPole<false>>(
          transposed, input, coeffs, states, output, accumulator, statesPerChannel, shape,
          circBuffIdx)))
    return real;
  return keepIfValid(std::make_unique<AllPole<true>>(transposed, input, coeffs, states, output,
                                                     accumulator, statesPerChannel, shape,
                                                     circBuffIdx));
}

}  // namespace digitalfilter::fixpt::fast
