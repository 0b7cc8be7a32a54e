// One code generation of a model, phase by phase: the blocks generate their code in a run of
// the model (model_codegen_generate.cpp); the program's schedule is laid out: the enabled
// subsystems, tuning, sources and sinks at their rates (model_codegen_layout.cpp); a reference
// simulation records what the program reads (model_codegen_reference.cpp); the program is
// written, compiled and run (model_codegen_build.cpp); its sinks are compared with the
// simulation's (model_codegen_compare.cpp). Each phase reads what the ones before it left in the
// members below.
#pragma once

#include <cg/compile.h>
#include <cg/model_session.h>
#include <cg/program.h>
#include <engine/device_files.h>
#include <engine/model.h>
#include <engine/simulation.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "model_codegen.h"
#include "model_codegen_ports.h"

namespace tools::detail {

// The range-logging setting of the run that generates the code: no logging, the setting's
// default (engine::Model).
constexpr int kGenerationLogging = 3;

// A variable-size input of a block: its current dimensions, recorded at each of its hits, are a
// source of the program read into the block's dimension storage before the block runs.
struct DimsFeed {
  size_t source;  // index among the program's sources
  std::string block;
  int port;
};

// A variable-size frame at a sink: the program also writes the current dimensions that the
// generated code of the block feeding it set.
struct VariableSink {
  size_t sink;           // index of the data signal among the program's sinks
  size_t dimsSink = 0;   // index of the dims signal, when a generated block feeds the sink
  bool generatedDims = false;
  bool frame = true;     // a frame: the record holds each hit's current rows; else whole buffers
};

class ModelCodegenRun {
 public:
  ModelCodegenRun(const std::string &modelPath, const ModelCodegenOptions &options);
  ModelCodegenRun(const ModelCodegenRun &) = delete;
  ModelCodegenRun &operator=(const ModelCodegenRun &) = delete;

  // Every phase in order; the check's phases only with options.check.
  ModelCodegenResult run();

 private:
  // Generate: the run that asks every block for its code.
  void generateBlocksCode();
  // Lay out: the blocks' tasks, the enabled subsystems, tuning, sources and sinks; the C text.
  void layOutBlocks();
  void layOutEnables();
  void layOutTuning();
  void layOutSources();
  void layOutSinks();
  // Reference: the simulation that records the program's sources (and its stop, if any).
  void simulateReference();
  std::vector<uint8_t> tuningBytes(engine::Simulation &tuned, const CG::ProgramTuning &t) const;
  void captureSource(size_t i);
  std::string blockAtPath(const std::string &path) const;
  // Package: the program's folder (--out, or a private one), the device files its blocks name
  // (relative to the folder where they lie in it, the files they read copied into it), and the
  // headers, sources and libraries its build names, copied into it
  // (model_codegen_package.cpp).
  void prepareFolder();
  void placeDeviceFiles();
  CG::CompileOptions packageBuild();
  // Build: the program's files, its description, compiling it (for the check: in a copy of the
  // folder in a fresh temporary folder); running it for the check, there.
  CG::CompileResult writeAndCompile();
  void writeDescription(const std::vector<std::string> &compileCommand) const;
  bool runProgram(const CG::CompileResult &compiled);  // false: nothing to compare
  void collectOutputs() const;  // what the run wrote in the copy, back into the folder
  // Compare: where the simulation stopped, the program's stop (or the block's missing error
  // path); every sink and device file with the simulation's.
  bool compareStop(const CG::ProcessResult &p, std::vector<std::string> argv);  // false: nothing to compare
  void compareSinks();
  void compareEmptySinks();
  void compareDeviceFiles();
  void toleranceAt(const std::string &block, double &tolerance, std::string &reason) const;

  bool isDeliverable(const std::string &block) const;
  // A file of the run, named as the program's command line names it (run_[2 + index]).
  std::filesystem::path runFile(size_t argument) const { return runDir_ / run_[argument]; }

  const std::string modelPath_;
  const ModelCodegenOptions &options_;
  ModelCodegenResult result_;

  // The model as written (each simulation reads its own copy).
  std::vector<engine::DeviceFile> deviceNames_;
  engine::Model model_;
  std::map<std::string, const engine::ModelBlock *> blockOf_;

  // Generate.
  std::unique_ptr<engine::Simulation> gen_;
  std::vector<engine::Simulation::Connection> connections_;
  std::unique_ptr<CG::ModelCodeGenSession> session_;
  std::set<std::string> asked_;  // blocks asked for their code

  // Lay out.
  CG::ProgramSpec programSpec_;
  std::vector<int64_t> periods_;  // of each task, in base steps
  // The program's source signals by (host block, port); sources that only enable blocks join them.
  std::map<std::string, std::pair<std::string, int>> sourceOf_;
  std::map<int64_t, std::vector<std::string>> tunedBlocks_;  // by step
  std::vector<DimsFeed> dimsFeeds_;
  std::map<size_t, const DimsFeed *> feedOf_;  // by source index
  std::map<std::string, VariableSink> variableSinks_;  // by sink block
  size_t dataSinks_ = 0;  // the sinks before the dims signals of variable-size sinks

  // Reference.
  // The files the audio outputs write in the output folder, each once; the reference run writes
  // its own in a private folder, at simulatedDevicePaths_, whose bytes are devicesSimulated_.
  std::vector<engine::DeviceFile> devices_;
  std::unique_ptr<CG::TempDir> referenceFiles_;
  std::vector<std::string> simulatedDevicePaths_;
  std::vector<std::optional<std::vector<uint8_t>>> devicesSimulated_;
  std::unique_ptr<engine::Simulation> ref_;
  std::vector<std::vector<uint8_t>> sourceData_;
  std::vector<uint8_t> tuningData_;
  std::map<std::string, engine::SinkRecord> records_;  // the sinks' records, by sink block
  // The blocks with a known difference after a flag, and the first step that set it.
  std::map<std::string, const KnownDifferenceAfterFlag *> flagWatch_;
  std::map<std::string, int64_t> flaggedAt_;
  std::string stopPath_;  // the record path of the simulation's stop, when it stopped

  // Package and build.
  std::unique_ptr<CG::TempDir> temp_;
  std::filesystem::path dir_;
  std::vector<std::string> packageFiles_;  // what the folder holds of the program, relative to dir_
  struct ProgramDevice {
    std::string block;
    std::string file;  // as the program names it: relative to dir_ where the file lies in it
    bool writes = false;
    std::string resolved;  // the absolute path in the output folder (or the model's)
  };
  std::vector<ProgramDevice> programDevices_;
  std::unique_ptr<CG::TempDir> checkCopy_;  // the check builds and runs in a copy of dir_
  std::filesystem::path runDir_;            // where the program ran (the copy)
  std::vector<std::string> run_;  // the program's command line, relative to dir_
};

}  // namespace tools::detail
