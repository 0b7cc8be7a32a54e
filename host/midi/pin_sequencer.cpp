// The sound system's library keeps a global configuration cache that does not survive being
// unloaded. The MIDI block unloads this library at the end of every run, so the sound system's
// library is pinned in memory when this library is loaded.
#include <dlfcn.h>

namespace {

__attribute__((constructor)) void pinSequencer() { dlopen("libasound.so.2", RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE); }

}  // namespace
