#include "delay_checks.h"

#include <DSPTesCommon.h>
#include <qy.h>

#include <vector>

#include "delay_messages.h"
#include "delay_params.h"

namespace delayline {

namespace {

std::vector<int> dimsOf(const qyArray *a) {
  std::vector<int> d;
  if (!a) return d;
  const qySize *p = qyGetDimensions(a);
  for (qySize k = 0; k < qyGetNumberOfDimensions(a); ++k) d.push_back(static_cast<int>(p[k]));
  return d;
}

bool isMatrix(const std::vector<int> &d) { return (d.size() == 2 && d[0] > 1 && d[1] > 1) || d.size() > 2; }

std::vector<int> inputDims(const TesStruct *S) {
  const int n = tqGetInputPortNumDimensions(S, 0);
  const int *d = tqGetInputPortDimensions(S, 0);
  return n > 0 && d ? std::vector<int>(d, d + n) : std::vector<int>{};
}

bool isSampleBasedMatrixInput(const TesStruct *S) {
  return !isInputFrameBased(S, 0) && isMatrix(inputDims(S));
}

constexpr const char *kCodeKeys[] = {
    nullptr, "delayValsNotGe0", "initCondDimNotMx1Or1xN", "delayVecInitCondLenMismatch",
    "initCondDelayDimMismatch", "initCondCellEmptyOrNotVec", "initCondWrongForZeroDelay",
    "initCondCellNotVector", "initCondCellLenNotDelay", nullptr, "initCondCellNotNumeric"};

void checkCellArray(TesStruct *S, bool allEqual, int F, int C) {
  const int base = allEqual ? 1 : 2;
  const int32_t *size = static_cast<const int32_t *>(DSPTesCommon::GetRTPDataPtr(S, base));
  const int32_t *flag = static_cast<const int32_t *>(DSPTesCommon::GetRTPDataPtr(S, base + 1));
  const int sizeCount = DSPTesCommon::GetRTPNumElements(S, base);
  const bool frames = paramInt(S, param::kDelayUnits) == kUnitsFrames;
  if (flag && DSPTesCommon::GetRTPNumElements(S, base + 1) > 0) {
    const int code = flag[0];
    if (code == 9) return raiseError(S, frames ? "initCondCellLenNotDelayFrame" : "initCondCellLenNotDelaySam");
    if (code >= 1 && code <= 10) return raiseError(S, kCodeKeys[code]);
  }
  // A cell-size record shorter than three entries cannot describe the cell array.
  if (!size || sizeCount < 3) return raiseError(S, "initCondDimNotMx1Or1xN");
  if (frames && size[2] != F) return raiseError(S, "initCondCellNotDelayXFrame");
  if (numDelays(S) != 1) return;
  const int r = size[0], c = size[1];
  if (r < 2 || c < 2) {
    if (isSampleBasedMatrixInput(S)) return raiseError(S, "initCondCellDimNotMx1Or1xNSamp");
    if (r * c != C) raiseError(S, "initCondCellLenNotChans");
    return;
  }
  if (isInputFrameBased(S, 0)) return raiseError(S, "initCondCellDimNotMx1Or1xNFrame");
  const std::vector<int> in = inputDims(S);
  if (in.size() < 2 || in[0] != r || in[1] != c) raiseError(S, "initCondAndInputDimMismatch");
}

}  // namespace

void checkDelayDimensions(TesStruct *S) {
  DSPTesCommon::dspParam view(S, param::kDelays, "Delay");
  if (hasError(S)) return;
  const int E = numDelays(S);
  const int W = tqGetInputPortWidth(S, 0);
  if (isVariableSize(S) && W <= 0) return;
  if (E == 1) return;
  if (W == 1) return raiseError(S, "delayNotScalarInputScalar");
  const std::vector<int> delay = dimsOf(tqGetYFcnParam(S, param::kDelays));
  const std::vector<int> in = inputDims(S);
  if (isInputFrameBased(S, 0)) {
    if (isMatrix(delay)) return raiseError(S, "delayNotScalarInputFrame");
    const int columns = in.size() >= 2 ? in[1] : 1;
    if (E != columns) raiseError(S, "delayLenNotNumChans");
    return;
  }
  const bool sbMatrix = isSampleBasedMatrixInput(S);
  if (sbMatrix && isMatrix(delay)) {
    bool same = delay.size() >= in.size();
    for (size_t k = 0; same && k < in.size(); ++k) same = delay[k] == in[k];
    if (!same) raiseError(S, "delayNotScalarOrInputSize");
    return;
  }
  if (isMatrix(delay)) return raiseError(S, "delayNotScalarInputScalar");
  if (sbMatrix) return raiseError(S, "delayNotVectorInputSample");
  if (E != W) raiseError(S, "delayVecLenNotInputLen");
}

void checkInitialConditions(TesStruct *S, bool allEqual) {
  const int mode = (paramOn(S, param::kICPerChannel) ? 1 : 0) + (paramOn(S, param::kICPerElement) ? 2 : 0);
  const bool cell = icIsCell(S);
  const qyArray *ic = tqGetYFcnParam(S, param::kInitialConditions);
  const int N = ic ? static_cast<int>(qyGetNumberOfElements(ic)) : 0;
  const std::vector<int> icDims = dimsOf(ic);
  int F = 0, C = 0;
  getFrameSizeAndChannels(S, &F, &C);
  const bool sbMatrix = isSampleBasedMatrixInput(S);
  const bool frames = paramInt(S, param::kDelayUnits) == kUnitsFrames;
  const int d = getDelayValue(S, 0);
  switch (mode) {
    case 0:
      if (cell) return raiseError(S, "initCondScalarNotCell");
      if (N != 1) raiseError(S, "initCondNotScalar");
      return;
    case 1: {
      if (cell) return raiseError(S, sbMatrix ? "initCondNotNDim" : "initCondNotVector");
      if (sbMatrix) {
        const std::vector<int> in = inputDims(S);
        if (in.size() > 2) {
          bool same = icDims.size() >= in.size();
          for (size_t k = 0; same && k < in.size(); ++k) same = icDims[k] == in[k];
          if (!same) raiseError(S, "initCondNotNDimOrWrongSz");
          return;
        }
        // One value per channel is read: the count must match whatever the shape.
        if (N != C) raiseError(S, "initCondWrongLen");
        return;
      }
      if (isMatrix(icDims)) return raiseError(S, "initCondInDimMismatch");
      if (N != C) raiseError(S, "initCondWrongLen");
      return;
    }
    case 2:
      if (!allEqual) return raiseError(S, "delaysDifferent");
      if (cell) return raiseError(S, "initCondVectorNotCell");
      if (isMatrix(icDims)) return raiseError(S, "initCondNotVector");
      if (d == 0) return;
      if (frames && isInputFrameBased(S, 0)) {
        if (N != static_cast<int64_t>(d) * F) raiseError(S, "initCondLenNotDelayXSmps");
        return;
      }
      if (N != d) raiseError(S, "initCondLenNotDelay");
      return;
    default: {
      if (cell) return checkCellArray(S, allEqual, F, C);
      if (sbMatrix) return raiseError(S, "initCondNotCellInSamp");
      if (!allEqual) return raiseError(S, "initCondNotCellDiffDelays");
      if (d == 0) return;
      const int rows = icDims.empty() ? 0 : icDims[0];
      const int cols = icDims.size() >= 2 ? N / (rows > 0 ? rows : 1) : 1;
      if (frames && isInputFrameBased(S, 0)) {
        if (rows != static_cast<int64_t>(d) * F || cols != C) raiseError(S, "initCondDimNotDelayFrmChns");
        return;
      }
      if (rows != d || cols != C) raiseError(S, "initCondDimNotDelayChans");
      return;
    }
  }
}

}  // namespace delayline
