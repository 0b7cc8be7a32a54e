#include "type_rules.h"

#include <DSPTesCommon.h>
#include <entry/integer_as_fixpt.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "biquad_params.h"
#include "scale_values.h"
#include "sos_split.h"

namespace biquad {

using namespace DSPTesCommon;

namespace {

constexpr int kSigned = 1;

WordFrac inputWordFrac(TesStruct *S) {
  return {dspGetInputPortWordLength(S, 0), dspGetInputPortFracLength(S, 0)};
}

// Word and fraction length of the coefficient type on one side (run-time parameter or port).
WordFrac coefficientWordFrac(TesStruct *S, int side) {
  const int id = coeffsFromPorts(S) ? tqGetInputPortDataType(S, 1 + side) : GetRTPDTypeId(S, 1 + side);
  return {dspGetDataTypeFxpWordLength(S, id), dspGetDataTypeFxpFracLength(S, id)};
}

Triple fullPrecisionProduct(TesStruct *S) {
  Triple t;
  checkFullPrecisionProductAmbiguity(S);
  if (hasError(S)) return t;
  const WordFrac num = coefficientWordFrac(S, 0);
  const WordFrac den = coefficientWordFrac(S, 1);
  WordFrac numOperand, denOperand;
  switch (structureCode(S)) {
    case 1: {
      const int id = getBiquadMultiplicandDataTypeId(S);
      numOperand = denOperand = {dspGetDataTypeFxpWordLength(S, id), dspGetDataTypeFxpFracLength(S, id)};
      break;
    }
    case 2: {
      const int id = getBiquadStateDataTypeId(S);
      numOperand = denOperand = {dspGetDataTypeFxpWordLength(S, id), dspGetDataTypeFxpFracLength(S, id)};
      break;
    }
    default:
      getSectionInOutWordFracLength(S, &numOperand, &denOperand);
  }
  if (hasError(S)) return t;
  int numWl = 0, numFl = 0, denWl = 0, denFl = 0;
  dspComputeProdOutWordAndFracLength(S, num.wordLength, num.fracLength, numOperand.wordLength,
                                     numOperand.fracLength, &numWl, &numFl, true, true);
  if (hasError(S)) {
    dspSetProdOutInternalRuleErr(S, PRODUCT_PREFIX_DSP, numWl);
    return t;
  }
  dspComputeProdOutWordAndFracLength(S, den.wordLength, den.fracLength, denOperand.wordLength,
                                     denOperand.fracLength, &denWl, &denFl, true, true);
  if (hasError(S)) {
    dspSetProdOutInternalRuleErr(S, PRODUCT_PREFIX_DSP, denWl);
    return t;
  }
  return {static_cast<int>(std::max(static_cast<unsigned>(numWl), static_cast<unsigned>(denWl))), numFl, denFl};
}

}  // namespace

bool isBinaryPointType(TesStruct *S, int id) { return isDataTypeFixpt(S, id) || isDataTypeScaledDouble(S, id); }

bool isSignedFixptOrInteger(TesStruct *S, int id) {
  return entry::isBuiltinSignedIntegerType(id) || (isBinaryPointType(S, id) && dspGetDataTypeSignedStatus(S, id) == 1);
}

bool takesFixedPointTypes(TesStruct *S) {
  const int id = tqGetInputPortDataType(S, 0);
  return isBinaryPointType(S, id) || entry::isBuiltinSignedIntegerType(id);
}

int signedTypeId(TesStruct *S, int wordLength, int fracLength) {
  return dspGetFixPtDataTypeIDFromAttribs(S, kSigned, wordLength, fracLength, OVERRIDE_DTYPE_INTERNAL);
}

Triple getBiquadProductOutputWordFracLength(TesStruct *S) {
  switch (paramInt(S, param::kProductMode)) {
    case 0:
      return {paramInt(S, 31), paramInt(S, 32), paramInt(S, param::kDenProductFracLength)};
    case 2: {
      const WordFrac in = inputWordFrac(S);
      return {in.wordLength, in.fracLength, in.fracLength};
    }
    case 5:
      if (takesFixedPointTypes(S)) return fullPrecisionProduct(S);
      return {32, 15, 15};
    default:
      raiseError(S, "invalidModeMemFixpt");
      return {};
  }
}

Triple getBiquadAccumulatorWordFracLength(TesStruct *S) {
  switch (paramInt(S, param::kAccumulatorMode)) {
    case 0:
      return {paramInt(S, 34), paramInt(S, 35), paramInt(S, param::kDenAccumulatorFracLength)};
    case 2: {
      const WordFrac in = inputWordFrac(S);
      return {in.wordLength, in.fracLength, in.fracLength};
    }
    case 3:
      return getBiquadProductOutputWordFracLength(S);
    default:
      raiseError(S, "invalidModeMemFixpt");
      return {};
  }
}

WordFrac getBiquadAccumulatorNumWordFracLength(TesStruct *S) {
  switch (paramInt(S, param::kAccumulatorMode)) {
    case 0: return {paramInt(S, 34), paramInt(S, 35)};
    case 2: return inputWordFrac(S);
    case 3:
      switch (paramInt(S, param::kProductMode)) {
        case 0: return {paramInt(S, 31), paramInt(S, 32)};
        case 2: return inputWordFrac(S);
        default: return {};
      }
    default: return {};
  }
}

void getSectionInOutWordFracLength(TesStruct *S, WordFrac *in, WordFrac *out) {
  *in = {};
  *out = {};
  switch (paramInt(S, param::kSectionInputMode)) {
    case 1: *in = inputWordFrac(S); break;
    case 2:
    case 3: *in = {paramInt(S, param::kSectionInputWordLength), paramInt(S, param::kSectionInputFracLength)}; break;
    default: break;
  }
  switch (paramInt(S, param::kSectionOutputMode)) {
    case 1: *out = *in; break;
    case 2:
    case 3: *out = {paramInt(S, param::kSectionOutputWordLength), paramInt(S, param::kSectionOutputFracLength)}; break;
    default: break;
  }
}

bool getBiquadOutputWordFracLength(TesStruct *S, int *wordLength, int *fracLength) {
  *wordLength = 0;
  *fracLength = -999;
  switch (paramInt(S, param::kOutputMode)) {
    case 0:
      *wordLength = paramInt(S, 40);
      *fracLength = paramInt(S, 41);
      return true;
    case 2:
      if (isInputDynamicallyTyped(S, 0)) return false;
      *wordLength = dspGetInputPortWordLength(S, 0);
      *fracLength = dspGetInputPortFracLength(S, 0);
      return true;
    case 4:
      if (structureCode(S) == 0) {
        *wordLength = paramInt(S, 34);
        *fracLength = paramInt(S, param::kDenAccumulatorFracLength);
      } else {
        const WordFrac acc = getBiquadAccumulatorNumWordFracLength(S);
        *wordLength = acc.wordLength;
        *fracLength = acc.fracLength;
      }
      return true;
    default:
      return false;
  }
}

void checkFullPrecisionProductAmbiguity(TesStruct *S) {
  if (paramInt(S, param::kProductMode) != 5) return;
  const int accMode = paramInt(S, param::kAccumulatorMode);
  if (accMode != 3 && accMode != 5) return;
  const int structure = structureCode(S);
  auto isOwnOrSame = [&](int index) {
    const int m = paramInt(S, index);
    return m == 1 || m == 2 || m == 3;
  };
  const bool ambiguous = paramInt(S, param::kOutputMode) == 4 ||
                         (structure != 0 && paramInt(S, param::kStateMode) == 4) ||
                         ((structure == 0 || structure == 3) && !isOwnOrSame(param::kSectionOutputMode)) ||
                         (structure == 1 && !isOwnOrSame(param::kMultiplicandMode));
  if (ambiguous) raiseError(S, "IIRDF1DF2TFullPrecPrdTypAmb");
}

int getBiquadStateDataTypeId(TesStruct *S) {
  const int inputType = tqGetInputPortDataType(S, 0);
  if (structureCode(S) == 0 || !takesFixedPointTypes(S)) return inputType;
  switch (paramInt(S, param::kStateMode)) {
    case 0: return signedTypeId(S, paramInt(S, 37), paramInt(S, 38));
    case 2: return inputType;
    case 4: {
      const WordFrac acc = getBiquadAccumulatorNumWordFracLength(S);
      return signedTypeId(S, acc.wordLength, acc.fracLength);
    }
    default:
      raiseError(S, "invalidModeMemFixpt");
      return inputType;
  }
}

void getDF1TStateDataTypeIds(TesStruct *S, int *numeratorSide, int *denominatorSide) {
  *numeratorSide = *denominatorSide = tqGetInputPortDataType(S, 0);
  if (!takesFixedPointTypes(S)) return;
  Triple t;
  switch (paramInt(S, param::kStateMode)) {
    case 0: t = {paramInt(S, 37), paramInt(S, 38), paramInt(S, param::kDenStateFracLength)}; break;
    case 2: return;
    case 4:
      t = getBiquadAccumulatorWordFracLength(S);
      if (hasError(S)) return;
      break;
    default:
      raiseError(S, "invalidModeMemFixpt");
      return;
  }
  *numeratorSide = signedTypeId(S, t.wordLength, t.numFracLength);
  *denominatorSide = signedTypeId(S, t.wordLength, t.denFracLength);
}

int getBiquadMultiplicandDataTypeId(TesStruct *S) {
  switch (paramInt(S, param::kMultiplicandMode)) {
    case 1: return tqGetOutputPortDataType(S, 0);
    case 2:
    case 3: return signedTypeId(S, paramInt(S, param::kMultiplicandWordLength), paramInt(S, param::kMultiplicandFracLength));
    default:
      raiseError(S, "invalidModeMultcanFixpt");
      return 0;
  }
}

int sectionInputTypeId(TesStruct *S) {
  WordFrac in, out;
  getSectionInOutWordFracLength(S, &in, &out);
  return signedTypeId(S, in.wordLength, in.fracLength);
}

int sectionOutputTypeId(TesStruct *S) {
  WordFrac in, out;
  getSectionInOutWordFracLength(S, &in, &out);
  return signedTypeId(S, out.wordLength, out.fracLength);
}

bool getCoefficientTypes(TesStruct *S, CoefficientTypes *types) {
  const int inputType = tqGetInputPortDataType(S, 0);
  *types = {inputType, inputType, inputType};
  if (!takesFixedPointTypes(S)) return true;
  const int mode = paramInt(S, param::kCoefficientMode);
  int wordLength = 0;
  switch (mode) {
    case 0:
    case 1: wordLength = paramInt(S, 28); break;
    case 2: wordLength = dspGetInputPortWordLength(S, 0); break;
    default: raiseError(S, "invalidModeSpecCoefFixpt"); return false;
  }
  int numFrac = 0, denFrac = 0, scaleFrac = 0;
  if (mode == 0) {
    numFrac = paramInt(S, 29);
    denFrac = paramInt(S, param::kDenCoeffFracLength);
    scaleFrac = paramInt(S, param::kScaleValueFracLength);
  } else {
    SosSplit split;
    if (!splitSections(S, &split)) return false;
    numFrac = dspComputeBestPrecFracLength(
        dspGetDoubleValueWithMaxAbsVal(split.numerator.data(), 3 * split.numSections, split.isComplex),
        wordLength, kSigned);
    denFrac = dspComputeBestPrecFracLength(
        dspGetDoubleValueWithMaxAbsVal(split.denominator.data(), 2 * split.numSections, split.isComplex),
        wordLength, kSigned);
    BaseMsgID name;
    DSPTesCommon::dspParam scale(S, PRODUCT_PREFIX_DSP, param::kScaleValues, fragment(name, "mapBlkScaleValues"));
    if (hasError(S)) return false;
    const int n = scale.getNumberOfElements();
    if (scaleValueFlagsRegistered(S) && n > 1) {
      std::vector<double> gated;
      if (!fillGatedScaleValues(S, &gated)) return false;
      scaleFrac = dspComputeBestPrecFracLength(
          dspGetDoubleValueWithMaxAbsVal(gated.data(), static_cast<int>(gated.size()), false), wordLength, kSigned);
    } else {
      scaleFrac = scale.getBestPrecisionFracLength(wordLength, true);
      if (!scaleValueFlagsRegistered(S) && n == 1) scaleFrac = std::min(scaleFrac, wordLength - 2);
    }
  }
  types->numerator = signedTypeId(S, wordLength, numFrac);
  types->denominator = signedTypeId(S, wordLength, denFrac);
  types->scaleValues = signedTypeId(S, wordLength, scaleFrac);
  return !hasError(S);
}

}  // namespace biquad
