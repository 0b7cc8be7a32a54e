// The sound-device path through PortAudio on ALSA's null device: the test writes an ALSA
// configuration whose default device and "tramnull" device are null devices and points ALSA at
// it, so the path runs on a machine without a sound card.
#include <process_temp_folder.h>
#include <gtest/gtest.h>
#include <tramaudio/entries.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class SoundDevice : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    const fs::path dir = testsupport::processTempFolder("tramaudio_alsa_");
    fs::create_directories(dir);
    const fs::path conf = dir / "asound.conf";
    std::ofstream(conf) << "pcm.!default { type null }\npcm.tramnull { type null }\n";
    // The system's configuration first, for the definitions the library expects, then ours.
    setenv("ALSA_CONFIG_PATH", ("/usr/share/alsa/alsa.conf:" + conf.string()).c_str(), 1);
    setenv("JACK_NO_START_SERVER", "1", 1);
  }

  void *create(const char *name, int isOutput, int dataType, std::vector<int> map = {}, int hostApi = -1) {
    void *device = nullptr;
    libCreate(error, warning, name, hostApi, isOutput, &device, 2, 8000.0, 1, 64, 512, 64, dataType,
              map.empty() ? nullptr : map.data());
    return device;
  }

  char error[TRAMAUDIO_MESSAGE_SIZE] = {};
  char warning[TRAMAUDIO_MESSAGE_SIZE] = {};
};

TEST_F(SoundDevice, PlaysAndRecordsThroughNamedAndDefaultDevices) {
  for (const char *name : {"tramnull", "default"}) {
    void *out = create(name, 1, 4, {2, 1});
    ASSERT_NE(out, nullptr) << name << ": " << error;
    std::vector<short> frame(128, 1000);
    int count = -1;
    for (int step = 0; step < 20; ++step) libUpdate(out, error, frame.data(), 4, 64, &count);
    EXPECT_STREQ(error, "");
    EXPECT_GE(count, 0);
    libTerminate(out, error);
    libDestroy(out, error, 1, 0);
    EXPECT_STREQ(error, "") << name;

    void *in = create(name, 0, 5);
    ASSERT_NE(in, nullptr) << name << ": " << error;
    std::vector<double> got(128, 7.0);
    libOutputs(in, error, got.data(), 5, 64, nullptr);
    EXPECT_STREQ(error, "");
    // (ALSA's null device leaves what it records undefined: only the call is checked.)
    libTerminate(in, error);
    libDestroy(in, error, 0, 0);
    EXPECT_STREQ(error, "") << name;
  }
}

TEST_F(SoundDevice, RefusesUnknownDevicesHostApisAndChannelsItLacks) {
  struct Case {
    const char *name;
    int hostApi;
    std::vector<int> map;
    const char *expected;
  };
  const Case cases[] = {
      {"no such device", -1, {}, "There is no audio output device 'no such device'"},
      {"tramnull", 99, {}, "There is no audio host API 99"},
      {"tramnull", -1, {1, 250}, "has "},
  };
  for (const Case &c : cases) {
    error[0] = 0;
    void *device = create(c.name, 1, 0, c.map, c.hostApi);
    EXPECT_EQ(device, nullptr);
    EXPECT_NE(std::string(error).find(c.expected), std::string::npos) << error;
  }
}

}  // namespace
