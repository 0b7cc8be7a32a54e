// Operations on single elements of any data type: negation and widening real data to complex.
#include <tescommon/data_types.h>

#include <cstdint>
#include <cstring>
#include <limits>

namespace DSPTesCommon {
namespace {

template <class T>
void negateSaturating(void *element) {
  T v;
  std::memcpy(&v, element, sizeof v);
  v = v == std::numeric_limits<T>::min() ? std::numeric_limits<T>::max() : static_cast<T>(-v);
  std::memcpy(element, &v, sizeof v);
}

template <class T>
void negateFloat(void *element) {
  T v;
  std::memcpy(&v, element, sizeof v);
  v = -v;
  std::memcpy(element, &v, sizeof v);
}

using Uint128 = unsigned __int128;

// A fixed-point element: WL bits sign-extended in its container. Negation is exact, then
// saturates (the most negative value gives the largest). Unsigned types saturate to 0.
void negateFixpt(const tes::DataTypeInfo &t, void *element) {
  if (t.scaledDouble) {
    negateFloat<double>(element);
    return;
  }
  const int bits = t.wordLength;
  const size_t bytes = static_cast<size_t>(t.size);
  Uint128 raw = 0;
  std::memcpy(&raw, element, bytes);
  Uint128 mask = bits >= 128 ? ~Uint128{0} : (Uint128{1} << bits) - 1;
  raw &= mask;
  Uint128 result;
  if (!t.isSigned) {
    result = 0;  // -x < 0 for every non-zero x; 0 stays 0
  } else {
    Uint128 signBit = Uint128{1} << (bits - 1);
    if (raw == signBit) {
      result = signBit - 1;  // most negative -> largest
    } else {
      result = (~raw + 1) & mask;
    }
    if (result & signBit) result |= ~mask;  // sign-extend into the container
  }
  std::memcpy(element, &result, bytes);
}

}  // namespace

bool negate_any_data_type(TesStruct *S, int id, void *element) {
  if (!element) return false;
  switch (id) {
    case tes::kTypeDouble: negateFloat<double>(element); return true;
    case tes::kTypeSingle: negateFloat<float>(element); return true;
    case tes::kTypeInt8: negateSaturating<int8_t>(element); return true;
    case tes::kTypeInt16: negateSaturating<int16_t>(element); return true;
    case tes::kTypeInt32: negateSaturating<int32_t>(element); return true;
    case tes::kTypeUint8: std::memset(element, 0, 1); return true;
    case tes::kTypeUint16: std::memset(element, 0, 2); return true;
    case tes::kTypeUint32: std::memset(element, 0, 4); return true;
    case tes::kTypeBoolean: return true;  // no negative booleans: the value stays
    default: break;
  }
  const tes::DataTypeInfo *t = tqGetDataTypeInfo(S, id);
  if (!t || !t->isFixedPoint) return false;
  negateFixpt(*t, element);
  return true;
}

void interleaveRealDataWithImagElement(void *dst, const void *realSrc, int count, int elementSize,
                                       const void *zeroElement) {
  if (!dst || count <= 0 || elementSize <= 0) return;
  auto *out = static_cast<unsigned char *>(dst);
  auto *in = static_cast<const unsigned char *>(realSrc);
  const size_t size = static_cast<size_t>(elementSize);
  for (size_t i = 0; i < static_cast<size_t>(count); ++i) {
    if (in) std::memcpy(out + 2 * i * size, in + i * size, size);
    else std::memset(out + 2 * i * size, 0, size);
    if (zeroElement) std::memcpy(out + (2 * i + 1) * size, zeroElement, size);
    else std::memset(out + (2 * i + 1) * size, 0, size);
  }
}

}  // namespace DSPTesCommon
