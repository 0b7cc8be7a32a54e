#include "cic_params.h"

#include <DSPTesCommon.h>
#include <qy.h>

#include <climits>
#include <cmath>

namespace cicblock {

int paramCount(const TesStruct *S, int index) {
  const qyArray *p = tqGetYFcnParam(S, index);
  return p ? static_cast<int>(qyGetNumberOfElements(p)) : 0;
}

int rateOption(const TesStruct *S) {
  return paramInt(S, isCICDecimator(S) ? param::kDecimInputProcessing : param::kInterpRateOption);
}

namespace {

std::vector<int> intValues(const TesStruct *S, int index) {
  std::vector<int> v;
  const qyArray *p = tqGetYFcnParam(S, index);
  const double *d = p ? qyGetPr(p) : nullptr;
  if (!d) return v;
  for (int i = 0, n = static_cast<int>(qyGetNumberOfElements(p)); i < n; ++i) {
    const double x = d[i];
    v.push_back(std::isnan(x) ? 0 : x >= INT_MAX ? INT_MAX : x <= INT_MIN ? INT_MIN : static_cast<int>(x));
  }
  return v;
}

}  // namespace

cic::CicSettings lengthSettings(const TesStruct *S) {
  cic::CicSettings s;
  s.filterType = filterType(S);
  s.R = resampleFactor(S);
  s.M = paramInt(S, param::kDifferentialDelay);
  s.N = paramInt(S, param::kNumSections);
  s.mode = paramInt(S, param::kLengthMode);
  s.fromFilterObject = paramInt(S, param::kFilterSource) == 2;
  s.sectionWordLengths = intValues(S, param::kSectionWordLengths);
  s.sectionFractionLengths = intValues(S, param::kSectionFractionLengths);
  s.outputWordLength = paramInt(S, param::kOutputWordLength);
  s.outputFractionLength = paramInt(S, param::kOutputFractionLength);
  return s;
}

int getCICFrameAndChannels(TesStruct *S, int *K, int *C) {
  const int rows = tqGetInputPortDimensions(S, 0)[0];
  const int width = tqGetInputPortWidth(S, 0);
  int k = 1;
  if (isCICDecimator(S)) {
    const int p = paramInt(S, param::kDecimInputProcessing);
    if (p == 1 || (p != 2 && tqGetInputPortFrameData(S, 0) == 1)) k = rows;
  } else if (paramInt(S, param::kInterpInputProcessing) == 1 && isCICSingleRate(S)) {
    // A multirate interpolator filters one sample of every element per step.
    k = rows;
  }
  *K = k;
  *C = k > 0 ? width / k : 0;
  return *C;
}

}  // namespace cicblock
