// Block-owned allocations: zero-filled, outliving the host call that made them, charged to the
// model's memory and owned by the block's record (the record of the call in progress when the
// call names none), which frees what the block leaves.
#include <tescommon/memory.h>
#include <tescommon/record_in_call.h>
#include <tes_block_memory.h>

#include <cstdlib>

namespace DSPTesCommon {

void *tsCalloc(TesStruct *S, size_t count, size_t size) {
  return tes::allocateForBlock(S ? S : RecordInCall::current(), count, size);
}

void *tsMalloc(TesStruct *S, size_t size) { return tsCalloc(S, 1, size); }

void *tsMalloc(size_t size) { return tsCalloc(nullptr, 1, size); }

void tsFree(void *p) { utFree(p); }

void *utCalloc(size_t count, size_t size) { return tes::allocateForBlock(RecordInCall::current(), count, size); }

void utFree(void *p) {
  if (!tes::freeForBlock(p)) std::free(p);  // allocated with no record to own it
}

}  // namespace DSPTesCommon
