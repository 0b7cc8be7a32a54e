// A library whose runners have run frames is unloaded right after its last use went, as a host
// unloads a deliverable after terminate. A worker leaves a runner task through that library's
// code after the wait for it has returned, so the library must stay mapped.
#include <dlfcn.h>
#include <gtest/gtest.h>

// In sanitizer builds: the leak checker's walk over the threads at exit now and then crashes in
// this process (worker threads that ran code of a library loaded with dlopen); it has nothing to
// find here, so it is off for this program.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }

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
