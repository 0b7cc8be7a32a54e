#include <entry/dialog_params.h>

#include <climits>
#include <cmath>

namespace entry {

int getIntParam(const TesStruct *S, int index) {
  const qyArray *p = S ? tqGetYFcnParam(S, index) : nullptr;
  if (!p) return 0;
  const double v = qyGetScalar(p);
  if (std::isnan(v)) return 0;
  if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  return static_cast<int>(v);
}

}  // namespace entry
