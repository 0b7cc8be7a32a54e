#include <DSPTesCommon.h>
#include <srccommon/source_messages.h>
#include <srccommon/source_params.h>

#include <qy.h>

#include <cmath>

namespace srccommon {

double paramDouble(const TesStruct *S, int index, double whenEmpty) {
  if (paramEmpty(S, index)) return whenEmpty;
  return qyGetScalar(tqGetYFcnParam(S, index));
}

double paramElement(const TesStruct *S, int index, int element) {
  const qyArray *a = tqGetYFcnParam(S, index);
  if (!a || element < 0 || static_cast<qySize>(element) >= qyGetNumberOfElements(a)) return 0.0;
  const double *data = qyGetPr(a);
  return data ? data[element] : (element == 0 ? qyGetScalar(a) : 0.0);
}

int paramInt(const TesStruct *S, int index, int whenEmpty) {
  if (paramEmpty(S, index)) return whenEmpty;
  const double v = paramDouble(S, index);
  if (!(v > -2147483649.0 && v < 2147483648.0)) return whenEmpty;
  return static_cast<int>(v);
}

int samplesPerFrame(TesStruct *S, int index) {
  DSPTesCommon::dspParam view(S, PRODUCT_PREFIX_DSP, index, fragment("mapBlkSamplesPerFrame"));
  if (hasError(S) || view.isEmpty()) return 1;
  const double n = view.getRealValueAsDouble(0);
  return n >= 1.0 && n < 2147483648.0 ? static_cast<int>(n) : 1;
}

}  // namespace srccommon
