// All-pole kernels on stored integers: the caches' run() operation by operation, each planned once.
#include <algorithm>
#include <vector>

#include "fixpt_fast_kernels.h"

namespace digitalfilter::fixpt::fast {

namespace {

// Direct form (transposed: false) keeps N - 1 outputs as stored in a circular line with a shared
// position; the transposed form N partial sums. Sample j uses coefficients 1 .. N - 1 of its set
// (sets N apart); a0 is never read.
class AllPole final : public Kernel {
 public:
  AllPole(bool transposed, const Fixpt &input, const Fixpt &coeffs, const Fixpt &states,
          const Fixpt &output, const Fixpt &accumulator, int N, Shape shape, int32_t *position)
      : transposed_(transposed), N_(N), shape_(shape), position_(position) {
    const int C = shape.numChannels, L = shape.frameLength;
    Planner &p = planner_;
    const Operand x = p.operand(input, int64_t{C} * L, false);
    const Operand h = p.operand(coeffs, shape.singleCoeffSet ? N : int64_t{N} * L, false);
    const int64_t stateCount =
        transposed ? int64_t{C} * N : int64_t{C - 1} * N + std::max(N - 1, 1);
    const Operand s = p.operand(states, stateCount, true);
    const Operand y = p.operand(output, int64_t{C} * L, true);
    const Operand a = p.operand(accumulator, 1, true);
    inToAcc_ = p.convert(x, accumulator);
    accToOut_ = p.convert(a, output);
    if (transposed) {
      product_ = p.multiply(coeffs, h, output, y);
      addState_ = p.accumulate(s, accumulator, false);
      stateToAcc_ = p.convert(s, accumulator);
      accToState_ = p.convert(a, states);
    } else {
      product_ = p.multiply(coeffs, h, states, s);
      outToState_ = p.convert(y, states);
    }
    subtract_ = p.accumulate(Planner::result(product_), accumulator, true);
    valid_ = p.ok() && N >= 1 && C >= 1 && L >= 1;
    if (!valid_) return;
    x_.bind(input, int64_t{C} * L);
    y_.bind(output, int64_t{C} * L);
    h_.bind(coeffs, shape.singleCoeffSet ? N : int64_t{N} * L);
    s_.bind(states, stateCount);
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
      int64_t *s = s_.data.data() + static_cast<size_t>(c) * N;
      for (int j = 0; j < L; ++j) {
        const int64_t n = int64_t{c} * L + j;
        const int64_t *h =
            h_.data.data() + (shape_.singleCoeffSet ? 1 : static_cast<size_t>(j) * N + 1);
        if (transposed_) {
          const int64_t y = accToOut_(addState_(inToAcc_(x_[n]), s[0]));
          y_[n] = y;
          for (int m = 1; m < N; ++m)
            s[m - 1] = accToState_(subtract_(stateToAcc_(s[m]), product_(h[m - 1], y)));
        } else {
          int64_t acc = inToAcc_(x_[n]);
          int k = 0;
          for (int q = p; q < D; ++q) acc = subtract_(acc, product_(h[k++], s[q]));
          for (int q = 0; q < p; ++q) acc = subtract_(acc, product_(h[k++], s[q]));
          const int64_t y = accToOut_(acc);
          y_[n] = y;
          if (D != 0) p = p - 1 < 0 ? D - 1 : p - 1;
          s[p] = outToState_(y);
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
  bool transposed_;
  int N_;
  Shape shape_;
  int32_t *position_;
  Planner planner_;
  Multiply product_;
  Convert inToAcc_, accToOut_, stateToAcc_, accToState_, outToState_;
  Accumulate addState_, subtract_;
  bool valid_ = false;
  Elements x_, y_, h_, s_;
};

}  // namespace

KernelPtr makeAllPole(bool transposed, const Fixpt &input, const Fixpt &coeffs, const Fixpt &states,
                      const Fixpt &output, const Fixpt &accumulator, int statesPerChannel,
                      Shape shape, int32_t *circBuffIdx) {
  return keepIfValid(std::make_unique<AllPole>(transposed, input, coeffs, states, output,
                                               accumulator, statesPerChannel, shape, circBuffIdx));
}

}  // namespace digitalfilter::fixpt::fast
