// Memory blocks allocate for themselves and free in terminate (or earlier). Unlike qyCalloc these
// allocations outlive the host call that made them. Every allocation is zero-filled; a size that
// overflows gives null. Each is charged to the memory limit of the block's model (S, else the
// record of the block call in progress) before it is taken: past the limit it gives null with the
// error status "dsphost:engine:memoryLimit". Whatever the block does not free is freed with its
// record.
#pragma once

#include <tes.h>

#include <cstddef>

namespace DSPTesCommon {

void *tsCalloc(TesStruct *S, size_t count, size_t size);
void *tsMalloc(TesStruct *S, size_t size);
void *tsMalloc(size_t size);
void tsFree(void *p);  // null accepted

void *utCalloc(size_t count, size_t size);
void utFree(void *p);  // null accepted

}  // namespace DSPTesCommon
