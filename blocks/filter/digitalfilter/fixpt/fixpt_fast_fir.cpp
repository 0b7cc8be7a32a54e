// FIR kernels on stored integers, in int64 words or, for designs whose sums need more than
// 62 bits (32-bit data and coefficients), in 128-bit words. The direct form computes eight
// consecutive outputs of a channel at once (one vector lane each, every lane's sum in the
// written order) over a linear copy of the delay line; the transposed form runs its partial
// sums sample by sample, eight channels at once while two or more remain.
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

template <class W>
struct LaneLogs {
  using Log = typename dfx::LanesOf<W>::Log;
  Log inputProduct, stateProduct, accumulator, output;
};

// Products of int64 lanes in the lanes of word W.
template <class W>
[[gnu::always_inline]] inline typename dfx::LanesOf<W>::type laneProduct(V8 a, V8 b) {
  if constexpr (std::is_same_v<W, int64_t>)
    return a * b;
  else
    return dfx::multiplyWords((dfx::U8)a, (dfx::U8)b);
}

// The inputs, coefficients and states are held as int64 in both words: they are factors of
// products, which the planners keep within int64.
template <class W>
class FirDirectForm final : public Kernel {
  using Lane = typename dfx::LanesOf<W>::type;
  using Logs = LaneLogs<W>;
  using Planner = dfx::BasicPlanner<W>;
  using Operand = dfx::BasicOperand<W>;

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
  void blocks(Logs &full, Logs &tail);
  template <PlanClass Cp, PlanClass Cc>
  [[gnu::always_inline]] void dispatchSum(Logs &full, Logs &tail) {
    if (accumulate_.sum.cls == PlanClass::Exact)
      blocks<Cp, Cc, PlanClass::Exact>(full, tail);
    else
      blocks<Cp, Cc, PlanClass::Checked>(full, tail);
  }
  template <PlanClass Cp>
  [[gnu::always_inline]] void dispatchConvert(Logs &full, Logs &tail) {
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
  [[gnu::always_inline]] void channelBlocks(Logs &full, Logs &tail) {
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
  // The outputs of one channel one at a time, in the order of blocks().
  void outputsOneByOne() {
    const int L = shape_.frameLength, D = N_ - 1, padded = static_cast<int>(y_.size());
    const int64_t *line = w_.data() + D, *h = h_.data(), *hl = hLanes_.data();
    const bool single = shape_.singleCoeffSet;
    for (int j = 0; j < L; ++j) {
      auto tap = [&](int k) -> W { return single ? h[k] : hl[static_cast<int64_t>(k) * padded + j]; };
      W acc = first_(inputProduct_(W{x_[j]}, tap(0)));
      for (int k = 1; k <= D; ++k) acc = accumulate_(acc, stateProduct_(W{line[j - k]}, tap(k)));
      y_[j] = toOutput_(acc);
    }
  }

  const Fixpt &input_, &coeffs_, &states_, &output_;
  int N_;
  Shape shape_;
  int32_t *position_;
  Planner planner_;
  dfx::BasicMultiply<W> inputProduct_, stateProduct_;
  dfx::BasicConvert<W> first_, toState_, toOutput_;
  dfx::BasicAccumulate<W> accumulate_;
  bool valid_ = false;
  // Per call: one channel's inputs, its delay line followed by its inputs in
  // the state type, its outputs; the coefficients (and, with a set per sample,
  // each tap's coefficients by lane).
  std::vector<int64_t> x_, w_, h_, hLanes_, states_raw_;
  std::vector<W> y_;
};

// Outputs of one channel, eight at a time: lane i of block j0 is sample j0 + i.
template <class W>
template <PlanClass Cp, PlanClass Cc, PlanClass Cs>
[[gnu::always_inline]] inline void FirDirectForm<W>::blocks(Logs &full, Logs &tail) {
  const int L = shape_.frameLength, D = N_ - 1, padded = static_cast<int>(y_.size());
  const int64_t *x = x_.data(), *line = w_.data() + D, *h = h_.data(), *hl = hLanes_.data();
  const bool single = shape_.singleCoeffSet;
  for (int j0 = 0; j0 < L; j0 += kLanes) {
    Logs &log = j0 + kLanes <= L ? full : tail;
    V8 f = V8{};
    const V8 h0 = single ? V8{} + h[0] : load8(hl + j0);
    const Lane p0 = quantize8(laneProduct<W>(load8(x + j0), h0), inputProduct_.q, f);
    log.inputProduct.add(p0, f);
    f = V8{};
    Lane acc = quantize8(p0, first_.q, f);
    typename Logs::Log products = log.stateProduct, sums = log.accumulator;
    sums.add(acc, f);
    for (int k = 1; k <= D; ++k) {
      const V8 hk = single ? V8{} + h[k] : load8(hl + static_cast<int64_t>(k) * padded + j0);
      V8 g = V8{};
      const Lane p = quantize8<Cp>(laneProduct<W>(load8(line + j0 - k), hk), stateProduct_.q, g);
      products.add(p, g);
      g = V8{};
      const Lane c = quantize8<Cc>(p, accumulate_.convert, g);
      acc = quantize8<Cs>(acc + c, accumulate_.sum, g);
      sums.add(acc, g);
    }
    log.stateProduct = products;
    log.accumulator = sums;
    f = V8{};
    const Lane out = quantize8(acc, toOutput_.q, f);
    log.output.add(out, f);
    dfx::store8(y_.data() + j0, out);
  }
}

// The channel loop, compiled for the 512-bit unit and for the base instruction
// set.
template <class K, class Logs>
[[gnu::always_inline]] inline void runBlocks(K &kernel, Logs &full, Logs &tail) {
  kernel.channelBlocks(full, tail);
}

template <class W>
__attribute__((target("avx512f,avx512dq,avx512vl,avx512bw"), noinline)) void blocks512(
    FirDirectForm<W> &k, LaneLogs<W> &full, LaneLogs<W> &tail) {
  runBlocks(k, full, tail);
}

template <class W>
__attribute__((noinline)) void blocksBase(FirDirectForm<W> &k, LaneLogs<W> &full,
                                          LaneLogs<W> &tail) {
  runBlocks(k, full, tail);
}

template <class W>
bool FirDirectForm<W>::run() {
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
  Logs full, tail;
  const bool wide = kernels::activeVectorUnit() == kernels::VectorUnit::Bits512;
  for (int c = 0; c < C; ++c) {
    int64_t *s = states_raw_.data() + static_cast<size_t>(c) * N_;
    dfx::loadStored(input_.getValPtr(), static_cast<int64_t>(c) * L, L, tx, x_.data());
    // Delay d (1..D) sits at position (p + d - 1) mod D; the line keeps the
    // oldest first.
    for (int d = 1; d <= D; ++d) w_[D - d] = s[(p + d - 1) % D];
    for (int j = 0; j < L; ++j) w_[D + j] = static_cast<int64_t>(toState_(static_cast<W>(x_[j])));
    if constexpr (std::is_same_v<W, int64_t>) {
      if (wide)
        blocks512(*this, full, tail);
      else
        blocksBase(*this, full, tail);
    } else {
      if (wide)
        blocks512(*this, full, tail);
      else
        outputsOneByOne();
    }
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
  flushOps(inputProduct_, stateProduct_, first_, accumulate_, toOutput_, toState_);
  planner_.flush();
  return true;
}

// ---- Transposed
// ---------------------------------------------------------------------------------

template <class W>
class FirTransposed final : public Kernel {
  using Lane = typename dfx::LanesOf<W>::type;
  using Planner = dfx::BasicPlanner<W>;
  using Operand = dfx::BasicOperand<W>;

 public:
  FirTransposed(const Fixpt &input, const Fixpt &coeffs, const Fixpt &states, const Fixpt &output,
                const Fixpt &accumulator, int statesPerChannel, Shape shape)
      : N_(statesPerChannel), shape_(shape) {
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
    x_.bind(input, int64_t{C} * L);
    y_.bind(output, int64_t{C} * L);
    h_.bind(coeffs, shape.singleCoeffSet ? N_ : int64_t{N_} * L);
    s_.bind(states, int64_t{C} * N_);
    if (C >= 2 && N_ <= kMaxLaneSums) {
      laneIn_.assign(static_cast<size_t>(L) * dfx::kLanes, 0);
      laneOut_.assign(laneIn_.size(), 0);
      laneStates_.assign(static_cast<size_t>(N_) * dfx::kLanes, 0);
    }
  }
  bool valid() const { return valid_; }

  bool run() override {
    const int C = shape_.numChannels, L = shape_.frameLength, N = N_;
    x_.load();
    h_.load();
    s_.load();
    int c = 0;
    // Eight channels at a time while two or more remain; a last single channel alone.
    for (; !laneIn_.empty() && lanesNow<W>() && C - c >= 2; c += dfx::kLanes) {
      const int count = std::min(dfx::kLanes, C - c);
      gatherChannels(x_.data.data(), L, L, c, count, laneIn_.data());
      gatherChannels(s_.data.data(), N, N, c, count, laneStates_.data());
      runLaneFrames<W>(*this);
      scatterChannels(laneOut_.data(), L, L, c, count, y_.data.data());
      scatterChannels(laneStates_.data(), N, N, c, count, s_.data.data());
      mergeLanes(count, product_, load_, toOutput_, toState_, accumulate_);
    }
    for (; c < C; ++c) {
      W *s = s_.data.data() + static_cast<size_t>(c) * N;
      for (int j = 0; j < L; ++j) {
        const size_t n = static_cast<size_t>(c) * L + j;
        y_.data[n] = sample(j, x_.data[n], [&](int m) -> W & { return s[m]; });
      }
    }
    y_.store();
    // The last partial sum of each channel is read, never written.
    const fxp_type ts = s_.value->getAttributes().type();
    for (int c2 = 0; c2 < C && N > 1; ++c2)
      dfx::storeStored(writable(*s_.value), static_cast<int64_t>(c2) * N, N - 1, ts,
                       s_.data.data() + static_cast<size_t>(c2) * N);
    flushOps(product_, load_, toOutput_, toState_, accumulate_);
    planner_.flush();
    return true;
  }

  // The lane loop (the targets' entry points call it): every sample of eight channels, the
  // partial sums as lanes over the frame.
  [[gnu::always_inline]] void laneFrames() {
    Lane sums[kMaxLaneSums];
    W *rows = laneStates_.data();
    for (int m = 0; m < N_; ++m) sums[m] = dfx::load8(rows + static_cast<size_t>(m) * dfx::kLanes);
    for (int j = 0; j < shape_.frameLength; ++j) {
      const size_t at = static_cast<size_t>(j) * dfx::kLanes;
      const Lane y =
          sample(j, dfx::load8(&laneIn_[at]), [&sums](int m) -> Lane & { return sums[m]; });
      dfx::store8(&laneOut_[at], y);
    }
    for (int m = 0; m < N_; ++m) dfx::store8(rows + static_cast<size_t>(m) * dfx::kLanes, sums[m]);
  }

 private:

  // Sample j of one channel (T: the word) or of eight (T: lanes) with partial sums state(m);
  // returns the output.
  template <class T, class State>
  [[gnu::always_inline]] T sample(int j, T x, State state) {
    const W *h = h_.data.data() + (shape_.singleCoeffSet ? 0 : static_cast<size_t>(j) * N_);
    T acc = accumulate_(load_(state(0)), product_(x, dfx::splat<T>(h[0])));
    const T y = toOutput_(acc);
    for (int m = 1; m < N_; ++m) {
      acc = accumulate_(load_(state(m)), product_(x, dfx::splat<T>(h[m])));
      state(m - 1) = toState_(acc);
    }
    return y;
  }

  // Partial sums kept in registers (or on the stack) by the lane loop.
  static constexpr int kMaxLaneSums = 128;

  int N_;
  Shape shape_;
  Planner planner_;
  dfx::BasicMultiply<W> product_;
  dfx::BasicConvert<W> load_, toOutput_, toState_;
  dfx::BasicAccumulate<W> accumulate_;
  bool valid_ = false;
  dfx::BasicElements<W> x_, y_, h_, s_;
  // Eight channels lane by lane: inputs and outputs per sample, partial sums per tap.
  std::vector<W> laneIn_, laneOut_, laneStates_;
};

}  // namespace

KernelPtr makeFirDirectForm(const Fixpt &input, const Fixpt &coeffs, const Fixpt &states,
                            const Fixpt &output, const Fixpt &accumulator, int statesPerChannel,
                            Shape shape, int32_t *circBuffIdx) {
  return inEitherWord<FirDirectForm>(input, coeffs, states, output, accumulator,
                                     statesPerChannel, shape, circBuffIdx);
}

KernelPtr makeFirTransposed(const Fixpt &input, const Fixpt &coeffs, const Fixpt &states,
                            const Fixpt &output, const Fixpt &accumulator, int statesPerChannel,
                            Shape shape) {
  return inEitherWord<FirTransposed>(input, coeffs, states, output, accumulator,
                                     statesPerChannel, shape);
}

}  // namespace digitalfilter::fixpt::fast
