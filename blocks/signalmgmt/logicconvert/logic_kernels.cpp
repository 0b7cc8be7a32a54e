#include "logic_kernels.h"

#include <cmath>

namespace logicconvert {

uint8_t toLogicByte(double v) {
  if (!std::isfinite(v)) return 0;
  double m = std::fmod(std::trunc(v), 256.0);
  if (m < 0) m += 256.0;
  return static_cast<uint8_t>(m);
}

void boolToDouble(const uint8_t *u, double *y, long long n) {
  for (long long i = 0; i < n; ++i) y[i] = static_cast<double>(u[i]);
}

void doubleToBool(const double *u, uint8_t *y, long long n) {
  for (long long i = 0; i < n; ++i) y[i] = toLogicByte(u[i]);
}

void singleToBool(const float *u, uint8_t *y, long long n) {
  for (long long i = 0; i < n; ++i) y[i] = toLogicByte(u[i]);
}

void singleToDouble(const float *u, double *y, long long n) {
  for (long long i = 0; i < n; ++i) y[i] = static_cast<double>(u[i]);
}

}  // namespace logicconvert
