// Fixed-point host arrays (qy_fixed_point.h).
#include <qy_fixed_point.h>

#include <stdexcept>

namespace qy {

namespace {

using Uint128 = unsigned __int128;

Uint128 load(const unsigned char *p, int bytes) {
  Uint128 v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

// The stored integer in a container of `bytes` bytes is within the word length and extended as
// the type says.
bool wellExtended(const FixedPointType &t, const unsigned char *p, int bytes) {
  const int containerBits = 8 * bytes;
  if (t.wordLength >= containerBits) return true;
  const Uint128 v = load(p, bytes);
  const Uint128 all = containerBits == 128 ? ~static_cast<Uint128>(0) : (static_cast<Uint128>(1) << containerBits) - 1;
  const Uint128 high = all & ~((static_cast<Uint128>(1) << t.wordLength) - 1);  // bits above the word
  const bool negative = t.isSigned && ((v >> (t.wordLength - 1)) & 1);
  return (v & high) == (negative ? high : 0);
}

}  // namespace

void extendStoredIntegers(FixedPointValue &value) {
  const int bytes = FixedPointValue::containerBytes(value.type.wordLength);
  const int w = value.type.wordLength;
  if (w < 1 || w >= 8 * bytes) return;
  const Uint128 word = (static_cast<Uint128>(1) << w) - 1;
  for (size_t at = 0; at + static_cast<size_t>(bytes) <= value.bytes.size(); at += static_cast<size_t>(bytes)) {
    Uint128 v = load(value.bytes.data() + at, bytes) & word;
    if (value.type.isSigned && ((v >> (w - 1)) & 1)) v |= ~word;
    for (int i = 0; i < bytes; ++i) value.bytes[at + static_cast<size_t>(i)] = static_cast<unsigned char>(v >> (8 * i));
  }
}

int FixedPointValue::containerBytes(int wordLength) {
  if (wordLength <= 8) return 1;
  if (wordLength <= 16) return 2;
  if (wordLength <= 32) return 4;
  if (wordLength <= 64) return 8;
  return 16;
}

qySize FixedPointValue::numberOfElements() const {
  qySize n = 1;
  for (qySize d : dims) n *= d;
  return n;
}

std::string FixedPointValue::problem() const {
  if (type.wordLength < 1 || type.wordLength > 128) return "the word length is not 1 to 128";
  if (dims.size() < 2) return "a fixed-point array has at least two dimensions";
  qySize n = 1;
  for (qySize d : dims) {
    if (d < 0) return "a dimension is negative";
    if (d != 0 && n > (static_cast<qySize>(1) << 40) / d) return "the array is too large";
    n *= d;
  }
  const int bytesPerPart = containerBytes(type.wordLength);
  const size_t parts = static_cast<size_t>(n) * (complex ? 2 : 1);
  if (bytes.size() != parts * static_cast<size_t>(bytesPerPart))
    return "the stored integers do not fill the shape";
  for (size_t i = 0; i < parts; ++i)
    if (!wellExtended(type, bytes.data() + i * static_cast<size_t>(bytesPerPart), bytesPerPart))
      return "a stored integer does not fit the word length";
  return {};
}

qyArray *createFixedPointArray(FixedPointValue value) {
  const std::string problem = value.problem();
  if (!problem.empty()) throw std::invalid_argument(problem);
  return createObject(std::make_shared<FixedPointValue>(std::move(value)), kFixedPointClassName);
}

std::shared_ptr<const FixedPointValue> fixedPointValue(const qyArray *a) {
  return objectValue<FixedPointValue>(a);
}

}  // namespace qy
