#include <qy.h>
#include <signalmgmt/params.h>

#include <cmath>
#include <limits>

namespace signalmgmt {

double paramValue(const TesStruct *S, int index) {
  const qyArray *a = tqGetYFcnParam(S, index);
  if (!a || qyIsEmpty(a) || !qyIsNumeric(a)) return 0.0;
  return qyGetScalar(a);
}

int paramInt(const TesStruct *S, int index) {
  const double v = paramValue(S, index);
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (v <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

bool paramIsEmpty(const TesStruct *S, int index) {
  const qyArray *a = tqGetYFcnParam(S, index);
  return !a || qyIsEmpty(a);
}

int paramNumElements(const TesStruct *S, int index) {
  const qyArray *a = tqGetYFcnParam(S, index);
  if (!a) return 0;
  const auto n = qyGetNumberOfElements(a);
  return n > static_cast<qySize>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                   : static_cast<int>(n);
}

bool isWholeScalarInRange(const TesStruct *S, int index, double lo, double hi) {
  const qyArray *a = tqGetYFcnParam(S, index);
  if (!a || qyGetNumberOfElements(a) != 1 || !qyIsDouble(a) || qyIsComplex(a)) return false;
  const double v = qyGetScalar(a);
  return std::isfinite(v) && v == std::floor(v) && v >= lo && v <= hi;
}

}  // namespace signalmgmt
