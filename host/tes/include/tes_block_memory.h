// A model's memory beyond its buffers: the default limit, and what blocks allocate through the
// host's services (tsCalloc, tsMalloc, utCalloc) or the host makes for them (run-time parameter
// storage). Such memory is charged to the model of the block's record before it is taken. What a
// block allocates is zero-filled and owned by its record until the block frees it; whatever the
// block leaves is freed with the record (a block whose later method failed may never be
// terminated).
#pragma once

#include "tes_engine.h"

#include <cstddef>
#include <string>

namespace tes {

// The limit modelMemoryLimit() takes when TESSARYN_MEMORY_LIMIT is unset: a quarter of a machine
// of machineBytes (at least 1 MiB; 4 GiB when the machine's memory is unknown, machineBytes <= 0).
long long defaultModelMemoryLimit(long long machineBytes);

// Null when count * size overflows, when the model would pass its memory limit (the error status
// then holds "dsphost:engine:memoryLimit", and memoryRefusal(S) returns it) or when the machine
// has no memory left. A null S allocates without charge or owner.
void *allocateForBlock(TesStruct *S, size_t count, size_t size);
// Frees what allocateForBlock gave (null accepted) and returns its charge to the model; false,
// freeing nothing, for memory allocateForBlock did not give.
bool freeForBlock(void *p);
// Bytes S holds from allocateForBlock.
long long blockAllocationBytes(const TesStruct *S);
// Frees what S still holds from allocateForBlock (the record's destructor calls it).
void freeBlockAllocations(TesStruct *S);

// Charges bytes the host takes for S's block (storage of its run-time parameters) to the model;
// false, charging nothing, with a refusal as allocateForBlock's (`what` names the memory).
bool reserveForBlock(TesStruct *S, long long bytes, const std::string &what);

// The memory-limit refusal (a formatted diagnostic) of an allocation S asked for since its error
// status was last cleared, or empty. The block reports a null allocation in its own words; the
// host reports this in their place.
std::string memoryRefusal(const TesStruct *S);
void clearMemoryRefusal(const TesStruct *S);

}  // namespace tes
