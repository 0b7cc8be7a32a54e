// Storage of a program too large for static arrays. The compiler's default code model addresses
// the code and all static data of a program within 2 GiB: a program whose storage passes that does
// not link. Large zero-initialized storage is therefore taken from the heap when the program
// starts (zeroed, as static storage is; pages never written cost nothing) and given back when it
// ends; the code refers to it as (*name) (storageExpression), so it reads as a static array.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cg/ir.h"

namespace CG {

struct StorageBounds {
  // Every zero-initialized buffer of more bytes than this comes from the heap.
  int64_t heapBufferBytes = int64_t(16) << 20;
  // Then the largest of the others do, while the static data would pass this.
  int64_t staticBytes = int64_t(1) << 30;
};

// Bytes of a global's storage as the program declares it.
int64_t globalStorageBytes(const Var &global);

// Marks the globals of `unit` that go on the heap under `bounds` (the marks of an earlier call
// stay) and returns every global on the heap, in the unit's order. Storage with initial values
// stays static; when those values alone pass bounds.staticBytes the program cannot be built and
// the unit is refused with dsphost:cg:initialValuesTooLarge.
std::vector<Var *> placeLargeStorageOnHeap(Ctx &unit, const StorageBounds &bounds);

// C text of two functions of the program: cg_prog_take_storage() allocates every global of
// `heap` (0; on a failed allocation it says which storage and how many bytes on stderr, gives
// back what it took and returns 6) and cg_prog_give_back_storage() frees them. Empty for none.
std::string heapStorageFunctions(const std::vector<Var *> &heap);

}  // namespace CG
