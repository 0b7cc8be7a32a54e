// Runs a model twice, once simulated and once as generated C (compiled and run on the inputs the
// simulation's sources produced), and gives both results of every sink for comparison.
#pragma once

#include <engine/simulation.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace dfcg {

struct SinkResult {
  engine::SinkRecord simulated;
  std::vector<uint8_t> generated;  // the same layout as simulated.signal.data
};

struct CheckRun {
  bool ok = false;
  std::string failure;  // simulation, generation, compilation or run failure
  std::string program;  // the generated C program
  std::map<std::string, SinkResult> sinks;
};

// `json` is a model file; every source gets an extra recording sink so that the generated program
// reads exactly what the simulation's sources produced.
CheckRun runModelBothWays(const std::string &json);

// Empty when the two results are equal bit for bit (tolerance 0) or within `tolerance` relative
// to max(1, |simulated|); else a description of the first difference.
std::string compareSink(const SinkResult &r, double tolerance = 0);

// The digital filter's 51 dialog values as model JSON texts: dialog FIR direct form, frame based,
// with the given replacements.
std::vector<std::string> filterDialog(std::vector<std::pair<int, std::string>> changes);
// A model: sources "u" (and "b", "a" when given) into the filter "f", sink "y".
std::string filterModel(const std::vector<std::string> &dialog, const std::string &inputSource,
                        const std::vector<std::string> &coefficientSources = {}, int steps = 3);

}  // namespace dfcg
