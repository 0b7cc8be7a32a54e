// The block's shape, parameter checks and the propagation of dimensions, complexity and data
// types.
#include <DSPTesCommon.h>
#include <inherited_ports/inherited_ports.h>
#include <mathshared/fixpt_settings.h>
#include <mathshared/dialog_helpers.h>
#include <mathshared/messages.h>
#include <msgids/msg_id_build.h>

#include <climits>

#include "block_methods.h"
#include "rowcol_params.h"

namespace rowcolsumprod {

namespace {

using namespace DSPTesCommon;
using mathshared::hasError;
using mathshared::raiseError;
using mathshared::raiseSharedError;

constexpr uint32_t kOptions = 0x23280002;
constexpr unsigned kDataMask = 0x66FF;
constexpr int kOverride = 2;
constexpr int kVariable = 0x7FFFFFFE;

bool isMinMaxOverflowLogging(TesStruct *S) { return tqGetMinMaxOverflowLogging(S) == 1; }

bool sameLengths(TesStruct *S, int dataTypeId, const WordFrac &w) {
  return dspGetDataTypeWordLength(S, dataTypeId) == w.wordLength &&
         dspGetDataTypeFracLength(S, dataTypeId) == w.fracLength;
}

int dimOf(const DimsInfo *info, int k) { return info->dims && info->numDims > k ? info->dims[k] : info->width; }

}  // namespace

void mdlInitializeSizes(TesStruct *S) {
  if (!inherited_ports::registerNonTunableParams(S, param::kCount)) return;
  tqSetVELCG(S, true);
  // The input is not overwritten while the simulation logs its min/max values.
  const bool overWritable = !(isMinMaxOverflowLogging(S) && tqGetTesMode(S) == 0);
  if (!inherited_ports::setOneInputOneOutput(S, {.overWritable = overWritable}, {})) return;
  tqRegisterOutputPortMinMaxPrmIndices(S, 0, param::kOutputMin, param::kOutputMax);
  dspEnableVEL33PlusCodeGen(S);
  tqSetUserData(S, nullptr);
  tqSetNumSampleTimes(S, 1);
  tqSetOptions(S, kOptions);
}

void mdlInitializeSampleTimes(TesStruct *S) {
  tqSetSampleTime(S, 0, -1.0);
  tqSetOffsetTime(S, 0, 0.0);
}

void mdlCheckParameters(TesStruct *S) {
  if (!dspIsPopupParamValid(S, param::kDirection, 1, 3)) return;
  if (!dspIsPopupParamValid(S, param::kOperation, 1, 2)) return;
  mathshared::checkFixptSettings(S, {param::kInterProdMode, param::kProdOutMode, param::kAccumMode,
                                     param::kOutputMode, param::kRounding, param::kOverflow});
}

void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetInputPortDimensionInfo(S, port, info)) return;
  if (info->numDims < 1 || info->numDims > 2) return raiseSharedError(S, "inputNot1D2D");
  const bool outDynamic = tqGetOutputPortWidth(S, 0) == -1;
  if (info->numDims == 1) {
    if (outDynamic) {
      tqSetOutputPortVectorDimension(S, 0, 1);
    } else if (tqGetOutputPortWidth(S, 0) != 1) {
      raiseSharedError(S, "outputNotScalar");
    }
    return;
  }
  const int rows = dimOf(info, 0), cols = dimOf(info, 1);
  const int dir = paramInt(S, param::kDirection);
  const int r = dir == kPerRow ? rows : 1, c = dir == kPerColumn ? cols : 1;
  if (outDynamic) {
    int width = -1;
    if (r == kVariable || c == kVariable) {
      width = kVariable;
    } else if (r != -1 && c != -1) {
      const long long w = static_cast<long long>(r) * c;
      if (w > INT_MAX) return;
      width = static_cast<int>(w);
    }
    int dims[2] = {r, c};
    DimsInfo out = tqGetDefaultDimsInfo();
    out.width = width;
    out.numDims = 2;
    out.dims = dims;
    tqSetOutputPortDimensionInfo(S, 0, &out);
    return;
  }
  if (tqGetOutputPortNumDimensions(S, 0) < 2) return raiseSharedError(S, "output1D");
  const int *od = tqGetOutputPortDimensions(S, 0);
  if (od[0] != r) return raiseError(S, "outRowsUnexpectInputDim");
  if (od[1] != c) raiseError(S, "outColsUnexpectInputDim");
}

void mdlSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetOutputPortDimensionInfo(S, port, info)) return;
  if (info->numDims < 1 || info->numDims > 2) return raiseSharedError(S, "outputNot1D2D");
  const int dir = paramInt(S, param::kDirection);
  if (info->numDims == 1 || dir == kWhole) {
    if (info->width != 1) raiseSharedError(S, "outputNotScalar");
    return;
  }
  if (dir == kPerColumn && dimOf(info, 0) != 1) return raiseSharedError(S, "outputNotRowVector");
  if (dir == kPerRow && dimOf(info, 1) != 1) raiseSharedError(S, "outputNotColVector");
}

void mdlSetDefaultPortDataTypes(TesStruct *S) {
  const bool inDynamic = tqGetInputPortDataType(S, 0) == -1, outDynamic = tqGetOutputPortDataType(S, 0) == -1;
  if (inDynamic && outDynamic) {
    const int def = tsGetDefaultDataTypeFromBlockContext(S);
    tqSetInputPortDataType(S, 0, def);
    tqSetOutputPortDataType(S, 0, def);
  } else if (inDynamic) {
    raiseSharedError(S, "fixptTypeBackPropError");
  }
}

void mdlSetInputPortComplexSignal(TesStruct *S, int port, int complexity) {
  DSP_FIXPT_HS11_CheckandSetPortComplexity(S, port, complexity, 0);
}

void mdlSetOutputPortComplexSignal(TesStruct *S, int port, int complexity) {
  DSP_FIXPT_HS11_CheckandSetPortComplexity(S, port, complexity, 1);
}

void mdlSetInputPortDataType(TesStruct *S, int port, int t) {
  if (!dspIsDataTypeSupported(S, t, PRODUCT_PREFIX_DSP, 0, nullptr, kDataMask, 0)) return;
  if (t == 0 || t == 1) {
    checkAndSetAllPortsToDblOrSngl(S, t);
    return;
  }
  tqSetInputPortDataType(S, port, t);
  bool resolved = false;
  const WordFrac w = outputSetting(S, &resolved);
  if (!resolved) raiseSharedError(S, "fixptOutTypeError");
  if (hasError(S)) return;
  const int out = tqGetOutputPortDataType(S, 0);
  if (out == -1) {
    if (w.wordLength == 0) return raiseSharedError(S, "outFixptTypeFailed");
    dspSetOutputPortFixpt(S, 0, w.wordLength, w.fracLength, dspGetDataTypeSignedStatus(S, t), kOverride, 0);
    return;
  }
  if (!sameLengths(S, out, w)) raiseSharedError(S, "outTypeSettingMismatch");
}

void mdlSetOutputPortDataType(TesStruct *S, int port, int t) {
  if (!dspIsDataTypeSupported(S, t, PRODUCT_PREFIX_DSP, 1, nullptr, kDataMask, 0)) return;
  if (t < 2) {
    checkAndSetAllPortsToDblOrSngl(S, t);
    return;
  }
  tqSetOutputPortDataType(S, port, t);
  const int outMode = paramInt(S, param::kOutputMode);
  const int prodMode = paramInt(S, param::kProdOutMode), accMode = paramInt(S, param::kAccumMode);
  if (outMode == 2 || (outMode == 3 && prodMode == 2) || (outMode == 4 && (accMode == 2 || (accMode == 3 && prodMode == 2)))) {
    tqSetInputPortDataType(S, 0, t);
    return;
  }
  if (outMode == 0 && !sameLengths(S, t, {paramInt(S, param::kOutputMode + 1), paramInt(S, param::kOutputMode + 2)}))
    raiseSharedError(S, "backPropFixptMismatchSpec");
}

void mdlSetWorkWidths(TesStruct *S) {
  mathshared::checkSignedSettingWordLength(S, 0, mathshared::kRowColIntermediateProduct);
  if (hasError(S)) return;
  if (!tqSetNumDWork(S, 0)) return;
  if (!tqIsStandaloneRecord(S)) tqSupportsMultipleExecInstances(S, true);
}

}  // namespace rowcolsumprod
