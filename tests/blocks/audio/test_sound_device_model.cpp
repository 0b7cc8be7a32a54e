// To Audio Device and From Audio Device on a sound device: PortAudio on ALSA's null device,
// through an ALSA configuration the test writes, so the path runs without a sound card.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "audio_models.h"

namespace {

using namespace audiotest;

TEST(SoundDeviceModel, PlaysAndRecordsThroughTheSoundSystem) {
  const fs::path conf = testFolder() / "asound.conf";
  std::ofstream(conf) << "pcm.tramnull { type null }\n";
  setenv("ALSA_CONFIG_PATH", ("/usr/share/alsa/alsa.conf:" + conf.string()).c_str(), 1);
  setenv("JACK_NO_START_SERVER", "1", 1);
  const Outcome played = run(R"({"steps": 8, "blocks": [
      {"name": "x", "source": "signal", "value": [[0.1, -0.1], [0.2, -0.2], [0.3, -0.3], [0.4, -0.4]],
       "samples_per_frame": 2, "period": 0.00025},
      {"name": "play", "deliverable": "blk_audioout", "parameters": ["tramnull", 1, 8000, 1, 1, 256, 0.1, 1, [1], 1]},
      {"name": "n", "sink": "npy"}],
    "lines": [{"from": "x", "to": "play"}, {"from": "play", "to": "n"}]})");
  ASSERT_TRUE(played.ok) << played.id << " " << (played.args.empty() ? "" : played.args.back());
  const Outcome recorded = run(R"({"steps": 4, "blocks": [
      {"name": "rec", "deliverable": "blk_audioin", "parameters": ["tramnull", 2, 8000, 1, 1, 256, 0.1, 64, 2, 1, [], 0, 1]},
      {"name": "y", "sink": "npy"}], "lines": [{"from": "rec", "to": "y"}]})");
  ASSERT_TRUE(recorded.ok) << recorded.id << " " << (recorded.args.empty() ? "" : recorded.args.back());
  EXPECT_EQ(recorded.sinks.at(0).signal.numberOfElements(), 4 * 64 * 2);
  // An unknown device is the block's error with the library's text.
  const Outcome unknown = run(R"({"steps": 1, "blocks": [
      {"name": "x", "source": "signal", "value": [[0.1]]},
      {"name": "play", "deliverable": "aud_audioout", "parameters": ["no such device", 1, 8000, 1, 256, 2, 1, [1], 0, -1, 0]}],
    "lines": [{"from": "x", "to": "play"}]})");
  EXPECT_EQ(unknown.id, "dsp:block:toAudioDeviceCreate");
  ASSERT_EQ(unknown.args.size(), 2u);
  EXPECT_NE(unknown.args[1].find("There is no audio output device 'no such device'"), std::string::npos) << unknown.args[1];
}

}  // namespace
