// The per-call root of the generated functions' run time: heap buffers and host arrays of one
// call, the error road out of the call, and the thread's current root.
#include <kobrt/kobrt.h>
#include <tes_engine.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct kobrtRoot {
  kobrtContextRecord *context = nullptr;
  kobrtErrorBridge bridge = nullptr;
  std::unordered_map<void *, size_t> buffers;  // each heap buffer and its size
  long long bufferBytes = 0;                     // their sum, held to the memory limit
  std::unordered_set<qyArray *> arrays;
  int heapDepth = 0;
};

namespace {

thread_local kobrtRoot *currentRoot = nullptr;
// The error the run time raised last on this thread, until the boundary turns it into the
// host's error.
thread_local std::optional<zeb::HostError> pendingError;
thread_local long allocationsBeforeFailure = -1;

// Texts of the run time's own ids; {1}, {2} stand for the ordered arguments.
const char *messageText(const std::string &id) {
  struct Entry {
    const char *id;
    const char *text;
  };
  static const Entry entries[] = {
      {"KOBRT:runTime:WrongNumberOfInputs", "Expected {1} inputs for '{2}'."},
      {"KOBRT:runTime:TooManyOutputArguments", "Too many output arguments for '{1}'."},
      {"KOBRT:runTime:ClassMismatch", "Expected input '{1}' to be of class {2}, not {3}."},
      {"KOBRT:runTime:ComplexMismatch", "Expected input '{1}' to be real."},
      {"KOBRT:runTime:DimensionMismatch", "Expected input '{1}' to be {2}."},
      {"KOBRT:runTime:OutOfRange", "Input '{1}' {2}."},
      {"KOBRT:runTime:OutOfMemory", "Out of memory."},
  };
  for (const Entry &e : entries)
    if (id == e.id) return e.text;
  return nullptr;
}

std::string fillText(const char *pattern, const std::vector<std::string> &args) {
  std::string out;
  for (const char *p = pattern; *p; ++p) {
    if (p[0] == '{' && p[1] >= '1' && p[1] <= '9' && p[2] == '}') {
      const size_t i = static_cast<size_t>(p[1] - '1');
      if (i < args.size()) out += args[i];
      p += 2;
    } else {
      out += *p;
    }
  }
  return out;
}

[[noreturn]] void raise(kobrtRoot *root, const std::string &id, std::vector<std::string> args) {
  const char *pattern = messageText(id);
  std::string text = pattern ? fillText(pattern, args) : id;
  pendingError.emplace(id, std::move(text), std::move(args));
  kobrtRoot *r = root ? root : currentRoot;
  if (r && r->bridge) r->bridge();
  throw zeb::HostError(*pendingError);
}

void releaseAll(kobrtRoot *root) {
  for (const auto &[p, bytes] : root->buffers) std::free(p);
  root->buffers.clear();
  root->bufferBytes = 0;
  for (qyArray *a : root->arrays) qyDestroyArray(a);
  root->arrays.clear();
}

std::string describeClass(const qyArray *a) { return a ? qyGetClassName(a) : "none"; }

}  // namespace

void kobrtCreateRootTLSKvq9(kobrtRoot **root, kobrtContextRecord *context, void *, int,
                            kobrtErrorBridge bridge, const char *, bool) {
  kobrtRoot *r = new kobrtRoot;
  r->context = context;
  r->bridge = bridge;
  *root = r;
}

void kobrtClearAllocCountKvq3(kobrtRoot *) {}

void kobrtEnterRtStackKvq3(kobrtRoot *root) {
  currentRoot = root;
  pendingError.reset();
}

bool kobrtFirstTimeKvq3(kobrtRoot *root) {
  if (!root || !root->context || root->context->initialized) return false;
  root->context->initialized = true;
  return true;
}

void kobrtDestroyRootTLS(kobrtRoot **root) {
  if (!root || !*root) return;
  releaseAll(*root);
  if (currentRoot == *root) currentRoot = nullptr;
  delete *root;
  *root = nullptr;
}

void kobrtExitTimeCleanup(kobrtContextRecord *context) {
  if (context) context->initialized = false;
}

void kobrtCleanupOnException(kobrtRoot *root) {
  if (root) releaseAll(root);
}

void kobrtRethrowAtBoundary() {
  try {
    throw;
  } catch (const zeb::HostError &) {
    throw;
  } catch (const std::bad_alloc &) {
    pendingError.reset();
    throw zeb::HostError("KOBRT:runTime:OutOfMemory", messageText("KOBRT:runTime:OutOfMemory"));
  } catch (...) {
    if (pendingError) {
      zeb::HostError error = *pendingError;
      pendingError.reset();
      throw error;
    }
    throw;
  }
}

void kobrtErrMsgIdAndTxt(kobrtRoot *root, const char *id, int n, ...) {
  std::vector<std::string> args;
  va_list ap;
  va_start(ap, n);
  // n counts every value that follows: a type code, then its one (int32) or two (text) values.
  for (int i = 0; i < n;) {
    const int type = va_arg(ap, int);
    ++i;
    if (type == kobrtArgText && i + 2 <= n) {
      const int length = va_arg(ap, int);
      const char *chars = va_arg(ap, const char *);
      args.emplace_back(chars ? chars : "", chars && length > 0 ? static_cast<size_t>(length) : 0);
      i += 2;
    } else if (type == kobrtArgInt32 && i + 1 <= n) {
      args.push_back(std::to_string(va_arg(ap, int)));
      i += 1;
    } else {
      break;  // an unknown type code ends the values
    }
  }
  va_end(ap);
  raise(root, id ? id : "", std::move(args));
}

void kobrtHeapAllocationErrorKvq3(const void *, const void *) {
  raise(nullptr, "KOBRT:runTime:OutOfMemory", {});
}

void *kobrtMallocZeb(size_t bytes) {
  if (allocationsBeforeFailure == 0) {
    allocationsBeforeFailure = -1;
    return nullptr;
  }
  if (allocationsBeforeFailure > 0) --allocationsBeforeFailure;
  // A call's heap buffers are held to the memory limit models have (TESSARYN_MEMORY_LIMIT): a
  // few scalar arguments can ask for histories of gigabytes, which the machine may grant
  // lazily and then not hold. Past the limit the allocation fails, as one the machine refuses.
  const long long limit = tes::modelMemoryLimit();
  const long long held = currentRoot ? currentRoot->bufferBytes : 0;
  if (bytes > static_cast<size_t>(limit) || static_cast<long long>(bytes) > limit - held) return nullptr;
  void *p = std::malloc(bytes == 0 ? 1 : bytes);
  if (p && currentRoot) {
    currentRoot->buffers.emplace(p, bytes);
    currentRoot->bufferBytes += static_cast<long long>(bytes);
  }
  return p;
}

void kobrtFreeZeb(void *p) {
  if (!p) return;
  if (currentRoot) {
    const auto it = currentRoot->buffers.find(p);
    if (it != currentRoot->buffers.end()) {
      currentRoot->bufferBytes -= static_cast<long long>(it->second);
      currentRoot->buffers.erase(it);
    }
  }
  std::free(p);
}

void kobrtHeapReferenceStackEnterFcnKvq3(kobrtRoot *root) {
  if (root) ++root->heapDepth;
}

void kobrtHeapReferenceStackLeaveFcnKvq3(kobrtRoot *root) {
  if (root) --root->heapDepth;
}

qyArray *kobrtProtectKvq3(kobrtRoot *root, const qyArray *a, int, int, int) {
  qyArray *copy = qyDuplicateArray(a);
  if (!copy) kobrtHeapAllocationErrorKvq3(nullptr, nullptr);
  root->arrays.insert(copy);
  return copy;
}

void kobrtCheckVsBuiltInKvq3(kobrtRoot *root, const kobrtMsgIdentifier *id, const qyArray *a,
                             const char *className, bool complex, int ndims,
                             const uint32_t *upperBounds, const bool *variable, int32_t *sizes) {
  const std::string name = id && id->name ? id->name : "";
  if (!a || describeClass(a) != className)
    raise(root, "KOBRT:runTime:ClassMismatch", {name, className, describeClass(a)});
  if (static_cast<bool>(qyIsComplex(a)) != complex)
    raise(root, "KOBRT:runTime:ComplexMismatch", {name});
  const std::string shape = std::to_string(ndims) + "-dimensional";
  if (qyGetNumberOfDimensions(a) != ndims) raise(root, "KOBRT:runTime:DimensionMismatch", {name, shape});
  const qySize *dims = qyGetDimensions(a);
  for (int d = 0; d < ndims; ++d) {
    const uint64_t size = static_cast<uint64_t>(dims[d]);
    const bool bounded = upperBounds[d] != 0xFFFFFFFFu;
    // Sizes travel as 32-bit signed counts: anything larger is out of the run time's reach.
    if (size > 0x7FFFFFFFu || (bounded && size > upperBounds[d]) ||
        (!variable[d] && size != upperBounds[d]))
      raise(root, "KOBRT:runTime:DimensionMismatch", {name, shape + " within its size bounds"});
    sizes[d] = static_cast<int32_t>(size);
  }
}

void kobrtCheckBuiltInKvq3(kobrtRoot *root, const kobrtMsgIdentifier *id, const qyArray *a,
                           const char *className, bool complex, int ndims, const uint32_t *sizes) {
  const std::string name = id && id->name ? id->name : "";
  if (!a || describeClass(a) != className)
    raise(root, "KOBRT:runTime:ClassMismatch", {name, className, describeClass(a)});
  if (static_cast<bool>(qyIsComplex(a)) != complex)
    raise(root, "KOBRT:runTime:ComplexMismatch", {name});
  if (ndims == 0) {
    if (qyGetNumberOfElements(a) != 1 || qyGetNumberOfDimensions(a) != 2)
      raise(root, "KOBRT:runTime:DimensionMismatch", {name, "a scalar"});
    return;
  }
  const qySize *dims = qyGetDimensions(a);
  if (qyGetNumberOfDimensions(a) != ndims)
    raise(root, "KOBRT:runTime:DimensionMismatch", {name, std::to_string(ndims) + "-dimensional"});
  for (int d = 0; d < ndims; ++d)
    if (static_cast<uint64_t>(dims[d]) != sizes[d])
      raise(root, "KOBRT:runTime:DimensionMismatch", {name, "of fixed size"});
}

void *kobrtQyGetData(const qyArray *a) { return qyGetData(a); }

const bool *kobrtQyGetLogicals(const qyArray *a) {
  static_assert(sizeof(bool) == 1, "logical elements are one byte");
  return qyIsLogical(a) ? static_cast<const bool *>(qyGetData(a)) : nullptr;
}

qyArray *kobrtCreateNumericArray(kobrtRoot *root, int ndims, const int32_t *sizes,
                                 qyClassID classId, bool complex) {
  qySize dims[2] = {sizes[0], ndims >= 2 ? sizes[1] : 1};
  qyArray *a = qyCreateNumericArray(2, dims, classId, complex ? qyCOMPLEX : qyREAL);
  if (!a) kobrtHeapAllocationErrorKvq3(nullptr, nullptr);
  root->arrays.insert(a);
  return a;
}

void kobrtQySetData(qyArray *a, const void *data) {
  const size_t bytes = static_cast<size_t>(qyGetNumberOfElements(a)) * qyGetElementSize(a);
  if (bytes) std::memcpy(qyGetData(a), data, bytes);
}

void kobrtAssign(qyArray **slot, qyArray *a) { *slot = a; }

void kobrtReturnArrays(kobrtRoot *root, int count, qyArray *plhs[], qyArray *slots[]) {
  for (int i = 0; i < count; ++i) {
    plhs[i] = slots[i];
    if (root) root->arrays.erase(slots[i]);
    slots[i] = nullptr;
  }
}

namespace kobrt {

size_t liveBuffers(const kobrtRoot *root) { return root ? root->buffers.size() : 0; }
size_t liveArrays(const kobrtRoot *root) { return root ? root->arrays.size() : 0; }
int heapReferenceDepth(const kobrtRoot *root) { return root ? root->heapDepth : 0; }
void failAllocationAfter(long n) { allocationsBeforeFailure = n; }

}  // namespace kobrt
