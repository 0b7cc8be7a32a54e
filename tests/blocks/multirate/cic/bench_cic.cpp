// CIC decimation by 16, 5 stages, 16-bit input, 8 channels, single-rate frames: the full-precision
// filter on 64-bit integers (36-bit sections) and the same filter with 100-bit sections.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "cic_kernels.h"
#include "section_lengths.h"

namespace {

constexpr int kR = 16, kN = 5, kC = 8, kFrame = 64; // outputs per channel and frame

template <class Int> void runDecimator(benchmark::State& state, int sectionWordLength) {
    cic::CicShape shape;
    shape.decimator = true;
    shape.R = kR; shape.M = 1; shape.N = kN; shape.C = kC; shape.frameCount = kFrame;
    shape.input = {16, 15};
    cic::CicSettings s;
    s.R = kR; s.N = kN;
    const cic::SectionLengths l = cic::computeSectionLengths(s, 16, 15);
    shape.output = {sectionWordLength ? sectionWordLength : l.Wout, 15};
    for (size_t i = 0; i < l.W.size(); ++i) shape.sections.push_back({sectionWordLength ? sectionWordLength : l.W[i], 15});
    std::vector<Int> integ(kC * kN, 0), delays(kC * kN, 0);
    std::vector<int32_t> slot(kC, 0);
    cic::CicKernel<Int> kernel(shape, integ.data(), delays.data(), slot.data());
    std::mt19937 rng(1);
    std::vector<Int> in(static_cast<size_t>(kC) * kFrame * kR), out(static_cast<size_t>(kC) * kFrame);
    for (Int& v : in) v = static_cast<int16_t>(rng());
    for (auto _ : state) {
        kernel.frame(in.data(), out.data());
        benchmark::DoNotOptimize(out.data());
    }
    const double inputSamples = static_cast<double>(in.size()) * state.iterations();
    // Rate: input samples per second per stage; its inverse is ns per input sample per stage.
    state.counters["ns_per_input_sample_per_stage"] = benchmark::Counter(
        inputSamples * kN, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_CicDecimate64(benchmark::State& state) { runDecimator<int64_t>(state, 0); }
void BM_CicDecimate100BitSections(benchmark::State& state) { runDecimator<__int128>(state, 100); }

BENCHMARK(BM_CicDecimate64);
BENCHMARK(BM_CicDecimate100BitSections);

} // namespace
