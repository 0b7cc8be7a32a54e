// The delay line (M = 1024 over 32 channels, frames of 64) and single-rate upsampling by 8 of 64
// channels (frames of 256), in ns per output sample, against the memory-copy limit of the same
// output bytes in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "delayline_layout.h"
#include "upsample_kernels.h"

namespace {

constexpr int kLineSize = 1024, kLineChans = 32, kLineFrame = 64;
constexpr int kFactor = 8, kUpChans = 64, kUpFrame = 256;

void perOutputSample(benchmark::State &state, double samples) {
  state.counters["ns_per_output_sample"] =
      benchmark::Counter(double(state.iterations()) * samples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_DelayLineStep(benchmark::State &state) {
  sigdelayline::DelayLineLayout l;
  l.numChans = kLineChans;
  l.frameLength = kLineFrame;
  l.delayLineSize = kLineSize;
  l.elementSize = sizeof(double);
  l.bufferLength = kLineSize;
  std::vector<double> buffer(size_t(kLineSize) * kLineChans, 0.5), in(size_t(kLineFrame) * kLineChans, 1.0),
      out(size_t(kLineSize) * kLineChans);
  int32_t offset = 0;
  for (auto _ : state) {
    sigdelayline::delayLineOutput(l, buffer.data(), offset, in.data(), out.data());
    sigdelayline::delayLineUpdate(l, buffer.data(), &offset, in.data());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  perOutputSample(state, double(kLineSize) * kLineChans);
}

// The same bytes moved by memcpy: the output read from the line and the frame written into it.
void BM_DelayLineMemcpyLimit(benchmark::State &state) {
  std::vector<double> buffer(size_t(kLineSize) * kLineChans, 0.5), in(size_t(kLineFrame) * kLineChans, 1.0),
      out(size_t(kLineSize) * kLineChans);
  for (auto _ : state) {
    std::memcpy(out.data(), buffer.data(), out.size() * sizeof(double));
    std::memcpy(buffer.data(), in.data(), in.size() * sizeof(double));
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  perOutputSample(state, double(kLineSize) * kLineChans);
}

void BM_Upsample(benchmark::State &state) {
  const bool repetition = state.range(0) != 0;
  std::vector<double> in(size_t(kUpFrame) * kUpChans, 1.5), out(in.size() * kFactor);
  const double zero = 0.0;
  upsample::UpsampleBlockData d{};
  d.numChans = kUpChans;
  d.inFrameLength = kUpFrame;
  d.outFrameLength = kUpFrame * kFactor;
  d.factor = kFactor;
  d.phase = 3;
  d.elementSize = sizeof(double);
  d.inputSignal = in.data();
  d.outputSignal = out.data();
  d.zero = &zero;
  const upsample::UpsampleKernel kernel = upsample::selectKernel(repetition, false, false);
  const upsample::UpsampleHits hits;
  for (auto _ : state) {
    kernel(d, hits);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  perOutputSample(state, double(out.size()));
}

// The output bytes written by memcpy from a buffer of the same size.
void BM_UpsampleMemcpyLimit(benchmark::State &state) {
  std::vector<double> src(size_t(kUpFrame) * kUpChans * kFactor, 1.5), out(src.size());
  for (auto _ : state) {
    std::memcpy(out.data(), src.data(), out.size() * sizeof(double));
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  perOutputSample(state, double(out.size()));
}

}  // namespace

BENCHMARK(BM_DelayLineStep);
BENCHMARK(BM_DelayLineMemcpyLimit);
BENCHMARK(BM_Upsample)->Arg(0)->Arg(1)->ArgName("repetition");
BENCHMARK(BM_UpsampleMemcpyLimit);
