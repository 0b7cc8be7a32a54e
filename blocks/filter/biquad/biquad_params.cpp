#include "biquad_params.h"

#include <DSPTesCommon.h>
#include <qy.h>

#include "filter_shared.h"

namespace biquad {

using namespace DSPTesCommon;

bool hasScaleValues(const TesStruct *S) {
  const int source = coefficientSource(S);
  if (source == 2 || source == 5) return paramDouble(S, param::kScaleValuesPresent) != 2.0;
  return true;
}

bool unityScaleValueOptimisation(const TesStruct *S) {
  if constexpr (kSystemObject) return false;
  const int source = coefficientSource(S);
  return source != 2 && source != 5 && paramDouble(S, param::kUnityScaleValues) == 1.0;
}

bool scaleValueFlagsRegistered(const TesStruct *S) { return unityScaleValueOptimisation(S); }

bool isScaleValueGatingOn(const TesStruct *S) {
  const int source = coefficientSource(S);
  if (source == 2 || source == 5) return !hasScaleValues(S);
  return unityScaleValueOptimisation(S);
}

bool isInputPortFrameBased(TesStruct *S, int port) {
  const int mode = paramInt(S, param::kInputProcessing);
  if (mode == 3) return tqGetInputPortFrameData(S, port) == 1;
  return mode == 1;
}

int getNumChannels(TesStruct *S) { return digitalfilter::getNumChannels(S, isInputPortFrameBased); }
int getFrameLength(TesStruct *S) { return digitalfilter::getFrameLength(S, isInputPortFrameBased); }

int getNumSections(TesStruct *S) {
  if (coeffsFromPorts(S)) {
    // The system-object build: one row per section; the block build: one column per section.
    if (tqGetInputPortNumDimensions(S, 1) < 2) return 0;
    return tqGetInputPortDimensions(S, 1)[kSystemObject ? 0 : 1];
  }
  BaseMsgID name;
  dspParam sos(S, PRODUCT_PREFIX_DSP, param::kSosMatrix, fragment(name, sosMatrixFragmentKey(S)));
  if (hasError(S)) return 0;
  return sos.getNumberOfRows();
}

int denominatorParamIndex(const TesStruct *) {
  return kSystemObject ? param::kSystemDenominator : param::kSosMatrix;
}

const char *sosMatrixFragmentKey(const TesStruct *S) {
  return coefficientSource(S) == 5 ? "mapBlkNumeratorCoefficients" : "mapBlkSosMatrix";
}

bool isSosMatrixComplex(TesStruct *S) {
  BaseMsgID name;
  dspParam sos(S, PRODUCT_PREFIX_DSP, param::kSosMatrix, fragment(name, sosMatrixFragmentKey(S)));
  if (hasError(S)) return false;
  if (sos.isComplex()) return true;
  if (coefficientSource(S) != 5 || denominatorParamIndex(S) == param::kSosMatrix) return false;
  BaseMsgID denName;
  dspParam den(S, PRODUCT_PREFIX_DSP, denominatorParamIndex(S),
               fragment(denName, "mapBlkDenominatorCoefficients"));
  return !hasError(S) && den.isComplex();
}

bool areCoefficientsComplex(TesStruct *S) {
  if (coeffsFromPorts(S)) return tqGetInputPortComplexSignal(S, 1) == 1;
  if (tqGetNumRunTimeParams(S) > 1 && GetRTPNumElements(S, 1) > 0) return GetRTPIsComplex(S, 1);
  return isSosMatrixComplex(S);
}

bool areStatesComplex(TesStruct *S) {
  return tqGetInputPortComplexSignal(S, 0) == 1 || areCoefficientsComplex(S);
}

int ic2RtpIndex(TesStruct *S) { return numRunTimeParams(S) - 1; }

int numRunTimeParams(TesStruct *S) {
  const int twoSided = isTwoSided(structureCode(S)) ? 1 : 0;
  if (coeffsFromPorts(S)) return 1 + twoSided;
  return (scaleValueFlagsRegistered(S) ? 5 : 4) + twoSided;
}

bool isInputVariableSized(TesStruct *S) { return tqGetInputPortDimensionsMode(S, 0) == 1; }

}  // namespace biquad
