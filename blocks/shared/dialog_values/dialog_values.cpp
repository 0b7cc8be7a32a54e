#include "dialog_values/dialog_values.h"

#include <qy.h>

#include <climits>
#include <cmath>

namespace dialog_values {

int saturatedInt(double v) {
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(v);
}

double paramDouble(const TesStruct *S, int index) {
  const qyArray *p = tqGetYFcnParam(S, index);
  if (!p || qyGetNumberOfElements(p) < 1) return 0.0;
  return qyGetScalar(p);
}

int paramInt(const TesStruct *S, int index) { return saturatedInt(paramDouble(S, index)); }

double paramDoubleIfDouble(const TesStruct *S, int index) {
  const qyArray *p = tqGetYFcnParam(S, index);
  if (!p || qyGetNumberOfElements(p) < 1 || !qyIsDouble(p)) return 0.0;
  return static_cast<const double *>(qyGetData(p))[0];
}

int paramIntIfDouble(const TesStruct *S, int index) { return saturatedInt(paramDoubleIfDouble(S, index)); }

double paramDoubleIfNumeric(const TesStruct *S, int index) {
  const qyArray *p = tqGetYFcnParam(S, index);
  if (!p || qyGetNumberOfElements(p) < 1 || !qyIsNumeric(p)) return 0.0;
  return qyGetScalar(p);
}

int paramIntIfNumeric(const TesStruct *S, int index) { return saturatedInt(paramDoubleIfNumeric(S, index)); }

bool paramOn(const TesStruct *S, int index) {
  const qyArray *p = tqGetYFcnParam(S, index);
  return p && qyGetNumberOfElements(p) > 0 && qyGetScalar(p) != 0.0;
}

bool paramEmpty(const TesStruct *S, int index) {
  const qyArray *p = tqGetYFcnParam(S, index);
  return !p || qyGetNumberOfElements(p) < 1;
}

int paramElementCount(const TesStruct *S, int index) {
  const qyArray *p = tqGetYFcnParam(S, index);
  if (!p) return 0;
  const qySize n = qyGetNumberOfElements(p);
  return n > static_cast<qySize>(INT_MAX) ? INT_MAX : static_cast<int>(n);
}

}  // namespace dialog_values
