// The offset block (blk_offset): N pairs of a data vector and an offset k; output i holds data
// vector i without its first or last k elements, or only its first or last k elements, zero
// filled to the output length. An offset outside 0..W is ignored, warned about or reported as an
// error, as the dialog chooses; after a warning or an error the later pairs of that call are not
// computed and their outputs keep their previous contents.
#include <DSPTesCommon.h>
#include <inherited_ports/inherited_ports.h>
#include <entry/block_definition.h>
#include <entry/stock_methods.h>
#include <entry/vel_records.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "elementary/math_messages.h"

namespace offset {

namespace {

using namespace DSPTesCommon;
using mathblk::hasError;
using mathblk::paramInt;
using mathblk::raiseError;
using mathblk::raiseSharedError;

constexpr int kMode = 0, kPairs = 1, kLengthChoice = 2, kLength = 3, kAction = 4;

resource_core::BaseMsgID &pairsFragment(resource_core::BaseMsgID &id) {
  return mathblk::fragment(id, "mapBlkNumberOfInputDataoffsetPairs");
}

// N: 2 when the parameter is empty, else the integer part of its first value.
int numPairs(TesStruct *S) {
  resource_core::BaseMsgID name;
  dspParam pairs(S, PRODUCT_PREFIX_DSP, kPairs, pairsFragment(name));
  if (hasError(S) || !pairs.isValid()) return 0;
  if (pairs.isEmpty()) return 2;
  const double v = pairs.getRealValueAsDouble(0);
  return v >= 1 && v < 1e6 ? static_cast<int>(v) : 0;
}

struct OffsetRecord;
using Kernel = void (*)(TesStruct *, const OffsetRecord *);

struct OffsetRecord {
  int32_t fromEnd;
  int32_t pairs;
  int32_t action;
  int32_t width;
  int32_t elementSize;
  int32_t dataBytes;
  int32_t outputBytes;
  Kernel kernel;
};

// Element count of the offset and whether it lies in 0..W (compared at the full width of W).
template <class T>
bool readOffset(const void *p, int32_t width, int64_t *k, bool *negative, bool *nan) {
  const T x = *static_cast<const T *>(p);
  *nan = false;
  if constexpr (std::is_floating_point_v<T>) {
    if (std::isnan(x)) {
      *nan = true;
      *negative = false;
      return false;
    }
    *negative = x < 0;
    if (x < 0 || x > static_cast<T>(width)) return false;
    *k = static_cast<int64_t>(x + T(0.5));
    return true;
  } else {
    *negative = static_cast<int64_t>(x) < 0;
    *k = static_cast<int64_t>(x);
    return *k >= 0 && *k <= width;
  }
}

template <class T, bool Keep>
void offsetKernel(TesStruct *S, const OffsetRecord *r) {
  const int64_t W = r->width;
  for (int i = 0; i < r->pairs; ++i) {
    const char *u = static_cast<const char *>(tqGetInputPortSignal(S, 2 * i));
    char *y = static_cast<char *>(tqGetOutputPortSignal(S, i));
    const int64_t s = static_cast<int64_t>(r->elementSize) * (tqGetInputPortComplexSignal(S, 2 * i) == 1 ? 2 : 1);
    const int64_t L = tqGetOutputPortWidth(S, i);
    std::memset(y, 0, static_cast<size_t>(L * s));
    int64_t k = 0;
    bool negative = false, nan = false;
    if (readOffset<T>(tqGetInputPortSignal(S, 2 * i + 1), r->width, &k, &negative, &nan)) {
      const int64_t count = std::min(Keep ? k : W - k, L);
      const int64_t first = Keep ? (r->fromEnd ? W - k : 0) : (r->fromEnd ? 0 : k);
      if (count > 0) std::memcpy(y, u + first * s, static_cast<size_t>(count * s));
      continue;
    }
    // Out of range: below 0 the drop modes keep everything, beyond W the keep modes do.
    if (!nan && negative != Keep) std::memcpy(y, u, static_cast<size_t>(std::min(W, L) * s));
    if (r->action == 2) {
      mathblk::raiseWarning(S, "offsetNegOrGTInputLenW");
      return;
    }
    if (r->action == 3) {
      raiseError(S, "offsetNegOrGTInputLen");
      return;
    }
  }
}

// By offset type id (0 double .. 7 uint32), then keep.
const Kernel kKernels[16] = {
    offsetKernel<double, false>,   offsetKernel<double, true>,   offsetKernel<float, false>,
    offsetKernel<float, true>,     offsetKernel<int8_t, false>,  offsetKernel<int8_t, true>,
    offsetKernel<uint8_t, false>,  offsetKernel<uint8_t, true>,  offsetKernel<int16_t, false>,
    offsetKernel<int16_t, true>,   offsetKernel<uint16_t, false>, offsetKernel<uint16_t, true>,
    offsetKernel<int32_t, false>,  offsetKernel<int32_t, true>,  offsetKernel<uint32_t, false>,
    offsetKernel<uint32_t, true>};

void mdlInitializeSizes(TesStruct *S) {
  if (!inherited_ports::registerNonTunableParams(S, 5)) return;
  const int n = numPairs(S);
  if (hasError(S) || n < 1) return;
  // Each pair: a signal of inherited dimensions and its real scalar offset.
  if (!tqSetNumInputPorts(S, 2 * n)) return;
  for (int i = 0; i < n; ++i) {
    if (!inherited_ports::setInputPort(S, 2 * i, {.overWritable = false})) return;
    if (!tqSetInputPortVectorDimension(S, 2 * i + 1, 1)) return;
    tqSetInputPortFrameData(S, 2 * i + 1, -1);
    tqSetInputPortDataType(S, 2 * i + 1, -1);
    tqSetInputPortComplexSignal(S, 2 * i + 1, 0);
    tqSetInputPortDirectFeedThrough(S, 2 * i + 1, 1);
    tqSetInputPortOptimOpts(S, 2 * i + 1, 1);
    tqSetInputPortOverWritable(S, 2 * i + 1, false);
    tqSetInputPortRequiredContiguous(S, 2 * i + 1, true);
  }
  if (!tqSetNumOutputPorts(S, n)) return;
  for (int i = 0; i < n; ++i)
    if (!inherited_ports::setOutputPort(S, i, {})) return;
  // The slices are taken from the data width at start.
  inherited_ports::takeFixedSizeSignalsOnly(S);
  if (!tqSetNumDWork(S, 0)) return;
  tqSetUserData(S, nullptr);
  dspEnableVEL33PlusCodeGen(S);
  tqSetNumSampleTimes(S, 1);
  tqSetOptions(S, 0x27280002);
  if (!tqIsStandaloneRecord(S)) tqSupportsMultipleExecInstances(S, true);
}

bool positiveScalar(TesStruct *S, int index, const char *fragmentKey) {
  dspParamCheckerID checker(PRODUCT_PREFIX_DSP);
  checker.setDimensionsCheck(1);
  checker.setValueClassCheck(1);
  checker.setTypeCheck(6);
  checker.setComplexityCheck(1);
  checker.setValueCheck(5, 0.0, 0);
  resource_core::BaseMsgID name;
  return checker.check(S, index, mathblk::fragment(name, fragmentKey), 1, 0);
}

void mdlCheckParameters(TesStruct *S) {
  if (!dspIsPopupParamValid(S, kMode, 1, 4)) return;
  if (!positiveScalar(S, kPairs, "mapBlkNumberOfInputDataoffsetPairs")) return raiseError(S, "inputDataOffsetNumberWrong");
  if (!dspIsPopupParamValid(S, kLengthChoice, 1, 2)) return;
  if (paramInt(S, kLengthChoice) != 1 && !positiveScalar(S, kLength, "mapBlkOutputLength"))
    return raiseError(S, "outLengthNotGTZero");
  dspIsPopupParamValid(S, kAction, 1, 3);
}

void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetInputPortDimensionInfo(S, port, info)) return;
  if (isInputFullMatrix(S, port)) return raiseSharedError(S, "inputFullMatrix");
  if (!isInput1or2D(S, port)) return raiseSharedError(S, "inputNot1D2D");
  if (port % 2) return;
  const int out = port / 2;
  if (paramInt(S, kLengthChoice) == 1) {
    tqSetOutputPortDimensionInfo(S, out, info);
    return;
  }
  const int L = paramInt(S, kLength);
  if (info->numDims < 2)
    tqSetOutputPortVectorDimension(S, out, L);
  else if (info->dims[0] == 1)
    tqSetOutputPortMatrixDimensions(S, out, 1, L);
  else
    tqSetOutputPortMatrixDimensions(S, out, L, 1);
}

// A vector of L elements asked by the block behind: 1-D, a 1 x L row or an L x 1 column.
bool isLengthVector(const DimsInfo *info, int L) {
  if (info->numDims < 1 || !info->dims) return false;
  if (info->numDims == 1) return info->dims[0] == L;
  return info->numDims == 2 && ((info->dims[0] == 1 && info->dims[1] == L) || (info->dims[0] == L && info->dims[1] == 1));
}

void mdlSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (paramInt(S, kLengthChoice) == 1) {
    if (tqSetOutputPortDimensionInfo(S, port, info)) tqSetInputPortDimensionInfo(S, 2 * port, info);
    return;
  }
  // With a fixed output length the output holds L elements whatever the block behind asks: a
  // vector of L is taken in the shape asked; any other size gets the L elements (a column for
  // a matrix asked), so that the host's check of the line refuses the mismatch.
  const int L = paramInt(S, kLength);
  if (isLengthVector(info, L))
    tqSetOutputPortDimensionInfo(S, port, info);
  else if (info->numDims >= 2)
    tqSetOutputPortMatrixDimensions(S, port, L, 1);
  else
    tqSetOutputPortVectorDimension(S, port, L);
}

void mdlSetDefaultPortDimensionInfo(TesStruct *S) {
  for (int p = 0; p < tqGetNumInputPorts(S) && !hasError(S); ++p)
    if (tqGetInputPortWidth(S, p) == -1) tqSetInputPortMatrixDimensions(S, p, 1, 1);
  for (int p = 0; p < tqGetNumOutputPorts(S) && !hasError(S); ++p)
    if (tqGetOutputPortWidth(S, p) == -1) tqSetOutputPortMatrixDimensions(S, p, 1, 1);
}

void mdlSetInputPortDataType(TesStruct *S, int port, int t) {
  const int pairs = tqGetNumOutputPorts(S);
  if (port % 2) {
    if (!dspIsDataTypeSupported(S, t, PRODUCT_PREFIX_DSP, PORT_DIRECTION_INPUT, nullptr, 255, 0)) return;
    for (int i = 0; i < pairs; ++i) {
      const int other = tqGetInputPortDataType(S, 2 * i + 1);
      if (other == -1)
        tqSetInputPortDataType(S, 2 * i + 1, t);
      else if (other != t)
        return raiseSharedError(S, "insNotSameDataType");
    }
    return;
  }
  tqSetInputPortDataType(S, port, t);
  for (int i = 0; i < pairs; ++i) {
    const int other = tqGetInputPortDataType(S, 2 * i);
    if (other == -1)
      tqSetInputPortDataType(S, 2 * i, t);
    else if (other != t)
      return raiseSharedError(S, "insNotSameDataType");
    if (tqGetOutputPortDataType(S, i) == -1) tqSetOutputPortDataType(S, i, t);
  }
}

void mdlSetOutputPortDataType(TesStruct *S, int port, int t) {
  tqSetOutputPortDataType(S, port, t);
  for (int j = 0; j < tqGetNumOutputPorts(S); ++j) {
    const int other = tqGetOutputPortDataType(S, j);
    if (other == -1)
      tqSetOutputPortDataType(S, j, t);
    else if (other != t)
      return raiseSharedError(S, "outsNotSameDataType");
    const int data = tqGetInputPortDataType(S, 2 * j);
    if (data == -1)
      tqSetInputPortDataType(S, 2 * j, t);
    else if (data != t)
      return raiseSharedError(S, "inOutTypesDiffer");
  }
}

void mdlSetDefaultPortDataTypes(TesStruct *S) {
  const int t = tsGetDefaultDataTypeFromBlockContext(S);
  for (int i = 0; i < tqGetNumOutputPorts(S); ++i) {
    if (tqGetInputPortDataType(S, 2 * i) == -1) tqSetInputPortDataType(S, 2 * i, t);
    if (tqGetInputPortDataType(S, 2 * i + 1) == -1) tqSetInputPortDataType(S, 2 * i + 1, t);
    if (tqGetOutputPortDataType(S, i) == -1) tqSetOutputPortDataType(S, i, t);
  }
}

void mdlSetInputPortComplexSignal(TesStruct *S, int port, int c) {
  tqSetInputPortComplexSignal(S, port, c);
  if (port % 2 == 0) tqSetOutputPortComplexSignal(S, port / 2, c);
}

void mdlSetOutputPortComplexSignal(TesStruct *S, int port, int c) {
  tqSetOutputPortComplexSignal(S, port, c);
  tqSetInputPortComplexSignal(S, 2 * port, c);
}

void mdlSetInputPortFrameData(TesStruct *S, int port, int frame) {
  tqSetInputPortFrameData(S, port, frame);
  if (port % 2 == 0) tqSetOutputPortFrameData(S, port / 2, frame);
}

void initializeSampleTimes(TesStruct *S) {
  tqSetSampleTime(S, 0, -1.0);
  tqSetOffsetTime(S, 0, 1.0);
}

void mdlStart(TesStruct *S) {
  const int pairs = tqGetNumOutputPorts(S);
  const int32_t W = tqGetInputPortWidth(S, 0);
  for (int i = 1; i < pairs; ++i)
    if (tqGetInputPortWidth(S, 2 * i) != W) return raiseError(S, "inportsWidthDiffer");
  const int size = tqGetDataTypeSize(S, tqGetInputPortDataType(S, 0));
  const int offsetType = tqGetInputPortDataType(S, 1);
  // A type without a size, or an offset type outside the eight, has no kernel.
  if (size <= 0 || offsetType < 0 || offsetType > 7) return raiseSharedError(S, "memoryAllocationFailed");
  auto *r = static_cast<OffsetRecord *>(tsCalloc(S, 1, sizeof(OffsetRecord)));
  if (!r) return raiseSharedError(S, "memoryAllocationFailed");
  const int mode = paramInt(S, kMode);
  r->fromEnd = mode == 2 || mode == 4;
  r->pairs = pairs;
  r->action = paramInt(S, kAction);
  r->width = W;
  r->elementSize = size;
  r->dataBytes = W * size;
  r->outputBytes = size * tqGetOutputPortWidth(S, 0);
  r->kernel = kKernels[2 * offsetType + (mode == 3 || mode == 4 ? 1 : 0)];
  tqSetUserData(S, r);
}

void mdlOutputs(TesStruct *S, int) {
  const auto *r = static_cast<const OffsetRecord *>(tqGetUserData(S));
  if (r) r->kernel(S, r);
}

void mdlTerminate(TesStruct *S) {
  tsFree(tqGetUserData(S));
  tqSetUserData(S, nullptr);
}

// Settings for the host's code template of this block.
void mdlVEL(TesStruct *S) {
  const int pairs = numPairs(S), mode = paramInt(S, kMode);
  entry::tqWriteVELParamSettings(
      S, {entry::vel::scalar("NumDataOffsetPairs", &pairs, 6), entry::vel::scalar("Mode", &mode, 6)});
}

}  // namespace

void generateOffsetCode(TesStruct *S, void *cgHandle, int mode, int action);

void mdlVELCG(TesStruct *S, void *cgHandle) {
  generateOffsetCode(S, cgHandle, paramInt(S, kMode), paramInt(S, kAction));
}

}  // namespace offset

const entry::BlockDefinition &entry::thisBlock() {
  using namespace offset;
  static const BlockDefinition block{
      "blk_offset",
      {.mdlInitializeSizes = mdlInitializeSizes,
       .mdlSetInputPortDimensionInfo = mdlSetInputPortDimensionInfo,
       .mdlSetOutputPortDimensionInfo = mdlSetOutputPortDimensionInfo,
       .mdlSetInputPortDataType = mdlSetInputPortDataType,
       .mdlSetOutputPortDataType = mdlSetOutputPortDataType,
       .mdlInitializeSampleTimes = initializeSampleTimes,
       .mdlVEL = mdlVEL,
       .mdlStart = mdlStart,
       .mdlCheckParameters = mdlCheckParameters,
       .mdlOutputs = mdlOutputs,
       .mdlTerminate = mdlTerminate,
       .mdlSetInputPortComplexSignal = mdlSetInputPortComplexSignal,
       .mdlSetOutputPortComplexSignal = mdlSetOutputPortComplexSignal,
       .mdlSetInputPortFrameData = mdlSetInputPortFrameData,
       .mdlSetDefaultPortDimensionInfo = mdlSetDefaultPortDimensionInfo,
       .mdlSetDefaultPortDataTypes = mdlSetDefaultPortDataTypes,
       .mdlVELCG = mdlVELCG}};
  return block;
}
