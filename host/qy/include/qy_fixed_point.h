// Fixed-point host arrays: a host object (class "fixedpoint") holding the stored integers of a
// fixed-point type, so that fixed-point signals can cross host-language calls. The stored
// integers are kept as the simulation keeps them on a port: column-major, the two parts of a
// complex element side by side (real first), each in the container of its word length (1, 2, 4,
// 8 or 16 bytes, little-endian, sign-extended for a signed type, zero-extended otherwise).
#pragma once

#include <qy.h>

#include <memory>
#include <string>
#include <vector>

namespace qy {

struct FixedPointType {
  bool isSigned = true;
  int wordLength = 16;  // 1 to 128
  int fractionLength = 15;
  bool operator==(const FixedPointType &) const = default;
};

struct FixedPointValue {
  FixedPointType type;
  bool complex = false;
  std::vector<qySize> dims{1, 1};  // at least two
  std::vector<unsigned char> bytes;

  // Bytes of one real part: 1, 2, 4, 8 or 16.
  static int containerBytes(int wordLength);
  qySize numberOfElements() const;
  // Empty when the value is consistent: word length 1..128, at least two non-negative dims,
  // bytes the size the shape asks, every stored integer within the word length and extended
  // as its type says. Otherwise what is wrong.
  std::string problem() const;
};

// Keeps the low word-length bits of every stored integer and extends them through the rest of
// the container as the type says (bytes must fill the shape).
void extendStoredIntegers(FixedPointValue &value);

// A new fixed-point host array (a copy of the value). Throws std::invalid_argument when the value
// is not consistent (FixedPointValue::problem()).
qyArray *createFixedPointArray(FixedPointValue value);
// The value of a fixed-point host array; null for any other array.
std::shared_ptr<const FixedPointValue> fixedPointValue(const qyArray *a);

inline constexpr const char *kFixedPointClassName = "fixedpoint";

}  // namespace qy
