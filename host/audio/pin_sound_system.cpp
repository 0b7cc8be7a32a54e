// The sound system's libraries (PortAudio and the sound servers' client libraries it brings)
// keep global state that does not survive being unloaded. The blocks unload this library at the
// end of every run, so the sound system is pinned in memory when this library is loaded; loading
// this library again then finds it as it was left.
#include <dlfcn.h>

namespace {

__attribute__((constructor)) void pinSoundSystem() {
  dlopen("libportaudio.so.2", RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

}  // namespace
