// A library whose runners have run frames is unloaded right after its last use went, as a host
// unloads a deliverable after terminate. A worker leaves a runner task through that library's
// code after the wait for it has returned, so the library must stay mapped.
#include <dlfcn.h>
#include <gtest/gtest.h>

// In sanitizer builds: the leak checker's walk over the threads' dynamic thread-local storage
// crashes in this process (a worker's record of it holds a stale range once the runner library has
// been loaded and unloaded many times), so here it leaves thread-local storage out and checks the
// rest. Without that storage as a root it takes the loader's own array of the global scope
// (allocated inside dlopen) for a leak: that entry is suppressed.
extern "C" const char* __lsan_default_options() { return "use_tls=0"; }
extern "C" const char* __lsan_default_suppressions() { return "leak:add_to_global_resize\n"; }

namespace channelrunners::test {
namespace {

TEST(ChannelRunners, LibraryStaysLoadedOnceItsRunnersHaveRun) {
  // Unmapped under a worker, this crashed within a hundred rounds.
  for (int round = 0; round < 200; ++round) {
    void* library = dlopen(RUNNER_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    const auto run = reinterpret_cast<int (*)(int)>(dlsym(library, "runRunnerFrames"));
    ASSERT_NE(run, nullptr);
    ASSERT_EQ(run(3), 3 * 16) << "round " << round;
    ASSERT_EQ(dlclose(library), 0);
    void* still = dlopen(RUNNER_MODULE_PATH, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(still, nullptr) << "unloaded after round " << round;
    dlclose(still);
  }
}

}  // namespace
}  // namespace channelrunners::test
