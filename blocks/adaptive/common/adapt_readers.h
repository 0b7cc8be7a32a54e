// Readers of the adapt input of the adaptive filters: element 0 of the port, by built-in data
// type id. Numeric types adapt when the value is above zero (so NaN and negative values freeze
// the weights), unsigned and boolean types when it is non-zero.
#pragma once

#include <cstdint>
#include <cstring>

namespace adaptive {

using LmsAdaptReaderFcn = bool (*)(const void *const *adaptSignal);

namespace detail {
template <class T>
bool readAbove(const void *const *p) {
  T v;
  std::memcpy(&v, *p, sizeof v);
  return v > T(0);
}
template <class T>
bool readNonZero(const void *const *p) {
  T v;
  std::memcpy(&v, *p, sizeof v);
  return v != T(0);
}
}  // namespace detail

// Indexed by the built-in data-type id 0..8 (double, single, int8, uint8, int16, uint16, int32,
// uint32, boolean).
inline constexpr LmsAdaptReaderFcn lmsAdaptReaderTable[9] = {
    detail::readAbove<double>,      detail::readAbove<float>,        detail::readAbove<int8_t>,
    detail::readNonZero<uint8_t>,   detail::readAbove<int16_t>,      detail::readNonZero<uint16_t>,
    detail::readAbove<int32_t>,     detail::readNonZero<uint32_t>,   detail::readNonZero<uint8_t>};

// The reader of a data type, null for an id outside the built-in types.
inline LmsAdaptReaderFcn lmsAdaptReaderFor(int dataTypeId) {
  return dataTypeId >= 0 && dataTypeId < 9 ? lmsAdaptReaderTable[dataTypeId] : nullptr;
}

}  // namespace adaptive
