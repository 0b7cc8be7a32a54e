// The exported entry points: instances keyed by the number kept in element 0 of the block's
// memory, and the boundary that turns every failure into text in the caller's buffer.
#include <trammidi/entries.h>
#include <text.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <new>

#include "source.h"

#define TRAMMIDI_EXPORT extern "C" __attribute__((visibility("default")))

namespace trammidi {

namespace {

using devicetext::format;

constexpr size_t kNameSize = 512;

struct Instance {
  double *cids = nullptr;
  ControlTable table;
  std::unique_ptr<Source> source;
};

std::mutex instancesMutex;
std::map<long, std::unique_ptr<Instance>> instances;
long nextKey = 1;

template <class Body>
void guarded(char *errorMessage, const char *entry, Body body) {
  std::string error = devicetext::injectedFailure("TRAMMIDI_FAIL", entry);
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
  if (!error.empty()) devicetext::copyMessage(errorMessage, error);
}

// The instance whose memory is cids (its key in element 0, the same address as at create).
Instance *find(double *cids, std::string &error) {
  if (cids) {
    std::lock_guard lock(instancesMutex);
    auto it = instances.find(static_cast<long>(cids[0]));
    if (it != instances.end() && it->second->cids == cids) return it->second.get();
  }
  error = "Unknown MIDI source";
  return nullptr;
}

void copyValues(Instance &in) {
  const std::vector<double> &v = in.table.values();
  std::memcpy(in.cids + 1, v.data(), v.size() * sizeof(double));
}

}  // namespace

}  // namespace trammidi

using namespace trammidi;

TRAMMIDI_EXPORT int libCreate(const double *ctls, int numCtls, const double *inits, int numInits,
                              const char *deviceName, int sync, int raw, double *cids, char *errorMessage) {
  devicetext::logCall("TRAMMIDI_LOG", "libCreate numCtls=%d numInits=%d name=%.511s sync=%d raw=%d", numCtls,
                      numInits, deviceName ? deviceName : "(null)", sync, raw);
  int result = -1;
  guarded(errorMessage, "libCreate", [&](std::string &error) {
    if (!cids) {
      error = "No memory for the MIDI source was given";
      return;
    }
    const size_t nameLength = deviceName ? strnlen(deviceName, kNameSize) : 0;
    if (nameLength >= kNameSize) {
      error = format("The MIDI device name is longer than %zu characters", kNameSize - 1);
      return;
    }
    auto in = std::make_unique<Instance>();
    in->cids = cids;
    if (!in->table.init(ctls, numCtls, inits, numInits, raw != 0, error)) return;
    const std::string name(deviceName ? deviceName : "", nameLength);
    if (name.rfind("script:", 0) == 0)
      in->source = makeScriptSource(name.substr(7));
    else
      in->source = makeSequencerSource(name == "default" ? std::string() : name);
    // A device that cannot be read (a missing or malformed script, an unknown port) is reported
    // once; the controls then keep their initial values for the whole run.
    if (!in->source->open(in->table, sync != 0, error)) in->source = makeSilentSource();
    copyValues(*in);
    std::lock_guard lock(instancesMutex);
    const long key = nextKey++;
    cids[0] = static_cast<double>(key);
    instances[key] = std::move(in);
    result = 0;
  });
  return result;
}

TRAMMIDI_EXPORT void libOutputs(double *cids, int raw, void *out, char *errorMessage) {
  devicetext::logCall("TRAMMIDI_LOG", "libOutputs raw=%d", raw);
  guarded(errorMessage, "libOutputs", [&](std::string &error) {
    Instance *in = find(cids, error);
    if (!in) return;
    if (!out) {
      error = "No output buffer was given";
      return;
    }
    if (!in->source->read(in->table, error)) return;
    copyValues(*in);
    const std::vector<double> &v = in->table.values();
    for (size_t i = 0; i < v.size(); ++i) {
      if (raw)
        static_cast<uint8_t *>(out)[i] = static_cast<uint8_t>(in->table.rawValue(i));
      else
        static_cast<double *>(out)[i] = v[i];
    }
  });
}

TRAMMIDI_EXPORT void libTerminate(double *cids, char *errorMessage) {
  devicetext::logCall("TRAMMIDI_LOG", "libTerminate");
  guarded(errorMessage, "libTerminate", [&](std::string &error) {
    if (!find(cids, error)) return;
    std::unique_ptr<Instance> gone;
    {
      std::lock_guard lock(instancesMutex);
      auto it = instances.find(static_cast<long>(cids[0]));
      gone = std::move(it->second);
      instances.erase(it);
    }
    gone->source->close();
  });
}

TRAMMIDI_EXPORT void libStart(double *, char *) {}
TRAMMIDI_EXPORT void libUpdate(double *, char *) {}
TRAMMIDI_EXPORT void libDestroy(double *, char *) {}
