// Work widths: the checks that need settled ports, the run-time parameters (coefficients, scale
// values, their flags and the initial conditions) and the state and temporary work vectors. The
// order of both lists is what the caches and the initial-condition method index.
#include <DSPTesCommon.h>

#include <vector>

#include "biquad_params.h"
#include "block_methods.h"
#include "scale_values.h"
#include "sos_split.h"
#include "type_rules.h"

namespace biquad {

namespace {

using namespace DSPTesCommon;

constexpr int kBooleanType = 8;

bool isInitialConditionSizeValid(TesStruct *S, const dspParam &p) {
  const long long n = p.getNumberOfElements();
  if (n == 1) return true;
  const long long L = getNumSections(S);
  const long long C = getNumChannels(S);
  if (p.isVector()) return n == 2 * L;
  return n == 2 * L * C || n == 2 * L;
}

bool checkInitialConditions(TesStruct *S, int index, const char *fragmentKey, const char *sizeKey) {
  BaseMsgID name;
  dspParam ic(S, PRODUCT_PREFIX_DSP, index, fragment(name, fragmentKey));
  if (hasError(S)) return false;
  if (!isInitialConditionSizeValid(S, ic)) return raiseError(S, sizeKey), false;
  if (ic.isComplex() && tqGetOutputPortComplexSignal(S, 0) != 1)
    return raiseSharedError(S, "initCondCmplxInputReal"), false;
  return true;
}

bool createRtp(TesStruct *S, const std::vector<double> &data, int rows, int cols, bool isComplex, int index,
               const char *name, int type, int further, bool flag, int dialogIndex) {
  const int dims[] = {rows, cols};
  const int dialog[] = {dialogIndex};
  return ConvertDTypeAndCreateRTP(S, data.data(), 2, dims, 0, isComplex ? 1 : 0, index, name, type, further, flag, 1,
                                  dialog);
}

void registerScaleValueFlags(TesStruct *S, int L) {
  std::vector<std::uint8_t> flags;
  if (!getScaleValueFlags(S, &flags)) return;
  const int dims[] = {L + 1, 1};
  const int dialog[] = {param::kScaleValues};
  TesRunTimeParamRecord record;
  record.name = "RTP_COEFF3_BOOL";
  record.numDims = 2;
  record.dims = dims;
  record.dataTypeId = kBooleanType;
  record.complexity = 0;
  record.data = flags.data();
  record.numDlgParamIndices = 1;
  record.dlgParamIndices = dialog;
  record.transformed = true;
  record.runTimeParamIndex = 4;
  record.sourceDataTypeId = kBooleanType;
  if (!tqRegisterRunTimeParam(S, &record) && !hasError(S)) raiseSharedError(S, "rtpAllocFailed");
}

// RTP3COEFF: L + 1 scale values in the scale-value type.
void registerScaleValues(TesStruct *S, int L, int type) {
  BaseMsgID name;
  dspParam scale(S, PRODUCT_PREFIX_DSP, param::kScaleValues, fragment(name, "mapBlkScaleValues"));
  if (hasError(S)) return;
  const int n = scale.getNumberOfElements();
  if (!hasScaleValues(S)) {
    // Never applied (the caches' gate is set and there are no flags); kept so that the
    // parameter indexes stay fixed.
    createRtp(S, std::vector<double>(L + 1, 1.0), L + 1, 1, false, 3, "RTP3COEFF", type, 0, false,
              param::kScaleValues);
    return;
  }
  // An empty parameter (accepted while editing) cannot reach the run time.
  if (n != 1 && n != L + 1) return raiseError(S, "scaleValNotScalarOrWrongLen");
  if (scaleValueFlagsRegistered(S) || n == 1) {
    std::vector<double> values;
    const bool ok = scaleValueFlagsRegistered(S) ? fillGatedScaleValues(S, &values)
                                                 : fillScaleValuesFirstThenOnes(S, &values, L + 1);
    if (!ok) return;
    createRtp(S, values, L + 1, 1, false, 3, "RTP3COEFF", type, 0, false, param::kScaleValues);
    return;
  }
  tqRegDlgParamAsRunTimeParam(S, param::kScaleValues, 3, "RTP3COEFF", type);
}

void createCoefficientRTPs(TesStruct *S) {
  CoefficientTypes types;
  if (!getCoefficientTypes(S, &types)) return;
  const int L = getNumSections(S);
  if (hasError(S)) return;
  if (coefficientSource(S) == 5) {
    // Both matrices take one complexity: the kernels read numerator and denominator alike.
    const int complexity = isSosMatrixComplex(S) ? 1 : 0;
    if (!tqRegDlgParamAsRunTimeParamFull(S, param::kSosMatrix, 1, "RTP1COEFF", types.numerator, complexity)) return;
    if (!tqRegDlgParamAsRunTimeParamFull(S, denominatorParamIndex(S), 2, "RTP2COEFF", types.denominator, complexity))
      return;
  } else {
    SosSplit split;
    if (!splitSections(S, &split)) return;
    if (!createRtp(S, SosSplit::hostLayout(split.numerator, split.isComplex), 3, L, split.isComplex, 1, "RTP1COEFF",
                   types.numerator, -1, false, param::kSosMatrix))
      return;
    if (!createRtp(S, SosSplit::hostLayout(split.denominator, split.isComplex), 2, L, split.isComplex, 2,
                   "RTP2COEFF", types.denominator, -1, false, param::kSosMatrix))
      return;
  }
  registerScaleValues(S, L, types.scaleValues);
  if (hasError(S)) return;
  if (scaleValueFlagsRegistered(S)) registerScaleValueFlags(S, L);
}

void registerInitialConditionRTPs(TesStruct *S) {
  const int complexity = areStatesComplex(S) ? 1 : 0;
  const int structure = structureCode(S);
  if (!isTwoSided(structure)) {
    const int type = getBiquadStateDataTypeId(S);
    if (hasError(S)) return;
    tqRegDlgParamAsRunTimeParamFull(S, param::kInitialConditions, 0, "ICRTP", type, complexity);
    return;
  }
  int numSide = tqGetInputPortDataType(S, 0), denSide = numSide;
  if (structure == 1) {
    getDF1TStateDataTypeIds(S, &numSide, &denSide);
  } else if (takesFixedPointTypes(S)) {
    numSide = sectionInputTypeId(S);
    if (!hasError(S)) denSide = sectionOutputTypeId(S);
  }
  if (hasError(S)) return;
  if (!tqRegDlgParamAsRunTimeParamFull(S, param::kNumInitialConditions, 0, "ICRTP", numSide, complexity)) return;
  tqRegDlgParamAsRunTimeParamFull(S, param::kDenInitialConditions, ic2RtpIndex(S), "IC2RTP", denSide, complexity);
}

void setupBiquadRunTimeParams(TesStruct *S) {
  if (!tqSetNumRunTimeParams(S, numRunTimeParams(S))) return raiseSharedError(S, "rtpAllocFailed");
  if (!coeffsFromPorts(S)) createCoefficientRTPs(S);
  registerInitialConditionRTPs(S);
}

struct WorkVector {
  const char *name;
  int width;
  int dataType;
  int complexity;
  bool isState;
};

std::vector<WorkVector> workVectors(TesStruct *S) {
  const int L = getNumSections(S), C = getNumChannels(S);
  const bool sampleBased = !isInputPortFrameBased(S, 0);
  const bool fixpt = takesFixedPointTypes(S);
  const int states = areStatesComplex(S) ? 1 : 0;
  const int output = tqGetOutputPortComplexSignal(S, 0) == 1 ? 1 : 0;
  const int inputType = tqGetInputPortDataType(S, 0);
  std::vector<WorkVector> v;
  switch (structureCode(S)) {
    case 0: {
      const int in = fixpt ? sectionInputTypeId(S) : inputType;
      const int out = fixpt ? sectionOutputTypeId(S) : inputType;
      v = {{"ZERO_STATES", 2 * L * C, in, output, true}, {"POLE_STATES", 2 * L * C, out, output, true}};
      if (sampleBased) {
        v.push_back({"TEMP_ZERO_STATES", L * C, in, output, false});
        v.push_back({"TEMP_POLE_STATES", L * C, out, output, false});
      }
      break;
    }
    case 1: {
      int num = 0, den = 0;
      getDF1TStateDataTypeIds(S, &num, &den);
      v = {{"ZERO_STATES", 2 * L * C, num, states, true}, {"POLE_STATES", 2 * L * C, den, states, true}};
      // The floating-point kernels keep the multiplicand in the output's type.
      const int multiplicand = fixpt ? getBiquadMultiplicandDataTypeId(S) : tqGetOutputPortDataType(S, 0);
      if (sampleBased) v.push_back({"TEMP_MULTIPLICAND", L * C, multiplicand, output, false});
      break;
    }
    case 2: {
      const int type = getBiquadStateDataTypeId(S);
      v = {{"FILT_STATES", 2 * L * C, type, states, true}};
      if (sampleBased) v.push_back({"TEMP_STATES", L * C, type, states, false});
      break;
    }
    case 3: {
      const int type = getBiquadStateDataTypeId(S);
      v = {{"FILT_STATES", 2 * L * C, type, states, true}};
      if (sampleBased) {
        v.push_back({"TEMP_STAGEIN_STATES", L * C, fixpt ? sectionInputTypeId(S) : type, output, false});
        v.push_back({"TEMP_STAGEOUT_STATES", L * C, fixpt ? sectionOutputTypeId(S) : type, output, false});
      }
      break;
    }
    default: break;
  }
  return v;
}

void setupBiquadDWorks(TesStruct *S) {
  const std::vector<WorkVector> v = workVectors(S);
  if (hasError(S)) return;
  if (!tqSetNumDWork(S, static_cast<int>(v.size()) + (kSystemObject ? 1 : 0))) return;
  for (size_t i = 0; i < v.size(); ++i) {
    const int index = static_cast<int>(i);
    tqSetDWorkName(S, index, v[i].name);
    tqSetDWorkWidth(S, index, v[i].width);
    tqSetDWorkDataType(S, index, v[i].dataType);
    tqSetDWorkComplexSignal(S, index, v[i].complexity);
    if (v[i].isState) tqSetDWorkUsedAsDState(S, index, v[i].dataType < 9);
  }
}

}  // namespace

int numBlockDWorks(TesStruct *S) {
  const bool sampleBased = !isInputPortFrameBased(S, 0);
  switch (structureCode(S)) {
    case 0: return sampleBased ? 4 : 2;
    case 1: return sampleBased ? 3 : 2;
    case 2: return sampleBased ? 2 : 1;
    case 3: return sampleBased ? 3 : 1;
    default: return 0;
  }
}

void mdlSetWorkWidths(TesStruct *S) {
  if (tqGetInputPortConnected(S, 0) && tqGetSampleTime(S, 0) == 0.0)
    return raiseSharedError(S, "sampleTimeNotDiscrete");
  if (paramInt(S, param::kInputProcessing) == 1 && !tqIsStandaloneRecord(S)) tqMdlUpdateIsEmpty(S, true);
  const int source = coefficientSource(S);
  const bool fixedObject = paramInt(S, param::kDfiltArithmetic) == 2;
  if (source == 3 && fixedObject && takesFixedPointTypes(S)) {
    const int wl = paramInt(S, param::kDfiltInputWordLength), fl = paramInt(S, param::kDfiltInputFracLength);
    if (dspGetInputPortWordLength(S, 0) != wl)
      return raiseErrorInts(S, "inFltWdLenMismatch", wl, fl, dspGetInputPortWordLength(S, 0));
    if (dspGetInputPortFracLength(S, 0) != fl)
      return raiseErrorInts(S, "inFltFraLenMismatch", wl, fl, dspGetInputPortFracLength(S, 0));
  }
  if (source == 3) {
    if (fixedObject && isInputFloat(S, 0)) return raiseError(S, "inFixptFltFlptMismatch");
    if (!fixedObject && !isInputFloat(S, 0)) return raiseError(S, "inFlptFltFixptMismatch");
  }
  if (isTwoSided(structureCode(S))) {
    if (!checkInitialConditions(S, param::kNumInitialConditions, "mapBlkNumeratorInitialConditions",
                                "incorrectFilterNumICDims") ||
        !checkInitialConditions(S, param::kDenInitialConditions, "mapBlkDenominatorInitialConditions",
                                "incorrectFilterDenICDims"))
      return;
  } else if (!checkInitialConditions(S, param::kInitialConditions, "mapBlkInitialConditions",
                                     "incorrectFilterICDims")) {
    return;
  }
  setupBiquadRunTimeParams(S);
  if (hasError(S)) return;
  setupBiquadDWorks(S);
  if (hasError(S)) return;
  if (!tqIsStandaloneRecord(S)) tqSupportsMultipleExecInstances(S, true);
  if (isInputVariableSized(S)) {
    tqSetSignalSizesComputeType(S, 0);
    tqSetInputPortDimsSameAsOutputPortDims(S, 0, 0);
  }
}

void refreshBiquadRunTimeParams(TesStruct *S) {
  const int L = getNumSections(S);
  if (hasError(S)) return;
  if (coefficientSource(S) == 5) {
    tqUpdateDlgParamAsRunTimeParam(S, 1);
    tqUpdateDlgParamAsRunTimeParam(S, 2);
  } else {
    SosSplit split;
    if (!splitSections(S, &split)) return;
    if (split.numSections != L) return;
    const std::vector<double> num = SosSplit::hostLayout(split.numerator, split.isComplex);
    const std::vector<double> den = SosSplit::hostLayout(split.denominator, split.isComplex);
    if (!ConvertDTypeAndUpdateRTP(S, 1, num.data(), 0, -1)) return;
    if (!ConvertDTypeAndUpdateRTP(S, 2, den.data(), 0, -1)) return;
  }
  if (!hasScaleValues(S)) return;
  BaseMsgID name;
  dspParam scale(S, PRODUCT_PREFIX_DSP, param::kScaleValues, fragment(name, "mapBlkScaleValues"));
  if (hasError(S)) return;
  const int n = scale.getNumberOfElements();
  if (n != 1 && n != L + 1) return raiseError(S, "scaleValNotScalarOrWrongLen");
  if (n == 1) {
    std::vector<double> values;
    if (!fillScaleValuesFirstThenOnes(S, &values, L + 1)) return;
    ConvertDTypeAndUpdateRTP(S, 3, values.data(), 0, 0);
  } else {
    tqUpdateDlgParamAsRunTimeParam(S, 3);
  }
}

}  // namespace biquad
