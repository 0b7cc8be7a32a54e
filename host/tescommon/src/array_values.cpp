#include "array_values.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace DSPTesCommon::detail {
namespace {

template <class T>
double read(const void *data, qySize i) {
  T v;
  std::memcpy(&v, static_cast<const unsigned char *>(data) + static_cast<size_t>(i) * sizeof(T),
              sizeof v);
  return static_cast<double>(v);
}

}  // namespace

bool isNumericOrLogical(const qyArray *a) {
  return a && (qyIsPlainNumeric(a) || qyIsLogical(a)) && !qyIsSparse(a);
}

double valueAt(const qyArray *a, const void *data, qySize i) {
  if (!a || !data || i < 0 || i >= qyGetNumberOfElements(a)) return 0.0;
  switch (qyGetClassID(a)) {
    case qyDOUBLE_CLASS: return read<double>(data, i);
    case qySINGLE_CLASS: return read<float>(data, i);
    case qyLOGICAL_CLASS: return read<uint8_t>(data, i) != 0 ? 1.0 : 0.0;
    case qyINT8_CLASS: return read<int8_t>(data, i);
    case qyUINT8_CLASS: return read<uint8_t>(data, i);
    case qyINT16_CLASS: return read<int16_t>(data, i);
    case qyUINT16_CLASS: return read<uint16_t>(data, i);
    case qyINT32_CLASS: return read<int32_t>(data, i);
    case qyUINT32_CLASS: return read<uint32_t>(data, i);
    case qyINT64_CLASS: return read<int64_t>(data, i);
    case qyUINT64_CLASS: return read<uint64_t>(data, i);
    default: return 0.0;
  }
}

double valueWithMaxAbs(const qyArray *a) {
  if (!isNumericOrLogical(a)) return 0.0;
  qySize n = qyGetNumberOfElements(a);
  double best = 0.0;
  bool found = false;
  auto consider = [&](double v) {
    if (std::isnan(v)) return;  // NaN never wins
    if (!found || std::fabs(v) > std::fabs(best)) {
      best = v;
      found = true;
    }
  };
  bool complex = qyIsComplex(a);
  for (qySize i = 0; i < n; ++i) {
    consider(realAt(a, i));
    if (complex) consider(imagAt(a, i));
  }
  return best;
}

}  // namespace DSPTesCommon::detail
