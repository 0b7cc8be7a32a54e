#include <codec/uniform_params.h>

#include <DSPTesCommon.h>
#include <codec/codec_messages.h>

#include <cmath>
#include <climits>

namespace codec::uniform {

using namespace DSPTesCommon;

namespace {

double firstElement(TesStruct *S, int index, const resource_core::BaseMsgID &name) {
  dspParam view(S, PRODUCT_PREFIX_DSP, index, name);
  if (view.isEmpty()) return 0.0;
  return view.getRealValueAsDouble(0);
}

}  // namespace

double getUniformPeakParam(TesStruct *S) {
  resource_core::BaseMsgID name;
  return firstElement(S, 0, mapBlkPeakMsgID(name));
}

int getUniformBitsParam(TesStruct *S) {
  resource_core::BaseMsgID name;
  const double bits = firstElement(S, 1, mapBlkBitsMsgID(name));
  if (!(bits > INT_MIN && bits < INT_MAX)) return 0;
  return static_cast<int>(bits);
}

resource_core::BaseMsgID &mapBlkPeakMsgID(resource_core::BaseMsgID &id) { return fragment(id, "mapBlkPeak"); }
resource_core::BaseMsgID &mapBlkBitsMsgID(resource_core::BaseMsgID &id) { return fragment(id, "mapBlkBits"); }

bool checkPeakAndBits(TesStruct *S) {
  dspParamCheckerID checker(PRODUCT_PREFIX_DSP);
  checker.setTypeCheck(PARAM_TYPE_DOUBLE);
  checker.setComplexityCheck(1);
  checker.setDimensionsCheck(PARAM_DIMS_SCALAR);
  checker.setBasicCheck(true, true);
  checker.setValueCheck(PARAM_VALUE_INSIDE_RANGE, 2, 32, PARAM_CHECK_ALL_ELEMENTS);
  resource_core::BaseMsgID name;
  if (!checker.check(S, 1, mapBlkBitsMsgID(name), 0, 0)) return false;
  // Peak: not NaN and at least 0.
  checker.setValueClassCheck(PARAM_VALUE_CLASS_REAL);
  checker.setValueCheck(PARAM_VALUE_AT_LEAST, 0, PARAM_CHECK_ALL_ELEMENTS);
  if (!checker.check(S, 0, mapBlkPeakMsgID(name), 0, 0)) return false;
  return true;
}

void initializeSizes(TesStruct *S, int numParams) {
  if (!registerYFunctionParams(S, numParams)) return;
  tqSetModelReferenceSampleTimeInheritanceRule(S, 1);
  tqSetTesStateCompliance(S, 1);
  for (int i = 0; i < numParams; ++i) tqSetYFcnParamNotTunable(S, i);
  DimsInfo dynamic = tqGetDefaultDimsInfo();
  if (!tqSetNumInputPorts(S, 1) || !tqSetInputPortDimensionInfo(S, 0, &dynamic)) return;
  tqSetInputPortFrameData(S, 0, -1);
  tqSetInputPortDataType(S, 0, -1);
  tqSetInputPortComplexSignal(S, 0, -1);
  tqSetInputPortDirectFeedThrough(S, 0, 1);
  tqSetInputPortRequiredContiguous(S, 0, true);
  tqSetInputPortOptimOpts(S, 0, 1);
  tqSetInputPortOverWritable(S, 0, false);
  if (!tqSetNumOutputPorts(S, 1) || !tqSetOutputPortDimensionInfo(S, 0, &dynamic)) return;
  tqSetOutputPortFrameData(S, 0, -1);
  tqSetOutputPortDataType(S, 0, -1);
  tqSetOutputPortComplexSignal(S, 0, -1);
  tqSetOutputPortOptimOpts(S, 0, 1);
  tqSetNumSampleTimes(S, 1);
  tqSetOptions(S, 0x23080002);
  tqSetArrayLayoutForCodeGen(S, 1);
}

}  // namespace codec::uniform
