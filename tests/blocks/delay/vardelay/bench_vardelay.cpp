// FIR-mode fractional delay: 8 channels of double, a 16-tap filter of 64 phases, a delay that
// changes every sample (one column of delays serves every channel), frames of 1024 samples; the
// kernel as the block runs it (on a slot-major timeline of the buffer and the frame) and on the channel
// segments alone. Counter: ns per output sample.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "kernels/vfd_kernels.h"

namespace {

using namespace vardelay::kernels;

constexpr int kChannels = 8, kTaps = 16, kPhases = 64;

// Arguments: frame length, largest delay.
void firFractionalDelay(benchmark::State &state, bool slotMajor) {
  const int kFrame = static_cast<int>(state.range(0)), kMaxDelay = static_cast<int>(state.range(1));
  std::mt19937 gen(5);
  std::uniform_real_distribution<double> u(-1, 1), dly(kTaps / 2 - 1, kMaxDelay);
  const int L = kMaxDelay + 1 + kTaps / 2;
  std::vector<double> in(kFrame * kChannels), out(kFrame * kChannels), buff(L * kChannels, 0.0);
  std::vector<double> delays(kFrame), coeffs(kTaps * kPhases), fracs(1);
  for (double &v : in) v = u(gen);
  for (double &v : delays) v = dly(gen);
  for (double &v : coeffs) v = u(gen) / kTaps;
  int32_t offset = L - 1;
  std::vector<uint16_t> list(1);
  std::vector<double> slots(timelineScratchSize(kChannels, L, kFrame));
  VfdState<double, double> s;
  s.input = in.data();
  s.output = out.data();
  s.delay = delays.data();
  s.buff = buff.data();
  s.buffOffset = &offset;
  s.coeffs = coeffs.data();
  s.fracVect = fracs.data();
  s.numChans = kChannels;
  s.frameLen = kFrame;
  s.buffLen = L;
  s.delayStride = kFrame;
  s.filtLen = kTaps;
  s.phases = kPhases;
  s.minDelay = kTaps / 2 - 1;
  s.maxDelay = kMaxDelay;
  s.delayPerSample = true;
  if (slotMajor) s.slotMajor = slots.data();
  for (auto _ : state) {
    runStep<Interp::kFir>(s, list.data());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  const double outputs = static_cast<double>(kFrame) * kChannels;
  state.counters["ns_per_output"] = benchmark::Counter(outputs * double(state.iterations()) * 1e-9,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
void BM_FirFractionalDelay(benchmark::State &state) { firFractionalDelay(state, true); }
void BM_FirFractionalDelayChannelSegments(benchmark::State &state) { firFractionalDelay(state, false); }
// Long frames, and short frames over a long buffer (where moving the buffer costs most).
#define FRAME_AND_DELAY_ARGS ->Args({1024, 100})->Args({1, 1000})->Args({16, 1000})->Args({64, 1000})->Args({256, 4000})
BENCHMARK(BM_FirFractionalDelay)->UseRealTime() FRAME_AND_DELAY_ARGS;
BENCHMARK(BM_FirFractionalDelayChannelSegments)->UseRealTime() FRAME_AND_DELAY_ARGS;

}  // namespace
