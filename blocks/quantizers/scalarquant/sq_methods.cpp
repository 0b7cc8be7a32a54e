// The scalar quantizer block's methods: sizes, dialog checks, the propagation of dimensions,
// frame status and data types, run-time parameters and work vectors, start, outputs, parameter
// processing and the code-generation settings record. Every message is a plain text.
#include <DSPTesCommon.h>
#include <entry/vel_records.h>
#include <quantizers/variable_size.h>
#include <qy.h>

#include <cmath>

#include "sq_cache.h"
#include "sq_methods.h"
#include "sq_params.h"
#include "sq_validators.h"

namespace scalarquant {

namespace {

using namespace DSPTesCommon;

constexpr uint32_t kOptions = 0x27280002;
constexpr int kBoolean = 8;

// A popup or check box: a real double scalar, finite, whole, within [lo, hi].
bool popupOk(const TesStruct *S, int index, int lo, int hi) {
  const qyArray *p = tqGetYFcnParam(S, index);
  if (!p || !qyIsDouble(p) || qyGetNumberOfElements(p) != 1 || qyIsComplex(p)) return false;
  const double v = qyGetScalar(p);
  return std::isfinite(v) && v == std::trunc(v) && v >= lo && v <= hi;
}

// A real numeric row or column vector (one of its two dimensions is 1).
bool realVector(const qyArray *p) {
  return p && qyIsNumeric(p) && !qyIsComplex(p) && qyGetNumberOfDimensions(p) == 2 &&
         (qyGetM(p) == 1 || qyGetN(p) == 1);
}

bool skipEmpty(const TesStruct *S, int index) {
  return tqGetTesMode(S) == 1 && quantizers::paramEmpty(S, index);
}

// The eight built-in ids the caches exist for.
bool builtinNumeric(int id) { return id >= 0 && id <= 7; }

// Input port takes the type when unresolved; another resolved type is inconsistent.
bool takeInputType(TesStruct *S, int port, int type, const char *inconsistent) {
  const int have = tqGetInputPortDataType(S, port);
  if (have == -1) return tqSetInputPortDataType(S, port, type);
  if (have != type) {
    setError(S, inconsistent);
    return false;
  }
  return true;
}
bool takeOutputType(TesStruct *S, int port, int type, const char *inconsistent) {
  const int have = tqGetOutputPortDataType(S, port);
  if (have == -1) return tqSetOutputPortDataType(S, port, type);
  if (have != type) {
    setError(S, inconsistent);
    return false;
  }
  return true;
}

void declareInput(TesStruct *S, int port) {
  DimsInfo dynamic = tqGetDefaultDimsInfo();
  tqSetInputPortDimensionInfo(S, port, &dynamic);
  tqSetInputPortFrameData(S, port, -1);
  tqSetInputPortDataType(S, port, -1);
  tqSetInputPortComplexSignal(S, port, 0);
  tqSetInputPortDirectFeedThrough(S, port, 1);
  tqSetInputPortOptimOpts(S, port, 1);
  tqSetInputPortOverWritable(S, port, false);
  tqSetInputPortRequiredContiguous(S, port, true);
}

bool declareOutput(TesStruct *S, int port, int type) {
  DimsInfo dynamic = tqGetDefaultDimsInfo();
  if (!tqSetOutputPortDimensionInfo(S, port, &dynamic)) return false;
  tqSetOutputPortFrameData(S, port, -1);
  tqSetOutputPortDataType(S, port, type);
  tqSetOutputPortComplexSignal(S, port, 0);
  tqSetOutputPortOptimOpts(S, port, 1);
  return true;
}

}  // namespace

void mdlInitializeSizes(TesStruct *S) {
  if (!registerYFunctionParams(S, param::kCount)) return;
  tqSetModelReferenceSampleTimeInheritanceRule(S, 1);
  tqSetTesStateCompliance(S, 1);
  const int mode = quantizerMode(S);
  const bool dialog = fromDialog(S);
  for (int i = 0; i < param::kCount; ++i) tqSetYFcnParamNotTunable(S, i);
  if (dialog && isEncoding(mode)) tqSetYFcnParamTunable(S, param::kBoundary, 1);
  if (dialog && mode != kEncode) tqSetYFcnParamTunable(S, param::kCodebook, 1);

  if (!tqSetNumInputPorts(S, numInputPorts(S))) return;
  for (int port = 0; port < numInputPorts(S); ++port) declareInput(S, port);

  if (!tqSetNumOutputPorts(S, numOutputPorts(S))) return;
  // Popups 1..6 give the index ids 2..7, 1..8 the codeword ids 0..7 (the check refuses others).
  const int indexPopup = paramInt(S, param::kIndexType), codewordPopup = paramInt(S, param::kCodewordType);
  const int indexType = indexPopup >= 1 && indexPopup <= 6 ? indexPopup + 1 : -1;
  if (mode != kDecode && !declareOutput(S, 0, indexType)) return;
  if (mode != kEncode) {
    const int codewordType = mode == kDecode && dialog && codewordPopup >= 1 && codewordPopup <= 8 ? codewordPopup - 1 : -1;
    if (!declareOutput(S, mode == kDecode ? 0 : 1, codewordType)) return;
  }
  if (mode == kEncodeDecode && errorOutputOn(S) && !declareOutput(S, 2, -1)) return;

  if (!tqSetNumDWork(S, -1)) return;
  tqSetModelReferenceNormalModeSupport(S, 2);
  tqSetArrayLayoutForCodeGen(S, 1);
  tqSetNumSampleTimes(S, 1);
  tqSetOptions(S, kOptions);
  // The boundary points and codebook inputs size the cache at start: fixed-size signals only.
  // A variable-size signal's mode goes to every output.
  quantizers::fixParameterInputsSize(S);
  tqRegMdlSetInputPortDimensionsModeFcn(S, quantizers::followSignalDimensionsMode);
}

void mdlCheckParameters(TesStruct *S) {
  if (!popupOk(S, param::kMode, 1, 3)) return setError(S, "Quantizer mode: Pop up status must be 1, 2 or 3.");
  if (!popupOk(S, param::kSource, 1, 2))
    return setError(S, "Source of quantizer parameter: Pop up status must be 1 or 2.");
  const int mode = quantizerMode(S);
  const bool dialog = fromDialog(S);
  if (isEncoding(mode)) {
    if (!popupOk(S, param::kTieRule, 1, 2)) return setError(S, "Tie-breaking rule: Pop up status must be 1 or 2.");
    if (!popupOk(S, param::kSearch, 1, 2)) return setError(S, "Searching method: Pop up status must be 1 or 2.");
    if (dialog && !skipEmpty(S, param::kBoundary)) {
      const qyArray *b = tqGetYFcnParam(S, param::kBoundary);
      if (!realVector(b))
        return setError(S, "Boundary points vector must be a non-complex numerical vector greater than 1");
      if (qyGetNumberOfElements(b) < 2) return setError(S, "There must be at least 2 boundary point values.");
    }
  }
  if (dialog && mode != kEncode && !skipEmpty(S, param::kCodebook)) {
    if (!realVector(tqGetYFcnParam(S, param::kCodebook)))
      return setError(S, "Codebook must be a non-complex numerical vector");
  }
  if (dialog && mode == kEncodeDecode && !skipEmpty(S, param::kCodebook) && !skipEmpty(S, param::kBoundary)) {
    const auto boundary = qyGetNumberOfElements(tqGetYFcnParam(S, param::kBoundary));
    const auto codebook = qyGetNumberOfElements(tqGetYFcnParam(S, param::kCodebook));
    if (boundary != codebook + 1) return setError(S, "The size of boundary points vector must be one more than codebook.");
  }
  if (!popupOk(S, param::kOutputError, 0, 1))
    return setError(S, "The status of Output quantization error must be 0 (Off) or 1 (On).");
  if (!popupOk(S, param::kShowAdditional, 0, 1))
    return setError(S, "The status of Show additional parameter check box must be 0 (Off) or 1 (On).");
  if (!popupOk(S, param::kInvalidIndex, 1, 3))
    return setError(S, "Invalid input index: Pop up status must be 1, 2 or 3.");
  if (!popupOk(S, param::kIndexType, 1, 6))
    return setError(S, "Output index datatypes: Pop up status must be between 1 and 6 (including 1 and 6).");
  if (!popupOk(S, param::kCodewordType, 1, 8))
    return setError(S, "Output codeword datatype: Pop up status must be between 1 and 8 (including 1 and 8).");
}

void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetInputPortDimensionInfo(S, port, info)) return;
  const int mode = quantizerMode(S);
  if (port == 1 && isInputFullMatrix(S, 1))
    return setError(S, mode == kDecode ? "Codebook values cannot be a full matrix"
                                       : "Boundary point values cannot be a full matrix");
  if (port == 2 && isInputFullMatrix(S, 2)) return setError(S, "Codebook values cannot be a full matrix");
  if (port == 0) {
    for (int out = numOutputPorts(S) - 1; out >= 0; --out)
      if (!tqSetOutputPortDimensionInfo(S, out, info)) return;
  }
  if (!fromDialog(S) && mode == kEncodeDecode && areAllInputDimensionsDefined(S) &&
      tqGetInputPortWidth(S, 1) - 1 != tqGetInputPortWidth(S, 2))
    setError(S, "The size of boundary points vector must be one more than codebook vector.");
}

void mdlSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetOutputPortDimensionInfo(S, port, info)) return;
  if (isInputDynamicallySized(S, 0)) tqSetInputPortDimensionInfo(S, 0, info);
}

void mdlSetInputPortFrameData(TesStruct *S, int port, int frame) {
  tqSetInputPortFrameData(S, port, frame);
  if (port != 0) return;
  for (int out = 0; out < numOutputPorts(S); ++out) tqSetOutputPortFrameData(S, out, frame);
}

void mdlSetInputPortDataType(TesStruct *S, int port, int type) {
  // Only the eight built-in numeric types have caches and validators; boolean is reported and
  // still propagated.
  if (type == kBoolean)
    setError(S, "Input data port data type cannot be boolean.");
  else if (!builtinNumeric(type))
    return setError(S, "Input data port data type must be double, single or a built-in integer type.");
  const int mode = quantizerMode(S);
  if (isEncoding(mode)) {
    for (int in = 0; in < tqGetNumInputPorts(S); ++in)
      if (!takeInputType(S, in, type, "Input port data type set inconsistently. All input port data types must be the same."))
        return;
    for (int out = 1; out < tqGetNumOutputPorts(S); ++out)
      if (!takeOutputType(S, out, type, "Output port data type set inconsistently. All port types must be the same."))
        return;
    return;
  }
  if (port == 0) {
    if (type == 0 || type == 1)
      setError(S, "Input data port data type cannot be floating point (can only be an integer datatype).");
    takeInputType(S, 0, type, "Input port data type set inconsistently.");
    return;
  }
  if (!takeInputType(S, 1, type, "Input port data type set inconsistently.")) return;
  takeOutputType(S, 0, type,
                 "Output port data type set inconsistently. Quantization table input port and output must have same datatype.");
}

void mdlSetWorkWidths(TesStruct *S) {
  const int mode = quantizerMode(S);
  const bool dialog = fromDialog(S);
  const int inType = tqGetInputPortDataType(S, 0);
  const int outType = tqGetOutputPortDataType(S, 0);
  const int count = !dialog ? 0 : mode == kEncodeDecode ? 2 : 1;
  if (!tqSetNumRunTimeParams(S, count)) return setError(S, "Run time parameter allocation failed");
  if (dialog) {
    if (mode == kDecode) {
      tqRegDlgParamAsRunTimeParam(S, param::kCodebook, 0, "Codebook", outType);
    } else {
      tqRegDlgParamAsRunTimeParam(S, param::kBoundary, 0, "Partition", inType);
      if (mode == kEncodeDecode) tqRegDlgParamAsRunTimeParam(S, param::kCodebook, 1, "Codebook", inType);
    }
  }
  quantizers::carrySignalSizeToOutputs(S);
  if (mode != kDecode) {
    tqSetNumDWork(S, 0);
    return;
  }
  const bool clip = paramInt(S, param::kInvalidIndex) != 3;
  if (!tqSetNumDWork(S, clip ? 2 : 1)) return;
  tqSetDWorkName(S, 0, "ValidFcnPtr");
  tqSetDWorkWidth(S, 0, 1);
  tqSetDWorkDataType(S, 0, tes::kTypePointer);
  tqSetDWorkComplexSignal(S, 0, 0);
  if (clip) {
    tqSetDWorkName(S, 1, "ValidIndx");
    tqSetDWorkWidth(S, 1, quantizers::largestInputWidth(S));
    tqSetDWorkDataType(S, 1, inType);
    tqSetDWorkComplexSignal(S, 1, 0);
    tqSetDWorkUsageType(S, 1, 2);
  }
}

void mdlStart(TesStruct *S) {
  tqSetUserData(S, nullptr);
  const int in = tqGetInputPortDataType(S, 0), out = tqGetOutputPortDataType(S, 0);
  if (!builtinNumeric(in) || !builtinNumeric(out))
    return setError(S, "Input data port data type must be double, single or a built-in integer type.");
  sqCacheFactories[in * 8 + out](S);
  if (tqGetErrorStatus(S) || quantizerMode(S) != kDecode) return;
  IndexValidator validator = indexValidator(paramInt(S, param::kInvalidIndex), in);
  if (!validator) return setError(S, "Input data port data type cannot be floating point (can only be an integer datatype).");
  *static_cast<IndexValidator *>(tqGetDWork(S, 0)) = validator;
}

void mdlOutputs(TesStruct *S, int) {
  auto *cache = static_cast<DSPYFcnCache *>(tqGetUserData(S));
  if (!cache) return;
  if (quantizerMode(S) == kDecode) {
    (*static_cast<IndexValidator *>(tqGetDWork(S, 0)))(S);
    if (tqGetErrorStatus(S)) return;
  }
  cache->run();
}

void mdlProcessParameters(TesStruct *S) {
  if (!fromDialog(S)) return;
  if (auto *cache = static_cast<TunableDSPYFcnCache *>(tqGetUserData(S))) cache->refresh(S);
}

void mdlVEL(TesStruct *S) {
  const bool binary = binarySearch(S);
  const int cells = (fromDialog(S) ? GetRTPNumElements(S, 0) : tqGetInputPortWidth(S, 1)) - 1;
  const int32_t qmode = quantizerMode(S);
  const int32_t bits = binary ? searchBits(cells) : 0;
  const int32_t maxval = binary ? searchMaxval(bits) : 0;
  const bool internal = fromDialog(S), isBinary = binary, higher = higherIndexRule(S), qerr = errorOutputOn(S);
  using namespace entry;
  tqWriteVELParamSettings(S, {vel::scalar("QMode", &qmode, tes::kTypeInt32), vel::scalar("Bits", &bits, tes::kTypeInt32),
                              vel::scalar("Maxval", &maxval, tes::kTypeInt32),
                              vel::scalar("IsSourceInternal", &internal, tes::kTypeBoolean),
                              vel::scalar("IsSearchBinary", &isBinary, tes::kTypeBoolean),
                              vel::scalar("UseHigherVal", &higher, tes::kTypeBoolean),
                              vel::scalar("OutQErr", &qerr, tes::kTypeBoolean)});
}

}  // namespace scalarquant
