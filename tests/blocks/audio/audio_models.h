// Small models around the audio and MIDI device blocks, run by the simulation engine, and the
// reading of the device library's call log.
#pragma once

#include <engine/model.h>
#include <engine/simulation.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace audiotest {

namespace fs = std::filesystem;

// A fresh folder for this test's files.
fs::path testFolder();

// A JSON value of a string (quotes and backslashes escaped).
std::string quoted(const std::string &text);

struct Outcome {
  bool ok = true;
  std::string id;                 // the error's message id
  std::vector<std::string> args;  // its arguments
  std::vector<std::string> warnings;
  std::vector<engine::SinkRecord> sinks;
};

// Runs the model text (its folder: testFolder()); an engine error is returned, not thrown.
Outcome run(const std::string &modelJson);

// The arguments of the last "libCreate" line of the audio library's call log, by name.
std::map<std::string, std::string> lastCreate(const fs::path &log);

}  // namespace audiotest
