#include <process_temp_folder.h>
#include "audio_models.h"

#include <engine/diagnostic.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <unistd.h>

namespace audiotest {

fs::path testFolder() {
  const testing::TestInfo *t = testing::UnitTest::GetInstance()->current_test_info();
  fs::path dir = testsupport::processTempFolder("audio_blocks_") /
                 (std::string(t->test_suite_name()) + "." + t->name());
  fs::create_directories(dir);
  return dir;
}

std::string quoted(const std::string &text) {
  std::string s = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') s += '\\';
    s += c;
  }
  return s + "\"";
}

Outcome run(const std::string &modelJson) {
  Outcome out;
  try {
    engine::Simulation sim(engine::parseModel(modelJson, testFolder().string(), "m"));
    try {
      sim.run();
    } catch (...) {
      out.warnings = sim.warnings();
      throw;
    }
    out.warnings = sim.warnings();
    out.sinks = sim.sinkRecords();
  } catch (const engine::EngineError &e) {
    out.ok = false;
    out.id = e.diagnostic().id;
    out.args = e.diagnostic().args;
  }
  return out;
}

std::map<std::string, std::string> lastCreate(const fs::path &log) {
  std::ifstream in(log);
  std::string line, last;
  while (std::getline(in, line))
    if (line.rfind("libCreate ", 0) == 0) last = line;
  std::map<std::string, std::string> args;
  std::istringstream fields(last.substr(last.find(' ') + 1));
  std::string field;
  while (fields >> field) {
    const size_t eq = field.find('=');
    if (eq != std::string::npos) args[field.substr(0, eq)] = field.substr(eq + 1);
  }
  return args;
}

}  // namespace audiotest
