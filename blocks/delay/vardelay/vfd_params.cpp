#include "vfd_params.h"

#include <DSPTesCommon.h>
#include <qy.h>

#include "vfd_messages.h"

namespace vardelay {

bool usesModeOption2(const TesStruct *S) {
  const int mode = interpolationMode(S);
  return (mode == kFir && paramInt(S, param::kFirSmallDelayAction) == 2) ||
         (mode == kFarrow && paramInt(S, param::kFarrowSmallDelayAction) == 2);
}

int getMaxDelay(TesStruct *S) {
  BaseMsgID name;
  DSPTesCommon::dspParam p(S, PRODUCT_PREFIX_DSP, param::kMaximumDelay,
                           fragment(name, "mapBlkMaximumDelay"));
  if (!p.isValid() || p.isEmpty()) return 0;
  const double v = p.getRealValueAsDouble(0);
  if (!(v >= 0.0)) return 0;
  return v > 65535.0 ? 65535 : static_cast<int>(v);
}

int filterRows(const TesStruct *S) {
  const qyArray *p = tqGetYFcnParam(S, param::kInterpolationFilter);
  if (!p || qyGetNumberOfElements(p) < 1) return 0;
  return static_cast<int>(qyGetM(p));
}

int filterColumns(const TesStruct *S) {
  const qyArray *p = tqGetYFcnParam(S, param::kInterpolationFilter);
  if (!p || qyGetNumberOfElements(p) < 1) return 0;
  return static_cast<int>(qyGetN(p));
}

int filterElements(const TesStruct *S) {
  return dialog_values::paramElementCount(S, param::kInterpolationFilter);
}

}  // namespace vardelay
