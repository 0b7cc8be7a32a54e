// One opened audio device: the null device, a WAV file, or a sound device. Each operation
// answers false with the reason in `error`.
#pragma once

#include <memory>
#include <string>

#include "samples.h"

namespace tramaudio {

struct DeviceConfig {
  std::string name;
  int hostApi = -1;
  bool isOutput = true;
  double sampleRate = 0;
  int deviceOption = 1;
  int bufferSize = 0;
  int queueSize = 0;
  int frameSize = 0;
  SampleType type = SampleType::Double;
  ChannelLayout layout;
};

class Device {
 public:
  explicit Device(DeviceConfig config) : config_(std::move(config)) {}
  virtual ~Device() = default;
  Device(const Device &) = delete;
  Device &operator=(const Device &) = delete;

  // Opens the device; may leave a warning that does not stop it.
  virtual bool open(std::string &error, std::string &warning) = 0;
  // One block frame of `frames` rows (frames <= the frame size the device was created with).
  virtual bool write(const void *data, int frames, std::string &error) = 0;
  virtual bool read(void *data, int frames, std::string &error) = 0;
  virtual bool start(std::string &) { return true; }
  virtual bool reset(std::string &) { return true; }
  // Finishes the device (a WAV file is complete afterwards); later calls are refused.
  virtual bool terminate(std::string &error) = 0;

  const DeviceConfig &config() const { return config_; }
  // Frames lost to under- or overflow so far.
  long lostFrames() const { return lost_; }

 protected:
  DeviceConfig config_;
  long lost_ = 0;
};

std::unique_ptr<Device> makeNullDevice(DeviceConfig config);
std::unique_ptr<Device> makeWavDevice(DeviceConfig config, std::string path);
std::unique_ptr<Device> makeSoundDevice(DeviceConfig config);

}  // namespace tramaudio
