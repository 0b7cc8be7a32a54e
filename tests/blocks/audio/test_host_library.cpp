// The host-library run time and the device-size arithmetic, without a model: loading by name
// from the host's library folder, the entry points required, the wrappers' no-op rule, and the
// sizes for the example values.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "DAHostLib_vel.h"
#include "HostLib_Audio.h"
#include "device_sizes.h"

namespace {

TEST(HostLibraryLoader, LoadsFromTheHostLibraryFolderOnly) {
  char path[4096];
  ASSERT_TRUE(HostLibraryPath("tramaudio.dll", path, sizeof path));
  EXPECT_TRUE(std::string(path).ends_with("/../lib/libtramaudio.so")) << path;
  EXPECT_EQ(path[0], '/');
  for (const char *bad : {"../tramaudio", "/tmp/libx.so", "", "sub/tramaudio"}) EXPECT_FALSE(HostLibraryPath(bad, path, sizeof path)) << bad;
  EXPECT_FALSE(HostLibraryPath("tramaudio", path, 10));  // a path that does not fit
}

TEST(HostLibraryLoader, ReportsMissingLibrariesAndEntryPoints) {
  struct Case {
    const char *name;
    const char *message;
  };
  const Case cases[] = {
      {"nosuchlibrary", "Could not open library: nosuchlibrary.\nTo run the generated code outside the Orvane "
                        "environment, use the trovelink function.\n"},
      {"../lib/libtramaudio", "Could not open library: ../lib/libtramaudio.\nTo run the generated code outside the "
                              "Orvane environment, use the trovelink function.\n"},
      {"tramtest_nooutputs", "Could not determine function entry points in tramtest_nooutputs"},
  };
  for (const Case &c : cases) {
    HostLibrary lib;
    std::memset(&lib, 0x5a, sizeof lib);
    CreateHostLibrary(c.name, &lib);
    EXPECT_STREQ(lib.errorMessage, c.message);
    EXPECT_EQ(lib.library, nullptr);
    EXPECT_EQ(lib.libCreate, nullptr);
    EXPECT_EQ(lib.libDestroy, nullptr);
    // Every wrapper does nothing and leaves the message.
    LibUpdate_Audio(&lib, nullptr, 0, 1, nullptr);
    LibTerminate(&lib);
    LibDestroy_Audio(&lib, 1, 0);
    DestroyHostLibrary(&lib);
    DestroyHostLibrary(&lib);
    EXPECT_STREQ(lib.errorMessage, c.message);
  }
}

// The MIDI library has no reset: it loads, and LibReset does nothing.
TEST(HostLibraryLoader, LoadsALibraryWithoutReset) {
  HostLibrary lib;
  CreateHostLibrary("trammidi", &lib);
  EXPECT_STREQ(lib.errorMessage, "");
  EXPECT_NE(lib.library, nullptr);
  EXPECT_EQ(lib.libReset, nullptr);
  LibReset(&lib);
  DestroyHostLibrary(&lib);
  EXPECT_EQ(lib.library, nullptr);
}

// Create with a null warning buffer; after destroy the record holds no device and later calls
// leave the message alone.
TEST(HostLibraryLoader, AudioWrappersFollowTheDeviceObject) {
  HostLibrary lib;
  CreateHostLibrary("tramaudio.dll", &lib);
  ASSERT_STREQ(lib.errorMessage, "");
  const int map[2] = {2, 1};
  LibCreate_Audio(&lib, nullptr, "null", -1, 1, 2, 8000, 1, 64, 0, 4, 0, map);
  ASSERT_STREQ(lib.errorMessage, "") << lib.errorMessage;
  ASSERT_NE(lib.device, nullptr);
  const double frame[8] = {};
  int count = -1;
  LibUpdate_Audio(&lib, frame, 0, 4, &count);
  EXPECT_EQ(count, 0);
  LibTerminate(&lib);
  LibDestroy_Audio(&lib, 1, 0);
  EXPECT_EQ(lib.device, nullptr);
  std::strcpy(lib.errorMessage, "kept");
  LibUpdate_Audio(&lib, frame, 0, 4, nullptr);
  EXPECT_STREQ(lib.errorMessage, "kept");
  DestroyHostLibrary(&lib);
}

TEST(DeviceSizes, ExampleValues) {
  EXPECT_EQ(audio::inheritedSampleRate(512, 0.0116), 44138);
  struct Auto {
    double rate;
    int buffer;
  };
  for (const Auto a : {Auto{44100, 4096}, Auto{8000, 512}, Auto{96000, 8192}, Auto{1000000, 65536}, Auto{1e9, 65536},
                       Auto{8, 1}, Auto{19, 1}, Auto{20, 2}, Auto{5, 1}, Auto{0.5, 1}})
    EXPECT_EQ(audio::automaticBufferSize(a.rate), a.buffer) << a.rate;
  EXPECT_EQ(audio::queueSizeFromBuffers(512, 2, false), 0);
  EXPECT_EQ(audio::queueSizeFromBuffers(512, 2, true), 1024);
  EXPECT_EQ(audio::queueSizeFromBuffers(512, 3, false), 1536);
  EXPECT_EQ(audio::queueSizeFromBuffers(65536, 1e9, true), 2147483647);
  EXPECT_EQ(audio::queueSizeFromDuration(44100, 0.5, 1024, 4096, true), 22050);
  EXPECT_EQ(audio::queueSizeFromDuration(44100, 0, 1024, 4096, true), 4096);
  EXPECT_EQ(audio::queueSizeFromDuration(44100, 0, 1024, 1024, true), 0);
  EXPECT_EQ(audio::queueSizeFromDuration(44100, 0, 1024, 1024, false), 1024);
  EXPECT_EQ(audio::queueSizeFromDuration(44100.9, 0.5, 1024, 1024, true), 22050);  // the rate's integer part
  EXPECT_EQ(audio::queueSizeFromDuration(1e12, 1024, 1, 1, true), 2147483647);
}

}  // namespace
