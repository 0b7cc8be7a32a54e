// Build: the program, its source files and its description in the output folder (or a private
// one), compiled; for the check, run on the reference run's sources.
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

#include "model_codegen_run.h"

namespace tools::detail {

namespace fs = std::filesystem;

// Without the check the program is compiled in its folder, with the command codegen.json gives;
// with it, the folder's files are copied into a fresh temporary folder and the program is
// compiled and run there, so that a folder that needs anything outside itself fails the check.
// What the run wrote there (its executable, sinks and device files) comes back to the folder.
CG::CompileResult ModelCodegenRun::writeAndCompile() {
  run_ = {"./" + result_.programName, std::to_string(result_.steps)};
  for (size_t i = 0; i < programSpec_.sources.size(); ++i) {
    const std::string f = "source_" + programSpec_.sources[i].name + ".bin";
    writeFile(dir_ / f, sourceData_[i].data(), sourceData_[i].size());
    packageFiles_.push_back(f);
    run_.push_back(f);
  }
  for (const CG::ProgramSignal &s : programSpec_.sinks) run_.push_back("sink_" + s.name + ".bin");
  if (!programSpec_.tuning.empty()) {
    writeFile(dir_ / "tuning.bin", tuningData_.data(), tuningData_.size());
    packageFiles_.push_back("tuning.bin");
    run_.push_back("tuning.bin");
  }
  const CG::CompileOptions copt = packageBuild();
  const std::string program = result_.programName + ".c";
  packageFiles_.push_back(program);
  runDir_ = dir_;
  if (!options_.check) {
    const CG::CompileResult compiled = CG::compileProgram(result_.source, dir_, result_.programName, copt);
    result_.compiled = compiled.ok;
    if (!options_.outDir.empty()) writeDescription(compiled.command);
    if (!compiled.ok) result_.diagnostics = compiled.diagnostics;
    return compiled;
  }
  CG::CompileResult compiled;
  compiled.command = CG::compileCommand(result_.programName, copt);
  writeFile(dir_ / program, result_.source.data(), result_.source.size());
  if (!options_.outDir.empty()) {
    writeDescription(compiled.command);
    packageFiles_.push_back("codegen.json");
  }
  checkCopy_ = std::make_unique<CG::TempDir>("tessaryn-codegen-check");
  runDir_ = checkCopy_->path();
  for (const std::string &f : packageFiles_) {
    std::error_code ec;
    fs::create_directories((runDir_ / f).parent_path(), ec);
    fs::copy_file(dir_ / f, runDir_ / f, fs::copy_options::overwrite_existing, ec);
    if (ec) refuse("cannot copy " + (dir_ / f).string() + " into " + runDir_.string() + ": " + ec.message());
  }
  const CG::ProcessResult p = CG::runProcess(compiled.command, runDir_, 300);
  compiled.ok = p.ok();
  compiled.diagnostics = p.err + p.out;
  compiled.executable = runDir_ / result_.programName;
  result_.compiled = compiled.ok;
  if (!compiled.ok) {
    result_.diagnostics = compiled.diagnostics;
    return compiled;
  }
  if (!options_.outDir.empty()) {
    std::error_code ec;
    fs::copy_file(compiled.executable, dir_ / result_.programName, fs::copy_options::overwrite_existing, ec);
  }
  return compiled;
}

// codegen.json: how the program was compiled and is run, and which blocks' ports its sources and
// sinks are.
void ModelCodegenRun::writeDescription(const std::vector<std::string> &compileCommand) const {
  nlohmann::json j;
  j["model"] = result_.model;
  j["program"] = result_.programName + ".c";
  j["steps"] = result_.steps;
  j["compile"] = compileCommand;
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
  j["devices"] = nlohmann::json::array();
  for (const ProgramDevice &d : programDevices_)
    j["devices"].push_back({{"block", d.block}, {"file", d.file}, {"writes", d.writes}});
  std::ofstream out(dir_ / "codegen.json", std::ios::trunc);
  out << j.dump(2) << "\n";
  if (!out) refuse("cannot write " + (dir_ / "codegen.json").string());
}

// The check runs the program in the copy of the folder, with the command line codegen.json gives
// (the folder as its working folder). A device file the program writes inside the folder it
// writes in the copy, and the file is brought back before it is compared; one outside (without
// --out, in the folder the command runs in) it writes where the simulation's name leads. False
// when there is nothing to compare: the program failed, or its stop does not answer the
// simulation's.
bool ModelCodegenRun::runProgram(const CG::CompileResult &) {
  // The files the program's audio outputs write go first (they are the output folder's), so that
  // one left from an earlier run is not taken for the program's.
  for (const ProgramDevice &d : programDevices_) {
    if (!d.writes) continue;
    std::error_code ec;
    fs::remove(d.resolved, ec);
    fs::remove(runDir_ / d.file, ec);
  }
  std::vector<std::string> argv = run_;
  const CG::ProcessResult p = CG::runProcess(argv, runDir_, options_.runTimeoutSeconds);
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
  const bool compare = compareStop(p, std::move(argv));
  collectOutputs();
  return compare;
}

void ModelCodegenRun::collectOutputs() const {
  std::error_code ec;
  for (const ProgramDevice &d : programDevices_)
    if (d.writes && d.file != d.resolved && fs::exists(runDir_ / d.file, ec)) {
      fs::create_directories(fs::path(d.resolved).parent_path(), ec);
      fs::copy_file(runDir_ / d.file, d.resolved, fs::copy_options::overwrite_existing, ec);
    }
  if (options_.outDir.empty() || runDir_ == dir_) return;
  for (size_t i = 2 + programSpec_.sources.size(); i < 2 + programSpec_.sources.size() + programSpec_.sinks.size(); ++i)
    if (fs::exists(runDir_ / run_[i], ec)) fs::copy_file(runDir_ / run_[i], dir_ / run_[i], fs::copy_options::overwrite_existing, ec);
}

}  // namespace tools::detail
