// Run time of the generated host-callable functions: a per-call root that tracks the call's heap
// buffers and host arrays, argument tests, errors raised as host errors at the call's boundary,
// and the making of results.
#pragma once

#include <qy.h>
#include <zeb.h>

#include <cstddef>
#include <cstdint>

// What a function keeps for the run time: its name and interface version, read by the run time,
// and whether its one-time set-up has run since the library was loaded.
struct kobrtContextRecord {
  const char *functionName;
  int interfaceVersion;
  bool initialized;
};

struct kobrtRoot;

// Called by the run time when it raises an error; must not return (it throws).
typedef void (*kobrtErrorBridge)(void);

// The name a failing argument test reports.
struct kobrtMsgIdentifier {
  const char *name;
};

// Typed values of kobrtErrMsgIdAndTxt.
enum : int { kobrtArgText = 4, kobrtArgInt32 = 12 };

// --- Root context -------------------------------------------------------------------------------

// Makes a new root in *root. The encoding argument is accepted and ignored.
void kobrtCreateRootTLSKvq9(kobrtRoot **root, kobrtContextRecord *context, void *unused, int mode,
                            kobrtErrorBridge bridge, const char *encoding, bool unusedFlag);
void kobrtClearAllocCountKvq3(kobrtRoot *root);
// Makes root the current one of this thread (the allocator and the out-of-memory error use it).
void kobrtEnterRtStackKvq3(kobrtRoot *root);
// True once per load of the function's library (until kobrtExitTimeCleanup).
bool kobrtFirstTimeKvq3(kobrtRoot *root);
// Frees what the root still holds (buffers, arrays not handed back) and the root itself.
void kobrtDestroyRootTLS(kobrtRoot **root);
void kobrtExitTimeCleanup(kobrtContextRecord *context);
// Frees what the root holds for a call that an exception ends.
void kobrtCleanupOnException(kobrtRoot *root);
// Rethrows the exception in flight as the host error it stands for: the error the run time
// raised, an out-of-memory error for std::bad_alloc, other host errors as they are. Call only
// inside a catch block.
[[noreturn]] void kobrtRethrowAtBoundary();

// --- Errors -------------------------------------------------------------------------------------

// Raises a run-time error with id and n typed values (kobrtArgText: int length, const char *
// characters; kobrtArgInt32: int value). Never returns.
[[noreturn]] void kobrtErrMsgIdAndTxt(kobrtRoot *root, const char *id, int n, ...);
[[noreturn]] void kobrtHeapAllocationErrorKvq3(const void *, const void *);

// --- Heap ---------------------------------------------------------------------------------------

// Buffers of the current root; a buffer not freed by the call is freed with the root.
void *kobrtMallocZeb(size_t bytes);
void kobrtFreeZeb(void *p);
void kobrtHeapReferenceStackEnterFcnKvq3(kobrtRoot *root);
void kobrtHeapReferenceStackLeaveFcnKvq3(kobrtRoot *root);

// --- Arguments ----------------------------------------------------------------------------------

// A private copy of an in/out argument that the function may change and return; it belongs to
// the root until it is handed back.
qyArray *kobrtProtectKvq3(kobrtRoot *root, const qyArray *a, int index, int, int);
// Tests that a is a two-dimensional array of the class and complexity, each size within its
// bound (0xFFFFFFFF: none) and equal to the bound where the size is not variable; writes sizes.
void kobrtCheckVsBuiltInKvq3(kobrtRoot *root, const kobrtMsgIdentifier *id, const qyArray *a,
                             const char *className, bool complex, int ndims,
                             const uint32_t *upperBounds, const bool *variable, int32_t *sizes);
// Tests that a is a scalar (ndims 0) of the class and complexity.
void kobrtCheckBuiltInKvq3(kobrtRoot *root, const kobrtMsgIdentifier *id, const qyArray *a,
                           const char *className, bool complex, int ndims, const uint32_t *sizes);
void *kobrtQyGetData(const qyArray *a);
const bool *kobrtQyGetLogicals(const qyArray *a);

// --- Results ------------------------------------------------------------------------------------

// A new real or complex numeric array of the sizes (ndims 1 makes a column), owned by the root
// until it is returned.
qyArray *kobrtCreateNumericArray(kobrtRoot *root, int ndims, const int32_t *sizes,
                                 qyClassID classId, bool complex);
// Copies the array's element count of values from data into it.
void kobrtQySetData(qyArray *a, const void *data);
void kobrtAssign(qyArray **slot, qyArray *a);
// Moves the first count results into the host's slots; the root no longer owns them.
void kobrtReturnArrays(kobrtRoot *root, int count, qyArray *plhs[], qyArray *slots[]);

namespace kobrt {

// Number of buffers and arrays the root holds now (tests).
size_t liveBuffers(const kobrtRoot *root);
size_t liveArrays(const kobrtRoot *root);
int heapReferenceDepth(const kobrtRoot *root);

// Makes the n-th buffer allocation from now on fail (n = 0: the next); a negative n never.
// For tests of the out-of-memory road.
void failAllocationAfter(long n);

// Registers (again) the host-language functions "eps", "rcond", "eig" and "inv".
void registerLinearAlgebraFunctions();

}  // namespace kobrt
