// The block's shape: sizes, tunability, ports, and the propagation of port dimensions, data types
// and complexity.
#include <DSPTesCommon.h>
#include <entry/fixpt_settings.h>
#include <entry/shared_msg_ids.h>

#include "block_messages.h"
#include "block_methods.h"
#include "filter_params.h"
#include "port_types.h"
#include "type_rules.h"

namespace digitalfilter {

namespace {

using namespace DSPTesCommon;

constexpr unsigned kAcceptedTypes = 8791;
constexpr uint32_t kOptions = 0x21280022;
constexpr int kBufferOptim = 2;

// The dialog coefficients are complex (the chosen coefficient parameter, and for IIR also the
// denominator). False with the error status set when a read failed.
bool coefficientsComplex(TesStruct *S, const FilterParams &p) {
  int index = param::kNumerator;
  entry::BaseMsgID fragment;
  if (p.filterType == FilterType::Sos) {
    index = param::kSosMatrix;
    entry::mapBlkSosMatrixMsgID(fragment);
  } else if (p.structure == Structure::Lattice) {
    index = param::kReflection;
    entry::mapBlkReflectionCoefficientsMsgID(fragment);
  } else if (p.filterType == FilterType::AllPole) {
    index = param::kDenominator;
    entry::mapBlkDenominatorCoefficientsMsgID(fragment);
  } else {
    entry::mapBlkNumeratorCoefficientsMsgID(fragment);
  }
  dspParam coeffs(S, PRODUCT_PREFIX_DSP, index, fragment);
  if (hasError(S)) return false;
  bool complex = coeffs.isComplex();
  if (p.filterType == FilterType::Iir) {
    entry::BaseMsgID denFragment;
    dspParam den(S, PRODUCT_PREFIX_DSP, param::kDenominator,
                 entry::mapBlkDenominatorCoefficientsMsgID(denFragment));
    if (hasError(S)) return false;
    complex = complex || den.isComplex();
  }
  return complex;
}

void setTunability(TesStruct *S, const FilterParams &p) {
  for (int i = 0; i < param::kCount; ++i) tqSetYFcnParamNotTunable(S, i);
  if (!p.coeffsFromRtp()) return;
  auto tunable = [&](int index) { tqSetYFcnParamTunable(S, index, 1); };
  if (p.filterType == FilterType::Sos) {
    tunable(param::kSosMatrix);
    tunable(param::kScaleValues);
  } else if (p.structure == Structure::Lattice) {
    tunable(param::kReflection);
  } else if (p.filterType == FilterType::AllPole) {
    tunable(param::kDenominator);
  } else if (p.filterType == FilterType::Iir) {
    tunable(param::kNumerator);
    tunable(param::kDenominator);
  } else {
    tunable(param::kNumerator);
  }
}

bool anyPortFloat(TesStruct *S) { return anyInputOrOutputDtypesFloat(S); }

// The output setting follows input 0 (mode 2, or 4 through an accumulator that follows it).
bool outputFollowsInput(const FilterParams &p) {
  if (p.output.mode == 2) return true;
  if (p.output.mode != 4) return false;
  if (p.accumulator.mode == 2) return true;
  return p.accumulator.mode == 3 && p.productOutput.mode == 2;
}

}  // namespace

void mdlInitializeSizes(TesStruct *S) {
  if (!registerYFunctionParams(S, param::kCount)) return;
  tqSetModelReferenceSampleTimeInheritanceRule(S, 1);
  tqSetTesStateCompliance(S, 1);
  const FilterParams p = readFilterParams(S);
  setTunability(S, p);

  if (!tqSetNumOutputPorts(S, 1)) return;
  DimsInfo dynamic = tqGetDefaultDimsInfo();
  if (!tqSetOutputPortDimensionInfo(S, 0, &dynamic)) return;
  tqSetOutputPortFrameData(S, 0, -1);
  tqSetOutputPortOptimOpts(S, 0, kBufferOptim);
  tqSetOutputPortDataType(S, 0, -1);
  tqSetOutputPortComplexSignal(S, 0, -1);

  int inputs = 1;
  if (p.coeffsFromPorts()) inputs = p.filterType == FilterType::Iir ? 3 : 2;
  if (!tqSetNumInputPorts(S, inputs)) return;
  for (int i = 0; i < inputs; ++i) {
    if (!tqSetInputPortDimensionInfo(S, i, &dynamic)) return;
    tqSetInputPortFrameData(S, i, -1);
    tqSetInputPortComplexSignal(S, i, -1);
    tqSetInputPortDataType(S, i, -1);
    tqSetInputPortRequiredContiguous(S, i, true);
    tqSetInputPortDirectFeedThrough(S, i, 1);
    tqSetInputPortOverWritable(S, i, false);
    tqSetInputPortOptimOpts(S, i, kBufferOptim);
    // The run time and the generated code take every frame at its compiled size (frame length,
    // coefficient sets per frame): a variable-size signal is refused before the run.
    tqSetInputPortDimensionsMode(S, i, 0);
  }
  tqSetOutputPortDimensionsMode(S, 0, 0);

  tqSetModelReferenceNormalModeSupport(S, 2);
  tqSetVELCG(S, true);
  tqSetCrlReplacementEnabled(S, true);
  tqSetNumSampleTimes(S, 1);
  tqSetUserData(S, nullptr);
  dspEnableVEL33PlusCodeGen(S);
  tqSetOptions(S, kOptions);
}

void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetInputPortDimensionInfo(S, port, info)) return;
  if (!isInput1or2D(S, port)) {
    raiseSharedError(S, "inputNot1D2D");
    return;
  }
  if (port == 0 && isOutputDynamicallySized(S, 0)) tqSetOutputPortDimensionInfo(S, 0, info);
}

void mdlSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetOutputPortDimensionInfo(S, port, info)) return;
  if (!isOutput1or2D(S, port)) {
    raiseSharedError(S, "outputNot1D2D");
    return;
  }
  // The output has the input's size. A size settled from behind is passed back to the input, so
  // that an input of another size is refused on its line instead of being filtered into a
  // smaller output buffer.
  if (isInputDynamicallySized(S, 0)) tqSetInputPortDimensionInfo(S, 0, info);
}

void mdlSetInputPortDataType(TesStruct *S, int port, int dataTypeId) {
  tqSetInputPortDataType(S, port, dataTypeId);
  if (!dspIsDataTypeSupported(S, dataTypeId, PRODUCT_PREFIX_DSP, PORT_DIRECTION_INPUT, nullptr,
                              kAcceptedTypes, 0))
    return;
  if (isInputFloat(S, port)) {
    checkAndSetAllPortsToDblOrSngl(S, dataTypeId);
    return;
  }
  if (anyPortFloat(S)) return raiseSharedError(S, "inputOutputTypesDiffer");
  if (!isInputSignedFixpt(S, port)) return raiseSharedError(S, "inputNotSignFixpt");
  if (!isInputPowTwoSlopeZeroBias(S, port))
    return raiseSharedError(S, "fixptNotPowTwoSlopeZeroBias");

  const FilterParams p = readFilterParams(S);
  if (isOutputDynamicallyTyped(S, 0)) {
    if (port == 0) {
      int wordLength = 0, fracLength = 0;
      if (getOutputWordFracLength(S, &wordLength, &fracLength))
        dspSetOutputPortFixpt(S, 0, wordLength, fracLength, 1, OVERRIDE_DTYPE_INTERNAL, 0);
    } else if (p.output.mode == 0) {
      dspSetOutputPortFixpt(S, 0, p.output.wordLength, p.output.fracLength, 1,
                            OVERRIDE_DTYPE_INTERNAL, port);
    }
    return;
  }
  if (!isOutputSignedFixpt(S, 0)) return raiseSharedError(S, "outputNotSignFixpt");
  if (!isOutputPowTwoSlopeZeroBias(S, 0))
    return raiseSharedError(S, "fixptNotPowTwoSlopeZeroBias");
  if (port == 0 && !outputMatchesSettings(S))
    raiseSharedError(S, "outputAndSettingTypeMismatch");
}

void mdlSetOutputPortDataType(TesStruct *S, int port, int dataTypeId) {
  tqSetOutputPortDataType(S, port, dataTypeId);
  if (!dspIsDataTypeSupported(S, dataTypeId, PRODUCT_PREFIX_DSP, PORT_DIRECTION_OUTPUT, nullptr,
                              kAcceptedTypes, 0))
    return;
  if (isOutputFloat(S, port)) {
    checkAndSetAllPortsToDblOrSngl(S, dataTypeId);
    return;
  }
  if (anyPortFloat(S)) return raiseSharedError(S, "inputOutputTypesDiffer");
  if (!isOutputSignedFixpt(S, port)) return raiseSharedError(S, "outputNotSignFixpt");
  if (!isOutputPowTwoSlopeZeroBias(S, port))
    return raiseSharedError(S, "fixptNotPowTwoSlopeZeroBias");
  const int inputs = tqGetNumInputPorts(S);
  for (int i = 0; i < inputs; ++i) {
    if (isInputDynamicallyTyped(S, i)) continue;
    if (!isInputSignedFixpt(S, i)) return raiseSharedError(S, "inputNotSignFixpt");
    if (!isInputPowTwoSlopeZeroBias(S, i))
      return raiseSharedError(S, "fixptNotPowTwoSlopeZeroBias");
  }
  const FilterParams p = readFilterParams(S);
  if (p.output.mode == 0 && (dspGetOutputPortWordLength(S, port) != p.output.wordLength ||
                             dspGetOutputPortFracLength(S, port) != p.output.fracLength))
    return raiseSharedError(S, "outputAndSettingTypeMismatch");
  if (isInputDynamicallyTyped(S, 0) && outputFollowsInput(p))
    tqSetInputPortDataType(S, 0, tqGetOutputPortDataType(S, 0));
  if (isInputDynamicallyTyped(S, 0) || outputMatchesSettings(S))
    return;
  raiseSharedError(S, "backPropFixptMismatchSpec");
}

void mdlSetDefaultPortDataTypes(TesStruct *S) {
  const int inputs = tqGetNumInputPorts(S);
  bool someInputTyped = false;
  for (int i = 0; i < inputs; ++i) someInputTyped = someInputTyped || !isInputDynamicallyTyped(S, i);
  for (int i = 0; i < inputs; ++i) {
    if (isInputDynamicallyTyped(S, i))
      tqSetInputPortDataType(S, i,
                             someInputTyped ? tes::kTypeInt16 : tsGetDefaultDataTypeFromBlockContext(S));
  }
  if (isOutputDynamicallyTyped(S, 0)) {
    if (isInputFloat(S, 0)) {
      tqSetOutputPortDataType(S, 0, tqGetInputPortDataType(S, 0));
    } else if (isInputFixpt(S, 0)) {
      int wordLength = 0, fracLength = 0;
      if (getOutputWordFracLength(S, &wordLength, &fracLength)) {
        tqSetOutputPortDataType(
            S, 0, dspGetFixPtDataTypeIDFromAttribs(S, 1, wordLength, fracLength, OVERRIDE_DTYPE_INTERNAL));
      } else {
        tqSetOutputPortDataType(S, 0, tqGetInputPortDataType(S, 0));
        raiseSharedError(S, "failReadFixptSettings");
        return;
      }
    }
  }
  if (anyInputOrOutputDtypesFloat(S) && anyPortFixpt(S))
    raiseSharedError(S, "inputOutputTypesDiffer");
}

void mdlSetInputPortComplexSignal(TesStruct *S, int port, int complexity) {
  tqSetInputPortComplexSignal(S, port, complexity);
  const FilterParams p = readFilterParams(S);
  if (p.coeffsFromRtp()) {
    const bool coeffs = coefficientsComplex(S, p);
    if (hasError(S)) return;
    tqSetOutputPortComplexSignal(S, 0, complexity == 1 || coeffs ? 1 : 0);
    return;
  }
  const int out = tqGetOutputPortComplexSignal(S, 0);
  const int inputs = tqGetNumInputPorts(S);
  bool allReal = true;
  for (int i = inputs - 1; i >= 0; --i) {
    const int c = tqGetInputPortComplexSignal(S, i);
    if (c == 1) {
      if (out == -1) tqSetOutputPortComplexSignal(S, 0, 1);
      else if (out == 0) raiseBlockError(S, "outNotCplxInOrCoeffCplx");
      return;
    }
    if (c != 0) allReal = false;
  }
  if (!allReal) return;
  if (out == -1) tqSetOutputPortComplexSignal(S, 0, 0);
  else if (out == 1) raiseSharedError(S, "outputAndSettingTypeMismatch");
}

void mdlSetOutputPortComplexSignal(TesStruct *S, int port, int complexity) {
  tqSetOutputPortComplexSignal(S, port, complexity);
  const FilterParams p = readFilterParams(S);
  const int inputs = tqGetNumInputPorts(S);
  if (complexity == 0) {
    for (int i = inputs - 1; i >= 0; --i) {
      const int c = tqGetInputPortComplexSignal(S, i);
      if (c == -1) tqSetInputPortComplexSignal(S, i, 0);
      else if (c == 1) return raiseSharedError(S, "inNotRealValOutRealVal");
    }
    if (p.coeffsFromRtp()) {
      const bool coeffs = coefficientsComplex(S, p);
      if (hasError(S)) return;
      if (coeffs) raiseBlockError(S, "coefsOutCmplxMismatch");
    }
    return;
  }
  int unset = 0, real = 0, unsetPort = -1;
  for (int i = 0; i < inputs; ++i) {
    const int c = tqGetInputPortComplexSignal(S, i);
    if (c == -1) {
      ++unset;
      unsetPort = i;
    } else if (c == 0) {
      ++real;
    }
  }
  if (unset != 1) return;
  if (p.coeffsFromPorts()) {
    if (real == inputs - 1) tqSetInputPortComplexSignal(S, unsetPort, 1);
  } else {
    const bool coeffs = coefficientsComplex(S, p);
    if (hasError(S)) return;
    if (!coeffs) tqSetInputPortComplexSignal(S, unsetPort, 1);
  }
}

}  // namespace digitalfilter
