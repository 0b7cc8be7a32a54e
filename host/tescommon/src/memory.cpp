// Block-owned allocations: zero-filled, outliving the host call that made them.
#include <tescommon/memory.h>

#include <cstdlib>
#include <limits>

namespace DSPTesCommon {

void *tsCalloc(TesStruct * /*S*/, size_t count, size_t size) { return utCalloc(count, size); }

void *tsMalloc(TesStruct * /*S*/, size_t size) { return utCalloc(1, size); }

void *tsMalloc(size_t size) { return utCalloc(1, size); }

void tsFree(void *p) { std::free(p); }

// A count and size whose product overflows give null; a zero size still gives a pointer that
// may be freed.
void *utCalloc(size_t count, size_t size) {
  if (count == 0 || size == 0) return std::calloc(1, 1);
  if (count > std::numeric_limits<size_t>::max() / size) return nullptr;
  return std::calloc(count, size);
}

void utFree(void *p) { std::free(p); }

}  // namespace DSPTesCommon
