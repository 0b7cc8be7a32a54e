#include "scale_values.h"

#include <DSPTesCommon.h>

#include <cmath>

#include "biquad_params.h"
#include "type_rules.h"

namespace biquad {

using namespace DSPTesCommon;

bool isQuantizedOne(double x, int wordLength) {
  const int f = dspComputeBestPrecFracLength(x, wordLength, 1);
  return x > 0.0 && wordLength == f + 2 && std::fabs(x - 1.0) < std::ldexp(1.0, -(f + 1));
}

bool getScaleValueFlags(TesStruct *S, std::vector<std::uint8_t> *flags) {
  const int L = getNumSections(S);
  if (hasError(S)) return false;
  BaseMsgID name;
  dspParam scale(S, PRODUCT_PREFIX_DSP, param::kScaleValues, fragment(name, "mapBlkScaleValues"));
  if (hasError(S)) return false;
  const int n = scale.getNumberOfElements();
  if (n != 1 && n != L + 1) {
    raiseError(S, "scaleValNotScalarOrWrongLen");
    return false;
  }
  const bool fixpt = takesFixedPointTypes(S);
  int w = 0;
  if (fixpt) {
    switch (paramInt(S, param::kCoefficientMode)) {
      case 0:
      case 1: w = paramInt(S, 28); break;
      case 2: w = dspGetInputPortWordLength(S, 0); break;
      default: raiseError(S, "invalidModeSpecCoefFixpt"); return false;
    }
  }
  auto countsAsOne = [&](double v) { return fixpt ? isQuantizedOne(v, w) : v == 1.0; };
  flags->assign(L + 1, 0);
  if (n == 1) {
    (*flags)[0] = countsAsOne(scale.getRealValueAsDouble(0)) ? 0 : 1;
    return true;
  }
  for (int j = 0; j <= L; ++j) (*flags)[j] = countsAsOne(scale.getRealValueAsDouble(j)) ? 0 : 1;
  return true;
}

bool fillGatedScaleValues(TesStruct *S, std::vector<double> *out) {
  std::vector<std::uint8_t> flags;
  if (!getScaleValueFlags(S, &flags)) return false;
  BaseMsgID name;
  dspParam scale(S, PRODUCT_PREFIX_DSP, param::kScaleValues, fragment(name, "mapBlkScaleValues"));
  if (hasError(S)) return false;
  out->assign(flags.size(), 0.0);
  if (scale.getNumberOfElements() == 1) {
    (*out)[0] = scale.getRealValueAsDouble(0);
    return true;
  }
  for (size_t j = 0; j < flags.size(); ++j)
    if (flags[j]) (*out)[j] = scale.getRealValueAsDouble(static_cast<int>(j));
  return true;
}

bool fillScaleValuesFirstThenOnes(TesStruct *S, std::vector<double> *out, int count) {
  BaseMsgID name;
  dspParam scale(S, PRODUCT_PREFIX_DSP, param::kScaleValues, fragment(name, "mapBlkScaleValues"));
  if (hasError(S)) return false;
  if (scale.getNumberOfElements() < 1) {
    raiseError(S, "scaleValNotScalarOrWrongLen");
    return false;
  }
  out->assign(count, 1.0);
  if (count > 0) (*out)[0] = scale.getRealValueAsDouble(0);
  return true;
}

}  // namespace biquad
