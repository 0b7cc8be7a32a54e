// Dialog-parameter readers of the linear prediction blocks, the same in the block and the
// system-object builds: the first element as a double, truncated to int where an integer is
// meant (NaN and a missing parameter read as 0, values beyond int saturate).
#pragma once

#include <qy.h>
#include <tes.h>

#include <climits>
#include <cmath>

namespace lpc {

inline double paramDouble(const TesStruct *S, int index) {
  const qyArray *p = tqGetYFcnParam(S, index);
  if (!p || qyGetNumberOfElements(p) < 1) return 0.0;
  return qyGetScalar(p);
}

inline int paramInt(const TesStruct *S, int index) {
  const double v = paramDouble(S, index);
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(v);
}

}  // namespace lpc
