#include "cg/heap_storage.h"

#include <algorithm>

#include <zeb.h>

#include "cg/printer.h"

namespace CG {

namespace {

// Whether a global starts from values other than zeros (its constant initializer or byte image).
bool hasInitialValues(const Var &g) {
  return !g.arrayInit.empty() || std::any_of(g.initBytes.begin(), g.initBytes.end(), [](uint8_t b) { return b != 0; });
}

}  // namespace

int64_t globalStorageBytes(const Var &g) {
  const Type element = g.type.isMatrix() ? g.type.elementType() : g.type;
  const int64_t count = g.storageCount > 0 ? g.storageCount : g.type.isMatrix() ? g.type.count() : 1;
  return element.storageBytes() * std::max<int64_t>(count, 0);
}

std::vector<Var *> placeLargeStorageOnHeap(Ctx &unit, const StorageBounds &bounds) {
  int64_t initialized = 0, zeroed = 0;
  std::vector<Var *> movable;  // zero-initialized static storage, by falling size below
  for (Var *g : unit.globals()) {
    if (g->isExternGlobal) continue;
    const int64_t bytes = globalStorageBytes(*g);
    if (hasInitialValues(*g)) {
      initialized += bytes;
      continue;
    }
    if (bytes > bounds.heapBufferBytes && bytes > 0) g->onHeap = true;
    if (g->onHeap) continue;
    zeroed += bytes;
    movable.push_back(g);
  }
  if (initialized > bounds.staticBytes)
    throw zeb::HostError("dsphost:cg:initialValuesTooLarge",
                         "the initial values of the program's storage take " + std::to_string(initialized) +
                             " bytes, more than the " + std::to_string(bounds.staticBytes) +
                             " bytes a generated program holds as static data",
                         {std::to_string(initialized), std::to_string(bounds.staticBytes)});
  std::stable_sort(movable.begin(), movable.end(),
                   [](const Var *a, const Var *b) { return globalStorageBytes(*a) > globalStorageBytes(*b); });
  for (Var *g : movable) {
    if (initialized + zeroed <= bounds.staticBytes) break;
    g->onHeap = true;
    zeroed -= globalStorageBytes(*g);
  }
  std::vector<Var *> heap;
  for (Var *g : unit.globals())
    if (g->onHeap) heap.push_back(g);
  return heap;
}

std::string heapStorageFunctions(const std::vector<Var *> &heap) {
  if (heap.empty()) return std::string();
  std::string take, giveBack;
  for (const Var *g : heap) {
    const std::string &n = g->name;
    take += "  if (!(" + n + " = calloc(1, sizeof " + storageExpression(*g) + ")))\n" +
            "    return cg_prog_no_storage(\"" + n + "\", sizeof " + storageExpression(*g) + ");\n";
    giveBack += "  free(" + n + ");\n  " + n + " = NULL;\n";
  }
  return "\n/* Storage too large for static arrays: taken from the heap, zeroed, when the program starts\n"
         "   and given back when it ends. */\n"
         "static void cg_prog_give_back_storage(void) {\n" + giveBack + "}\n"
         "static int cg_prog_no_storage(const char *name, size_t bytes) {\n"
         "  fprintf(stderr, \"out of memory: the program cannot take %lu bytes for its storage %s\\n\",\n"
         "          (unsigned long)bytes, name);\n"
         "  cg_prog_give_back_storage();\n"
         "  return 6;\n}\n"
         "static int cg_prog_take_storage(void) {\n" + take + "  return 0;\n}\n";
}

}  // namespace CG
