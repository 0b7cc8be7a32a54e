// Host arrays: storage, creation, queries and destruction.
#include <qy.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace {

constexpr size_t kAlignment = 16;

struct AlignedFree {
  void operator()(void *p) const { std::free(p); }
};
using Buffer = std::unique_ptr<void, AlignedFree>;

// Zero-filled, 16-byte aligned block of at least one alignment unit (so that an empty array
// still has a valid data pointer).
Buffer allocateZeroed(size_t bytes) {
  size_t rounded = std::max(kAlignment, (bytes + kAlignment - 1) / kAlignment * kAlignment);
  void *p = std::aligned_alloc(kAlignment, rounded);
  if (!p) throw std::bad_alloc();
  std::memset(p, 0, rounded);
  return Buffer(p);
}

size_t elementSize(qyClassID id) {
  switch (id) {
    case qyLOGICAL_CLASS:
    case qyCHAR_CLASS:
    case qyINT8_CLASS:
    case qyUINT8_CLASS:
      return 1;
    case qyINT16_CLASS:
    case qyUINT16_CLASS:
      return 2;
    case qySINGLE_CLASS:
    case qyINT32_CLASS:
    case qyUINT32_CLASS:
      return 4;
    case qyDOUBLE_CLASS:
    case qyINT64_CLASS:
    case qyUINT64_CLASS:
      return 8;
    case qyCELL_CLASS:
    case qySTRUCT_CLASS:
      return sizeof(void *);
    default:
      return 0;
  }
}

bool isNumericClass(qyClassID id) { return id >= qyDOUBLE_CLASS && id <= qyUINT64_CLASS; }

}  // namespace

namespace qy {
// Per-call tracking of arrays (allocation.cpp).
void trackArray(qyArray *a);
void untrackArray(qyArray *a);
void destroyUntracked(qyArray *a);
}  // namespace qy

struct qyArray_tag {
  qyClassID classId = qyUNKNOWN_CLASS;
  std::vector<qySize> dims{0, 0};
  bool complex = false;
  Buffer real;
  Buffer imag;
  // Cells: one array per element. Structs: one array per element and field, element-major.
  std::vector<qyArray *> children;
  std::vector<std::string> fieldNames;
  // Objects.
  std::shared_ptr<void> object;
  const std::type_info *objectType = nullptr;
  std::string className;

  qySize count() const {
    qySize n = 1;
    for (qySize d : dims) n *= d;
    return n;
  }
  ~qyArray_tag() {
    for (qyArray *c : children) delete c;
  }
};

namespace {

// Element count of a shape, or -1 when a size is negative or the byte count overflows.
qySize checkedCount(const std::vector<qySize> &dims, size_t elemSize) {
  qySize n = 1;
  for (qySize d : dims) {
    if (d < 0) return -1;
    if (d != 0 && n > std::numeric_limits<qySize>::max() / d) return -1;
    n *= d;
  }
  if (elemSize != 0 && n > static_cast<qySize>(std::numeric_limits<size_t>::max() / 2 / elemSize))
    return -1;
  return n;
}

std::vector<qySize> normaliseDims(qySize ndim, const qySize *dims) {
  std::vector<qySize> v(dims, dims + std::max<qySize>(ndim, 0));
  while (v.size() < 2) v.push_back(v.empty() ? 0 : 1);
  // Trailing singleton dimensions beyond the second are dropped, as in every shape query.
  while (v.size() > 2 && v.back() == 1) v.pop_back();
  return v;
}

qyArray *createFilled(std::vector<qySize> dims, qyClassID id, bool complex) {
  size_t es = elementSize(id);
  qySize n = checkedCount(dims, es);
  if (n < 0 || es == 0) return nullptr;
  auto *a = new qyArray;
  a->classId = id;
  a->dims = std::move(dims);
  a->complex = complex;
  if (id == qyCELL_CLASS || id == qySTRUCT_CLASS) {
    a->complex = false;
  } else {
    a->real = allocateZeroed(static_cast<size_t>(n) * es);
    if (complex) a->imag = allocateZeroed(static_cast<size_t>(n) * es);
  }
  qy::trackArray(a);
  return a;
}

template <class T>
double firstAsDouble(const void *p) {
  return static_cast<double>(*static_cast<const T *>(p));
}

}  // namespace

extern "C" {

qyArray *qyCreateNumericArray(qySize ndim, const qySize *dims, qyClassID classId,
                              qyComplexity complexity) {
  if (!isNumericClass(classId) && classId != qyLOGICAL_CLASS && classId != qyCHAR_CLASS)
    return nullptr;
  if (classId != qyLOGICAL_CLASS && classId != qyCHAR_CLASS && complexity == qyCOMPLEX)
    return createFilled(normaliseDims(ndim, dims), classId, true);
  return createFilled(normaliseDims(ndim, dims), classId, false);
}

qyArray *qyCreateNumericMatrix(qySize m, qySize n, qyClassID classId, qyComplexity complexity) {
  qySize dims[2] = {m, n};
  return qyCreateNumericArray(2, dims, classId, complexity);
}

qyArray *qyCreateDoubleMatrix(qySize m, qySize n, qyComplexity complexity) {
  return qyCreateNumericMatrix(m, n, qyDOUBLE_CLASS, complexity);
}

qyArray *qyCreateDoubleScalar(double value) {
  qyArray *a = qyCreateDoubleMatrix(1, 1, qyREAL);
  *qyGetPr(a) = value;
  return a;
}

qyArray *qyCreateLogicalMatrix(qySize m, qySize n) {
  return qyCreateNumericMatrix(m, n, qyLOGICAL_CLASS, qyREAL);
}

qyArray *qyCreateLogicalScalar(int value) {
  qyArray *a = qyCreateLogicalMatrix(1, 1);
  *static_cast<uint8_t *>(qyGetData(a)) = value ? 1 : 0;
  return a;
}

qyArray *qyCreateString(const char *text) {
  if (!text) text = "";
  qySize len = static_cast<qySize>(std::strlen(text));
  qyArray *a = qyCreateNumericMatrix(len == 0 ? 0 : 1, len, qyCHAR_CLASS, qyREAL);
  if (a && len > 0) std::memcpy(qyGetData(a), text, static_cast<size_t>(len));
  return a;
}

qyArray *qyCreateCellMatrix(qySize m, qySize n) {
  qyArray *a = createFilled({m, n}, qyCELL_CLASS, false);
  if (a) a->children.assign(static_cast<size_t>(a->count()), nullptr);
  return a;
}

qyArray *qyCreateStructMatrix(qySize m, qySize n, int nfields, const char **fieldNames) {
  if (nfields < 0 || (nfields > 0 && !fieldNames)) return nullptr;
  qyArray *a = createFilled({m, n}, qySTRUCT_CLASS, false);
  if (!a) return nullptr;
  for (int f = 0; f < nfields; ++f) a->fieldNames.emplace_back(fieldNames[f] ? fieldNames[f] : "");
  a->children.assign(static_cast<size_t>(a->count()) * static_cast<size_t>(nfields), nullptr);
  return a;
}

static qyArray *duplicateUntracked(const qyArray *a) {
  if (!a) return nullptr;
  auto *d = new qyArray;
  d->classId = a->classId;
  d->dims = a->dims;
  d->complex = a->complex;
  size_t bytes = static_cast<size_t>(a->count()) * elementSize(a->classId);
  if (a->real && a->classId != qyCELL_CLASS && a->classId != qySTRUCT_CLASS) {
    d->real = allocateZeroed(bytes);
    std::memcpy(d->real.get(), a->real.get(), bytes);
    if (a->imag) {
      d->imag = allocateZeroed(bytes);
      std::memcpy(d->imag.get(), a->imag.get(), bytes);
    }
  }
  for (const qyArray *c : a->children) d->children.push_back(duplicateUntracked(c));
  d->fieldNames = a->fieldNames;
  d->object = a->object;
  d->objectType = a->objectType;
  d->className = a->className;
  return d;
}

qyArray *qyDuplicateArray(const qyArray *a) {
  qyArray *d = duplicateUntracked(a);
  qy::trackArray(d);
  return d;
}

void qyDestroyArray(qyArray *a) {
  qy::untrackArray(a);
  delete a;
}
void destroyArray(qyArray *a) { qyDestroyArray(a); }

qyClassID qyGetClassID(const qyArray *a) { return a ? a->classId : qyUNKNOWN_CLASS; }

const char *qyGetClassName(const qyArray *a) {
  if (!a) return "unknown";
  switch (a->classId) {
    case qyCELL_CLASS: return "cell";
    case qySTRUCT_CLASS: return "struct";
    case qyLOGICAL_CLASS: return "logical";
    case qyCHAR_CLASS: return "char";
    case qyVOID_CLASS: return "void";
    case qyDOUBLE_CLASS: return "double";
    case qySINGLE_CLASS: return "single";
    case qyINT8_CLASS: return "int8";
    case qyUINT8_CLASS: return "uint8";
    case qyINT16_CLASS: return "int16";
    case qyUINT16_CLASS: return "uint16";
    case qyINT32_CLASS: return "int32";
    case qyUINT32_CLASS: return "uint32";
    case qyINT64_CLASS: return "int64";
    case qyUINT64_CLASS: return "uint64";
    case qyFUNCTION_CLASS: return "function_handle";
    default: return a->className.empty() ? "unknown" : a->className.c_str();
  }
}

qySize qyGetM(const qyArray *a) { return a ? a->dims[0] : 0; }

qySize qyGetN(const qyArray *a) {
  if (!a) return 0;
  qySize n = 1;
  for (size_t i = 1; i < a->dims.size(); ++i) n *= a->dims[i];
  return n;
}

qySize qyGetNumberOfElements(const qyArray *a) { return a ? a->count() : 0; }
qySize qyGetNumberOfDimensions(const qyArray *a) {
  return a ? static_cast<qySize>(a->dims.size()) : 0;
}
const qySize *qyGetDimensions(const qyArray *a) { return a ? a->dims.data() : nullptr; }
size_t qyGetElementSize(const qyArray *a) { return a ? elementSize(a->classId) : 0; }

int qySetDimensions(qyArray *a, const qySize *dims, qySize ndim) {
  if (!a || !dims) return 1;
  std::vector<qySize> v = normaliseDims(ndim, dims);
  qySize n = checkedCount(v, elementSize(a->classId));
  if (n != a->count()) return 1;
  a->dims = std::move(v);
  return 0;
}

int qyIsEmpty(const qyArray *a) { return !a || a->count() == 0; }
int qyIsComplex(const qyArray *a) { return a && a->complex; }
// This host makes no sparse arrays.
int qyIsSparse(const qyArray *) { return 0; }
int qyIsNumeric(const qyArray *a) { return a && isNumericClass(a->classId); }
int qyIsDouble(const qyArray *a) { return a && a->classId == qyDOUBLE_CLASS; }
int qyIsSingle(const qyArray *a) { return a && a->classId == qySINGLE_CLASS; }
int qyIsChar(const qyArray *a) { return a && a->classId == qyCHAR_CLASS; }
int qyIsLogical(const qyArray *a) { return a && a->classId == qyLOGICAL_CLASS; }
int qyIsCell(const qyArray *a) { return a && a->classId == qyCELL_CLASS; }
int qyIsStruct(const qyArray *a) { return a && a->classId == qySTRUCT_CLASS; }
int qyIsInteger(const qyArray *a) {
  return a && a->classId >= qyINT8_CLASS && a->classId <= qyUINT64_CLASS;
}
int qyIsPlainNumeric(const qyArray *a) { return qyIsNumeric(a) && !qyIsSparse(a); }

int qyIsLogicalScalarTrue(const qyArray *a) {
  return a && a->classId == qyLOGICAL_CLASS && a->count() == 1 &&
         *static_cast<const uint8_t *>(a->real.get()) != 0;
}

double *qyGetPr(const qyArray *a) {
  return a && a->classId == qyDOUBLE_CLASS ? static_cast<double *>(a->real.get()) : nullptr;
}
double *qyGetPi(const qyArray *a) {
  return a && a->classId == qyDOUBLE_CLASS ? static_cast<double *>(a->imag.get()) : nullptr;
}
void *qyGetData(const qyArray *a) {
  return a && a->classId != qyCELL_CLASS && a->classId != qySTRUCT_CLASS ? a->real.get() : nullptr;
}
void *qyGetImagData(const qyArray *a) { return a ? a->imag.get() : nullptr; }

double qyGetScalar(const qyArray *a) {
  if (!a || a->count() == 0 || !a->real) return 0.0;
  const void *p = a->real.get();
  switch (a->classId) {
    case qyDOUBLE_CLASS: return firstAsDouble<double>(p);
    case qySINGLE_CLASS: return firstAsDouble<float>(p);
    case qyLOGICAL_CLASS: return firstAsDouble<uint8_t>(p);
    case qyCHAR_CLASS: return firstAsDouble<unsigned char>(p);
    case qyINT8_CLASS: return firstAsDouble<int8_t>(p);
    case qyUINT8_CLASS: return firstAsDouble<uint8_t>(p);
    case qyINT16_CLASS: return firstAsDouble<int16_t>(p);
    case qyUINT16_CLASS: return firstAsDouble<uint16_t>(p);
    case qyINT32_CLASS: return firstAsDouble<int32_t>(p);
    case qyUINT32_CLASS: return firstAsDouble<uint32_t>(p);
    case qyINT64_CLASS: return firstAsDouble<int64_t>(p);
    case qyUINT64_CLASS: return firstAsDouble<uint64_t>(p);
    default: return 0.0;
  }
}

int qyGetString(const qyArray *a, char *buf, qySize len) {
  if (!buf || len <= 0) return 1;
  buf[0] = '\0';
  if (!a || a->classId != qyCHAR_CLASS) return 1;
  qySize n = a->count();
  qySize copied = std::min(n, len - 1);
  if (copied > 0) std::memcpy(buf, a->real.get(), static_cast<size_t>(copied));
  buf[copied] = '\0';
  return copied < n ? 1 : 0;
}

char *qyArrayToString(const qyArray *a) {
  if (!a || a->classId != qyCHAR_CLASS) return nullptr;
  size_t n = static_cast<size_t>(a->count());
  char *s = static_cast<char *>(qyMalloc(n + 1));
  if (!s) return nullptr;
  if (n > 0) std::memcpy(s, a->real.get(), n);
  s[n] = '\0';
  return s;
}

qyArray *qyGetCell(const qyArray *a, qySize index) {
  if (!qyIsCell(a) || index < 0 || index >= a->count()) return nullptr;
  return a->children[static_cast<size_t>(index)];
}

void qySetCell(qyArray *a, qySize index, qyArray *value) {
  if (!qyIsCell(a) || index < 0 || index >= a->count()) {
    qyDestroyArray(value);
    return;
  }
  qy::untrackArray(value);  // the cell owns it now
  qyArray *&slot = a->children[static_cast<size_t>(index)];
  if (slot != value) delete slot;
  slot = value;
}

int qyGetNumberOfFields(const qyArray *a) {
  return qyIsStruct(a) ? static_cast<int>(a->fieldNames.size()) : 0;
}

const char *qyGetFieldNameByNumber(const qyArray *a, int field) {
  if (!qyIsStruct(a) || field < 0 || field >= static_cast<int>(a->fieldNames.size()))
    return nullptr;
  return a->fieldNames[static_cast<size_t>(field)].c_str();
}

int qyGetFieldNumber(const qyArray *a, const char *name) {
  if (!qyIsStruct(a) || !name) return -1;
  for (size_t f = 0; f < a->fieldNames.size(); ++f)
    if (a->fieldNames[f] == name) return static_cast<int>(f);
  return -1;
}

static qyArray **fieldSlot(const qyArray *a, qySize index, int field) {
  if (!qyIsStruct(a) || index < 0 || index >= a->count() || field < 0 ||
      field >= static_cast<int>(a->fieldNames.size()))
    return nullptr;
  size_t slot = static_cast<size_t>(index) * a->fieldNames.size() + static_cast<size_t>(field);
  return const_cast<qyArray **>(&a->children[slot]);
}

qyArray *qyGetFieldByNumber(const qyArray *a, qySize index, int field) {
  qyArray **slot = fieldSlot(a, index, field);
  return slot ? *slot : nullptr;
}

qyArray *qyGetField(const qyArray *a, qySize index, const char *name) {
  return qyGetFieldByNumber(a, index, qyGetFieldNumber(a, name));
}

void qySetFieldByNumber(qyArray *a, qySize index, int field, qyArray *value) {
  qyArray **slot = fieldSlot(a, index, field);
  if (!slot) {
    qyDestroyArray(value);
    return;
  }
  qy::untrackArray(value);  // the struct owns it now
  if (*slot != value) delete *slot;
  *slot = value;
}

void qyMakeArrayPersistent(qyArray *a) { qy::untrackArray(a); }

double qyGetInf(void) { return std::numeric_limits<double>::infinity(); }
double qyGetNaN(void) { return std::numeric_limits<double>::quiet_NaN(); }
double qyGetEps(void) { return std::numeric_limits<double>::epsilon(); }

}  // extern "C"

namespace qy {

void destroyUntracked(qyArray *a) { delete a; }

qyArray *createObject(std::shared_ptr<void> value, const std::type_info &type,
                      const char *className) {
  auto *a = new qyArray;
  a->classId = qyOBJECT_CLASS;
  a->dims = {1, 1};
  a->object = std::move(value);
  a->objectType = &type;
  a->className = className ? className : "object";
  trackArray(a);
  return a;
}

std::shared_ptr<void> objectValue(const qyArray *a, const std::type_info &type) {
  if (!a || a->classId != qyOBJECT_CLASS || !a->objectType || *a->objectType != type)
    return nullptr;
  return a->object;
}

std::string toString(const qyArray *a) {
  if (!a || a->classId != qyCHAR_CLASS) return {};
  return std::string(static_cast<const char *>(a->real.get()), static_cast<size_t>(a->count()));
}

}  // namespace qy
