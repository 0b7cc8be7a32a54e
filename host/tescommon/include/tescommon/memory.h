// Memory blocks allocate for themselves and free in terminate (or earlier). Unlike qyCalloc these
// allocations outlive the host call that made them. Every allocation is zero-filled; a size that
// overflows gives null.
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
