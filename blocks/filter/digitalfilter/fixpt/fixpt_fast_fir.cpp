// FIR kernels on stored integers. The direct form computes eight consecutive
// outputs of a channel at once (one vector lane each, every lane's sum in the
// written order) over a linear copy of the delay line; the transposed form runs
// its partial sums sample by sample.
#include <algorithm>
#include <cstring>
#include <vector>

#include "../kernels/vector_target.h"
#include "fixpt_fast_kernels.h"
#include "fixpt_fast_lanes.h"

namespace digitalfilter::fixpt::fast {

namespace dfx = DSPFixpt::fast;
using dfx::kLanes;
using dfx::LaneLog;
using dfx::load8;
using dfx::quantize8;
using dfx::V8;

namespace {

struct LaneLogs {
  LaneLog inputProduct, stateProduct, accumulator, output;
};

class FirDirectForm final : public Kernel {
 public:
  FirDirectForm(const Fixpt &input, const Fixpt &coeffs, const Fixpt &states, const Fixpt &output,
                const Fixpt &accumulator, int statesPerChannel, Shape shape, int32_t *position)
      : input_(input),
        coeffs_(coeffs),
        states_(states),
        output_(output),
        N_(statesPerChannel),
        shape_(shape),
        position_(position) {
    const int C = shape.numChannels, L = shape.frameLength, D = N_ - 1;
    Planner &p = planner_;
    const Operand x = p.operand(input, int64_t{C} * L, false);
    const Operand h = p.operand(coeffs, shape.singleCoeffSet ? N_ : int64_t{N_} * L, false);
    const Operand s = p.operand(states, int64_t{C - 1} * N_ + std::max(D, 1), true);
    p.operand(output, int64_t{C} * L, true);
    const Operand a = p.operand(accumulator, 1, true);
    inputProduct_ = p.multiply(input, x, coeffs, h);
    stateProduct_ = p.multiply(states, s, coeffs, h);
    first_ = p.convert(Planner::result(inputProduct_), accumulator);
    accumulate_ = p.accumulate(Planner::result(stateProduct_), accumulator, false);
    toState_ = p.convert(x, states);
    toOutput_ = p.convert(a, output);
    valid_ = p.ok() && N_ >= 1 && C >= 1 && L >= 1;
    if (!valid_) return;
    const int padded = (L + kLanes - 1) / kLanes * kLanes;
    x_.assign(padded, 0);
    w_.assign(static_cast<size_t>(D + padded), 0);
    y_.assign(padded, 0);
    h_.assign(shape.singleCoeffSet ? N_ : static_cast<size_t>(N_) * L, 0);
    hLanes_.assign(shape.singleCoeffSet ? 0 : static_cast<size_t>(N_) * padded, 0);
    states_raw_.assign(static_cast<size_t>(C) * N_, 0);
  }
  bool valid() const { return valid_; }
  bool run() override;

 private:
  template <PlanClass Cp, PlanClass Cc, PlanClass Cs>
  void blocks(LaneLogs &full, LaneLogs &tail);
  template <PlanClass Cp, PlanClass Cc>
  [[gnu::always_inline]] void dispatchSum(LaneLogs &full, LaneLogs &tail) {
    if (accumulate_.sum.cls == PlanClass::Exact)
      blocks<Cp, Cc, PlanClass::Exact>(full, tail);
    else
      blocks<Cp, Cc, PlanClass::Checked>(full, tail);
  }
  template <PlanClass Cp>
  [[gnu::always_inline]] void dispatchConvert(LaneLogs &full, LaneLogs &tail) {
    switch (accumulate_.convert.cls) {
      case PlanClass::Exact:
        dispatchSum<Cp, PlanClass::Exact>(full, tail);
        break;
      case PlanClass::Checked:
        dispatchSum<Cp, PlanClass::Checked>(full, tail);
        break;
      default:
        dispatchSum<Cp, PlanClass::General>(full, tail);
        break;
    }
  }

 public:
  [[gnu::always_inline]] void channelBlocks(LaneLogs &full, LaneLogs &tail) {
    switch (stateProduct_.q.cls) {
      case PlanClass::Exact:
        dispatchConvert<PlanClass::Exact>(full, tail);
        break;
      case PlanClass::Checked:
        dispatchConvert<PlanClass::Checked>(full, tail);
        break;
      default:
        dispatchConvert<PlanClass::General>(full, tail);
        break;
    }
  }

 private:
  const Fixpt &input_, &coeffs_, &states_, &output_;
  int N_;
  Shape shape_;
  int32_t *position_;
  Planner planner_;
  Multiply inputProduct_, stateProduct_;
  Convert first_, toState_, toOutput_;
  Accumulate accumulate_;
  bool valid_ = false;
  // Per call: one channel's inputs, its delay line followed by its inputs in
  // the state type, its outputs; the coefficients (and, with a set per sample,
  // each tap's coefficients by lane).
  std::vector<int64_t> x_, w_, y_, h_, hLanes_, states_raw_;
};

// Outputs of one channel, eight at a time: lane i of block j0 is sample j0 + i.
template <PlanClass Cp, PlanClass Cc, PlanClass Cs>
[[gnu::always_inline]] inline void FirDirectForm::blocks(LaneLogs &full, LaneLogs &tail) {
  const int L = shape_.frameLength, D = N_ - 1, padded = static_cast<int>(y_.size());
  const int64_t *x = x_.data(), *line = w_.data() + D, *h = h_.data(), *hl = hLanes_.data();
  const bool single = shape_.singleCoeffSet;
  for (int j0 = 0; j0 < L; j0 += kLanes) {
    LaneLogs &log = j0 + kLanes <= L ? full : tail;
    V8 f = V8{};
    const V8 h0 = single ? V8{} + h[0] : load8(hl + j0);
    const V8 p0 = quantize8(load8(x + j0) * h0, inputProduct_.q, f);
    log.inputProduct.add(p0, f);
    f = V8{};
    V8 acc = quantize8(p0, first_.q, f);
    LaneLog products = log.stateProduct, sums = log.accumulator;
    sums.add(acc, f);
    for (int k = 1; k <= D; ++k) {
      const V8 hk = single ? V8{} + h[k] : load8(hl + static_cast<int64_t>(k) * padded + j0);
      V8 g = V8{};
      const V8 p = quantize8<Cp>(load8(line + j0 - k) * hk, stateProduct_.q, g);
      products.add(p, g);
      g = V8{};
      const V8 c = quantize8<Cc>(p, accumulate_.convert, g);
      acc = quantize8<Cs>(acc + c, accumulate_.sum, g);
      sums.add(acc, g);
    }
    log.stateProduct = products;
    log.accumulator = sums;
    f = V8{};
    const V8 out = quantize8(acc, toOutput_.q, f);
    log.output.add(out, f);
    std::memcpy(y_.data() + j0, &out, sizeof out);
  }
}

// The channel loop, compiled for the 512-bit unit and for the base instruction
// set.
template <class K>
[[gnu::always_inline]] inline void runBlocks(K &kernel, LaneLogs &full, LaneLogs &tail) {
  kernel.channelBlocks(full, tail);
}

__attribute__((target("avx512f,avx512dq,avx512vl,avx512bw"), noinline)) void blocks512(
    FirDirectForm &k, LaneLogs &full, LaneLogs &tail) {
  runBlocks(k, full, tail);
}

__attribute__((noinline)) void blocksBase(FirDirectForm &k, LaneLogs &full, LaneLogs &tail) {
  runBlocks(k, full, tail);
}

bool FirDirectForm::run() {
  const int C = shape_.numChannels, L = shape_.frameLength, D = N_ - 1;
  const int p = *position_;
  if (p < 0 || p >= std::max(D, 1)) return false;
  const fxp_type tx = input_.getAttributes().type(), th = coeffs_.getAttributes().type(),
                 ts = states_.getAttributes().type(), ty = output_.getAttributes().type();
  dfx::loadStored(coeffs_.getValPtr(), 0, static_cast<int64_t>(h_.size()), th, h_.data());
  if (!shape_.singleCoeffSet) {
    const int padded = static_cast<int>(y_.size());
    for (int k = 0; k < N_; ++k)
      for (int j = 0; j < L; ++j)
        hLanes_[static_cast<size_t>(k) * padded + j] = h_[static_cast<size_t>(j) * N_ + k];
  }
  dfx::loadStored(states_.getValPtr(), 0, static_cast<int64_t>(C - 1) * N_ + std::max(D, 1), ts,
                  states_raw_.data());
  LaneLogs full, tail;
  const bool wide = kernels::activeVectorUnit() == kernels::VectorUnit::Bits512;
  for (int c = 0; c < C; ++c) {
    int64_t *s = states_raw_.data() + static_cast<size_t>(c) * N_;
    dfx::loadStored(input_.getValPtr(), static_cast<int64_t>(c) * L, L, tx, x_.data());
    // Delay d (1..D) sits at position (p + d - 1) mod D; the line keeps the
    // oldest first.
    for (int d = 1; d <= D; ++d) w_[D - d] = s[(p + d - 1) % D];
    for (int j = 0; j < L; ++j) w_[D + j] = toState_(x_[j]);
    if (wide)
      blocks512(*this, full, tail);
    else
      blocksBase(*this, full, tail);
    dfx::storeStored(writable(output_), static_cast<int64_t>(c) * L, L, ty, y_.data());
    // Sample j was written at position (p - j - 1) mod D; the last D of them
    // remain.
    if (D == 0) {
      s[p] = w_[L - 1];
    } else {
      for (int j = std::max(0, L - D); j < L; ++j) s[((p - j - 1) % D + D) % D] = w_[D + j];
    }
  }
  // Write back the positions the frame wrote (every channel the same ones).
  for (int c = 0; c < C; ++c) {
    const int64_t base = static_cast<int64_t>(c) * N_;
    if (D == 0) {
      dfx::storeStored(writable(states_), base + p, 1, ts, states_raw_.data() + base + p);
      continue;
    }
    for (int j = std::max(0, L - D); j < L; ++j) {
      const int q = ((p - j - 1) % D + D) % D;
      dfx::storeStored(writable(states_), base + q, 1, ts, states_raw_.data() + base + q);
    }
  }
  if (D > 0) *position_ = ((p - L) % D + D) % D;
  const int rest = L % kLanes;
  full.inputProduct.mergeInto(inputProduct_.sink->log, kLanes);
  tail.inputProduct.mergeInto(inputProduct_.sink->log, rest);
  full.stateProduct.mergeInto(stateProduct_.sink->log, kLanes);
  tail.stateProduct.mergeInto(stateProduct_.sink->log, rest);
  full.accumulator.mergeInto(first_.sink->log, kLanes);
  tail.accumulator.mergeInto(first_.sink->log, rest);
  full.output.mergeInto(toOutput_.sink->log, kLanes);
  tail.output.mergeInto(toOutput_.sink->log, rest);
  toState_.flush();
  planner_.flush();
  return true;
}

// ---- Transposed
// ---------------------------------------------------------------------------------

class FirTransposed final : public Kernel {
 public:
  FirTransposed(const Fixpt &input, const Fixpt &coeffs, const Fixpt &states, const Fixpt &output,
                const Fixpt &accumulator, int statesPerChannel, Shape shape)
      : input_(input),
        coeffs_(coeffs),
        states_(states),
        output_(output),
        N_(statesPerChannel),
        shape_(shape) {
    const int C = shape.numChannels, L = shape.frameLength;
    Planner &p = planner_;
    const Operand x = p.operand(input, int64_t{C} * L, false);
    const Operand h = p.operand(coeffs, shape.singleCoeffSet ? N_ : int64_t{N_} * L, false);
    const Operand s = p.operand(states, int64_t{C} * N_, true);
    p.operand(output, int64_t{C} * L, true);
    const Operand a = p.operand(accumulator, 1, true);
    product_ = p.multiply(input, x, coeffs, h);
    load_ = p.convert(s, accumulator);
    accumulate_ = p.accumulate(Planner::result(product_), accumulator, false);
    toOutput_ = p.convert(a, output);
    toState_ = p.convert(a, states);
    valid_ = p.ok() && N_ >= 1 && C >= 1 && L >= 1;
    if (!valid_) return;
    x_.assign(static_cast<size_t>(C) * L, 0);
    y_.assign(x_.size(), 0);
    h_.assign(shape.singleCoeffSet ? N_ : static_cast<size_t>(N_) * L, 0);
    s_.assign(static_cast<size_t>(C) * N_, 0);
  }
  bool valid() const { return valid_; }

  bool run() override {
    const int C = shape_.numChannels, L = shape_.frameLength, N = N_;
    const fxp_type ts = states_.getAttributes().type();
    dfx::loadStored(input_.getValPtr(), 0, static_cast<int64_t>(x_.size()),
                    input_.getAttributes().type(), x_.data());
    dfx::loadStored(coeffs_.getValPtr(), 0, static_cast<int64_t>(h_.size()),
                    coeffs_.getAttributes().type(), h_.data());
    dfx::loadStored(states_.getValPtr(), 0, static_cast<int64_t>(s_.size()), ts, s_.data());
    for (int c = 0; c < C; ++c) {
      int64_t *s = s_.data() + static_cast<size_t>(c) * N;
      for (int j = 0; j < L; ++j) {
        const int64_t x = x_[static_cast<size_t>(c) * L + j];
        const int64_t *h = h_.data() + (shape_.singleCoeffSet ? 0 : static_cast<size_t>(j) * N);
        int64_t acc = accumulate_(load_(s[0]), product_(x, h[0]));
        y_[static_cast<size_t>(c) * L + j] = toOutput_(acc);
        for (int m = 1; m < N; ++m) {
          acc = accumulate_(load_(s[m]), product_(x, h[m]));
          s[m - 1] = toState_(acc);
        }
      }
    }
    dfx::storeStored(writable(output_), 0, static_cast<int64_t>(y_.size()),
                     output_.getAttributes().type(), y_.data());
    // The last partial sum of each channel is read, never written.
    for (int c = 0; c < C && N > 1; ++c)
      dfx::storeStored(writable(states_), static_cast<int64_t>(c) * N, N - 1, ts,
                       s_.data() + static_cast<size_t>(c) * N);
    flushOps(product_, load_, toOutput_, toState_, accumulate_);
    planner_.flush();
    return true;
  }

 private:
  const Fixpt &input_, &coeffs_, &states_, &output_;
  int N_;
  Shape shape_;
  Planner planner_;
  Multiply product_;
  Convert load_, toOutput_, toState_;
  Accumulate accumulate_;
  bool valid_ = false;
  std::vector<int64_t> x_, y_, h_, s_;
};

}  // namespace

KernelPtr makeFirDirectForm(const Fixpt &input, const Fixpt &coeffs, const Fixpt &states,
                            const Fixpt &output, const Fixpt &accumulator, int statesPerChannel,
                            Shape shape, int32_t *circBuffIdx) {
  return keepIfValid(std::make_unique<FirDirectForm>(input, coeffs, states, output, accumulator,
                                                     statesPerChannel, shape, circBuffIdx));
}

KernelPtr makeFirTransposed(const Fixpt &input, const Fixpt &coeffs, const Fixpt &states,
                            const Fixpt &output, const Fixpt &accumulator, int statesPerChannel,
                            Shape shape) {
  return keepIfValid(std::make_unique<FirTransposed>(input, coeffs, states, output, accumulator,
                                                     statesPerChannel, shape));
}

}  // namespace digitalfilter::fixpt::fast
