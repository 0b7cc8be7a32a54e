// The identity matrix source: an R x C matrix with the one value on its main diagonal and zeros
// elsewhere, of dialog size or of its input's size and type. Written once, at start.
#include "identity_methods.h"

#include <DSPTesCommon.h>
#include <inherited_ports/inherited_ports.h>
#include <msgids/msg_id_build.h>
#include <srccommon/output_type.h>
#include <srccommon/source_messages.h>
#include <srccommon/source_params.h>

#include <cstring>

namespace identity {

namespace {

using namespace DSPTesCommon;
using srccommon::fragment;
using srccommon::hasError;
using srccommon::raiseError;
using srccommon::raiseSharedError;

namespace param {
constexpr int kInherit = 0;
constexpr int kMatrixSize = 1;
constexpr int kSampleTime = 2;
constexpr int kCount = 9;
}  // namespace param

constexpr srccommon::TypeParams kTypeParams{3, 4, 5, 6, 7};

bool inherits(const TesStruct *S) { return srccommon::paramDouble(S, param::kInherit) == 1.0; }

}  // namespace

void mdlInitializeSizes(TesStruct *S) {
  if (!inherited_ports::registerNonTunableParams(S, param::kCount)) return;
  if (!tqSetNumOutputPorts(S, 1)) return;
  tqSetOutputPortOptimOpts(S, 0, 0);
  tqSetOutputPortFrameData(S, 0, 0);
  tqSetOutputPortComplexSignal(S, 0, 0);
  if (inherits(S)) {
    DimsInfo out = tqGetDefaultDimsInfo();
    if (!tqSetOutputPortDimensionInfo(S, 0, &out)) return;
    tqSetOutputPortDataType(S, 0, -1);
    // The input only gives the output its dimensions and type.
    const inherited_ports::InputPortSettings in{.directFeedThrough = 0, .overWritable = false};
    if (!tqSetNumInputPorts(S, 1) || !inherited_ports::setInputPort(S, 0, in)) return;
    // The matrix takes the input's size once: a variable-size signal there is refused before the run.
    tqSetInputPortDimensionsMode(S, 0, 0);
  } else {
    int R = 0, C = 0;
    {
      dspParam size(S, PRODUCT_PREFIX_DSP, param::kMatrixSize, fragment("mapBlkMatrixSize"));
      if (hasError(S)) return;
      const double r = size.getRealValueAsDouble(0);
      const double c = size.getNumberOfElements() == 1 ? r : size.getRealValueAsDouble(1);
      R = r >= 0.0 && r < 2147483648.0 ? static_cast<int>(r) : 0;
      C = c >= 0.0 && c < 2147483648.0 ? static_cast<int>(c) : 0;
    }
    if (static_cast<long long>(R) * C > 2147483647LL) {
      resource_core::BaseMsgID id;
      msgids::buildMsgID(id, msgids::kCatalogBlock, "outputWidthOverHWSizeLimit", std::string_view(tqGetPath(S)),
                         std::string_view("1"), std::string_view("2147483647"));
      return dspError(S, id);
    }
    if (!tqSetOutputPortMatrixDimensions(S, 0, R, C)) return;
    srccommon::setSourceOutputDataType(S, 0, kTypeParams);
    if (hasError(S)) return;
    if (!tqSetNumInputPorts(S, 0)) return;
  }
  dspEnableVEL33PlusCodeGen(S);
  tqSetNumSampleTimes(S, 1);
  tqSetOptions(S, 0x23280002);
  tqSetVELCG(S, true);
}

void mdlCheckParameters(TesStruct *S) {
  if (!dspIsCheckboxParamValid(S, param::kInherit)) return;
  // The one value becomes a real run-time parameter: a complex value is refused here.
  dspParamCheckerID oneValue(PRODUCT_PREFIX_DSP);
  oneValue.setComplexityCheck(1);
  if (!oneValue.check(S, 8, "One value", 0, 0)) return;
  if (inherits(S)) return;
  dspParamCheckerID size(PRODUCT_PREFIX_DSP);
  size.setTypeCheck(PARAM_TYPE_DOUBLE);
  size.setComplexityCheck(1);
  size.setValueClassCheck(PARAM_VALUE_CLASS_INTEGER);
  size.setDimensionsCheck(PARAM_DIMS_VECTOR);
  size.setValueCheck(PARAM_VALUE_GREATER, 0.0, 0);
  if (!size.check(S, param::kMatrixSize, fragment("mapBlkMatrixSize"), 0, 1)) return;
  dspParamCheckerID time(PRODUCT_PREFIX_DSP);
  time.setTypeCheck(PARAM_TYPE_DOUBLE);
  time.setDimensionsCheck(PARAM_DIMS_SCALAR);
  time.setComplexityCheck(1);
  if (!time.check(S, param::kSampleTime, fragment("mapBlkSampleTime"), 0, 0)) return;
  srccommon::checkTypeParams(S, kTypeParams);
}

void mdlInitializeSampleTimes(TesStruct *S) {
  dspParam view(S, PRODUCT_PREFIX_DSP, param::kSampleTime, fragment("mapBlkSampleTime"));
  if (hasError(S)) return;
  tqSetSampleTime(S, 0, inherits(S) ? -1.0 : view.getRealValueAsDouble(0));
  tqSetOffsetTime(S, 0, 0.0);
}

void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *dims) {
  if (!tqSetInputPortDimensionInfo(S, port, dims)) return;
  if (!isInput1or2D(S, 0)) return raiseSharedError(S, "inputNot1D2D");
  const int *in = tqGetInputPortDimensions(S, 0);
  if (isOutputDynamicallySized(S, 0)) {
    if (isInputUnoriented(S, 0)) {
      tqSetOutputPortMatrixDimensions(S, 0, tqGetInputPortWidth(S, 0), 1);
    } else {
      tqSetOutputPortDimensionInfo(S, 0, dims);
    }
    return;
  }
  const int *out = tqGetOutputPortDimensions(S, 0);
  const int outCols = tqGetOutputPortNumDimensions(S, 0) >= 2 ? out[1] : 1;
  if (out[0] != in[0] || (isInputOriented(S, 0) && outCols != in[1]) || (isInputUnoriented(S, 0) && outCols != 1))
    raiseSharedError(S, "inOutDimsDiffer");
}

void mdlSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *dims) {
  if (!tqSetOutputPortDimensionInfo(S, port, dims)) return;
  if (!isOutput1or2D(S, 0)) return raiseSharedError(S, "outputNot1D2D");
  if (isOutputUnoriented(S, 0)) return raiseSharedError(S, "output1D");
  if (tqGetNumInputPorts(S) > 0 && isInputDynamicallySized(S, 0) &&
      (isOutputFullMatrix(S, 0) || isOutputRowVector(S, 0)))
    tqSetInputPortDimensionInfo(S, 0, dims);
}

void mdlSetPortDataType(TesStruct *S, int, int id) { assignAllIoPortDataTypes(S, id); }

void mdlSetWorkWidths(TesStruct *S) {
  if (!tqSetNumRunTimeParams(S, 1)) return raiseSharedError(S, "rtpAllocFailed");
  tqRegDlgParamAsRunTimeParam(S, 8, 0, "ONE_VAL_RTP", tqGetOutputPortDataType(S, 0));
  tqSupportsMultipleExecInstances(S, true);
}

// The whole output is zeroed before the diagonal is written: the host's buffer may hold anything.
void mdlStart(TesStruct *S) {
  const int size = tqGetDataTypeSize(S, tqGetOutputPortDataType(S, 0));
  const char *one = static_cast<const char *>(GetRTPDataPtr(S, 0));
  const int width = tqGetOutputPortWidth(S, 0);
  if (size <= 0 || width < 0) return raiseSharedError(S, "memoryAllocationFailed");
  char *out = static_cast<char *>(tqGetOutputPortSignal(S, 0));
  std::memset(out, 0, static_cast<size_t>(width) * static_cast<size_t>(size));
  if (!one || GetRTPNumElements(S, 0) < 1) return;
  const int *d = tqGetOutputPortDimensions(S, 0);
  const int R = d[0];
  const int C = tqGetOutputPortNumDimensions(S, 0) >= 2 ? d[1] : 1;
  const int n = R < C ? R : C;
  for (int k = 0; k < n; ++k)
    std::memcpy(out + static_cast<size_t>(k) * static_cast<size_t>(R + 1) * static_cast<size_t>(size), one,
                static_cast<size_t>(size));
}

}  // namespace identity
