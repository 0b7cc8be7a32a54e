// Element types of signal arrays and their mapping to port data-type ids.
#include <engine/numeric_array.h>

#include <cstring>

namespace engine {

size_t elementSize(ElementType type) {
  switch (type) {
    case ElementType::Float64: return 8;
    case ElementType::Float32: return 4;
    case ElementType::Int8: return 1;
    case ElementType::UInt8: return 1;
    case ElementType::Int16: return 2;
    case ElementType::UInt16: return 2;
    case ElementType::Int32: return 4;
    case ElementType::UInt32: return 4;
    case ElementType::Int64: return 8;
    case ElementType::UInt64: return 8;
    case ElementType::Bool: return 1;
  }
  return 1;
}

const char *elementTypeName(ElementType type) {
  switch (type) {
    case ElementType::Float64: return "double";
    case ElementType::Float32: return "single";
    case ElementType::Int8: return "int8";
    case ElementType::UInt8: return "uint8";
    case ElementType::Int16: return "int16";
    case ElementType::UInt16: return "uint16";
    case ElementType::Int32: return "int32";
    case ElementType::UInt32: return "uint32";
    case ElementType::Int64: return "int64";
    case ElementType::UInt64: return "uint64";
    case ElementType::Bool: return "boolean";
  }
  return "?";
}

int dataTypeIdOf(ElementType type) {
  switch (type) {
    case ElementType::Float64: return 0;
    case ElementType::Float32: return 1;
    case ElementType::Int8: return 2;
    case ElementType::UInt8: return 3;
    case ElementType::Int16: return 4;
    case ElementType::UInt16: return 5;
    case ElementType::Int32: return 6;
    case ElementType::UInt32: return 7;
    case ElementType::Bool: return 8;
    default: return -1;
  }
}

bool elementTypeOfDataTypeId(int id, ElementType &type) {
  static const ElementType byId[] = {ElementType::Float64, ElementType::Float32, ElementType::Int8,
                                     ElementType::UInt8,   ElementType::Int16,   ElementType::UInt16,
                                     ElementType::Int32,   ElementType::UInt32,  ElementType::Bool};
  if (id < 0 || id > 8) return false;
  type = byId[id];
  return true;
}

int64_t NumericArray::numberOfElements() const {
  int64_t n = 1;
  for (int64_t d : shape) n *= d;
  return n;
}

namespace {
template <class T>
double load(const unsigned char *p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return static_cast<double>(v);
}
}  // namespace

double NumericArray::valueAt(int64_t i, bool imag) const {
  if (imag && !complex) return 0.0;
  const size_t offset = static_cast<size_t>(i) * bytesPerElement() + (imag ? elementSize(type) : 0);
  if (offset + elementSize(type) > data.size()) return 0.0;
  const unsigned char *p = data.data() + offset;
  switch (type) {
    case ElementType::Float64: return load<double>(p);
    case ElementType::Float32: return load<float>(p);
    case ElementType::Int8: return load<int8_t>(p);
    case ElementType::UInt8: return load<uint8_t>(p);
    case ElementType::Int16: return load<int16_t>(p);
    case ElementType::UInt16: return load<uint16_t>(p);
    case ElementType::Int32: return load<int32_t>(p);
    case ElementType::UInt32: return load<uint32_t>(p);
    case ElementType::Int64: return load<int64_t>(p);
    case ElementType::UInt64: return load<uint64_t>(p);
    case ElementType::Bool: return *p ? 1.0 : 0.0;
  }
  return 0.0;
}

}  // namespace engine
