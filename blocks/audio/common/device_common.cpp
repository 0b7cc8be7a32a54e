#include "device_common.h"

#include <block_messages/block_messages.h>
#include <DSPTesCommon.h>
#include <msgids/msg_id_build.h>
#include <zeb.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <set>
#include <string>

namespace audio {

bool paramIsChar(const TesStruct *S, int index) {
  const qyArray *p = tqGetYFcnParam(S, index);
  return p && qyIsChar(p);
}

void readDeviceName(const TesStruct *S, int index, char (&name)[kDeviceNameSize]) {
  name[0] = '\0';
  const qyArray *p = tqGetYFcnParam(S, index);
  // Read with the buffer's own size: a longer name keeps its first 511 characters.
  if (p && qyIsChar(p)) qyGetString(p, name, kDeviceNameSize);
  name[kDeviceNameSize - 1] = '\0';
}

std::vector<int32_t> channelMapFromParameter(const qyArray *p) {
  std::vector<int32_t> map;
  if (!p) return map;
  const size_t n = static_cast<size_t>(qyGetNumberOfElements(p));
  const void *data = qyGetData(p);
  if (!data) return map;
  map.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    switch (qyGetClassID(p)) {
      case qyDOUBLE_CLASS: {
        const double v = std::trunc(static_cast<const double *>(data)[i]);
        map.push_back(dialog_values::saturatedInt(v));
        break;
      }
      case qySINGLE_CLASS: {
        const double v = std::trunc(static_cast<const float *>(data)[i]);
        map.push_back(dialog_values::saturatedInt(v));
        break;
      }
      case qyINT8_CLASS: map.push_back(static_cast<const int8_t *>(data)[i]); break;
      case qyUINT8_CLASS: map.push_back(static_cast<const uint8_t *>(data)[i]); break;
      case qyINT16_CLASS: map.push_back(static_cast<const int16_t *>(data)[i]); break;
      case qyUINT16_CLASS: map.push_back(static_cast<const uint16_t *>(data)[i]); break;
      case qyINT32_CLASS: case qyUINT32_CLASS: {
        int32_t v;
        std::memcpy(&v, static_cast<const char *>(data) + 4 * i, 4);
        map.push_back(v);
        break;
      }
      case qyINT64_CLASS: case qyUINT64_CLASS: {
        uint64_t v;
        std::memcpy(&v, static_cast<const char *>(data) + 8 * i, 8);
        map.push_back(static_cast<int32_t>(static_cast<uint32_t>(v)));
        break;
      }
      default: return {};
    }
  }
  return map;
}

bool hasRepeatedEntries(const std::vector<int32_t> &map) {
  return std::set<int32_t>(map.begin(), map.end()).size() < map.size();
}

void raiseError(TesStruct *S, std::string_view key) { block_messages::raiseError(S, kSystemObject, key); }

void raiseSharedError(TesStruct *S, std::string_view key) { block_messages::raiseSharedError(S, kSystemObject, key); }

void raiseErrorText(TesStruct *S, std::string_view key, const char *text) {
  block_messages::raiseError(S, kSystemObject, key, std::string_view(text));
}

void raiseWarningText(TesStruct *S, std::string_view key, const char *text) {
  block_messages::raiseWarning(S, kSystemObject, key, std::string_view(text));
}

std::pair<std::string, std::string> warningLineAround(TesStruct *S, std::string_view key) {
  // The message is worded with a marker in place of the text, which is then cut out.
  static constexpr std::string_view marker = "\x01";
  resource_core::BaseMsgID id;
  block_messages::buildId(id, S, kSystemObject, false, key, marker);
  const tes::Diagnostic d = DSPTesCommon::toDiagnostic(id);
  const std::string text = DSPTesCommon::formatMessageText(d);
  const bool named = text.compare(0, d.id.size(), d.id) == 0;
  const std::string line = "block '" + std::string(tqGetPath(S)) + "': " + (named ? text : d.id + ": " + text);
  const size_t at = line.find(marker);
  if (at == std::string::npos) return {line + " ", ""};
  return {line.substr(0, at), line.substr(at + marker.size())};
}

resource_core::BaseMsgID fragment(std::string_view key) {
  resource_core::BaseMsgID id;
  block_messages::fragment(id, kSystemObject, key);
  return id;
}

bool declareHostLibraryWork(TesStruct *S, int numDWork, const char *name) {
  if (!tqSetNumDWork(S, numDWork)) return false;
  return tqSetDWorkName(S, 0, name) && tqSetDWorkDataType(S, 0, 3) && tqSetDWorkWidth(S, 0, kHostLibraryBytes) &&
         tqSetDWorkComplexSignal(S, 0, 0);
}

HostLibrary *hostLibraryOf(const TesStruct *S) { return static_cast<HostLibrary *>(tqGetDWork(S, 0)); }

int getDefaultHostApi() {
  qyArray *arg = qyCreateString("defaultHostApi");
  qyArray *result = nullptr;
  const int status = zebCallOrvane(1, &result, 1, &arg, "dspAudioDeviceInfo");
  int api = -1;
  if (status == 0 && result && qyGetNumberOfElements(result) > 0) {
    const double v = qyGetScalar(result);
    if (std::isfinite(v) && v > INT_MIN && v < INT_MAX) api = static_cast<int>(v);
  }
  qyDestroyArray(arg);
  if (result) qyDestroyArray(result);
  return api;
}

bool startOpensNothing(const TesStruct *S) {
  if constexpr (kSystemObject) return tqGetTesMode(S) != 0;
  return tqGetTesMode(S) == 3 && tqGetTesModeCompanion(S) == 1;
}

bool declareCountOutput(TesStruct *S, int port) {
  if (!tqSetOutputPortMatrixDimensions(S, port, 1, 1)) return false;
  tqSetOutputPortFrameData(S, port, 0);
  tqSetOutputPortComplexSignal(S, port, 0);
  tqSetOutputPortDataType(S, port, 7);
  tqSetOutputPortOptimOpts(S, port, 0);
  return true;
}

void finishDeviceSizes(TesStruct *S) {
  tqSetUserData(S, nullptr);
  tqSetModelReferenceNormalModeSupport(S, 1);
  tqSetVELCG(S, true);
  tqSetOptions(S, 0x20280002);
}

}  // namespace audio
