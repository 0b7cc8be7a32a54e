// A one-step delay: the output is the input of the previous step. No direct feedthrough.
#include "test_block.h"

#include <cstring>

const char *const kTestBlockName = "tst_eng_delay";

namespace {

size_t bytes(TesStruct *S) {
  return static_cast<size_t>(tqGetInputPortWidth(S, 0)) *
         testblock::portElementBytes(S, tqGetInputPortDataType(S, 0), tqGetInputPortComplexSignal(S, 0));
}

void sizes(TesStruct *S) {
  tqSetNumInputPorts(S, 1);
  tqSetNumOutputPorts(S, 1);
  tqSetInputPortDirectFeedThrough(S, 0, 0);
  tqSetNumSampleTimes(S, 1);
  tqSetNumDWork(S, 1);
}

void sampleTimes(TesStruct *S) { tqSetSampleTime(S, 0, -1.0); }

void workWidths(TesStruct *S) {
  tqSetDWorkName(S, 0, "STATE");
  tqSetDWorkDataType(S, 0, tes::kTypeUint8);
  tqSetDWorkWidth(S, 0, static_cast<int>(bytes(S)));
}

void outputs(TesStruct *S, int) { std::memcpy(tqGetOutputPortSignal(S, 0), tqGetDWork(S, 0), bytes(S)); }
void update(TesStruct *S, int) { std::memcpy(tqGetDWork(S, 0), tqGetInputPortSignal(S, 0), bytes(S)); }

}  // namespace

void installTestBlockMethods(TesMethodTable &m, TesMethodExtension &) {
  m.mdlInitializeSizes = sizes;
  m.mdlInitializeSampleTimes = sampleTimes;
  m.mdlSetWorkWidths = workWidths;
  m.mdlOutputs = outputs;
  m.mdlUpdate = update;
  testblock::installInheritingPortMethods(m);
}
