// Work vectors and run-time parameters, fixed once the ports are compiled, and the upgrade
// warnings issued first.
#include <DSPTesCommon.h>
#include <qy.h>

#include <string>
#include <vector>

#include "block_methods.h"
#include "delay_checks.h"
#include "delay_messages.h"
#include "delay_params.h"
#include "upgrade_hint.h"

namespace delayline {

namespace {

using namespace DSPTesCommon;

void issueUpgradeWarnings(TesStruct *S) {
  const char *model = tqGetModelName(tqGetRootRecord(S));
  const std::string hint = digitalfilter::upgradeCheckHint(model ? model : "");
  dspParam view(S, param::kDelays, "Delay");
  if (hasError(S)) return;
  if (numDelays(S) > 1) warn(S, "NonScalarDelay", hint);
  const bool cell = icIsCell(S);
  const int m = (paramOn(S, param::kICPerChannel) ? 1 : 0) + (paramOn(S, param::kICPerElement) ? 2 : 0);
  if (isInputFrameBased(S, 0)) {
    if (paramInt(S, param::kDelayUnits) != 1) warn(S, "DelayFrameUnits", hint);
    if (cell) warn(S, "DelayFBCellIC", hint);
    if (m == 1) warn(S, "DelayFBDiffICEachChan", hint);
    if (m == 2) warn(S, "DelayFBDiffICAlongPipeline", hint);
    return;
  }
  if (cell) warn(S, "DelaySBCellIC", hint);
  if (m == 1) warn(S, "DelaySBDiffICEachChan", hint);
  if (m == 2) warn(S, "DelaySBDiffICAlongPipeline", hint);
  if (m == 3 && !cell) warn(S, "DelaySBFull", hint);
}

bool icIsComplex(const TesStruct *S) {
  const qyArray *v = icValues(S);
  return v && qyIsComplex(v);
}

void declareDWork(TesStruct *S, int index, const char *name, int width, int type, int complexity, bool state) {
  tqSetDWorkName(S, index, name);
  tqSetDWorkWidth(S, index, width);
  tqSetDWorkDataType(S, index, type);
  tqSetDWorkComplexSignal(S, index, complexity);
  if (state) tqSetDWorkUsedAsDState(S, index, true);
}

// "IC" from element 1 of the cell array in the output's type and complexity.
bool createICRunTimeParam(TesStruct *S, int rtpIndex, const qyArray *values) {
  const int type = tqGetOutputPortDataType(S, 0);
  const bool complexOut = tqGetOutputPortComplexSignal(S, 0) == 1;
  void *data = CreateNewDataPtrFromQyArray(S, values, "'Initial conditions'", type);
  if (hasError(S) || !data) return false;
  const int n = values ? static_cast<int>(qyGetNumberOfElements(values)) : 0;
  if (complexOut && (!values || !qyIsComplex(values))) {
    const int size = tqGetDataTypeSize(S, type);
    void *pairs = tsMalloc(S, static_cast<size_t>(n > 1 ? n : 1) * 2 * size);
    if (!pairs) {
      tsFree(data);
      return false;
    }
    interleaveRealDataWithImagElement(pairs, data, n, size, tqGetDataTypeZero(S, type));
    tsFree(data);
    data = pairs;
  }
  std::vector<int> dims{1, 1};
  if (values && n > 0) {
    dims.clear();
    for (qySize k = 0; k < qyGetNumberOfDimensions(values); ++k) dims.push_back(static_cast<int>(qyGetDimensions(values)[k]));
  }
  const int dlg = param::kInitialConditions;
  tqCreateRunTimeParamFromData(S, data, static_cast<int>(dims.size()), dims.data(), type, complexOut ? 1 : 0, 0, 1,
                               &dlg, rtpIndex, "IC", type, complexOut ? 1 : 0);
  tsFree(data);
  return !hasError(S);
}

bool createIntRunTimeParam(TesStruct *S, int rtpIndex, const char *name, const qyArray *a) {
  if (!a || !qyIsDouble(a)) {
    raiseError(S, "initCondCellNotNumeric");
    return false;
  }
  std::vector<int> dims;
  for (qySize k = 0; k < qyGetNumberOfDimensions(a); ++k) dims.push_back(static_cast<int>(qyGetDimensions(a)[k]));
  const int dlg = param::kInitialConditions;
  return ConvertDTypeAndCreateRTP(S, qyGetPr(a), static_cast<int>(dims.size()), dims.data(), tes::kTypeDouble, 0,
                                  rtpIndex, name, tes::kTypeInt32, 0, false, 1, &dlg);
}

void registerRunTimeParams(TesStruct *S, const DelayProperties &d, int F) {
  const bool cell = icIsCell(S);
  const int eq = d.allEqual ? 1 : 0;
  if (!tqSetNumRunTimeParams(S, (cell ? 4 : 2) - eq)) return raiseSharedError(S, "rtpAllocFailed");
  if (!d.allEqual) {
    if (!tqRegDlgParamAsRunTimeParam(S, param::kDelays, 0, "Delays", tes::kTypeInt32)) return;
    if (paramInt(S, param::kDelayUnits) == kUnitsFrames) {
      auto *v = static_cast<int32_t *>(GetRTPDataPtr(S, 0));
      for (int i = 0; v && i < numDelays(S); ++i) v[i] *= F;
    }
  }
  if (cell) {
    const qyArray *c = tqGetYFcnParam(S, param::kInitialConditions);
    if (qyGetNumberOfElements(c) < 3) return raiseError(S, "initCondDimNotMx1Or1xN");
    if (!createICRunTimeParam(S, 1 - eq, qyGetCell(c, 0))) return;
    if (!createIntRunTimeParam(S, 2 - eq, "ICcellSize", qyGetCell(c, 1))) return;
    createIntRunTimeParam(S, 3 - eq, "ICerrFlag", qyGetCell(c, 2));
    return;
  }
  tqRegDlgParamAsRunTimeParamFull(S, param::kInitialConditions, 1 - eq, "IC", tqGetOutputPortDataType(S, 0),
                                  tqGetOutputPortComplexSignal(S, 0) == 1 ? 1 : 0);
}

void outputDimsRule(TesStruct *S, int outPort) {
  tqSetCurrentOutputPortDimensions(S, outPort, 0, tqGetCurrentInputPortDimensions(S, 0, 0));
  if (tqGetOutputPortNumDimensions(S, outPort) > 1)
    tqSetCurrentOutputPortDimensions(S, outPort, 1, tqGetCurrentInputPortDimensions(S, 0, 1));
}

}  // namespace

int circBufIdxDWork(bool allWithinFrame) { return allWithinFrame ? -1 : 0; }
int icBuffDWork(bool allWithinFrame) { return allWithinFrame ? 0 : 1; }

int getEphStateDWork(const TesStruct *S, bool allWithinFrame) {
  return isEdgeReset(S) ? (allWithinFrame ? 1 : 2) : -1;
}

int getPortDataDWork(const TesStruct *S, bool allWithinFrame) {
  if (!needsPortData(S)) return -1;
  return (isEdgeReset(S) ? 2 : 1) + (allWithinFrame ? 0 : 1);
}

void mdlSetWorkWidths(TesStruct *S) {
  if (paramInt(S, param::kInputProcessing) == 3 && tqGetInputPortFrameData(S, 0) == 0 && !isInputScalar(S, 0))
    tqSetWarnForFrameUpgrade(S);
  issueUpgradeWarnings(S);
  if (hasError(S)) return;
  if (tqGetSampleTime(S, 0) == 0.0) return raiseSharedError(S, "sampleTimeNotDiscrete");
  if (tqGetInputPortNumDimensions(S, 0) > 2 && paramInt(S, param::kInputProcessing) == 1)
    return raiseSharedError(S, "nDFrameNotSupported");
  if (tqGetInputPortComplexSignal(S, 0) != 1 && icIsComplex(S)) return raiseSharedError(S, "initCondCmplxInputReal");
  checkDelayDimensions(S);
  if (hasError(S)) return;

  int F = 0, C = 0;
  getFrameSizeAndChannels(S, &F, &C);
  const DelayProperties d = getDelayProperties(S, F);
  tqSetInputPortDirectFeedThrough(S, 0, d.someShorterThanFrame);
  tqSupportsMultipleExecInstances(S, true);

  if (d.commonDelay == 0) {
    if (!tqSetNumDWork(S, 0)) return;
    if (!tqSetNumRunTimeParams(S, 0)) return raiseSharedError(S, "rtpAllocFailed");
  } else {
    const int64_t width = delayLineWidth(S, F, C);
    if (width < 0) return raiseError(S, "delayLineTooLong");
    const bool wholeFrames = usesWholeFrames(S, d, F);
    // A variable-size frame would change which channels ring; only delays beyond every frame
    // size, outside the frame layout, keep one classification.
    if (isVariableSize(S)) {
      bool safe = !wholeFrames;
      for (int i = 0; safe && i < numDelays(S); ++i) {
        const int64_t v = getDelayValue(S, i);
        const int64_t s = paramInt(S, param::kDelayUnits) == kUnitsFrames ? v * F : v;
        safe = s == 0 || s > F;
      }
      if (!safe) return raiseError(S, "varSizeDelayNotBeyondFrame");
    }
    const int type = tqGetOutputPortDataType(S, 0);
    const bool edge = isEdgeReset(S), portData = needsPortData(S);
    if (!tqSetNumDWork(S, (d.allWithinFrame ? 0 : 1) + 1 + (edge ? 1 : 0) + (portData ? 1 : 0))) return;
    const bool builtIn = type >= 0 && type < 9;
    if (!d.allWithinFrame)
      declareDWork(S, 0, "CIRC_BUF_IDX", d.allEqual ? 1 : longChannels(S, F), tes::kTypeInt32, 0, true);
    const int ib = icBuffDWork(d.allWithinFrame);
    declareDWork(S, ib, "IC_BUFF", static_cast<int>(width), type, tqGetInputPortComplexSignal(S, 0) == 1 ? 1 : 0,
                 builtIn);
    if (edge) declareDWork(S, ib + 1, "EPHPState", 1, tes::kTypeUint32, 0, false);
    if (portData)
      declareDWork(S, getPortDataDWork(S, d.allWithinFrame), "PortDataEPH", 1, tqGetInputPortDataType(S, 1), 0, false);
    registerRunTimeParams(S, d, F);
    if (hasError(S)) return;
  }
  if (isVariableSize(S)) {
    tqSetSignalSizesComputeType(S, 0);
    static const int kPorts[] = {0};
    TesDimsDependInfo rule;
    rule.inputPorts = kPorts;
    rule.numInputPorts = 1;
    rule.simRule = outputDimsRule;
    tqAddOutputDimsDependencyRule(S, 0, &rule);
  }
}

}  // namespace delayline
