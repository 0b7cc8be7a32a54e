// Data-type ids of a model: the built-in types, registered fixed-point types, their sizes and
// zeros, and the conversion of double values into any of them.
#include <tes.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace tes {
namespace {

using Int128 = __int128;
using Uint128 = unsigned __int128;

const DataTypeInfo kBuiltins[] = {
    {0, "double", 8, true, false, true, 0, 0, false},
    {1, "single", 4, true, false, true, 0, 0, false},
    {2, "int8", 1, false, false, true, 8, 0, false},
    {3, "uint8", 1, false, false, false, 8, 0, false},
    {4, "int16", 2, false, false, true, 16, 0, false},
    {5, "uint16", 2, false, false, false, 16, 0, false},
    {6, "int32", 4, false, false, true, 32, 0, false},
    {7, "uint32", 4, false, false, false, 32, 0, false},
    {8, "boolean", 1, false, false, false, 8, 0, false},
};
const DataTypeInfo kPointerType = {kTypePointer, "pointer", 8, false, false, false, 0, 0, false};

// Twice the largest element (complex 16-byte containers).
alignas(16) const unsigned char kZeros[32] = {};

std::atomic<FixedPointConverter> fixedPointConverter{nullptr};

int containerBytes(int wordLength) {
  if (wordLength <= 8) return 1;
  if (wordLength <= 16) return 2;
  if (wordLength <= 32) return 4;
  if (wordLength <= 64) return 8;
  return 16;
}

std::string fixedPointName(bool isSigned, int wl, int fl, bool scaledDouble) {
  std::string name = scaledDouble ? (isSigned ? "flts" : "fltu") : (isSigned ? "sfix" : "ufix");
  name += std::to_string(wl);
  if (fl > 0) name += "_En" + std::to_string(fl);
  if (fl < 0) name += "_E" + std::to_string(-static_cast<long long>(fl));  // INT_MIN too
  return name;
}

// Round to nearest, ties away from zero, then saturate to the integer range [lo, hi] given as
// doubles that are exact powers of two (or zero) apart from the -1 of the upper bound.
template <class T>
T roundSaturate(double x) {
  if (std::isnan(x)) return 0;
  double r = std::round(x);
  if (r <= static_cast<double>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
  if (r >= static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
  return static_cast<T>(r);
}

template <class T>
void storeAs(double x, void *dst) {
  T v = roundSaturate<T>(x);
  std::memcpy(dst, &v, sizeof v);
}

// Stored integer of a fixed-point type for the real-world value x.
Int128 quantise(const DataTypeInfo &t, double x, bool *isUnsignedMax) {
  *isUnsignedMax = false;
  if (std::isnan(x)) return 0;
  double scaled = std::round(std::ldexp(x, t.fractionLength));
  if (t.isSigned) {
    double bound = std::ldexp(1.0, t.wordLength - 1);
    Int128 largest = static_cast<Int128>((static_cast<Uint128>(1) << (t.wordLength - 1)) - 1);
    if (scaled >= bound) return largest;
    if (scaled <= -bound) return -largest - 1;
    return static_cast<Int128>(scaled);
  }
  double bound = std::ldexp(1.0, t.wordLength);
  if (scaled <= 0.0) return 0;
  if (scaled >= bound) {
    *isUnsignedMax = true;
    return 0;
  }
  return static_cast<Int128>(static_cast<Uint128>(scaled));
}

void storeFixedPoint(const DataTypeInfo &t, double x, void *dst) {
  bool unsignedMax = false;
  Int128 q = quantise(t, x, &unsignedMax);
  Uint128 bits;
  if (unsignedMax) {
    bits = t.wordLength >= 128 ? ~static_cast<Uint128>(0)
                               : (static_cast<Uint128>(1) << t.wordLength) - 1;
  } else {
    bits = static_cast<Uint128>(q);
  }
  if (t.scaledDouble) {
    double v = unsignedMax ? std::ldexp(static_cast<double>(bits), -t.fractionLength)
               : t.isSigned ? std::ldexp(static_cast<double>(q), -t.fractionLength)
                            : std::ldexp(static_cast<double>(bits), -t.fractionLength);
    std::memcpy(dst, &v, sizeof v);
    return;
  }
  // Little-endian: the low bytes of the sign- or zero-extended value fill the container.
  std::memcpy(dst, &bits, static_cast<size_t>(t.size));
}

double readFixedPoint(const DataTypeInfo &t, const void *src) {
  if (t.scaledDouble) {
    double v;
    std::memcpy(&v, src, sizeof v);
    return v;
  }
  Uint128 bits = 0;
  std::memcpy(&bits, src, static_cast<size_t>(t.size));
  int containerBits = 8 * t.size;
  if (t.isSigned && containerBits < 128 && (bits >> (containerBits - 1)) & 1)
    bits |= ~static_cast<Uint128>(0) << containerBits;
  double v = t.isSigned ? static_cast<double>(static_cast<Int128>(bits)) : static_cast<double>(bits);
  return std::ldexp(v, -t.fractionLength);
}

bool readAsDouble(const TesModel &model, int id, const void *src, double *out) {
  switch (id) {
#define READ(ID, T)                    \
  case ID: {                           \
    T v;                               \
    std::memcpy(&v, src, sizeof v);    \
    *out = static_cast<double>(v);     \
    return true;                       \
  }
    READ(0, double)
    READ(1, float)
    READ(2, int8_t)
    READ(3, uint8_t)
    READ(4, int16_t)
    READ(5, uint16_t)
    READ(6, int32_t)
    READ(7, uint32_t)
    READ(8, uint8_t)
#undef READ
    default:
      break;
  }
  const DataTypeInfo *t = dataTypeInfo(model, id);
  if (!t || !t->isFixedPoint) return false;
  *out = readFixedPoint(*t, src);
  return true;
}

}  // namespace

const DataTypeInfo *dataTypeInfo(const TesModel &model, int id) {
  if (id >= 0 && id <= kTypeBoolean) return &kBuiltins[id];
  if (id == kTypePointer) return &kPointerType;
  int index = id - kFirstRegisteredType;
  if (index >= 0 && index < static_cast<int>(model.registeredTypes.size()))
    return &model.registeredTypes[static_cast<size_t>(index)];
  return nullptr;
}

int registerFixedPointType(TesModel &model, bool isSigned, int wordLength, int fractionLength,
                           bool scaledDouble) {
  if (wordLength < 1 || wordLength > 128) return -1;
  for (const DataTypeInfo &t : model.registeredTypes)
    if (t.isSigned == isSigned && t.wordLength == wordLength &&
        t.fractionLength == fractionLength && t.scaledDouble == scaledDouble)
      return t.id;
  DataTypeInfo t;
  t.id = kFirstRegisteredType + static_cast<int>(model.registeredTypes.size());
  t.name = fixedPointName(isSigned, wordLength, fractionLength, scaledDouble);
  t.size = scaledDouble ? 8 : containerBytes(wordLength);
  t.isFixedPoint = true;
  t.isSigned = isSigned;
  t.wordLength = wordLength;
  t.fractionLength = fractionLength;
  t.scaledDouble = scaledDouble;
  model.registeredTypes.push_back(std::move(t));
  return model.registeredTypes.back().id;
}

bool convertFromDouble(const TesModel &model, int dstId, const double *src, size_t n, void *dst) {
  auto *out = static_cast<unsigned char *>(dst);
  switch (dstId) {
    case kTypeDouble:
      if (n) std::memcpy(dst, src, n * sizeof(double));
      return true;
    case kTypeSingle:
      for (size_t i = 0; i < n; ++i) {
        float v = static_cast<float>(src[i]);
        std::memcpy(out + 4 * i, &v, 4);
      }
      return true;
#define CONVERT(ID, T)                                                  \
  case ID:                                                              \
    for (size_t i = 0; i < n; ++i) storeAs<T>(src[i], out + sizeof(T) * i); \
    return true;
      CONVERT(kTypeInt8, int8_t)
      CONVERT(kTypeUint8, uint8_t)
      CONVERT(kTypeInt16, int16_t)
      CONVERT(kTypeUint16, uint16_t)
      CONVERT(kTypeInt32, int32_t)
      CONVERT(kTypeUint32, uint32_t)
#undef CONVERT
    case kTypeBoolean:
      for (size_t i = 0; i < n; ++i) out[i] = src[i] != 0.0 || std::isnan(src[i]) ? 1 : 0;
      return true;
    default:
      break;
  }
  const DataTypeInfo *t = dataTypeInfo(model, dstId);
  if (!t || !t->isFixedPoint) return false;
  if (FixedPointConverter hook = fixedPointConverter.load()) return hook(*t, src, n, dst);
  for (size_t i = 0; i < n; ++i) storeFixedPoint(*t, src[i], out + static_cast<size_t>(t->size) * i);
  return true;
}

void setFixedPointConverter(FixedPointConverter converter) { fixedPointConverter.store(converter); }

}  // namespace tes

int tqGetDataTypeSize(const TesStruct *S, int dataTypeId) {
  const tes::DataTypeInfo *t = tes::dataTypeInfo(*S->model, dataTypeId);
  return t ? t->size : -1;
}

const void *tqGetDataTypeZero(const TesStruct *S, int dataTypeId) {
  return tes::dataTypeInfo(*S->model, dataTypeId) ? tes::kZeros : nullptr;
}

const char *tqGetDataTypeName(const TesStruct *S, int dataTypeId) {
  const tes::DataTypeInfo *t = tes::dataTypeInfo(*S->model, dataTypeId);
  return t ? t->name.c_str() : nullptr;
}

const tes::DataTypeInfo *tqGetDataTypeInfo(const TesStruct *S, int dataTypeId) {
  return tes::dataTypeInfo(*S->model, dataTypeId);
}

int tqRegisterFixPtDataType(TesStruct *S, bool isSigned, int wordLength, int fractionLength,
                            bool scaledDouble) {
  int id = tes::registerFixedPointType(*S->model, isSigned, wordLength, fractionLength, scaledDouble);
  if (id < 0) {
    const char *key = wordLength < 1 ? "dsphost:fixpt:wordLengthTooSmall"
                                     : "dsphost:fixpt:wordLengthTooLarge";
    tes::setErrorDiagnostic(S, {key, {{"string", S->blockPath}, {"int64", std::to_string(wordLength)}}});
  }
  return id;
}

bool tqCallConvertBetweenForDstId(const TesStruct *S, int dstId, int srcId, int n,
                                  const void *src, int /*options*/, void *dst) {
  if (n < 0 || (n > 0 && (!src || !dst))) return false;
  const TesModel &model = *S->model;
  const tes::DataTypeInfo *to = tes::dataTypeInfo(model, dstId);
  const tes::DataTypeInfo *from = tes::dataTypeInfo(model, srcId);
  if (!to || !from || dstId == tes::kTypePointer || srcId == tes::kTypePointer) return false;
  if (dstId == srcId) {
    std::memcpy(dst, src, static_cast<size_t>(n) * static_cast<size_t>(to->size));
    return true;
  }
  auto *in = static_cast<const unsigned char *>(src);
  auto *out = static_cast<unsigned char *>(dst);
  for (int i = 0; i < n; ++i) {
    double v;
    if (!tes::readAsDouble(model, srcId, in + static_cast<size_t>(i) * from->size, &v)) return false;
    if (!tes::convertFromDouble(model, dstId, &v, 1, out + static_cast<size_t>(i) * to->size))
      return false;
  }
  return true;
}
