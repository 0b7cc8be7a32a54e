// Shared set-up of the engine tests: models from JSON text in a scratch folder, the test blocks'
// deliverable folder, and the log of "tstRecord" calls the test blocks make.
#pragma once

#include <engine/diagnostic.h>
#include <engine/model.h>
#include <engine/signal_file.h>
#include <engine/simulation.h>
#include <zeb.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("engine_test_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    log().clear();
    zeb::registerOrvaneFunction("tstRecord", [](int, qyArray *[], int nrhs, qyArray *prhs[]) {
      if (nrhs > 0) log().push_back(qy::toString(prhs[0]));
      return 0;
    });
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  static std::vector<std::string> &log() {
    static std::vector<std::string> entries;
    return entries;
  }
  // Entries of one block path, without the path.
  static std::vector<std::string> logOf(const std::string &path) {
    std::vector<std::string> out;
    for (const auto &e : log())
      if (e.rfind(path + " ", 0) == 0) out.push_back(e.substr(path.size() + 1));
    return out;
  }

  engine::Model model(const std::string &json) { return engine::parseModel(json, dir_.string(), "m"); }

  engine::SimulationOptions options() {
    engine::SimulationOptions o;
    o.deliverableFolder = TESSARYN_TEST_DELIVERABLE_DIR;
    return o;
  }

  // Runs a model and returns the diagnostic it stopped with; fails the test when it ran through.
  engine::Diagnostic failure(const std::string &json) {
    try {
      engine::Simulation sim(model(json), options());
      sim.run();
    } catch (const engine::EngineError &e) {
      return e.diagnostic();
    }
    ADD_FAILURE() << "the model ran without error";
    return {};
  }

  void writeFile(const std::string &name, const std::string &text) { std::ofstream(dir_ / name) << text; }
  void writeSignal(const std::string &name, const std::vector<double> &values) {
    engine::NumericArray a;
    a.shape = {static_cast<int64_t>(values.size())};
    a.data.assign(reinterpret_cast<const unsigned char *>(values.data()),
                  reinterpret_cast<const unsigned char *>(values.data() + values.size()));
    engine::writeNpy((dir_ / name).string(), a);
  }

  static const engine::SinkRecord &sink(const std::vector<engine::SinkRecord> &all, const std::string &name) {
    for (const auto &s : all)
      if (s.name == name) return s;
    throw std::runtime_error("no sink " + name);
  }
  static std::vector<double> values(const engine::NumericArray &a) {
    std::vector<double> v;
    for (int64_t i = 0; i < a.numberOfElements(); ++i) v.push_back(a.valueAt(i));
    return v;
  }

  std::filesystem::path dir_;
};
