// The interpolation block's shape, parameter checks, dimension rules and run-time parameters.
#include <DSPTesCommon.h>
#include <qy.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "interp_block.h"
#include "wavelet_build.h"
#include "wavelet_params.h"

namespace interp {

using namespace DSPTesCommon;
using wavelet::hasError;
using wavelet::msgFragment;
using wavelet::paramInt;
using wavelet::raiseError;
using wavelet::raiseSharedError;

namespace {

constexpr uint32_t kOptions = 0x2F280002;

std::vector<int> inputDims(TesStruct *S, int port) {
  const int n = tqGetInputPortNumDimensions(S, port);
  const int *d = tqGetInputPortDimensions(S, port);
  if (n < 1 || !d || isInputDynamicallySized(S, port)) return {};
  return std::vector<int>(d, d + n);
}

std::vector<int> outputDims(TesStruct *S) {
  const int n = tqGetOutputPortNumDimensions(S, 0);
  const int *d = tqGetOutputPortDimensions(S, 0);
  if (n < 1 || !d || isOutputDynamicallySized(S, 0)) return {};
  return std::vector<int>(d, d + n);
}

int64_t product(const std::vector<int> &d, size_t from) {
  int64_t p = 1;
  for (size_t i = from; i < d.size(); ++i) p *= d[i];
  return p;
}

bool setDims(TesStruct *S, int port, bool output, std::vector<int> dims) {
  const int64_t width = product(dims, 0);
  if (width > std::numeric_limits<int>::max()) {
    raiseSharedError(S, "memoryAllocationFailed");
    return false;
  }
  const DimsInfo info{static_cast<int>(width), static_cast<int>(dims.size()), dims.data(), nullptr};
  return output ? tqSetOutputPortDimensionInfo(S, port, &info) : tqSetInputPortDimensionInfo(S, port, &info);
}

// Rule A: several point channels must match the input's dimensions after the first.
void checkInputAgainstPoints(TesStruct *S) {
  const std::vector<int> pts = pointDims(S), in = inputDims(S, 0);
  if (pts.empty() || in.empty() || product(pts, 1) <= 1) return;
  if (pts.size() != in.size()) return raiseError(S, "inputInterpDimsDifferVec");
  for (size_t i = 1; i < in.size(); ++i)
    if (pts[i] != in[i]) return raiseError(S, "inputInterpDimsDiffer");
}

// Rule B: the output is points per channel by the input's further dimensions.
void checkOutput(TesStruct *S) {
  const std::vector<int> out = outputDims(S), in = inputDims(S, 0), pts = pointDims(S);
  if (out.empty() || in.empty() || pts.empty()) return;
  if (out.size() != in.size()) return raiseError(S, "inOutNumDimsDiffer");
  if (out[0] != pts[0]) return raiseSharedError(S, "inOutDimsDiffer");
  for (size_t i = 1; i < out.size(); ++i)
    if (out[i] != in[i]) return raiseSharedError(S, "inOutDimsDiffer");
}

// Rule C: the output from the input and the points.
void setOutputFromInput(TesStruct *S) {
  std::vector<int> in = inputDims(S, 0);
  const std::vector<int> pts = pointDims(S);
  if (in.empty() || pts.empty()) return;
  in[0] = pts[0];
  setDims(S, 0, true, in);
}

// On the compiled size: the width of a variable-size port is its current one.
bool isUnsized(TesStruct *S, int port, bool output) {
  return output ? isOutputDynamicallySized(S, port) : isInputDynamicallySized(S, port);
}

}  // namespace

bool pointsFromDialog(const TesStruct *S) { return paramInt(S, param::kPointSource) == 1; }

std::vector<int> pointDims(TesStruct *S) {
  if (!pointsFromDialog(S)) {
    if (tqGetNumInputPorts(S) < 2) return {};
    return inputDims(S, 1);
  }
  const qyArray *p = tqGetYFcnParam(S, param::kPoints);
  if (!p) return {};
  const qySize n = qyGetNumberOfDimensions(p);
  const qySize *d = qyGetDimensions(p);
  std::vector<int> dims;
  for (qySize i = 0; i < n; ++i) {
    if (d[i] > static_cast<qySize>(std::numeric_limits<int>::max())) return {};
    dims.push_back(static_cast<int>(d[i]));
  }
  return dims;
}

void inputSampsAndChans(TesStruct *S, int *samps, int *chans) {
  *samps = 0;
  *chans = 0;
  getNDInputSamplesAndChannels(S, 0, samps, chans);
}

void mdlInitializeSizes(TesStruct *S) {
  if (!registerYFunctionParams(S, param::kCount)) return;
  tqAllowSignalsWithMoreThan2D(S);
  tqSetModelReferenceSampleTimeInheritanceRule(S, 1);
  tqSetTesStateCompliance(S, 1);
  for (int i = 0; i < param::kCount; ++i)
    tqSetYFcnParamTunable(S, i, i == param::kPoints && pointsFromDialog(S) ? 1 : 0);
  tqSetNumSampleTimes(S, 1);
  tqSetVELCG(S, true);

  const int inputs = pointsFromDialog(S) ? 1 : 2;
  if (!tqSetNumInputPorts(S, inputs)) return;
  const DimsInfo dynamic = tqGetDefaultDimsInfo();
  for (int p = 0; p < inputs; ++p) {
    if (!tqSetInputPortDimensionInfo(S, p, &dynamic)) return;
    tqSetInputPortDataType(S, p, -1);
    tqSetInputPortFrameData(S, p, -1);
    tqSetInputPortComplexSignal(S, p, 0);
    tqSetInputPortDirectFeedThrough(S, p, 1);
    tqSetInputPortRequiredContiguous(S, p, true);
    tqSetInputPortOptimOpts(S, p, 1);
    tqSetInputPortOverWritable(S, p, p == 1);
  }
  // The points set the output's rows: they come in frames of one fixed size.
  if (inputs == 2) tqSetInputPortDimensionsMode(S, 1, 0);
  if (!tqSetNumOutputPorts(S, 1)) return;
  if (!tqSetOutputPortDimensionInfo(S, 0, &dynamic)) return;
  tqSetOutputPortDataType(S, 0, -1);
  tqSetOutputPortFrameData(S, 0, -1);
  tqSetOutputPortComplexSignal(S, 0, 0);
  tqSetOutputPortOptimOpts(S, 0, 1);
  tqSetModelReferenceNormalModeSupport(S, 2);
  tqSetOptions(S, kOptions);
}

void mdlCheckParameters(TesStruct *S) {
  if (!dspIsPopupParamValid(S, param::kPointSource, 1, 2)) return;
  dspParamCheckerID checker(PRODUCT_PREFIX_DSP);
  checker.setTypeCheck(PARAM_TYPE_DOUBLE);
  checker.setComplexityCheck(1);
  checker.setValueClassCheck(PARAM_VALUE_CLASS_NUMERIC);
  resource_core::BaseMsgID name;
  if (pointsFromDialog(S) && !checker.check(S, param::kPoints, msgFragment(name, "mapBlkInterpolationPoints"), 1, 0))
    return raiseError(S, "interpPtsNotReal");
  if (!dspIsPopupParamValid(S, param::kMode, 1, 2)) return;
  // The filter needs taps and phases: an empty matrix would give a phase with no column.
  checker.setBasicCheck(true, true);
  checker.setDimensionsCheck(PARAM_DIMS_MATRIX);
  checker.setValueClassCheck(PARAM_VALUE_CLASS_REAL);
  if (!checker.check(S, param::kFilter, msgFragment(name, "mapBlkInterpolationFilter"), 1, 0))
    return raiseError(S, "filterNotRealDblPrc");
  dspIsPopupParamValid(S, param::kRange, 1, 3);
}

void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetInputPortDimensionInfo(S, port, info)) return;
  if (areAllInputDimensionsDefined(S) && isUnsized(S, 0, true)) {
    checkInputAgainstPoints(S);
    if (!hasError(S)) setOutputFromInput(S);
  } else if (areAllPortDimensionsDefined(S)) {
    checkOutput(S);
  }
}

void mdlSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetOutputPortDimensionInfo(S, port, info)) return;
  if (!pointsFromDialog(S) && isUnsized(S, 1, false)) {
    const int first = info->numDims >= 1 && info->dims ? info->dims[0] : info->width;
    if (setDims(S, 1, false, {first, 1}) && areAllPortDimensionsDefined(S)) checkOutput(S);
    return;
  }
  const std::vector<int> pts = pointDims(S);
  if (pts.empty()) return;
  const std::vector<int> out(info->dims, info->dims + info->numDims);
  if (pts[0] == 1 || product(pts, 1) == 1) {
    const int64_t count = product(pts, 0);
    const int64_t want = isOutputVector(S, 0) ? info->width : (out.empty() ? info->width : out[0]);
    if (count != want) raiseError(S, "outSampsInterpDiffer");
    return;
  }
  if (pts.size() != out.size()) return raiseError(S, "outInterpNumDimsDiffer");
  for (size_t i = 0; i < out.size(); ++i)
    if (pts[i] != out[i]) return raiseError(S, "outInterpDimsDiffer");
}

void mdlSetDefaultPortDimensionInfo(TesStruct *S) {
  const bool portPointsUnsized = !pointsFromDialog(S) && isUnsized(S, 1, false);
  if (isUnsized(S, 0, false) && isUnsized(S, 0, true)) {
    std::vector<int> in;
    if (portPointsUnsized) {
      if (!setDims(S, 1, false, {1, 1})) return;
      in = {2, 1};
    } else {
      in = pointDims(S);
      if (in.empty()) in = {2, 1};
      in[0] = 2;
    }
    if (setDims(S, 0, false, in)) setOutputFromInput(S);
  } else if (isUnsized(S, 0, false)) {
    std::vector<int> in = outputDims(S);
    if (in.empty()) return;
    in[0] = 2;
    if (setDims(S, 0, false, in)) checkOutput(S);
  } else if (portPointsUnsized) {
    if (setDims(S, 1, false, {1, 1})) setOutputFromInput(S);
  }
}

void mdlSetInputPortDataType(TesStruct *S, int, int dataTypeId) { checkAndSetAllPortsToDblOrSngl(S, dataTypeId); }
void mdlSetOutputPortDataType(TesStruct *S, int, int dataTypeId) { checkAndSetAllPortsToDblOrSngl(S, dataTypeId); }

void mdlSetWorkWidths(TesStruct *S) {
  const bool dialog = pointsFromDialog(S), fir = paramInt(S, param::kMode) == 2;
  if (!tqSetNumRunTimeParams(S, (dialog ? 1 : 0) + (fir ? 1 : 0))) return raiseSharedError(S, "rtpAllocFailed");
  const int type = tqGetInputPortDataType(S, 0);
  if (dialog && !tqRegDlgParamAsRunTimeParam(S, param::kPoints, 0, "Points", type)) return;
  if (fir && !tqRegDlgParamAsRunTimeParam(S, param::kFilter, dialog ? 1 : 0, "FilterArgs", type)) return;
  tqSupportsMultipleExecInstances(S, true);
}

}  // namespace interp
