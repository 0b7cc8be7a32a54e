#include "correlation_services/dialog_params.h"

#include <qy.h>

#include <cmath>
#include <limits>

namespace correlation_services {

double paramDouble(const TesStruct *S, int index) {
  const qyArray *p = tqGetYFcnParam(S, index);
  if (!p || qyGetNumberOfElements(p) < 1 || !qyIsDouble(p)) return 0.0;
  return static_cast<const double *>(qyGetData(p))[0];
}

int paramInt(const TesStruct *S, int index) {
  const double v = paramDouble(S, index);
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (v <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

}  // namespace correlation_services
