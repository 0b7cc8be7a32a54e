// The null device: an output that discards frames, an input that records silence.
#include "device.h"

namespace tramaudio {

namespace {

class NullDevice final : public Device {
 public:
  using Device::Device;
  bool open(std::string &, std::string &) override { return true; }
  bool write(const void *, int, std::string &) override { return true; }
  bool read(void *data, int frames, std::string &) override {
    fillSilence(data, config_.type, static_cast<size_t>(frames) * config_.layout.blockChannels());
    return true;
  }
  bool terminate(std::string &) override { return true; }
};

}  // namespace

std::unique_ptr<Device> makeNullDevice(DeviceConfig config) {
  return std::make_unique<NullDevice>(std::move(config));
}

}  // namespace tramaudio
