// The block's shape (parameters, ports, sample times, options), the parameter checks and the
// propagation of dimensions, frame status, complexity and data types.
#include <DSPTesCommon.h>
#include <control_port.h>
#include <inherited_ports/inherited_ports.h>
#include <mathshared/fixpt_settings.h>
#include <msgids/msg_id_build.h>
#include <qy.h>

#include <cmath>

#include "block_methods.h"
#include "cumsum_messages.h"
#include "cumsum_params.h"

namespace cumsumprod {

namespace {

using namespace DSPTesCommon;

constexpr uint32_t kOptionsRunning = 0x25280002;
constexpr uint32_t kOptionsOther = 0x2D280002;
constexpr unsigned kDataMask = 0x66FF;
constexpr unsigned kResetMask = 0x1FF;
constexpr int kOverride = 2;

// A real, non-empty double of one element, finite and integer-valued, in [lo, hi].
bool isIntegerScalarIn(const TesStruct *S, int index, int lo, int hi) {
  const qyArray *p = tqGetYFcnParam(S, index);
  if (!p || !qyIsDouble(p) || qyIsComplex(p) || qyGetNumberOfElements(p) != 1) return false;
  const double v = qyGetScalar(p);
  return std::isfinite(v) && v == std::floor(v) && v >= lo && v <= hi;
}

constexpr inherited_ports::InputPortSettings kDataInput{.optimOpts = std::nullopt, .inheritSampleTime = true};
// The reset input's complexity is inherited so that a complex reset signal is refused by the
// block's own message.
constexpr inherited_ports::InputPortSettings kResetInput{
    .optimOpts = 0, .overWritable = false, .inheritSampleTime = true};

bool checkFrameAndLayout(TesStruct *S) {
  if (isRunningMode(S) && paramInt(S, param::kChannelLayout) == 2 && tqGetInputPortFrameData(S, 0) == 1) {
    raiseSharedError(S, "inNotSampForElemChan");
    return false;
  }
  return true;
}

// Complexity of input 0 or output 0 (the other side follows when it is still inherited).
void setPortComplexity(TesStruct *S, int port, int complexity, bool outputSide) {
  if (outputSide) {
    tqSetOutputPortComplexSignal(S, port, complexity);
    if (complexity == 1 && isOutputPortUnsignedFixpt(S, port)) return raiseSharedError(S, "unsgnFixptNotReal");
  } else {
    tqSetInputPortComplexSignal(S, port, complexity);
    if (complexity == 1 && isInputPortUnsignedFixpt(S, port)) return raiseSharedError(S, "unsgnFixptNotReal");
  }
  const int in = tqGetInputPortComplexSignal(S, 0), out = tqGetOutputPortComplexSignal(S, 0);
  if (in == -1) {
    tqSetInputPortComplexSignal(S, 0, out);
  } else if (out == -1) {
    tqSetOutputPortComplexSignal(S, 0, in);
  } else if (in != out) {
    raiseSharedError(S, in == 1 ? "outputNotComplexInCplx" : "outNotRealInReal");
  }
}

DimsInfo inputDims(TesStruct *S) {
  DimsInfo d = tqGetDefaultDimsInfo();
  d.width = tqGetInputPortWidth(S, 0);
  d.numDims = tqGetInputPortNumDimensions(S, 0);
  d.dims = const_cast<int *>(tqGetInputPortDimensions(S, 0));
  return d;
}

DimsInfo outputDims(TesStruct *S) {
  DimsInfo d = tqGetDefaultDimsInfo();
  d.width = tqGetOutputPortWidth(S, 0);
  d.numDims = tqGetOutputPortNumDimensions(S, 0);
  d.dims = const_cast<int *>(tqGetOutputPortDimensions(S, 0));
  return d;
}

bool sameLengths(TesStruct *S, int dataTypeId, const WordFrac &w) {
  return dspGetDataTypeWordLength(S, dataTypeId) == w.wordLength &&
         dspGetDataTypeFracLength(S, dataTypeId) == w.fracLength;
}

}  // namespace

void mdlInitializeSizes(TesStruct *S) {
  if (!registerYFunctionParams(S, param::kCount)) return;
  for (int i = 0; i < param::kCount; ++i) tqSetYFcnParamNotTunable(S, i);
  const bool reset = hasResetPort(S);
  if (!tqSetNumInputPorts(S, reset ? 2 : 1)) return;
  if (!inherited_ports::setInputPort(S, 0, kDataInput)) return;
  if (reset && !inherited_ports::setInputPort(S, 1, kResetInput)) return;
  if (!tqSetNumOutputPorts(S, 1) ||
      !inherited_ports::setOutputPort(S, 0, {.optimOpts = std::nullopt, .inheritSampleTime = true}))
    return;
  tqRegisterOutputPortMinMaxPrmIndices(S, 0, param::kOutputMin, param::kOutputMax);
  // The sums run over the compiled rows and columns.
  inherited_ports::takeFixedSizeSignalsOnly(S);
  if (!tqSetNumDWork(S, -1)) return;
  tqSetUserData(S, nullptr);
  tqSetVELCG(S, true);
  dspEnableVEL33PlusCodeGen(S);
  tqSetNumSampleTimes(S, isRunningMode(S) ? -1 : 1);
  tqSetOptions(S, isRunningMode(S) ? kOptionsRunning : kOptionsOther);
}

void mdlCheckParameters(TesStruct *S) {
  if (!dspIsPopupParamValid(S, param::kChannelLayout, 1, 2)) return;
  if (!isIntegerScalarIn(S, param::kDirection, 1, 3)) return raiseError(S, "sumInputSettingWrongVal");
  if (!isIntegerScalarIn(S, param::kResetMode, 0, 4)) return raiseError(S, "restSettingwrongVal");
  if (!isIntegerScalarIn(S, param::kOperation, 0, 1)) return raiseError(S, "functionWrongVal");
  mathshared::checkFixptSettings(S, {param::kInterProdMode, param::kProdOutMode, param::kAccumMode,
                                     param::kOutputMode, param::kRounding, param::kOverflow, kSystemObject});
}

void mdlInitializeSampleTimes(TesStruct *S) {
  if (isRunningMode(S)) return controlport::checkControlPortSampleTimes(S);
  tqSetSampleTime(S, 0, -1.0);
  tqSetOffsetTime(S, 0, 1.0);
}

void mdlSetInputPortSampleTime(TesStruct *S, int port, double period, double offset) {
  controlport::mdlSetInputPortSampleTime(S, port, period, offset);
}

void mdlSetOutputPortSampleTime(TesStruct *S, int port, double period, double offset) {
  controlport::mdlSetOutputPortSampleTime(S, port, period, offset);
}

void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetInputPortDimensionInfo(S, port, info)) return;
  if (port == 1) {
    if (info->width != 1) raiseSharedError(S, "resetInputNotScalar");
    return;
  }
  if (!tqSetOutputPortDimensionInfo(S, 0, info)) return;
  checkFrameAndLayout(S);
}

void mdlSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetOutputPortDimensionInfo(S, port, info)) return;
  tqSetInputPortDimensionInfo(S, 0, info);
}

void mdlSetDefaultPortDimensionInfo(TesStruct *S) {
  const bool inDynamic = tqGetInputPortWidth(S, 0) == -1, outDynamic = tqGetOutputPortWidth(S, 0) == -1;
  if (inDynamic && outDynamic) {
    if (!tqSetInputPortVectorDimension(S, 0, 1)) return;
    tqSetOutputPortVectorDimension(S, 0, 1);
  } else if (outDynamic) {
    DimsInfo in = inputDims(S);
    tqSetOutputPortDimensionInfo(S, 0, &in);
  } else if (inDynamic) {
    DimsInfo out = outputDims(S);
    tqSetInputPortDimensionInfo(S, 0, &out);
  }
  if (tqGetNumInputPorts(S) > 1 && tqGetInputPortWidth(S, 1) == -1) tqSetInputPortVectorDimension(S, 1, 1);
}

void mdlSetInputPortFrameData(TesStruct *S, int port, int frame) {
  const int f = frame < 0 ? -1 : (frame & 1);
  tqSetInputPortFrameData(S, port, f);
  if (port != 0) return;
  tqSetOutputPortFrameData(S, 0, f);
  checkFrameAndLayout(S);
}

void mdlSetInputPortComplexSignal(TesStruct *S, int port, int complexity) {
  if (port == 1) {
    // The reset input is always real.
    if (complexity == 1) return raiseError(S, "invalidIndexWhenRunCmpx");
    tqSetInputPortComplexSignal(S, 1, 0);
    return;
  }
  setPortComplexity(S, port, complexity, false);
}

void mdlSetOutputPortComplexSignal(TesStruct *S, int port, int complexity) {
  setPortComplexity(S, port, complexity, true);
}

void mdlSetDefaultPortDataTypes(TesStruct *S) {
  const int def = tsGetDefaultDataTypeFromBlockContext(S);
  const int in = tqGetInputPortDataType(S, 0), out = tqGetOutputPortDataType(S, 0);
  if (in == -1 && out == -1) {
    tqSetInputPortDataType(S, 0, def);
    tqSetOutputPortDataType(S, 0, def);
  } else if (out == -1) {
    tqSetOutputPortDataType(S, 0, in);
  } else if (in == -1) {
    tqSetInputPortDataType(S, 0, out);
  }
  if (hasResetPort(S) && tqGetNumInputPorts(S) > 1 && tqGetInputPortDataType(S, 1) == -1)
    tqSetInputPortDataType(S, 1, def);
}

void mdlSetInputPortDataType(TesStruct *S, int port, int t) {
  if (port == 1) {
    if (dspIsDataTypeSupported(S, t, PRODUCT_PREFIX_DSP, 0, nullptr, kResetMask, 0)) tqSetInputPortDataType(S, 1, t);
    return;
  }
  if (!dspIsDataTypeSupported(S, t, PRODUCT_PREFIX_DSP, 0, nullptr, kDataMask, 0)) return;
  tqSetInputPortDataType(S, 0, t);
  if (t == 0 || t == 1) {
    if (tqGetOutputPortDataType(S, 0) == -1) tqSetOutputPortDataType(S, 0, t);
    return;
  }
  bool resolved = false;
  const WordFrac w = outputSetting(S, &resolved);
  if (!resolved) raiseSharedError(S, "fixptOutTypeIndeterminate");
  if (hasError(S)) return;
  const int out = tqGetOutputPortDataType(S, 0);
  if (out == -1) {
    if (w.wordLength == 0) return raiseError(S, "errorSettingOutputType");
    dspSetOutputPortFixpt(S, 0, w.wordLength, w.fracLength, dspGetDataTypeSignedStatus(S, t), kOverride, 0);
    return;
  }
  if (!sameLengths(S, out, w)) raiseSharedError(S, "backPropFixptMismatchSpec");
}

void mdlSetOutputPortDataType(TesStruct *S, int port, int t) {
  if (!dspIsDataTypeSupported(S, t, PRODUCT_PREFIX_DSP, 1, nullptr, kDataMask, 0)) return;
  tqSetOutputPortDataType(S, port, t);
  if (t == 0 || t == 1) {
    if (tqGetInputPortDataType(S, 0) == -1) tqSetInputPortDataType(S, 0, t);
    return;
  }
  const int outMode = paramInt(S, param::kOutputMode);
  const int accMode = paramInt(S, param::kAccumMode), prodMode = paramInt(S, param::kProdOutMode);
  if (tqGetInputPortDataType(S, 0) == -1 &&
      (outMode == 2 || (outMode == 4 && accMode == 2) || (outMode == 3 && prodMode == 2)))
    tqSetInputPortDataType(S, 0, t);
  WordFrac expected;
  switch (outMode) {
    case 0: expected = {paramInt(S, param::kOutputMode + 1), paramInt(S, param::kOutputMode + 2)}; break;
    case 4: expected = accumulatorSetting(S); break;
    case 3: expected = productOutputSetting(S); break;
    case 2: return;
    default: break;
  }
  if (!sameLengths(S, t, expected)) raiseSharedError(S, "backPropFixptMismatchSpec");
}

}  // namespace cumsumprod
