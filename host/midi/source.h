// Where control changes come from: a script file (tests, repeatable runs) or the machine's MIDI
// sequencer. Each operation answers false with the reason in `error`.
#pragma once

#include <memory>
#include <string>

#include "controls.h"

namespace trammidi {

class Source {
 public:
  virtual ~Source() = default;
  // Opens the source; with sync, sends the table's values to the device.
  virtual bool open(const ControlTable &table, bool sync, std::string &error) = 0;
  // Applies to the table what arrived since the last read (a script: the events of this step).
  virtual bool read(ControlTable &table, std::string &error) = 0;
  virtual void close() = 0;
};

std::unique_ptr<Source> makeScriptSource(std::string path);
// name: empty for a port that others connect to, else the port to connect from.
std::unique_ptr<Source> makeSequencerSource(std::string name);
// A source that sends nothing: stands in for a device that cannot be read, so that the controls
// keep their initial values.
std::unique_ptr<Source> makeSilentSource();

}  // namespace trammidi
