// Host arrays: the values that cross the plug-in boundary (dialog parameters, arguments and
// results of host-language calls, run-time parameter data). N-dimensional, with a class id,
// real or complex with the imaginary part stored apart from the real part.
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
extern "C" {
#endif

typedef struct qyArray_tag qyArray;
typedef int64_t qySize;

// Class ids. Ids above qyFUNCTION_CLASS are host objects; the class query answers their own id.
typedef enum {
  qyUNKNOWN_CLASS = 0,
  qyCELL_CLASS = 1,
  qySTRUCT_CLASS = 2,
  qyLOGICAL_CLASS = 3,
  qyCHAR_CLASS = 4,
  qyVOID_CLASS = 5,
  qyDOUBLE_CLASS = 6,
  qySINGLE_CLASS = 7,
  qyINT8_CLASS = 8,
  qyUINT8_CLASS = 9,
  qyINT16_CLASS = 10,
  qyUINT16_CLASS = 11,
  qyINT32_CLASS = 12,
  qyUINT32_CLASS = 13,
  qyINT64_CLASS = 14,
  qyUINT64_CLASS = 15,
  qyFUNCTION_CLASS = 16,
  qyOBJECT_CLASS = 17
} qyClassID;

typedef enum { qyREAL = 0, qyCOMPLEX = 1 } qyComplexity;

// Creation. Numeric data is zero-filled and 16-byte aligned. Null on a bad class or size.
qyArray *qyCreateDoubleMatrix(qySize m, qySize n, qyComplexity complexity);
qyArray *qyCreateDoubleScalar(double value);
qyArray *qyCreateNumericMatrix(qySize m, qySize n, qyClassID classId, qyComplexity complexity);
qyArray *qyCreateNumericArray(qySize ndim, const qySize *dims, qyClassID classId,
                              qyComplexity complexity);
qyArray *qyCreateLogicalMatrix(qySize m, qySize n);
qyArray *qyCreateLogicalScalar(int value);
qyArray *qyCreateString(const char *text);
qyArray *qyCreateCellMatrix(qySize m, qySize n);
qyArray *qyCreateStructMatrix(qySize m, qySize n, int nfields, const char **fieldNames);
qyArray *qyDuplicateArray(const qyArray *a);
void qyDestroyArray(qyArray *a);
void destroyArray(qyArray *a);

// Class and shape.
qyClassID qyGetClassID(const qyArray *a);
const char *qyGetClassName(const qyArray *a);
qySize qyGetM(const qyArray *a);
qySize qyGetN(const qyArray *a);  // product of the dimensions after the first
qySize qyGetNumberOfElements(const qyArray *a);
qySize qyGetNumberOfDimensions(const qyArray *a);
const qySize *qyGetDimensions(const qyArray *a);
size_t qyGetElementSize(const qyArray *a);
int qySetDimensions(qyArray *a, const qySize *dims, qySize ndim);  // same element count only

int qyIsEmpty(const qyArray *a);
int qyIsComplex(const qyArray *a);
int qyIsSparse(const qyArray *a);
int qyIsNumeric(const qyArray *a);
int qyIsDouble(const qyArray *a);
int qyIsSingle(const qyArray *a);
int qyIsChar(const qyArray *a);
int qyIsLogical(const qyArray *a);
int qyIsCell(const qyArray *a);
int qyIsStruct(const qyArray *a);
int qyIsInteger(const qyArray *a);
int qyIsPlainNumeric(const qyArray *a);  // non-sparse numeric, not an object
int qyIsLogicalScalarTrue(const qyArray *a);

// Data. Real and imaginary parts are separate blocks of the array's element type.
double *qyGetPr(const qyArray *a);  // null unless the class is double
double *qyGetPi(const qyArray *a);
void *qyGetData(const qyArray *a);
void *qyGetImagData(const qyArray *a);
double qyGetScalar(const qyArray *a);  // first real element as double; 0 when empty

// Text. qyGetString copies at most len - 1 bytes and terminates; non-zero when the array is not
// char or the text was truncated. qyArrayToString returns a qyMalloc'd copy or null.
int qyGetString(const qyArray *a, char *buf, qySize len);
char *qyArrayToString(const qyArray *a);

// Cells and structs (zero-based element and field numbers). Setters take ownership of value.
qyArray *qyGetCell(const qyArray *a, qySize index);
void qySetCell(qyArray *a, qySize index, qyArray *value);
int qyGetNumberOfFields(const qyArray *a);
const char *qyGetFieldNameByNumber(const qyArray *a, int field);
int qyGetFieldNumber(const qyArray *a, const char *name);
qyArray *qyGetFieldByNumber(const qyArray *a, qySize index, int field);
qyArray *qyGetField(const qyArray *a, qySize index, const char *name);
void qySetFieldByNumber(qyArray *a, qySize index, int field, qyArray *value);

// Host allocation. Memory taken inside a host call (see qy::AllocationScope) and not freed by
// the block is reclaimed by the host when that call ends.
void *qyCalloc(size_t n, size_t size);
void *qyMalloc(size_t n);
void *qyRealloc(void *p, size_t n);
void qyFree(void *p);

// Keeps an array made during a call alive after the call ends (the deliverable owns it then and
// destroys it itself).
void qyMakeArrayPersistent(qyArray *a);

double qyGetInf(void);
double qyGetNaN(void);
double qyGetEps(void);

#ifdef __cplusplus
}  // extern "C"

namespace qy {

// Reclaims, when it ends, the host allocations made on this thread while it is the innermost
// scope and not freed by then. The host opens one around every call into a deliverable.
class AllocationScope {
 public:
  AllocationScope();
  ~AllocationScope();
  AllocationScope(const AllocationScope &) = delete;
  AllocationScope &operator=(const AllocationScope &) = delete;
  size_t liveAllocations() const;

  // Arrays created on this thread while this is the innermost scope are tracked too; a scope
  // that reclaims arrays destroys, when it ends, those not destroyed, not stored in a cell or
  // struct, and not released (the results a call hands back). The host opens such a scope around
  // each command-line or host-language call into a deliverable.
  void reclaimArrays(bool on);
  void release(qyArray *a);
  size_t liveArrays() const;

  struct Impl;
  // The scope's tracking sets, made on first use.
  Impl &impl();
  Impl *implIfAny() const { return impl_.get(); }

 private:
  std::unique_ptr<Impl> impl_;
};

// Runs fn when the innermost open allocation scope of this thread ends (hooks run in reverse
// order of registration, before the scope's memory is freed). False, and fn is not kept, when
// no scope is open.
bool atScopeExit(std::function<void()> fn);

// Host objects: an array of class qyOBJECT_CLASS that holds a shared C++ value.
qyArray *createObject(std::shared_ptr<void> value, const std::type_info &type,
                      const char *className);
template <class T>
qyArray *createObject(std::shared_ptr<T> value, const char *className) {
  return createObject(std::static_pointer_cast<void>(value), typeid(T), className);
}
std::shared_ptr<void> objectValue(const qyArray *a, const std::type_info &type);
template <class T>
std::shared_ptr<T> objectValue(const qyArray *a) {
  return std::static_pointer_cast<T>(objectValue(a, typeid(T)));
}

// Text of a char array (the whole of it), or the empty string for any other class.
std::string toString(const qyArray *a);

// Owning handle for arrays the host creates.
struct ArrayDeleter {
  void operator()(qyArray *a) const { qyDestroyArray(a); }
};
using ArrayPtr = std::unique_ptr<qyArray, ArrayDeleter>;

}  // namespace qy
#endif
