// Sound devices through PortAudio, with blocking reads and writes: a write waits while the
// device queue is full, so a simulation that plays runs at the device's pace. Samples travel as
// 32-bit floats; the queue length sets the stream's latency and the device buffer size its
// frames per buffer.
#include <portaudio.h>

#include <cstring>
#include <vector>

#include "device.h"
#include "text.h"

namespace tramaudio {

using devicetext::copyMessage;
using devicetext::format;

namespace {

class SoundDevice final : public Device {
 public:
  using Device::Device;
  ~SoundDevice() override {
    if (stream_) {
      Pa_AbortStream(stream_);
      Pa_CloseStream(stream_);
    }
    if (initialised_) Pa_Terminate();
  }

  bool open(std::string &error, std::string &) override {
    PaError status = Pa_Initialize();
    if (status != paNoError) return paFailed("Could not start the audio system", status, error);
    initialised_ = true;

    const int apiCount = Pa_GetHostApiCount();
    PaHostApiIndex api = config_.hostApi < 0 ? Pa_GetDefaultHostApi() : config_.hostApi;
    if (api < 0 || api >= apiCount) {
      error = format("There is no audio host API %d (this machine has %d)", config_.hostApi, apiCount);
      return false;
    }
    const PaHostApiInfo *apiInfo = Pa_GetHostApiInfo(api);
    const char *direction = config_.isOutput ? "output" : "input";
    PaDeviceIndex device = paNoDevice;
    if (config_.name == "default") {
      device = config_.isOutput ? apiInfo->defaultOutputDevice : apiInfo->defaultInputDevice;
    } else {
      for (int i = 0; i < apiInfo->deviceCount && device == paNoDevice; ++i) {
        const PaDeviceIndex d = Pa_HostApiDeviceIndexToDeviceIndex(api, i);
        const PaDeviceInfo *info = Pa_GetDeviceInfo(d);
        if (!info) continue;
        const int channels = config_.isOutput ? info->maxOutputChannels : info->maxInputChannels;
        if (channels > 0 && config_.name == info->name) device = d;
      }
    }
    if (device == paNoDevice) {
      error = format("There is no audio %s device '%s' in the host API '%s'", direction, config_.name.c_str(),
                     apiInfo->name);
      return false;
    }
    const PaDeviceInfo *info = Pa_GetDeviceInfo(device);
    const int available = config_.isOutput ? info->maxOutputChannels : info->maxInputChannels;
    if (config_.layout.deviceChannels > available) {
      error = format("The audio %s device '%s' has %d channels, but %d are asked for", direction, info->name,
                     available, config_.layout.deviceChannels);
      return false;
    }

    PaStreamParameters params{};
    params.device = device;
    params.channelCount = config_.layout.deviceChannels;
    params.sampleFormat = paFloat32;
    params.suggestedLatency = config_.queueSize > 0
                                  ? config_.queueSize / config_.sampleRate
                                  : (config_.isOutput ? info->defaultHighOutputLatency : info->defaultHighInputLatency);
    status = Pa_OpenStream(&stream_, config_.isOutput ? nullptr : &params, config_.isOutput ? &params : nullptr,
                           config_.sampleRate, static_cast<unsigned long>(config_.bufferSize), paNoFlag, nullptr,
                           nullptr);
    if (status != paNoError) {
      stream_ = nullptr;
      return paFailed(format("Could not open the audio %s device '%s'", direction, info->name).c_str(), status,
                      error);
    }
    status = Pa_StartStream(stream_);
    if (status != paNoError) return paFailed("Could not start the audio stream", status, error);
    return true;
  }

  bool write(const void *data, int frames, std::string &error) override {
    if (!stream_) return closed(error);
    const size_t n = static_cast<size_t>(frames) * config_.layout.blockChannels();
    block_.resize(n);
    toFloat(data, config_.type, n, block_.data());
    device_.resize(static_cast<size_t>(frames) * config_.layout.deviceChannels);
    interleave(block_.data(), frames, config_.layout, 0.0f, device_.data());
    const PaError status = Pa_WriteStream(stream_, device_.data(), static_cast<unsigned long>(frames));
    if (status == paOutputUnderflowed) {
      lost_ += frames;
    } else if (status != paNoError) {
      return paFailed("Could not write to the audio device", status, error);
    }
    return true;
  }

  bool read(void *data, int frames, std::string &error) override {
    if (!stream_) return closed(error);
    device_.resize(static_cast<size_t>(frames) * config_.layout.deviceChannels);
    const PaError status = Pa_ReadStream(stream_, device_.data(), static_cast<unsigned long>(frames));
    if (status == paInputOverflowed) {
      lost_ += frames;
    } else if (status != paNoError) {
      return paFailed("Could not read from the audio device", status, error);
    }
    const size_t n = static_cast<size_t>(frames) * config_.layout.blockChannels();
    block_.resize(n);
    deinterleave(device_.data(), frames, config_.layout, block_.data());
    fromFloat(block_.data(), n, config_.type, data);
    return true;
  }

  bool terminate(std::string &error) override {
    if (!stream_) return true;
    // Stopping plays what is queued, then the stream is closed whatever that reports.
    const PaError stopped = Pa_StopStream(stream_);
    const PaError closedStatus = Pa_CloseStream(stream_);
    stream_ = nullptr;
    if (stopped != paNoError) return paFailed("Could not stop the audio stream", stopped, error);
    if (closedStatus != paNoError) return paFailed("Could not close the audio stream", closedStatus, error);
    return true;
  }

 private:
  static bool paFailed(const char *what, PaError status, std::string &error) {
    error = format("%s: %s", what, devicetext::libraryText(Pa_GetErrorText(status)).c_str());
    return false;
  }
  static bool closed(std::string &error) {
    error = "The audio stream is already closed";
    return false;
  }

  bool initialised_ = false;
  PaStream *stream_ = nullptr;
  std::vector<float> block_, device_;
};

}  // namespace

std::unique_ptr<Device> makeSoundDevice(DeviceConfig config) {
  return std::make_unique<SoundDevice>(std::move(config));
}

}  // namespace tramaudio
