// The polynomial evaluation block (blk_polyeval): y = c[0] x^(m-1) + ... + c[m-1] at every
// element of x by Horner's rule, the coefficients from the dialog (run-time parameter "Coeffs")
// or from a second input port. Double or single, real or complex.
#include <DSPTesCommon.h>
#include <inherited_ports/inherited_ports.h>
#include <entry/block_definition.h>
#include <entry/stock_methods.h>

#include <vector>

#include "elementary/math_messages.h"
#include "polyeval_codegen.h"
#include "polyval_kernels.h"

namespace polyeval {

namespace {

using namespace DSPTesCommon;
using mathblk::hasError;
using mathblk::paramDouble;

constexpr int kCoefficients = 0;
constexpr int kFromDialog = 1;

bool fromDialog(const TesStruct *S) { return paramDouble(S, kFromDialog) != 0.0; }

struct PolyValRunRecord {
  const void *x;
  int32_t numCoeffs;
  int32_t numInputs;
  void *y;
  const void *coeffs;
  void (*kernel)(const PolyValRunRecord *);
};

template <class T, int Kind>
void runKernel(const PolyValRunRecord *r) {
  const T *x = static_cast<const T *>(r->x), *c = static_cast<const T *>(r->coeffs);
  T *y = static_cast<T *>(r->y);
  if constexpr (Kind == 0) hornerRealReal(x, c, y, r->numInputs, r->numCoeffs);
  if constexpr (Kind == 1) hornerRealComplex(x, c, y, r->numInputs, r->numCoeffs);
  if constexpr (Kind == 2) hornerComplex<T, false>(x, c, y, r->numInputs, r->numCoeffs);
  if constexpr (Kind == 3) hornerComplex<T, true>(x, c, y, r->numInputs, r->numCoeffs);
}

void unconnected(const PolyValRunRecord *) {}

// Index 2 (2 (x complex) + coefficients complex) + single; 8: input 0 not connected.
void (*const kKernels[9])(const PolyValRunRecord *) = {
    runKernel<double, 0>, runKernel<float, 0>, runKernel<double, 1>, runKernel<float, 1>,
    runKernel<double, 2>, runKernel<float, 2>, runKernel<double, 3>, runKernel<float, 3>, unconnected};

resource_core::BaseMsgID &coefficientsFragment(resource_core::BaseMsgID &id) {
  return mathblk::fragment(id, "mapBlkConstantCoefficients");
}

void mdlInitializeSizes(TesStruct *S) {
  if (!inherited_ports::registerNonTunableParams(S, 2)) return;
  const int inputs = fromDialog(S) ? 1 : 2;
  if (!tqSetNumInputPorts(S, inputs)) return;
  for (int port = 0; port < inputs; ++port)
    if (!inherited_ports::setInputPort(S, port, {.optimOpts = port == 0 ? 1 : 0, .overWritable = false})) return;
  if (!tqSetNumOutputPorts(S, 1) || !inherited_ports::setOutputPort(S, 0, {.optimOpts = 0})) return;
  // The output keeps the compiled size of input 0.
  inherited_ports::takeFixedSizeSignalsOnly(S);
  tqSetVELCG(S, true);
  tqSetNumSampleTimes(S, 1);
  tqSetOptions(S, 0x23280002);
}

void mdlCheckParameters(TesStruct *S) {
  if (!dspIsCheckboxParamValid(S, kFromDialog)) return;
  if (!fromDialog(S)) return;
  dspParamCheckerID checker(PRODUCT_PREFIX_DSP);
  checker.setDimensionsCheck(2);
  checker.setTypeCheck(6);
  resource_core::BaseMsgID name;
  checker.check(S, kCoefficients, coefficientsFragment(name), PARAM_ERROR_MODE_REPORT, 0);
}

void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetInputPortDimensionInfo(S, port, info)) return;
  if (port == 0) {
    tqSetOutputPortDimensionInfo(S, 0, info);
    return;
  }
  if (!isInput1or2D(S, 1)) return mathblk::raiseSharedError(S, "inputNot1D2D");
  if (!isInputVector(S, 1)) mathblk::raiseSharedError(S, "inputNotVector");
}

void mdlSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetOutputPortDimensionInfo(S, port, info)) return;
  tqSetInputPortDimensionInfo(S, 0, info);
}

// Ports not yet fully known get width 1 (dimensions all 1) or their known width w (w, 1, ...);
// the record is sized by the port's own dimension count.
void mdlSetDefaultPortDimensionInfo(TesStruct *S) {
  for (int port = 0; port < tqGetNumInputPorts(S) && !hasError(S); ++port) {
    const int width = tqGetInputPortWidth(S, port), n = tqGetInputPortNumDimensions(S, port);
    const int *dims = tqGetInputPortDimensions(S, port);
    bool known = width != -1 && n != -1;
    for (int d = 0; known && d < n; ++d) known = dims && dims[d] != -1;
    if (known) continue;
    std::vector<int> storage(n > 0 ? n : 1, 1);
    DimsInfo info = tqGetDefaultDimsInfo();
    info.numDims = static_cast<int>(storage.size());
    info.width = width == -1 ? 1 : width;
    storage[0] = info.width;
    info.dims = storage.data();
    mdlSetInputPortDimensionInfo(S, port, &info);
  }
}

void mdlSetPortDataType(TesStruct *S, int, int type) { checkAndSetAllPortsToDblOrSngl(S, type); }

void mdlSetDefaultPortDataTypes(TesStruct *S) {
  for (int port = 0; port < tqGetNumInputPorts(S); ++port)
    if (isInputDynamicallyTyped(S, port)) return checkAndSetAllPortsToDblOrSngl(S, tsGetDefaultDataTypeFromBlockContext(S)), void();
  if (isOutputDynamicallyTyped(S, 0)) checkAndSetAllPortsToDblOrSngl(S, tqGetInputPortDataType(S, 0));
}

bool dialogCoefficientsComplex(TesStruct *S, bool *complex) {
  resource_core::BaseMsgID name;
  dspParam coefficients(S, PRODUCT_PREFIX_DSP, kCoefficients, coefficientsFragment(name));
  if (hasError(S)) return false;
  *complex = coefficients.isComplex();
  return true;
}

void forceOutput(TesStruct *S, int complexity) {
  const int y = tqGetOutputPortComplexSignal(S, 0);
  if (y == -1) {
    tqSetOutputPortComplexSignal(S, 0, complexity);
    return;
  }
  if (y != complexity) mathblk::raiseError(S, complexity ? "outputRealBeforeCmplx" : "outputCmplxBeforeReal");
}

void forceInput0Complex(TesStruct *S) {
  const int a = tqGetInputPortComplexSignal(S, 0);
  if (a == -1)
    tqSetInputPortComplexSignal(S, 0, 1);
  else if (a == 0)
    mathblk::raiseError(S, "inport1RealBeforeCmplx");
}

void mdlSetInputPortComplexSignal(TesStruct *S, int port, int c) {
  tqSetInputPortComplexSignal(S, port, c);
  if (c == 1) return forceOutput(S, 1);
  if (fromDialog(S)) {
    bool complex = false;
    if (!dialogCoefficientsComplex(S, &complex)) return;
    forceOutput(S, tqGetInputPortComplexSignal(S, 0) == 1 || complex ? 1 : 0);
    return;
  }
  const int a = tqGetInputPortComplexSignal(S, 0), b = tqGetInputPortComplexSignal(S, 1);
  if (a == 1 || b == 1)
    forceOutput(S, 1);
  else if (a == 0 && b == 0)
    forceOutput(S, 0);
}

void mdlSetOutputPortComplexSignal(TesStruct *S, int port, int c) {
  tqSetOutputPortComplexSignal(S, port, c);
  const bool two = !fromDialog(S);
  if (c != 0) {
    if (!two) {
      bool complex = false;
      if (dialogCoefficientsComplex(S, &complex) && !complex) forceInput0Complex(S);
      return;
    }
    const int a = tqGetInputPortComplexSignal(S, 0), b = tqGetInputPortComplexSignal(S, 1);
    if (a != 0) {
      if (b == 0) forceInput0Complex(S);
      return;
    }
    if (b == -1)
      tqSetInputPortComplexSignal(S, 1, 1);
    else if (b == 0)
      mathblk::raiseError(S, "inport2RealBeforeCmplx");
    return;
  }
  if (!two) {
    // Complex dialog coefficients make a complex output whatever In is: a real output would get
    // complex values written into its real buffer.
    bool complex = false;
    if (!dialogCoefficientsComplex(S, &complex)) return;
    if (complex) return mathblk::raiseError(S, "outputRealBeforeCmplx");
  }
  const int a = tqGetInputPortComplexSignal(S, 0);
  if (a == 1) return mathblk::raiseError(S, "inport1CmplxBeforeReal");
  if (a == -1) tqSetInputPortComplexSignal(S, 0, 0);
  if (!two) return;
  const int b = tqGetInputPortComplexSignal(S, 1);
  if (b == 1) return mathblk::raiseError(S, "inport2CmplxBeforeReal");
  if (b == -1) tqSetInputPortComplexSignal(S, 1, 0);
}

void mdlSetWorkWidths(TesStruct *S) {
  // The kernel writes complex values when In or the coefficients are complex: the output must be
  // complex then, however the ports were settled.
  bool coeffsComplex = false;
  if (!fromDialog(S))
    coeffsComplex = isInputComplex(S, 1);
  else if (!dialogCoefficientsComplex(S, &coeffsComplex))
    return;
  if (!isOutputComplex(S, 0) && (isInputComplex(S, 0) || coeffsComplex))
    return mathblk::raiseError(S, "outputRealBeforeCmplx");
  if (fromDialog(S)) {
    if (!tqSetNumRunTimeParams(S, 1)) return mathblk::raiseSharedError(S, "rtpAllocFailed");
    tqRegDlgParamAsRunTimeParam(S, kCoefficients, 0, "Coeffs", tqGetInputPortDataType(S, 0));
  }
  if (!tqIsStandaloneRecord(S)) tqSupportsMultipleExecInstances(S, true);
}

void mdlStart(TesStruct *S) {
  auto *r = static_cast<PolyValRunRecord *>(tsCalloc(S, 1, sizeof(PolyValRunRecord)));
  tqSetUserData(S, r);
  if (!r) return;
  r->x = tqGetInputPortSignal(S, 0);
  r->y = tqGetOutputPortSignal(S, 0);
  r->numInputs = tqGetInputPortWidth(S, 0);
  bool coeffsComplex = false;
  if (fromDialog(S)) {
    if (!dialogCoefficientsComplex(S, &coeffsComplex)) return;
    r->coeffs = GetRTPDataPtr(S, 0);
    r->numCoeffs = GetRTPNumElements(S, 0);
  } else {
    r->coeffs = tqGetInputPortSignal(S, 1);
    r->numCoeffs = tqGetInputPortWidth(S, 1);
    coeffsComplex = isInputComplex(S, 1);
  }
  if (!mathblk::inputConnected(S, 0)) {
    r->kernel = kKernels[8];
    return;
  }
  const int index = 2 * (2 * (isInputComplex(S, 0) ? 1 : 0) + (coeffsComplex ? 1 : 0)) + (isInputSingle(S, 0) ? 1 : 0);
  r->kernel = kKernels[index];
}

void mdlOutputs(TesStruct *S, int) {
  const auto *r = static_cast<const PolyValRunRecord *>(tqGetUserData(S));
  if (r && r->kernel) r->kernel(r);
}

void mdlTerminate(TesStruct *S) {
  tsFree(tqGetUserData(S));
  tqSetUserData(S, nullptr);
}

}  // namespace

}  // namespace polyeval

const entry::BlockDefinition &entry::thisBlock() {
  using namespace polyeval;
  static const BlockDefinition block{
      "blk_polyeval",
      {.mdlInitializeSizes = mdlInitializeSizes,
       .mdlSetInputPortDimensionInfo = mdlSetInputPortDimensionInfo,
       .mdlSetOutputPortDimensionInfo = mdlSetOutputPortDimensionInfo,
       .mdlSetInputPortDataType = mdlSetPortDataType,
       .mdlSetOutputPortDataType = mdlSetPortDataType,
       .mdlInitializeSampleTimes = entry::initializeSampleTimesInherited,
       .mdlSetWorkWidths = mdlSetWorkWidths,
       .mdlStart = mdlStart,
       .mdlCheckParameters = mdlCheckParameters,
       .mdlOutputs = mdlOutputs,
       .mdlTerminate = mdlTerminate,
       .mdlSetInputPortComplexSignal = mdlSetInputPortComplexSignal,
       .mdlSetOutputPortComplexSignal = mdlSetOutputPortComplexSignal,
       .mdlSetInputPortFrameData = entry::propagateInputFrameData,
       .mdlSetDefaultPortDimensionInfo = mdlSetDefaultPortDimensionInfo,
       .mdlSetDefaultPortDataTypes = mdlSetDefaultPortDataTypes,
       .mdlVELCG = mdlVELCG}};
  return block;
}
