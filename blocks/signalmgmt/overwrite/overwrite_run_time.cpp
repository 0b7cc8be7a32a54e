// The overwrite values block at start and at every step: the selections resolved into a region
// of input 0 (zero-based rows and columns, or diagonal positions), the fit of the overwriting
// values checked, and the copy of the input with the region overwritten, byte by byte.
#include <DSPTesCommon.h>
#include <dsp_varn.h>
#include <signalmgmt/messages.h>
#include <signalmgmt/params.h>

#include <cstring>
#include <vector>

#include "overwrite_params.h"

namespace overwrite {

namespace {

using namespace DSPTesCommon;
using signalmgmt::hasError;
using signalmgmt::paramInt;
using signalmgmt::raiseError;

struct RangeMessages {
  const char *startBelow, *startBeyond, *endBelow, *endBeyond, *endBeforeStart;
};
const RangeMessages kColumnMessages{"startColOutsideRangeInPortDim", "startColGTNumberInCols",
                                    "endColIdxOutsideRangeInPortDim", "endColGTNumberInCols", "startColIdxGTEndColIdx"};
const RangeMessages kRowMessages{"startRowOutsideRangeInPortDim", "startRowGTNumberInRows",
                                 "endRowIdxOutsideRangeInPortDim", "endRowGTNumberInRows", "startRowIdxGTEndRowIdx"};
const RangeMessages kDiagonalMessages{"startDiagEleNotPositive", "startDiagEleGTInDiagEle", "endDiagEleIdxOutOfRange",
                                      "endDiagEleGTInDiagEle", "startDiagEleIdxGTEndDiagEleIdx"};

// Zero-based [start, end] of one selection over N positions; false after a report.
bool resolveRange(TesStruct *S, int base, int64_t N, const RangeMessages &m, int32_t *start, int32_t *end) {
  const int s = paramInt(S, base), a = paramInt(S, base + 1), e = paramInt(S, base + 3);
  const int64_t middle = (N + 2) / 2;
  if (s == 1 || (s == 3 && a == 1 && e == 3)) {
    *start = 0;
    *end = static_cast<int32_t>(N - 1);
    return true;
  }
  const int64_t va = paramInt(S, base + 2), ve = paramInt(S, base + 4);
  int64_t first = 1;
  switch (a) {
    case 2: first = va; break;
    case 3: first = N - va; break;
    case 4: first = N; break;
    case 5: first = middle + va; break;
    case 6: first = middle; break;
    default: first = 1; break;
  }
  const int64_t st = first - 1;
  // Every start is checked: a start beyond the positions would be written past the input.
  if (st < 0) return raiseError(S, m.startBelow), false;
  if (st >= N) return raiseError(S, m.startBeyond), false;
  *start = static_cast<int32_t>(st);
  if (s == 2 || a == 4 || s != 3) {
    *end = *start;
    return true;
  }
  int64_t last = N;
  switch (e) {
    case 1: last = ve; break;
    case 2: last = N - ve; break;
    case 3: last = N; break;
    case 4: last = middle + ve; break;
    case 5: last = middle; break;
    default: last = N; break;
  }
  const int64_t en = last - 1;
  if (en < 0) return raiseError(S, m.endBelow), false;
  if (en >= N) return raiseError(S, m.endBeyond), false;
  if (en < st) return raiseError(S, m.endBeforeStart), false;
  *end = static_cast<int32_t>(en);
  return true;
}

bool checkSourceFit(TesStruct *S, const OverwritePlan &p, bool diagonal) {
  if (!fromPort(S)) {
    dspParam values(S, param::kValues, "mapBlkOverwriteValues");
    if (hasError(S)) return false;
    const int n = values.getNumberOfElements();
    if (diagonal) {
      if (n != 1 && n != p.diagEnd - p.diagStart + 1) return raiseError(S, "diagEleAndEditboxtMismatch"), false;
      return true;
    }
    if (n != 1 && (values.getNumberOfRows() != p.rowEnd - p.rowStart + 1 ||
                   values.getNumberOfColumns() != p.segEnd - p.segStart + 1))
      return raiseError(S, "eleAndEditboxMismatch"), false;
    return true;
  }
  const int width = tqGetInputPortWidth(S, 1);
  if (diagonal) {
    if (width == 1) return true;
    if (!isInputVector(S, 1)) return raiseError(S, "port2InputNotScalarOrFullMat"), false;
    if (width != p.diagEnd - p.diagStart + 1) return raiseError(S, "diagEleAndPortInputMismatch"), false;
    return true;
  }
  if (width == 1) return true;
  const int rows = tqGetInputPortNumDimensions(S, 1) >= 1 ? tqGetInputPortDimensions(S, 1)[0] : 1;
  if (rows != p.rowEnd - p.rowStart + 1 || (rows > 0 ? width / rows : 0) != p.segEnd - p.segStart + 1)
    return raiseError(S, "eleAndPortInputMismatch"), false;
  return true;
}

OverwritePlan *planOf(const TesStruct *S) { return static_cast<OverwritePlan *>(tqGetUserData(S)); }

}  // namespace

void mdlStart(TesStruct *S) {
  auto *p = static_cast<OverwritePlan *>(tsCalloc(S, 1, sizeof(OverwritePlan)));
  if (!p) return signalmgmt::raiseSharedError(S, "memoryAllocationFailed");
  tqSetUserData(S, p);
  const bool complexIn = tqGetInputPortComplexSignal(S, 0) == 1;
  if (!fromPort(S)) p->source = GetRTPDataPtr(S, 0);
  else if (!(complexIn && tqGetInputPortComplexSignal(S, 1) != 1)) p->source = tqGetInputPortSignal(S, 1);
  const int size = tqGetDataTypeSize(S, tqGetInputPortDataType(S, 0));
  if (size <= 0) return signalmgmt::raiseSharedError(S, "memoryAllocationFailed");
  const int width = tqGetInputPortWidth(S, 0);
  const int R = tqGetInputPortNumDimensions(S, 0) >= 1 ? tqGetInputPortDimensions(S, 0)[0] : width;
  const int C2 = tqGetInputPortNumDimensions(S, 0) >= 2 ? tqGetInputPortDimensions(S, 0)[1] : 1;
  const int C = R > 0 ? width / R : 0;
  p->elementBytes = complexIn ? 2 * size : size;
  p->columnBytes = R * p->elementBytes;
  if (targetOf(S) == kDiagonalTarget) {
    const int D = R < C2 ? R : C2;
    if (!resolveRange(S, param::kDiagonal, D, kDiagonalMessages, &p->diagStart, &p->diagEnd)) return;
    if (!checkSourceFit(S, *p, true)) return;
    p->segStart = p->diagStart;
    p->segEnd = p->diagEnd;
    p->count = 1;
    p->offsetBytes = p->diagStart * p->elementBytes;
    p->strideBytes = p->columnBytes + p->elementBytes;
    return;
  }
  if (!resolveRange(S, param::kRows, R, kRowMessages, &p->rowStart, &p->rowEnd)) return;
  if (!resolveRange(S, param::kColumns, C, kColumnMessages, &p->segStart, &p->segEnd)) return;
  if (!checkSourceFit(S, *p, false)) return;
  p->count = p->rowEnd - p->rowStart + 1;
  p->offsetBytes = p->rowStart * p->elementBytes;
  p->strideBytes = p->columnBytes;
}

void mdlOutputs(TesStruct *S, int) {
  const OverwritePlan *p = planOf(S);
  if (!p || hasError(S)) return;
  auto *y = static_cast<unsigned char *>(tqGetOutputPortSignal(S, 0));
  const int width = tqGetInputPortWidth(S, 0);
  const int R = tqGetInputPortNumDimensions(S, 0) >= 1 ? tqGetInputPortDimensions(S, 0)[0] : width;
  if (tqGetInputPortBufferDstPort(S, 0) != 0 && R > 0)
    std::memcpy(y, tqGetInputPortSignal(S, 0), static_cast<size_t>(width / R) * p->columnBytes);
  int n = 0;
  const unsigned char *src = static_cast<const unsigned char *>(p->source);
  std::vector<unsigned char> widened;
  if (!fromPort(S)) {
    n = GetRTPNumElements(S, 0);
  } else {
    n = tqGetInputPortWidth(S, 1);
    if (!src) {
      // A real input 1 under a complex input 0: its values with zero imaginary parts.
      const int type = tqGetInputPortDataType(S, 1);
      const int size = tqGetDataTypeSize(S, type);
      const void *zero = tqGetDataTypeZero(S, type);
      if (size <= 0 || !zero || n <= 0) return;
      widened.resize(static_cast<size_t>(2) * n * size);
      interleaveRealDataWithImagElement(widened.data(), tqGetInputPortSignal(S, 1), n, size, zero);
      src = widened.data();
    }
  }
  if (n <= 0 || !src) return;
  for (int32_t i = p->segStart; i <= p->segEnd; ++i) {
    unsigned char *dst = y + static_cast<size_t>(p->segStart) * p->columnBytes +
                         static_cast<size_t>(i - p->segStart) * p->strideBytes + p->offsetBytes;
    if (n == 1) {
      VKDSP_CopyScalarICs(dst, src, p->count, p->elementBytes);
    } else {
      std::memcpy(dst, src, static_cast<size_t>(p->count) * p->elementBytes);
      src += static_cast<size_t>(p->count) * p->elementBytes;
    }
  }
}

void mdlTerminate(TesStruct *S) {
  tsFree(tqGetUserData(S));
  tqSetUserData(S, nullptr);
}

}  // namespace overwrite
