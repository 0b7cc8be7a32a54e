#include <qy.h>
#include <signalmgmt/params.h>

#include <cmath>

namespace signalmgmt {

bool isWholeScalarInRange(const TesStruct *S, int index, double lo, double hi) {
  const qyArray *a = tqGetYFcnParam(S, index);
  if (!a || qyGetNumberOfElements(a) != 1 || !qyIsDouble(a) || qyIsComplex(a)) return false;
  const double v = qyGetScalar(a);
  return std::isfinite(v) && v == std::floor(v) && v >= lo && v <= hi;
}

}  // namespace signalmgmt
