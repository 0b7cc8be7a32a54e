// Copies its input to its output; every attribute follows the connected ports.
#include "test_block.h"

#include <cstring>

const char *const kTestBlockName = "tst_eng_passthrough";

namespace {

void sizes(TesStruct *S) {
  tqSetNumInputPorts(S, 1);
  tqSetNumOutputPorts(S, 1);
  tqSetInputPortDirectFeedThrough(S, 0, 1);
  tqSetNumSampleTimes(S, 1);
}

void sampleTimes(TesStruct *S) {
  tqSetSampleTime(S, 0, -1.0);
  tqSetOffsetTime(S, 0, 0.0);
}

void outputs(TesStruct *S, int) {
  const size_t bytes = static_cast<size_t>(tqGetOutputPortWidth(S, 0)) *
                       testblock::portElementBytes(S, tqGetOutputPortDataType(S, 0), tqGetOutputPortComplexSignal(S, 0));
  std::memcpy(tqGetOutputPortSignal(S, 0), tqGetInputPortSignal(S, 0), bytes);
}

}  // namespace

void installTestBlockMethods(TesMethodTable &m, TesMethodExtension &) {
  m.mdlInitializeSizes = sizes;
  m.mdlInitializeSampleTimes = sampleTimes;
  m.mdlOutputs = outputs;
  testblock::installInheritingPortMethods(m);
}
