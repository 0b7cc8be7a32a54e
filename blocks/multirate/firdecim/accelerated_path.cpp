#include "accelerated_path.h"

#include <multirate/accelerated_modes.h>
#include <DSPTesCommon.h>
#include <foundation/cpu_info.h>
#include <foundation/features.h>

#include <algorithm>

#include "firdecim_params.h"

namespace firdecim {

namespace {

// Floating-point (double or single: the library has no integer entries), frame-based,
// direct-form decimation by more than one.
bool commonConditions(TesStruct *S) {
  return DSPTesCommon::isInputFloat(S, 0) && paramInt(S, param::kInputProcessing) == 1 &&
         filterStructure(S) == 1 && getDecimationFactor(S) != 1;
}

int outputsPerFrame(TesStruct *S) {
  const int D = getDecimationFactor(S);
  return D > 0 ? phaseLength(inputRows(S), D) : 0;
}

int featureValue() { return TSFEAT_tsFIRDecimatorHalideSimulations.state; }

}  // namespace

bool useHalideKernels(TesStruct *S) {
  if (!commonConditions(S) || outputsPerFrame(S) <= 1) return false;
  return multirate::acceleratedCodeRequested(S) && getPhaseLength(S) != 2 && featureValue() != 0;
}

bool useHalideRunTimeKernels(TesStruct *S) {
  if (!commonConditions(S) || outputsPerFrame(S) < 1) return false;
  return multirate::acceleratedSimulationMode(S) && featureValue() == 1 && getPhaseLength(S) != 2;
}

int getChannelsPerTask(int channels) {
  if (channels < 2) return 0;
  foundation::core::system::x86_64::InstructionSet instructionSet;
  (void)instructionSet;
  foundation::core::system::CpuInfo cpu;
  cpu.refresh();
  const int p = std::min(cpu.numLogicalProcessors(), cpu.numPhysicalProcessors());
  if (p < 1) return 0;
  const int g = (channels + p - 1) / p;
  return g > 0 ? g : 0;
}

}  // namespace firdecim
