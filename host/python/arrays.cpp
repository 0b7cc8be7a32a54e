// Conversion between host arrays and Python values: numpy arrays in Fortran order for numeric,
// logical and multi-row char arrays, str for text, lists and object arrays for cells, dicts and
// StructArray for structs.
#include "arrays.h"

#include <qy_fixed_point.h>

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace py = pybind11;
using namespace pybind11::literals;

namespace orvane {
namespace {

// Nested cells and structs convert recursively; a self-containing list or an absurdly deep
// nesting raises RecursionError instead of overflowing the C stack.
class RecursionGuard {
 public:
  RecursionGuard() {
    if (Py_EnterRecursiveCall(" while converting a host array")) throw py::error_already_set();
  }
  ~RecursionGuard() { Py_LeaveRecursiveCall(); }
  RecursionGuard(const RecursionGuard &) = delete;
  RecursionGuard &operator=(const RecursionGuard &) = delete;
};

py::module_ numpy() { return py::module_::import("numpy"); }
py::object pythonType(const char *name) { return py::module_::import("orvane._types").attr(name); }

qy::ArrayPtr created(qyArray *a) {
  if (!a) throw py::value_error("the value is too large for a host array");
  return qy::ArrayPtr(a);
}

std::string typeName(py::handle value) {
  return py::str(py::type::handle_of(value).attr("__name__")).cast<std::string>();
}

[[noreturn]] void noHostForm(py::handle value, const std::string &why = "") {
  throw py::type_error("cannot convert a value of type " + typeName(value) +
                       " to a host array" + (why.empty() ? "" : ": " + why));
}

// ---------------------------------------------------------------------------------------------
// Shapes

// Host dimensions of a numpy array: a 0-d array is 1x1, a 1-d array of N elements is 1xN.
std::vector<qySize> hostDims(const py::array &a) {
  if (a.ndim() == 0) return {1, 1};
  if (a.ndim() == 1) return {1, static_cast<qySize>(a.shape(0))};
  return std::vector<qySize>(a.shape(), a.shape() + a.ndim());
}

std::vector<py::ssize_t> numpyShape(const qyArray *a) {
  const qySize *dims = qyGetDimensions(a);
  return std::vector<py::ssize_t>(dims, dims + qyGetNumberOfDimensions(a));
}

std::vector<py::ssize_t> fortranStrides(const std::vector<py::ssize_t> &shape, py::ssize_t item) {
  std::vector<py::ssize_t> strides(shape.size());
  py::ssize_t stride = item;
  for (size_t k = 0; k < shape.size(); ++k) {
    strides[k] = stride;
    stride *= std::max<py::ssize_t>(shape[k], 1);
  }
  return strides;
}

// A 1xN or empty 2-D array: the host's row, which becomes a str or a list.
bool isRowOrEmpty(const qyArray *a) {
  return qyGetNumberOfDimensions(a) == 2 && (qyGetM(a) == 1 || qyIsEmpty(a));
}

// ---------------------------------------------------------------------------------------------
// Numeric and logical classes

struct NumericClass {
  qyClassID id;
  bool complex;
};

qyClassID integerClass(char kind, py::ssize_t size) {
  const bool isSigned = kind == 'i';
  switch (size) {
    case 1: return isSigned ? qyINT8_CLASS : qyUINT8_CLASS;
    case 2: return isSigned ? qyINT16_CLASS : qyUINT16_CLASS;
    case 4: return isSigned ? qyINT32_CLASS : qyUINT32_CLASS;
    case 8: return isSigned ? qyINT64_CLASS : qyUINT64_CLASS;
    default: return qyUNKNOWN_CLASS;
  }
}

// Complex integers have no numpy type: they travel as a structured dtype with an integer field
// "real" at offset 0 followed by a field "imag" of the same type.
std::optional<NumericClass> complexIntegerClass(const py::dtype &dt) {
  py::object names = dt.attr("names");
  if (names.is_none() || py::len(names) != 2) return std::nullopt;
  if (names[py::int_(0)].cast<std::string>() != "real" ||
      names[py::int_(1)].cast<std::string>() != "imag")
    return std::nullopt;
  py::dict fields = dt.attr("fields");
  py::tuple re = fields["real"], im = fields["imag"];
  py::dtype reType = re[0], imType = im[0];
  if (!reType.equal(imType) || (reType.kind() != 'i' && reType.kind() != 'u')) return std::nullopt;
  const py::ssize_t size = reType.itemsize();
  if (re[1].cast<py::ssize_t>() != 0 || im[1].cast<py::ssize_t>() != size ||
      dt.itemsize() != 2 * size)
    return std::nullopt;
  qyClassID id = integerClass(reType.kind(), size);
  if (id == qyUNKNOWN_CLASS) return std::nullopt;
  return NumericClass{id, true};
}

std::optional<NumericClass> numericClass(const py::dtype &dt) {
  const py::ssize_t size = dt.itemsize();
  switch (dt.kind()) {
    case 'b': return NumericClass{qyLOGICAL_CLASS, false};
    case 'f':
      if (size == 8) return NumericClass{qyDOUBLE_CLASS, false};
      if (size == 4) return NumericClass{qySINGLE_CLASS, false};
      return std::nullopt;
    case 'c':
      if (size == 16) return NumericClass{qyDOUBLE_CLASS, true};
      if (size == 8) return NumericClass{qySINGLE_CLASS, true};
      return std::nullopt;
    case 'i':
    case 'u': {
      qyClassID id = integerClass(dt.kind(), size);
      if (id == qyUNKNOWN_CLASS) return std::nullopt;
      return NumericClass{id, false};
    }
    case 'V': return complexIntegerClass(dt);
    default: return std::nullopt;
  }
}

// numpy dtype of a numeric or logical host class.
py::dtype numpyType(qyClassID id, bool complex) {
  const char *name = nullptr;
  switch (id) {
    case qyDOUBLE_CLASS: name = complex ? "complex128" : "float64"; break;
    case qySINGLE_CLASS: name = complex ? "complex64" : "float32"; break;
    case qyLOGICAL_CLASS: name = "bool"; break;
    case qyINT8_CLASS: name = "int8"; break;
    case qyUINT8_CLASS: name = "uint8"; break;
    case qyINT16_CLASS: name = "int16"; break;
    case qyUINT16_CLASS: name = "uint16"; break;
    case qyINT32_CLASS: name = "int32"; break;
    case qyUINT32_CLASS: name = "uint32"; break;
    case qyINT64_CLASS: name = "int64"; break;
    case qyUINT64_CLASS: name = "uint64"; break;
    default: throw py::type_error("host class has no numpy type");
  }
  py::dtype base(name);
  if (!complex || id == qyDOUBLE_CLASS || id == qySINGLE_CLASS) return base;
  return pythonType("complex_integer_dtype")(base).cast<py::dtype>();
}

// A Fortran-ordered, native-endian copy (or the array itself when it already is one).
py::array fortranNative(const py::array &a) {
  py::object native = a.dtype().attr("newbyteorder")("=");
  return numpy().attr("asarray")(a, "dtype"_a = native, "order"_a = "F").cast<py::array>();
}

bool isFortranNative(const py::array &a) {
  return (a.flags() & py::array::f_style) && a.dtype().attr("isnative").cast<bool>();
}

qy::ArrayPtr numericToHost(const py::array &value, NumericClass cls) {
  py::array a = fortranNative(value);
  std::vector<qySize> dims = hostDims(a);
  qy::ArrayPtr out = created(qyCreateNumericArray(static_cast<qySize>(dims.size()), dims.data(),
                                                  cls.id, cls.complex ? qyCOMPLEX : qyREAL));
  const size_t count = static_cast<size_t>(qyGetNumberOfElements(out.get()));
  const size_t size = qyGetElementSize(out.get());
  const auto *src = static_cast<const char *>(a.data());
  auto *re = static_cast<char *>(qyGetData(out.get()));
  if (!cls.complex) {
    if (count > 0) std::memcpy(re, src, count * size);
    return out;
  }
  auto *im = static_cast<char *>(qyGetImagData(out.get()));
  for (size_t i = 0; i < count; ++i) {
    std::memcpy(re + i * size, src + 2 * i * size, size);
    std::memcpy(im + i * size, src + (2 * i + 1) * size, size);
  }
  return out;
}

py::array numericToPython(const qyArray *a) {
  const bool complex = qyIsComplex(a);
  py::dtype dt = numpyType(qyGetClassID(a), complex);
  std::vector<py::ssize_t> shape = numpyShape(a);
  py::array out(dt, shape, fortranStrides(shape, dt.itemsize()));
  const size_t count = static_cast<size_t>(qyGetNumberOfElements(a));
  const size_t size = qyGetElementSize(a);
  auto *dst = static_cast<char *>(out.mutable_data());
  const auto *re = static_cast<const char *>(qyGetData(a));
  if (qyIsLogical(a)) {
    // numpy booleans must be 0 or 1; a host logical is true for any non-zero byte.
    for (size_t i = 0; i < count; ++i) dst[i] = re[i] != 0;
    return out;
  }
  if (!complex) {
    if (count > 0) std::memcpy(dst, re, count * size);
    return out;
  }
  const auto *im = static_cast<const char *>(qyGetImagData(a));
  for (size_t i = 0; i < count; ++i) {
    std::memcpy(dst + 2 * i * size, re + i * size, size);
    std::memcpy(dst + (2 * i + 1) * size, im + i * size, size);
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// Text. Char arrays hold UTF-8; bytes that are not UTF-8 survive the round trip as surrogates.

qy::ArrayPtr textToHost(py::handle text) {
  py::bytes utf8 = py::reinterpret_steal<py::bytes>(
      PyUnicode_AsEncodedString(text.ptr(), "utf-8", "surrogateescape"));
  if (!utf8) throw py::error_already_set();
  char *data = nullptr;
  py::ssize_t length = 0;
  PyBytes_AsStringAndSize(utf8.ptr(), &data, &length);
  qy::ArrayPtr out = created(qyCreateNumericMatrix(length == 0 ? 0 : 1, length, qyCHAR_CLASS, qyREAL));
  if (length > 0) std::memcpy(qyGetData(out.get()), data, static_cast<size_t>(length));
  return out;
}

py::object textToPython(const qyArray *a) {
  PyObject *s = PyUnicode_DecodeUTF8(static_cast<const char *>(qyGetData(a)),
                                     static_cast<py::ssize_t>(qyGetNumberOfElements(a)),
                                     "surrogateescape");
  if (!s) throw py::error_already_set();
  return py::reinterpret_steal<py::object>(s);
}

// A char array of several rows (or more than two dimensions): a numpy array of single bytes.
qy::ArrayPtr charMatrixToHost(const py::array &value) {
  py::array a = fortranNative(value);
  std::vector<qySize> dims = hostDims(a);
  qy::ArrayPtr out = created(qyCreateNumericArray(static_cast<qySize>(dims.size()), dims.data(),
                                                  qyCHAR_CLASS, qyREAL));
  const size_t count = static_cast<size_t>(qyGetNumberOfElements(out.get()));
  if (count > 0) std::memcpy(qyGetData(out.get()), a.data(), count);
  return out;
}

py::array charMatrixToPython(const qyArray *a) {
  py::dtype dt("S1");
  std::vector<py::ssize_t> shape = numpyShape(a);
  py::array out(dt, shape, fortranStrides(shape, 1));
  const size_t count = static_cast<size_t>(qyGetNumberOfElements(a));
  if (count > 0) std::memcpy(out.mutable_data(), qyGetData(a), count);
  return out;
}

// ---------------------------------------------------------------------------------------------
// Cells and structs

// Elements of an object array in Fortran order.
std::vector<py::object> fortranElements(const py::array &a) {
  std::vector<py::object> elements;
  for (py::handle e : numpy().attr("asarray")(a).attr("ravel")("F")) elements.push_back(py::reinterpret_borrow<py::object>(e));
  return elements;
}

// An object array of the host array's shape, filled in Fortran order.
py::array objectArray(const std::vector<py::ssize_t> &shape, const std::vector<py::object> &items) {
  py::array flat = numpy().attr("empty")(py::int_(items.size()), "dtype"_a = "object");
  for (size_t i = 0; i < items.size(); ++i) flat[py::int_(i)] = items[i];
  return flat.attr("reshape")(py::tuple(py::cast(shape)), "order"_a = "F").cast<py::array>();
}

qy::ArrayPtr cellToHost(const std::vector<qySize> &dims, const std::vector<py::object> &items) {
  qy::ArrayPtr out;
  if (dims.size() == 2) {
    out = created(qyCreateCellMatrix(dims[0], dims[1]));
  } else {
    // Cells are made as matrices; the shape is set once the element count is known to match.
    out = created(qyCreateCellMatrix(static_cast<qySize>(items.size()), 1));
    if (qySetDimensions(out.get(), dims.data(), static_cast<qySize>(dims.size())) != 0)
      throw py::value_error("cell shape does not match its element count");
  }
  for (size_t i = 0; i < items.size(); ++i)
    qySetCell(out.get(), static_cast<qySize>(i), toHostArray(items[i]).release());
  return out;
}

qy::ArrayPtr sequenceToHost(py::handle seq) {
  std::vector<py::object> items;
  for (py::handle e : seq) items.push_back(py::reinterpret_borrow<py::object>(e));
  std::vector<qySize> dims = items.empty() ? std::vector<qySize>{0, 0}
                                           : std::vector<qySize>{1, static_cast<qySize>(items.size())};
  return cellToHost(dims, items);
}

py::object cellToPython(const qyArray *a) {
  std::vector<py::object> items;
  const qySize count = qyGetNumberOfElements(a);
  for (qySize i = 0; i < count; ++i) items.push_back(fromHostArray(qyGetCell(a, i)));
  if (isRowOrEmpty(a)) return py::cast(items);
  return objectArray(numpyShape(a), items);
}

std::vector<std::string> fieldNames(py::handle keys) {
  std::vector<std::string> names;
  for (py::handle k : keys) {
    if (!py::isinstance<py::str>(k))
      throw py::type_error("struct field names must be str, not " + typeName(k));
    names.push_back(k.cast<std::string>());
  }
  return names;
}

qy::ArrayPtr structToHost(const std::vector<qySize> &dims, const std::vector<std::string> &names,
                          const std::vector<py::object> &elements) {
  std::vector<const char *> cnames;
  for (const std::string &n : names) cnames.push_back(n.c_str());
  const int nfields = static_cast<int>(names.size());
  qy::ArrayPtr out = created(qyCreateStructMatrix(static_cast<qySize>(elements.size()), 1, nfields,
                                                  cnames.data()));
  if (qySetDimensions(out.get(), dims.data(), static_cast<qySize>(dims.size())) != 0)
    throw py::value_error("struct shape does not match its element count");
  for (size_t i = 0; i < elements.size(); ++i) {
    if (!py::isinstance<py::dict>(elements[i]))
      throw py::value_error("struct array elements must be dicts");
    py::dict element = elements[i];
    if (py::len(element) != names.size())
      throw py::value_error("struct array elements must all have the struct's fields");
    for (int f = 0; f < nfields; ++f) {
      py::str key(names[static_cast<size_t>(f)]);
      if (!element.contains(key))
        throw py::value_error("struct array element lacks field '" + names[static_cast<size_t>(f)] + "'");
      qySetFieldByNumber(out.get(), static_cast<qySize>(i), f, toHostArray(element[key]).release());
    }
  }
  return out;
}

qy::ArrayPtr dictToHost(const py::dict &d) {
  return structToHost({1, 1}, fieldNames(d.attr("keys")()), {py::reinterpret_borrow<py::object>(d)});
}

qy::ArrayPtr structArrayToHost(py::handle value) {
  std::vector<std::string> names = fieldNames(value.attr("fields"));
  py::array elements = numpy().attr("asarray")(value.attr("elements"), "dtype"_a = "object");
  return structToHost(hostDims(elements), names, fortranElements(elements));
}

py::object structToPython(const qyArray *a) {
  const int nfields = qyGetNumberOfFields(a);
  std::vector<std::string> names;
  for (int f = 0; f < nfields; ++f) names.emplace_back(qyGetFieldNameByNumber(a, f));
  std::vector<py::object> elements;
  const qySize count = qyGetNumberOfElements(a);
  for (qySize i = 0; i < count; ++i) {
    py::dict element;
    for (int f = 0; f < nfields; ++f)
      element[py::str(names[static_cast<size_t>(f)])] = fromHostArray(qyGetFieldByNumber(a, i, f));
    elements.push_back(std::move(element));
  }
  if (qyGetNumberOfDimensions(a) == 2 && qyGetM(a) == 1 && qyGetN(a) == 1) return elements[0];
  return pythonType("StructArray")(py::cast(names), objectArray(numpyShape(a), elements));
}

// ---------------------------------------------------------------------------------------------

qy::ArrayPtr arrayToHost(py::handle value, const py::array &a) {
  const py::dtype dt = a.dtype();
  if (dt.kind() == 'O') {
    RecursionGuard guard;
    return cellToHost(hostDims(a), fortranElements(a));
  }
  if (dt.kind() == 'S' && dt.itemsize() == 1) return charMatrixToHost(a);
  if (std::optional<NumericClass> cls = numericClass(dt)) return numericToHost(a, *cls);
  noHostForm(value, "numpy dtype " + py::str(py::handle(dt)).cast<std::string>() + " has no host class");
}

// A FixedPoint as a fixed-point host array (its host form is made on the Python side).
qy::ArrayPtr fixedPointToHost(py::handle value) {
  py::tuple form = value.attr("_host_form")();
  qy::FixedPointValue v;
  v.type.isSigned = form[0].cast<bool>();
  v.type.wordLength = form[1].cast<int>();
  v.type.fractionLength = form[2].cast<int>();
  v.complex = form[3].cast<bool>();
  v.dims = form[4].cast<std::vector<qySize>>();
  // Read from the bytes object itself: no third copy of the stored integers.
  char *data = nullptr;
  py::ssize_t length = 0;
  py::bytes bytes = form[5];
  if (PyBytes_AsStringAndSize(bytes.ptr(), &data, &length) != 0) throw py::error_already_set();
  v.bytes.assign(data, data + length);
  try {
    return created(qy::createFixedPointArray(std::move(v)));
  } catch (const std::invalid_argument &e) {
    throw py::value_error(std::string("a fixed-point value has no host form: ") + e.what());
  }
}

py::object fixedPointToPython(const qy::FixedPointValue &v) {
  py::tuple dims(v.dims.size());
  for (size_t i = 0; i < v.dims.size(); ++i) dims[i] = v.dims[i];
  py::bytes data(reinterpret_cast<const char *>(v.bytes.data()), v.bytes.size());
  return pythonType("FixedPoint").attr("_from_host")(v.type.isSigned, v.type.wordLength, v.type.fractionLength,
                                                     v.complex, dims, data);
}

}  // namespace

qy::ArrayPtr toHostArray(py::handle value) {
  if (py::isinstance(value, pythonType("FixedPoint"))) return fixedPointToHost(value);
  if (py::isinstance<HostObject>(value))
    return created(qyDuplicateArray(value.cast<const HostObject &>().array.get()));
  if (value.is_none()) return created(qyCreateDoubleMatrix(0, 0, qyREAL));
  if (PyBool_Check(value.ptr())) return created(qyCreateLogicalScalar(value.ptr() == Py_True));
  if (PyUnicode_Check(value.ptr())) return textToHost(value);
  if (PyLong_Check(value.ptr()) || PyFloat_Check(value.ptr())) {
    const double v = PyFloat_AsDouble(value.ptr());
    if (v == -1.0 && PyErr_Occurred()) throw py::error_already_set();
    return created(qyCreateDoubleScalar(v));
  }
  if (PyComplex_Check(value.ptr())) {
    qy::ArrayPtr out = created(qyCreateDoubleMatrix(1, 1, qyCOMPLEX));
    *qyGetPr(out.get()) = PyComplex_RealAsDouble(value.ptr());
    *qyGetPi(out.get()) = PyComplex_ImagAsDouble(value.ptr());
    return out;
  }
  if (py::isinstance<py::dict>(value)) {
    RecursionGuard guard;
    return dictToHost(py::reinterpret_borrow<py::dict>(value));
  }
  if (py::isinstance(value, pythonType("StructArray"))) {
    RecursionGuard guard;
    return structArrayToHost(value);
  }
  if (py::isinstance<py::list>(value) || py::isinstance<py::tuple>(value)) {
    RecursionGuard guard;
    return sequenceToHost(value);
  }
  if (py::isinstance<py::array>(value)) return arrayToHost(value, py::reinterpret_borrow<py::array>(value));
  // numpy scalars and other objects with an array form; never a wrapped arbitrary object.
  py::array a = numpy().attr("asarray")(value);
  if (a.dtype().kind() == 'O') noHostForm(value);
  return arrayToHost(value, a);
}

long long signalCopyBytes(py::handle value) {
  if (py::isinstance(value, pythonType("FixedPoint"))) {
    long long count = 1;
    for (py::handle d : value.attr("shape")) count *= d.cast<long long>();
    const long long parts = value.attr("is_complex").cast<bool>() ? 2 : 1;
    const int wordLength = value.attr("word_length").cast<int>();
    // The form is built as the parts in column order, interleaved, then as bytes (three copies at
    // most at once); the host array is made from the bytes.
    return 3 * count * parts * qy::FixedPointValue::containerBytes(wordLength);
  }
  if (!py::isinstance<py::array>(value)) return 0;
  const py::array a = py::reinterpret_borrow<py::array>(value);
  const char kind = a.dtype().kind();
  if (kind == 'O' || !(numericClass(a.dtype()) || (kind == 'S' && a.dtype().itemsize() == 1))) return 0;
  const long long bytes = static_cast<long long>(a.nbytes());
  return isFortranNative(a) ? bytes : 2 * bytes;
}

py::object fromHostArray(const qyArray *a) {
  if (!a) return py::none();
  const qyClassID id = qyGetClassID(a);
  switch (id) {
    case qyCHAR_CLASS:
      return isRowOrEmpty(a) ? textToPython(a) : py::object(charMatrixToPython(a));
    case qyCELL_CLASS: {
      RecursionGuard guard;
      return cellToPython(a);
    }
    case qySTRUCT_CLASS: {
      RecursionGuard guard;
      return structToPython(a);
    }
    case qyLOGICAL_CLASS:
    case qyDOUBLE_CLASS:
    case qySINGLE_CLASS:
    case qyINT8_CLASS:
    case qyUINT8_CLASS:
    case qyINT16_CLASS:
    case qyUINT16_CLASS:
    case qyINT32_CLASS:
    case qyUINT32_CLASS:
    case qyINT64_CLASS:
    case qyUINT64_CLASS:
      return numericToPython(a);
    default:
      if (auto fx = qy::fixedPointValue(a)) return fixedPointToPython(*fx);
      if (id > qyFUNCTION_CLASS) return py::cast(HostObject{created(qyDuplicateArray(a))});
      throw py::type_error(std::string("a host array of class ") + qyGetClassName(a) +
                           " has no Python form");
  }
}

void registerArrays(py::module_ &m) {
  py::class_<HostObject>(m, "HostObject",
                         "A host object returned by a host call (for example an exception built "
                         "by \"OTSException\"); passed back unchanged as an argument.")
      .def_property_readonly("class_name",
                             [](const HostObject &o) { return std::string(qyGetClassName(o.array.get())); })
      .def("__repr__", [](const HostObject &o) {
        return std::string("<orvane.HostObject ") + qyGetClassName(o.array.get()) + ">";
      });
}

}  // namespace orvane
