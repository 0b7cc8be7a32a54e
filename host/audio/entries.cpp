// The exported entry points: argument checks, the choice of device by name, and the boundary
// that turns every failure (an exception included) into text in the caller's message buffer.
#include <tramaudio/entries.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <new>
#include <set>
#include <string>

#include "device.h"
#include "text.h"

#define TRAMAUDIO_EXPORT extern "C" __attribute__((visibility("default")))
#define LOG_CALL(...) devicetext::logCall("TRAMAUDIO_LOG", __VA_ARGS__)

namespace tramaudio {

using devicetext::copyMessage;
using devicetext::format;

namespace {

constexpr int kMaxChannels = 256;
constexpr int kMaxBufferSize = 65536;

// Device objects handed out and not yet destroyed: any other pointer is refused.
struct Handle {
  std::unique_ptr<Device> device;
  bool terminated = false;
};
std::mutex liveMutex;
std::set<Handle *> live;

Handle *find(void *device) {
  std::lock_guard lock(liveMutex);
  auto it = live.find(static_cast<Handle *>(device));
  return it == live.end() ? nullptr : *it;
}

// Runs body, reporting its error text or an exception in errorMessage.
template <class Body>
void guarded(char *errorMessage, const char *entry, Body body) {
  std::string error = devicetext::injectedFailure("TRAMAUDIO_FAIL", entry);
  if (error.empty()) {
    try {
      body(error);
    } catch (const std::bad_alloc &) {
      error = format("%s: out of memory", entry);
    } catch (const std::exception &e) {
      error = format("%s: %s", entry, e.what());
    } catch (...) {
      error = format("%s: unexpected failure", entry);
    }
  }
  if (!error.empty()) copyMessage(errorMessage, error);
}

std::string listOf(const int *values, int n) {
  std::string s;
  for (int i = 0; values && i < n; ++i) s += (i ? "," : "") + std::to_string(values[i]);
  return s;
}

// Checks the creation arguments and fills the configuration; the error names the first fault.
bool configure(const char *deviceName, int hostApi, int isOutput, int numChannels, double sampleRate,
               int deviceOption, int bufferSize, int queueSize, int frameSize, int dataType,
               const int *channelMap, DeviceConfig &config, std::string &error) {
  if (!deviceName) {
    error = "No audio device name was given";
    return false;
  }
  const size_t nameLength = strnlen(deviceName, TRAMAUDIO_DEVICE_NAME_SIZE);
  if (nameLength >= TRAMAUDIO_DEVICE_NAME_SIZE) {
    error = format("The audio device name is longer than %d characters", TRAMAUDIO_DEVICE_NAME_SIZE - 1);
    return false;
  }
  if (nameLength == 0) {
    error = "The audio device name is empty";
    return false;
  }
  if (isOutput != 0 && isOutput != 1) {
    error = format("The direction %d is neither 1 (output) nor 0 (input)", isOutput);
    return false;
  }
  const bool ok = isOutput ? sampleTypeOfOutputId(dataType, config.type) : sampleTypeOfInputChoice(dataType, config.type);
  if (!ok) {
    error = isOutput ? format("The audio output data type %d is not one of 0, 1, 3, 4 and 6", dataType)
                     : format("The audio input data type %d is not one of 1 to 6", dataType);
    return false;
  }
  if (numChannels < 1 || numChannels > kMaxChannels) {
    error = format("The channel count %d is outside 1 to %d", numChannels, kMaxChannels);
    return false;
  }
  if (!std::isfinite(sampleRate) || sampleRate <= 0 || sampleRate > 2147483647.0) {
    error = format("The sample rate %g Hz is not a positive rate", sampleRate);
    return false;
  }
  if (deviceOption < 1 || deviceOption > 6) {
    error = format("The device option %d is outside 1 to 6", deviceOption);
    return false;
  }
  if (bufferSize < 1 || bufferSize > kMaxBufferSize) {
    error = format("The device buffer size %d is outside 1 to %d samples", bufferSize, kMaxBufferSize);
    return false;
  }
  if (queueSize < 0) {
    error = format("The queue size %d is negative", queueSize);
    return false;
  }
  if (frameSize < 1) {
    error = format("The frame size %d is not positive", frameSize);
    return false;
  }
  ChannelLayout &layout = config.layout;
  layout.deviceChannel.assign(static_cast<size_t>(numChannels), 0);
  if (!channelMap) {
    for (int c = 0; c < numChannels; ++c) layout.deviceChannel[c] = c;
    layout.deviceChannels = numChannels;
  } else {
    std::set<int> seen;
    for (int c = 0; c < numChannels; ++c) {
      const int ch = channelMap[c];
      if (ch < 1 || ch > kMaxChannels) {
        error = format("Channel map entry %d is %d: device channels are numbered from 1 to %d", c + 1, ch,
                       kMaxChannels);
        return false;
      }
      if (!seen.insert(ch).second) {
        error = format("Channel map entry %d repeats the device channel %d", c + 1, ch);
        return false;
      }
      layout.deviceChannel[c] = ch - 1;
      layout.deviceChannels = std::max(layout.deviceChannels, ch);
    }
  }
  config.name.assign(deviceName, nameLength);
  config.hostApi = hostApi;
  config.isOutput = isOutput == 1;
  config.sampleRate = sampleRate;
  config.deviceOption = deviceOption;
  config.bufferSize = bufferSize;
  config.queueSize = queueSize;
  config.frameSize = frameSize;
  return true;
}

std::unique_ptr<Device> makeDevice(DeviceConfig config) {
  const std::string &name = config.name;
  if (name == "null") return makeNullDevice(std::move(config));
  if (name.rfind("wav:", 0) == 0) {
    std::string path = name.substr(4);
    return makeWavDevice(std::move(config), std::move(path));
  }
  return makeSoundDevice(std::move(config));
}

// The frame of a read or write call: its type and row count must fit the created device.
bool checkFrame(const Device &device, const void *data, int dataType, int frames, std::string &error) {
  const DeviceConfig &c = device.config();
  SampleType type;
  const bool ok = c.isOutput ? sampleTypeOfOutputId(dataType, type) : sampleTypeOfInputChoice(dataType, type);
  if (!ok || type != c.type) {
    error = format("The data type %d differs from the %s the device was created with", dataType,
                   sampleTypeName(c.type));
    return false;
  }
  if (frames < 0 || frames > c.frameSize) {
    error = format("The frame of %d samples is outside 0 to %d", frames, c.frameSize);
    return false;
  }
  if (!data && frames > 0) {
    error = "No sample buffer was given";
    return false;
  }
  return true;
}

Handle *liveHandle(void *device, std::string &error) {
  Handle *h = find(device);
  if (!h) error = "Unknown audio device object";
  return h;
}

}  // namespace

}  // namespace tramaudio

using namespace tramaudio;

TRAMAUDIO_EXPORT void libCreate(char *errorMessage, char *warningText, const char *deviceName, int hostApi,
                                int isOutput, void **device, int numChannels, double sampleRate,
                                int deviceOption, int bufferSize, int queueSize, int frameSize, int dataType,
                                const int *channelMap) {
  const std::string map = channelMap ? listOf(channelMap, std::clamp(numChannels, 0, kMaxChannels)) : "null";
  LOG_CALL("libCreate name=%.511s hostApi=%d isOutput=%d numChannels=%d sampleRate=%.17g deviceOption=%d "
           "bufferSize=%d queueSize=%d frameSize=%d dataType=%d channelMap=%s warningText=%s",
           deviceName ? deviceName : "(null)", hostApi, isOutput, numChannels, sampleRate, deviceOption, bufferSize,
           queueSize, frameSize, dataType, map.c_str(), warningText ? "given" : "null");
  guarded(errorMessage, "libCreate", [&](std::string &error) {
    if (!device) {
      error = "No place for the device object was given";
      return;
    }
    *device = nullptr;
    DeviceConfig config;
    if (!configure(deviceName, hostApi, isOutput, numChannels, sampleRate, deviceOption, bufferSize, queueSize,
                   frameSize, dataType, channelMap, config, error))
      return;
    auto handle = std::make_unique<Handle>();
    handle->device = makeDevice(std::move(config));
    std::string warning;
    if (!handle->device->open(error, warning)) return;
    if (!warning.empty() && warningText) copyMessage(warningText, warning);
    std::lock_guard lock(liveMutex);
    live.insert(handle.get());
    *device = handle.release();
  });
}

TRAMAUDIO_EXPORT void libStart(void *device, char *errorMessage) {
  LOG_CALL("libStart");
  guarded(errorMessage, "libStart", [&](std::string &error) {
    if (Handle *h = liveHandle(device, error)) h->device->start(error);
  });
}

TRAMAUDIO_EXPORT void libReset(void *device, char *errorMessage) {
  LOG_CALL("libReset");
  guarded(errorMessage, "libReset", [&](std::string &error) {
    if (Handle *h = liveHandle(device, error)) h->device->reset(error);
  });
}

TRAMAUDIO_EXPORT void libUpdate(void *device, char *errorMessage, const void *data, int dataType, int frameSize,
                                int *count) {
  LOG_CALL("libUpdate dataType=%d frameSize=%d count=%s", dataType, frameSize, count ? "given" : "null");
  guarded(errorMessage, "libUpdate", [&](std::string &error) {
    Handle *h = liveHandle(device, error);
    if (!h) return;
    if (!h->device->config().isOutput) {
      error = "The audio device is an input: it cannot be written";
      return;
    }
    if (h->terminated) {
      error = "The audio device was terminated";
      return;
    }
    if (!checkFrame(*h->device, data, dataType, frameSize, error)) return;
    if (frameSize > 0 && !h->device->write(data, frameSize, error)) return;
    if (count) *count = static_cast<int>(std::min<long>(h->device->lostFrames(), 2147483647L));
  });
}

TRAMAUDIO_EXPORT void libOutputs(void *device, char *errorMessage, void *data, int dataType, int frameSize,
                                 int *count) {
  LOG_CALL("libOutputs dataType=%d frameSize=%d count=%s", dataType, frameSize, count ? "given" : "null");
  guarded(errorMessage, "libOutputs", [&](std::string &error) {
    Handle *h = liveHandle(device, error);
    if (!h) return;
    if (h->device->config().isOutput) {
      error = "The audio device is an output: it cannot be read";
      return;
    }
    if (h->terminated) {
      error = "The audio device was terminated";
      return;
    }
    if (!checkFrame(*h->device, data, dataType, frameSize, error)) return;
    if (frameSize > 0 && !h->device->read(data, frameSize, error)) return;
    if (count) *count = static_cast<int>(std::min<long>(h->device->lostFrames(), 2147483647L));
  });
}

TRAMAUDIO_EXPORT void libTerminate(void *device, char *errorMessage) {
  LOG_CALL("libTerminate");
  guarded(errorMessage, "libTerminate", [&](std::string &error) {
    Handle *h = liveHandle(device, error);
    if (!h || h->terminated) return;
    h->terminated = true;
    h->device->terminate(error);
  });
}

TRAMAUDIO_EXPORT void libDestroy(void *device, char *errorMessage, int isOutput, int flag) {
  LOG_CALL("libDestroy isOutput=%d flag=%d", isOutput, flag);
  // The object goes whatever happens; a device not terminated yet is finished first.
  Handle *h = find(device);
  if (h) {
    {
      std::lock_guard lock(liveMutex);
      live.erase(h);
    }
    std::string error;
    if (!h->terminated) h->device->terminate(error);
    delete h;
    if (!error.empty()) copyMessage(errorMessage, error);
  }
  guarded(errorMessage, "libDestroy", [&](std::string &error) {
    if (!h) error = "Unknown audio device object";
  });
}
