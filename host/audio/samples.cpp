#include "samples.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tramaudio {

bool sampleTypeOfOutputId(int id, SampleType &type) {
  switch (id) {
    case 0: type = SampleType::Double; return true;
    case 1: type = SampleType::Single; return true;
    case 3: type = SampleType::UInt8; return true;
    case 4: type = SampleType::Int16; return true;
    case 6: type = SampleType::Int32; return true;
    default: return false;
  }
}

bool sampleTypeOfInputChoice(int choice, SampleType &type) {
  switch (choice) {
    case 1: type = SampleType::UInt8; return true;
    case 2: type = SampleType::Int16; return true;
    case 3: type = SampleType::Int32; return true;
    case 4: type = SampleType::Single; return true;
    case 5: type = SampleType::Double; return true;
    case 6: type = SampleType::Boolean; return true;
    default: return false;
  }
}

size_t sampleSize(SampleType type) {
  switch (type) {
    case SampleType::Double: return 8;
    case SampleType::Single: case SampleType::Int32: return 4;
    case SampleType::Int16: return 2;
    case SampleType::UInt8: case SampleType::Boolean: return 1;
  }
  return 1;
}

const char *sampleTypeName(SampleType type) {
  switch (type) {
    case SampleType::Double: return "double";
    case SampleType::Single: return "single";
    case SampleType::UInt8: return "uint8";
    case SampleType::Int16: return "int16";
    case SampleType::Int32: return "int32";
    case SampleType::Boolean: return "boolean";
  }
  return "?";
}

namespace {

template <class T>
T roundSaturate(double v, double lo, double hi) {
  if (std::isnan(v)) return T(0);
  v = std::nearbyint(v);
  return static_cast<T>(std::clamp(v, lo, hi));
}

}  // namespace

void toFloat(const void *src, SampleType type, size_t n, float *dst) {
  for (size_t i = 0; i < n; ++i) {
    switch (type) {
      case SampleType::Double: dst[i] = static_cast<float>(static_cast<const double *>(src)[i]); break;
      case SampleType::Single: dst[i] = static_cast<const float *>(src)[i]; break;
      case SampleType::UInt8:
        dst[i] = static_cast<float>((static_cast<const uint8_t *>(src)[i] - 128) / 128.0);
        break;
      case SampleType::Int16: dst[i] = static_cast<float>(static_cast<const int16_t *>(src)[i] / 32768.0); break;
      case SampleType::Int32: dst[i] = static_cast<float>(static_cast<const int32_t *>(src)[i] / 2147483648.0); break;
      case SampleType::Boolean: dst[i] = static_cast<const uint8_t *>(src)[i] ? 1.0f : 0.0f; break;
    }
  }
}

namespace {

template <class Source>
void fromFloating(const Source *src, size_t n, SampleType type, void *dst) {
  for (size_t i = 0; i < n; ++i) {
    const double v = src[i];
    switch (type) {
      case SampleType::Double: static_cast<double *>(dst)[i] = v; break;
      case SampleType::Single: static_cast<float *>(dst)[i] = static_cast<float>(src[i]); break;
      case SampleType::UInt8: static_cast<uint8_t *>(dst)[i] = roundSaturate<uint8_t>(v * 128.0 + 128.0, 0, 255); break;
      case SampleType::Int16: static_cast<int16_t *>(dst)[i] = roundSaturate<int16_t>(v * 32768.0, -32768, 32767); break;
      case SampleType::Int32:
        static_cast<int32_t *>(dst)[i] = roundSaturate<int32_t>(v * 2147483648.0, -2147483648.0, 2147483647.0);
        break;
      case SampleType::Boolean: static_cast<uint8_t *>(dst)[i] = v != 0.0; break;
    }
  }
}

}  // namespace

void fromFloat(const float *src, size_t n, SampleType type, void *dst) { fromFloating(src, n, type, dst); }
void fromDouble(const double *src, size_t n, SampleType type, void *dst) { fromFloating(src, n, type, dst); }

void fillSilence(void *dst, SampleType type, size_t n) {
  if (type == SampleType::UInt8)
    std::memset(dst, 128, n);
  else
    std::memset(dst, 0, n * sampleSize(type));
}

}  // namespace tramaudio
