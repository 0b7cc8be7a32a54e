// Fixed-point cascades: the Fixpt kernels against the planned integer kernels, in the same run.
// Four sections, frames of 256 samples (or sample-based steps, outputs and update), 16-bit data,
// coefficients and sections, 40-bit accumulators, logging on. Argument 0: structure (0 DF1,
// 1 DF1T, 2 DF2, 3 DF2T); argument 1: 0 the Fixpt kernel, 1 the integer kernel; argument 2:
// channels.
#include <benchmark/benchmark.h>

#include <memory>
#include <type_traits>
#include <vector>

#include "kernels/fixpt_fast_frame_kernel.h"

namespace biquad {
namespace {

using DSPFixpt::DSPDataAttributesHandle;
using DSPFixpt::FixptFactory;

constexpr int kSections = 4, kFrame = 256;

struct Rig {
  std::vector<std::unique_ptr<Fixpt>> values;
  uint8_t flags[kSections + 1] = {1, 0, 1, 0, 1};
  Fixpt *value(int wl, int fl, int count) {
    DSPDataAttributesHandle h(static_cast<unsigned>(wl), fl, 40, 28, 32, 28, nullptr,
                              FXP_OVERFLOW_SATURATE, FXP_ROUND_NEAREST, false, true, "q",
                              "Product output", "Accumulator", 2, true);
    values.emplace_back(FixptFactory::createFixpt(h, count, 0));
    Fixpt &v = *values.back();
    for (int i = 0; i < count; ++i) v[i].setStoredInteger(((i * 7919) % 20000) - 10000);
    return &v;
  }
  template <class D>
  D data(int channels, bool sampleBased = false) {
    D d;
    d.input = value(16, 15, channels * kFrame);
    d.output = value(16, 15, channels * kFrame);
    d.numCoeffs = value(16, 14, 3 * kSections);
    d.denCoeffs = value(16, 14, 2 * kSections);
    d.scaleValues = value(16, 14, kSections + 1);
    d.sectionInFx = value(16, 13, 1);
    d.sectionOutFx = value(16, 13, 1);
    d.numAccFx = value(40, 28, 1);
    d.numAcc2Fx = value(40, 28, 1);
    d.denAccFx = value(40, 28, 1);
    d.denAcc2Fx = value(40, 28, 1);
    d.gateScaleValues = true;
    d.scaleValueFlags = flags;
    d.numSections = kSections;
    d.numChannels = channels;
    d.frameLength = kFrame;
    Fixpt *first = value(16, 13, 2 * kSections * channels);
    Fixpt *second = value(40, 28, 2 * kSections * channels);
    auto view2 = [&](Fixpt *v) {
      values.emplace_back(FixptFactory::createFixpt(*v, DSPFixpt::SHARED_BINDING));
      return values.back().get();
    };
    const int temps = sampleBased ? kSections * channels : 0;
    if (sampleBased) d.frameLength = 1;
    if constexpr (std::is_same_v<D, DF1FixptData>) {
      d.zeroStates = first;
      d.zeroStatesView2 = view2(first);
      d.poleStates = second;
      d.poleStatesView2 = view2(second);
      if (temps) {
        d.tempZeroStates = value(16, 13, temps);
        d.tempPoleStates = value(40, 28, temps);
      }
    } else if constexpr (std::is_same_v<D, DF1TFixptData>) {
      d.zeroStates = second;
      d.poleStates = value(40, 28, 2 * kSections * channels);
      d.multiplicandFx = value(16, 13, 1);
      d.numAcc3Fx = value(40, 28, 1);
      if (temps) d.tempMultiplicand = value(16, 13, temps);
    } else if constexpr (std::is_same_v<D, DF2FixptData>) {
      d.states = first;
      d.statesView2 = view2(first);
      d.stateFx = value(16, 13, 1);
      if (temps) d.tempStates = value(16, 13, temps);
    } else {
      d.states = second;
      if (temps) {
        d.tempStageIn = value(16, 13, temps);
        d.tempStageOut = value(16, 13, temps);
      }
    }
    return d;
  }
};

template <class D>
void runStructure(benchmark::State &state) {
  Rig rig;
  const D d = rig.data<D>(static_cast<int>(state.range(2)));
  auto kernel = state.range(1) ? FastFrames<D>::make(d) : nullptr;
  if (state.range(1) && !kernel) {
    state.SkipWithError("types outside the plans");
    return;
  }
  for (auto _ : state) {
    if (kernel)
      kernel->run(d);
    else
      BiquadKernelFamilies<D>::frameOutputs(d);
  }
  state.counters["ns/sample/section"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kFrame * kSections * state.range(2),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_BiquadFixptFrames(benchmark::State &state) {
  switch (state.range(0)) {
    case 0:
      return runStructure<DF1FixptData>(state);
    case 1:
      return runStructure<DF1TFixptData>(state);
    case 2:
      return runStructure<DF2FixptData>(state);
    default:
      return runStructure<DF2TFixptData>(state);
  }
}
BENCHMARK(BM_BiquadFixptFrames)
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}, {1, 8}})
    ->Unit(benchmark::kMicrosecond);

// Sample-based steps: each iteration one input per channel through the outputs and the update.
template <class D>
void runSampleSteps(benchmark::State &state) {
  Rig rig;
  const D d = rig.data<D>(static_cast<int>(state.range(2)), true);
  auto kernel = state.range(1) ? FastFrames<D>::make(d) : nullptr;
  if (state.range(1) && !kernel) {
    state.SkipWithError("types outside the plans");
    return;
  }
  for (auto _ : state) {
    if (kernel) {
      kernel->runSample(d);
      kernel->runUpdate(d);
    } else {
      BiquadKernelFamilies<D>::sampleOutputs(d);
      BiquadKernelFamilies<D>::sampleUpdate(d);
    }
  }
  state.counters["ns/sample/section"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kSections * state.range(2),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_BiquadFixptSampleSteps(benchmark::State &state) {
  switch (state.range(0)) {
    case 0:
      return runSampleSteps<DF1FixptData>(state);
    case 1:
      return runSampleSteps<DF1TFixptData>(state);
    case 2:
      return runSampleSteps<DF2FixptData>(state);
    default:
      return runSampleSteps<DF2TFixptData>(state);
  }
}
BENCHMARK(BM_BiquadFixptSampleSteps)->ArgsProduct({{0, 1, 2, 3}, {0, 1}, {8}});

}  // namespace
}  // namespace biquad
