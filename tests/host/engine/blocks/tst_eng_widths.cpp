// An old-style block whose port methods take widths (method codes 115 and 116): it clears the
// dimension-information flag in its sizes method. Output = input; records each width call.
#include "test_block.h"

#include <cstring>

const char *const kTestBlockName = "tst_eng_widths";

namespace {

void sizes(TesStruct *S) {
  S->sizes[tes::kSizeFlags] &= ~static_cast<int>(tes::kFlagDimsInfoMethods);
  tqSetNumInputPorts(S, 1);
  tqSetNumOutputPorts(S, 1);
  tqSetInputPortDirectFeedThrough(S, 0, 1);
  tqSetNumSampleTimes(S, 1);
}

void inWidth(TesStruct *S, int port, int width) {
  testblock::record(S, "inWidth " + std::to_string(width));
  tqSetInputPortVectorDimension(S, port, width);
  if (tqGetOutputPortWidth(S, 0) == tes::kDynamicSize) tqSetOutputPortVectorDimension(S, 0, width);
}

void outWidth(TesStruct *S, int port, int width) {
  testblock::record(S, "outWidth " + std::to_string(width));
  tqSetOutputPortVectorDimension(S, port, width);
  if (tqGetInputPortWidth(S, 0) == tes::kDynamicSize) tqSetInputPortVectorDimension(S, 0, width);
}

void sampleTimes(TesStruct *S) { tqSetSampleTime(S, 0, -1.0); }

void outputs(TesStruct *S, int) {
  std::memcpy(tqGetOutputPortSignal(S, 0), tqGetInputPortSignal(S, 0),
              static_cast<size_t>(tqGetOutputPortWidth(S, 0)) * sizeof(double));
}

}  // namespace

void installTestBlockMethods(TesMethodTable &m, TesMethodExtension &) {
  testblock::installInheritingPortMethods(m);
  m.inputPortWidthOrDims.width = inWidth;
  m.outputPortWidthOrDims.width = outWidth;
  m.mdlInitializeSizes = sizes;
  m.mdlInitializeSampleTimes = sampleTimes;
  m.mdlOutputs = outputs;
}
