// Build: the program, its source files and its description in the output folder (or a private
// one), compiled; for the check, run on the reference run's sources.
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

#include "model_codegen_run.h"

namespace tools::detail {

namespace fs = std::filesystem;

CG::CompileResult ModelCodegenRun::writeAndCompile() {
  if (!options_.outDir.empty()) {
    dir_ = fs::absolute(options_.outDir);
    std::error_code ec;
    fs::create_directories(dir_, ec);
    if (!fs::is_directory(dir_)) refuse("cannot create the folder " + dir_.string());
  } else {
    temp_ = std::make_unique<CG::TempDir>("tessaryn-codegen");
    dir_ = temp_->path();
  }
  run_ = {"./" + result_.programName, std::to_string(result_.steps)};
  for (size_t i = 0; i < programSpec_.sources.size(); ++i) {
    const std::string f = "source_" + programSpec_.sources[i].name + ".bin";
    writeFile(dir_ / f, sourceData_[i].data(), sourceData_[i].size());
    run_.push_back(f);
  }
  for (const CG::ProgramSignal &s : programSpec_.sinks) run_.push_back("sink_" + s.name + ".bin");
  if (!programSpec_.tuning.empty()) {
    writeFile(dir_ / "tuning.bin", tuningData_.data(), tuningData_.size());
    run_.push_back("tuning.bin");
  }
  CG::CompileOptions copt = options_.compile;
  const CG::BuildInfo &bi = session_->unit().ctx().buildInfo;
  copt.includeDirs.insert(copt.includeDirs.end(), bi.includeDirs.begin(), bi.includeDirs.end());
  copt.extraSources.insert(copt.extraSources.end(), bi.sources.begin(), bi.sources.end());
  copt.libraries.insert(copt.libraries.end(), bi.libraries.begin(), bi.libraries.end());
  const CG::CompileResult compiled = CG::compileProgram(result_.source, dir_, result_.programName, copt);
  result_.compiled = compiled.ok;
  if (!options_.outDir.empty()) writeDescription(compiled);
  if (!compiled.ok) result_.diagnostics = compiled.diagnostics;
  return compiled;
}

// codegen.json: how the program was compiled and is run, and which blocks' ports its sources and
// sinks are.
void ModelCodegenRun::writeDescription(const CG::CompileResult &compiled) const {
  nlohmann::json j;
  j["model"] = result_.model;
  j["program"] = result_.programName + ".c";
  j["steps"] = result_.steps;
  j["compile"] = compiled.command;
  j["run"] = run_;
  j["sources"] = nlohmann::json::array();
  for (size_t i = 0; i < programSpec_.sources.size(); ++i) {
    const auto src = sourceOf_.find(programSpec_.sources[i].name);
    const bool dims = src == sourceOf_.end();
    j["sources"].push_back({{"signal", programSpec_.sources[i].name},
                            {"block", dims ? feedOf_.at(i)->block : src->second.first},
                            {"port", (dims ? feedOf_.at(i)->port : src->second.second) + 1},
                            {"task", programSpec_.sources[i].task},
                            {"file", run_[2 + i]}});
  }
  if (!programSpec_.tuning.empty()) j["tuning"] = "tuning.bin";  // the last argument of the run
  j["sinks"] = nlohmann::json::array();
  for (size_t i = 0; i < programSpec_.sinks.size(); ++i) {
    const auto sink = session_->sinkSignals().find(programSpec_.sinks[i].name);
    j["sinks"].push_back({{"signal", programSpec_.sinks[i].name},
                          {"block", sink != session_->sinkSignals().end() ? sink->second.first : std::string()},
                          {"task", programSpec_.sinks[i].task},
                          {"file", run_[2 + programSpec_.sources.size() + i]}});
  }
  std::ofstream out(dir_ / "codegen.json", std::ios::trunc);
  out << j.dump(2) << "\n";
  if (!out) refuse("cannot write " + (dir_ / "codegen.json").string());
}

// The check runs the program in the folder the command runs in; its device names are the
// simulation's, resolved to absolute paths, so both name the same files. False when there is
// nothing to compare: the program failed, or its stop does not answer the simulation's.
bool ModelCodegenRun::runProgram(const CG::CompileResult &compiled) {
  // The files the program's audio outputs write go first (they are the output folder's), so that
  // one left from an earlier run is not taken for the program's.
  for (const engine::DeviceFile &f : devices_) {
    std::error_code ec;
    fs::remove(f.resolved, ec);
  }
  std::vector<std::string> argv = run_;
  argv[0] = compiled.executable.string();
  for (size_t i = 2; i < argv.size(); ++i) argv[i] = (dir_ / argv[i]).string();
  const CG::ProcessResult p = CG::runProcess(argv, fs::current_path(), options_.runTimeoutSeconds);
  result_.ran = p.ok();
  // What the program warned of, as the simulation warns (a MIDI script's bad line, for one).
  std::istringstream err(p.err);
  for (std::string line; std::getline(err, line);)
    if (line.rfind("warning: ", 0) == 0) result_.programWarnings.push_back(line.substr(9));
  // Exit status 3: the generated code stopped the run with a run-time error (the harness's stop).
  const bool stopped = p.started && !p.timedOut && p.termSignal == 0 && p.exitCode == 3;
  if (!result_.ran && !(stopped && result_.simulationStopped)) {
    result_.diagnostics = p.err + (p.timedOut ? "the program timed out\n" : "");
    if (p.termSignal) result_.diagnostics += "the program was ended by signal " + std::to_string(p.termSignal) + "\n";
    else if (!p.timedOut) result_.diagnostics += "the program exited with " + std::to_string(p.exitCode) + "\n";
    return false;
  }
  return compareStop(p, std::move(argv));
}

}  // namespace tools::detail
