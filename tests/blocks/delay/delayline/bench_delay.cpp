// The delay line's output and update steps (64 channels, delay 1000 samples, frames of 256) against
// the memory-copy limit: memcpy of the same bytes (the frame read from the line and the frame
// written into it), in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "delay_buffers.h"

namespace {

constexpr int kChans = 64, kDelay = 1000, kFrame = 256;

void BM_DelayStep(benchmark::State &state) {
  std::vector<double> line(size_t(kChans) * kDelay, 0.0), in(size_t(kChans) * kFrame, 1.0), out(in.size());
  double ic = 0.0;
  int32_t position = 0;
  delayline::DelayState s{};
  s.delays = &s.commonDelay;
  s.icData = &ic;
  s.buffer = line.data();
  s.nChans = kChans;
  s.frameSize = kFrame;
  s.bytesPerElement = sizeof(double);
  s.commonDelay = kDelay;
  s.circBufIdxWidth = 1;
  s.allEqual = true;
  s.allBeyondFrame = true;
  s.icCount = 1;
  delayline::fillChannelLayout(s, &position);
  for (auto _ : state) {
    delayline::delayOutputs(s, &position, in.data(), out.data());
    delayline::delayUpdate(s, &position, in.data());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.counters["ns_per_sample"] = benchmark::Counter(double(state.iterations()) * kChans * kFrame,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_MemcpyLimit(benchmark::State &state) {
  std::vector<double> line(size_t(kChans) * kDelay, 0.0), in(size_t(kChans) * kFrame, 1.0), out(in.size());
  size_t at = 0;
  const size_t bytes = in.size() * sizeof(double);
  for (auto _ : state) {
    std::memcpy(out.data(), line.data() + at, bytes);
    std::memcpy(line.data() + at, in.data(), bytes);
    at = (at + in.size()) % (line.size() - in.size());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.counters["ns_per_sample"] = benchmark::Counter(double(state.iterations()) * kChans * kFrame,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_DelayStep);
BENCHMARK(BM_MemcpyLimit);
