#include "correlation_fft/twiddle_table.h"

#include <DSPTesCommon.h>

#include <cmath>

namespace correlation_fft {

std::vector<double> twiddleTableValues(bool isFixpt, bool fullTable, int n) {
  if (n <= 1) return {0.0};
  const int count = isFixpt ? n : (fullTable ? 3 * n / 4 : n / 4 + 1);
  std::vector<double> v(count);
  for (int i = 0; i < count; ++i) {
    const double angle = static_cast<double>(i) * 6.283185307179586 / static_cast<double>(n);
    v[i] = isFixpt ? std::sin(angle) : std::cos(angle);
  }
  return v;
}

void createTwiddleTableRTP(TesStruct *S, bool fullTable, int n, int rtpIndex, int dataTypeId, const char *name) {
  const std::vector<double> values = twiddleTableValues(DSPTesCommon::isDataTypeFixpt(S, dataTypeId), fullTable, n);
  // A failed allocation throws, and the entry layer reports it as the block's allocation error.
  const int dims[2] = {1, static_cast<int>(values.size())};
  DSPTesCommon::ConvertDTypeAndCreateRTP(S, values.data(), 2, dims, 0, 0, rtpIndex, name, dataTypeId, 0, false, 0,
                                         nullptr);
}

}  // namespace correlation_fft
