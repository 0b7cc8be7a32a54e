// An N-dimensional numeric array as the engine's signal files hold it: column-major elements,
// complex values interleaved (real, imaginary), the element type one of the port data types
// or a 64-bit integer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

enum class ElementType { Float64, Float32, Int8, UInt8, Int16, UInt16, Int32, UInt32, Int64, UInt64, Bool };

size_t elementSize(ElementType type);  // bytes of one real element
const char *elementTypeName(ElementType type);

// Port data-type id of an element type (0 double .. 8 boolean), -1 for the 64-bit integers.
int dataTypeIdOf(ElementType type);
// Element type of a port data-type id 0..8; false for any other id.
bool elementTypeOfDataTypeId(int id, ElementType &type);

struct NumericArray {
  ElementType type = ElementType::Float64;
  bool complex = false;
  std::vector<int64_t> shape;       // empty shape = a scalar
  std::vector<unsigned char> data;  // column-major, complex interleaved

  int64_t numberOfElements() const;
  size_t bytesPerElement() const { return elementSize(type) * (complex ? 2 : 1); }
  // Element i (column-major) converted to double; the imaginary part when imag is true.
  double valueAt(int64_t i, bool imag = false) const;
};

}  // namespace engine
