// The tessaryn command:
//   tessaryn sim MODEL.json --out DIR [--trace] [--quiet]
//                                       simulate a model; each sink's signal goes to DIR/<sink>.npy
//                                       (a variable-size one's sizes to DIR/<sink>.sizes.npy), the
//                                       audio outputs' WAV files inside DIR;
//                                       --trace lists every method call (block, code, task id);
//                                       --quiet prints no summary and no progress line (a run on a
//                                       terminal shows one after about 2 s);
//                                       SIGINT or SIGTERM ends the run after the current step with
//                                       every recording complete (exit status 130 or 143); each
//                                       recording's header follows its data within a second
//   tessaryn info DELIVERABLE [VALUE ...]
//                                       call a deliverable as from the command line, with the
//                                       given dialog parameters (model-file values), and print its
//                                       size vector
//   tessaryn codegen MODEL.json [--out DIR] [--check] [--cc COMPILER] [--heap-above BYTES]
//                                       generate the model's C program (codegen_command.cpp)
//   tessaryn --help, tessaryn COMMAND --help (or -h)
//                                       the help, on standard output with exit status 0; a usage
//                                       mistake prints the usage on standard error, status 2
#include <engine/device_files.h>
#include <engine/diagnostic.h>
#include <engine/model.h>
#include <engine/signal_file.h>
#include <engine/simulation.h>
#include <zeb.h>

#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "codegen_command.h"
#include "progress_line.h"

namespace {

const char kUsage[] =
    "usage: tessaryn sim MODEL.json --out DIR [--trace] [--quiet]\n"
    "       tessaryn info DELIVERABLE [PARAMETER ...]\n"
    "       tessaryn codegen MODEL.json [--out DIR] [--check] [--cc COMPILER] [--heap-above BYTES]\n";

// A usage mistake: the usage on standard error, exit status 2.
int usage() {
  std::cerr << kUsage
            << "Parameters are written as in model files: 2, [1, 2], [[1, 2], [3, 4]], '\"text\"', true.\n"
               "tessaryn --help and tessaryn COMMAND --help describe the commands and their options.\n";
  return 2;
}

bool isHelp(const std::string &arg) { return arg == "--help" || arg == "-h"; }


const char kCommands[] =
    "\n"
    "  sim       simulate a model and record each sink's signal in DIR\n"
    "  info      call a deliverable as from the command line, with the given dialog parameters\n"
    "            (written as in model files: 2, [1, 2], [[1, 2], [3, 4]], '\"text\"', true), and\n"
    "            print its size vector\n"
    "  codegen   generate the model's C program; with --check, compile and run it and compare it\n"
    "            with the simulation\n"
    "  -h, --help  show this help; tessaryn COMMAND --help shows a command's options\n"
    "\n"
    "Errors and warnings go to standard error; a usage mistake exits with status 2, an error\n"
    "with status 1.\n";

// Asked-for help: on standard output, exit status 0.
int help(const char *text) {
  std::cout << text;
  return std::cout.flush() ? 0 : 1;
}

const char kSimHelp[] =
    "usage: tessaryn sim MODEL.json --out DIR [--trace] [--quiet]\n"
    "Simulates the model of MODEL.json.\n"
    "  --out DIR   write each sink's signal to DIR/<sink>.npy (a variable-size signal's sizes to\n"
    "              DIR/<sink>.sizes.npy); the audio outputs' WAV files go inside DIR\n"
    "  --trace     list every method call the engine makes (block, method code, task id) on\n"
    "              standard error\n"
    "  --quiet     print no summary on standard output and no progress line (a run on a terminal\n"
    "              shows one on standard error after about 2 s); warnings and errors still show\n"
    "  -h, --help  show this help\n"
    "SIGINT or SIGTERM ends the run after the current step with every recording complete (exit\n"
    "status 130 or 143).\n";

const char kInfoHelp[] =
    "usage: tessaryn info DELIVERABLE [PARAMETER ...]\n"
    "Calls the deliverable as from the command line, with the given dialog parameters, and prints\n"
    "its size vector. Parameters are written as in model files: 2, [1, 2], [[1, 2], [3, 4]],\n"
    "'\"text\"', true.\n"
    "  -h, --help  show this help\n";

// The signal that asked the run to stop (SIGINT, SIGTERM), 0 while none did, and when it came.
volatile std::sig_atomic_t stopSignal = 0;
timespec firstStopAt{};

// The first signal asks the run to stop after its current step. One more, two seconds or more
// later (a step that does not end, say), ends the process at once; repeats sooner are taken as
// the same request, as some tools signal both a process and its process group.
extern "C" void askToStop(int signal) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  if (stopSignal == 0) {
    firstStopAt = now;
    stopSignal = signal;
  } else if (now.tv_sec - firstStopAt.tv_sec >= 2) {
    tools::ProgressLine::clearFromSignalHandler();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
  }
}

void stopOnInterrupt() {
  struct sigaction action {};
  action.sa_handler = askToStop;
  sigemptyset(&action.sa_mask);
  sigaddset(&action.sa_mask, SIGINT);
  sigaddset(&action.sa_mask, SIGTERM);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

// A WAV file an audio output wrote, for the summary: "2048 x 1 int16, written by speaker".
std::string deviceFileSummary(const engine::DeviceFile &d) {
  std::string text;
  try {
    const engine::WavHeader h = engine::readWavHeader(d.resolved);
    text = std::to_string(h.frames) + " x " + std::to_string(h.channels) + (h.sampleType.empty() ? "" : " ") +
           h.sampleType + ", ";
  } catch (const zeb::HostError &) {
    // A device that never opened its file: the summary names the block alone.
  }
  return text + "written by " + d.block;
}

int simulate(const std::vector<std::string> &args) {
  std::string modelPath, out;
  engine::SimulationOptions options;
  bool quiet = false;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--out" && i + 1 < args.size())
      out = args[++i];
    else if (args[i] == "--trace")
      options.trace = [](const std::string &path, int code, int tid) {
        std::cerr << "call " << path << " " << code;
        if (tid >= 0) std::cerr << " tid " << tid;
        std::cerr << "\n";
      };
    else if (args[i] == "--quiet")
      quiet = true;
    else if (isHelp(args[i]))
      return help(kSimHelp);
    else if (modelPath.empty() && args[i].rfind("--", 0) != 0)
      modelPath = args[i];
    else
      return usage();
  }
  if (modelPath.empty() || out.empty()) return usage();
  engine::Model model = engine::readModelFile(modelPath);
  const std::vector<engine::DeviceFile> devices = engine::confineDeviceFiles(model, out);
  // A run that stops at a stop time shows the simulated time; the base period is known after
  // the compile, when the first step asks.
  const bool byTime = model.steps < 0;
  // Sinks write their files as the run goes, so a long run holds no recording in memory.
  options.recordFolder = out;
  // The progress line goes to a terminal only, and not between the lines of a trace.
  std::optional<tools::ProgressLine> progress;
  const engine::Simulation *running = nullptr;
  if (!quiet && !options.trace && isatty(STDERR_FILENO)) progress.emplace(STDERR_FILENO);
  if (progress)
    options.stopRequested = [&progress, &running, byTime] {
      if (stopSignal != 0) return true;
      if (progress->due())
        progress->update(running->stepCount(), running->totalSteps(), byTime ? running->basePeriod() : 0);
      return false;
    };
  else
    options.stopRequested = [] { return stopSignal != 0; };
  stopOnInterrupt();
  engine::Simulation sim(std::move(model), options);
  running = &sim;
  try {
    sim.run();
  } catch (...) {
    progress.reset();
    for (const auto &w : sim.warnings()) std::cerr << "warning: " << w << "\n";
    throw;
  }
  progress.reset();
  for (const auto &w : sim.warnings()) std::cerr << "warning: " << w << "\n";
  const auto sinks = sim.sinkRecords();
  engine::writeSinkRecords(sinks, out);
  // --quiet: no summary; standard output stays empty.
  if (quiet) std::cout.setstate(std::ios::failbit);
  std::cout << "simulated " << sim.stepCount() << " steps (base period " << sim.basePeriod() << ", "
            << sim.numTasks() << (sim.numTasks() == 1 ? " task" : " tasks")
            << (sim.multitasking() ? ", multitasking" : "") << ")\n";
  if (const std::string logs = engine::minMaxLogReport(); !logs.empty()) std::cout << "min/max logs:\n" << logs;
  for (const auto &s : sinks) {
    std::cout << "  " << out << "/" << s.name << "." << s.format << "  (";
    for (size_t i = 0; i < s.signal.shape.size(); ++i) std::cout << (i ? " x " : "") << s.signal.shape[i];
    std::cout << " " << engine::elementTypeName(s.signal.type) << (s.signal.complex ? " complex" : "") << ")\n";
    if (s.variableSize)
      std::cout << "  " << out << "/" << s.name << ".sizes.npy  (" << s.sizes.shape[0] << " x " << s.sizes.shape[1]
                << " int32)\n";
  }
  for (const auto &d : devices)
    if (d.writes) std::cout << "  " << out << "/" << d.path << "  (" << deviceFileSummary(d) << ")\n";
  const int signal = stopSignal;
  if (signal == 0) return 0;
  // A signal that came after the last step still ends the command as interrupted.
  std::cout.flush();
  std::cerr << "interrupted by " << (signal == SIGINT ? "SIGINT" : "SIGTERM") << ": the run "
            << (sim.stoppedEarly() ? "stopped" : "ended") << " after " << sim.stepCount() << " of "
            << sim.totalSteps() << " steps; every recording holds those steps\n";
  return 128 + signal;
}

const char *sizeName(int i) {
  switch (i) {
    case 0: return "continuous states";
    case 1: return "discrete states";
    case 2: return "output ports";
    case 3: return "input ports";
    case 4: return "call index";
    case 5: return "sample times";
    case 6: return "work vectors";
    case 7: return "dialog parameters";
    case 8: return "integer work";
    case 9: return "real work";
    case 10: return "pointer work";
    case 11: return "run-time parameters";
    case 19: return "interface version";
    case 23: return "options";
    case 31: return "flags";
    default: return "";
  }
}

int info(const std::vector<std::string> &args) {
  if (args.empty()) return usage();
  if (isHelp(args[0])) return help(kInfoHelp);
  std::vector<qy::ArrayPtr> owned;
  owned.emplace_back(qyCreateDoubleMatrix(0, 0, qyREAL));
  owned.emplace_back(qyCreateDoubleMatrix(0, 0, qyREAL));
  owned.emplace_back(qyCreateDoubleMatrix(0, 0, qyREAL));
  owned.emplace_back(qyCreateDoubleScalar(0));
  for (size_t i = 1; i < args.size(); ++i) owned.push_back(engine::arrayFromJson(args[i]));
  std::vector<qyArray *> prhs;
  for (auto &a : owned) prhs.push_back(a.get());
  std::unique_ptr<zeb::Deliverable> d;
  try {
    d = zeb::Deliverable::open(args[0]);
  } catch (const zeb::HostError &e) {
    throw engine::engineError("", e.id(), e.args());
  }
  qyArray *plhs[1] = {nullptr};
  const zeb::CallOutcome outcome = d->call(1, plhs, static_cast<int>(prhs.size()), prhs.data());
  qy::ArrayPtr sizes(plhs[0]);
  if (!outcome.ok) {
    engine::Diagnostic diag;
    diag.blockPath = args[0];
    diag.id = outcome.id;
    diag.args = outcome.args;
    diag.text = outcome.message;
    throw engine::EngineError(diag);
  }
  if (!sizes || !qyIsDouble(sizes.get())) {
    std::cerr << "error: " << args[0] << " returned no size vector\n";
    return 1;
  }
  const double *v = qyGetPr(sizes.get());
  std::cout << "size vector of " << args[0] << " (" << qyGetNumberOfElements(sizes.get()) << " elements):\n";
  for (qySize i = 0; i < qyGetNumberOfElements(sizes.get()); ++i) {
    char line[96];
    std::snprintf(line, sizeof line, "  %2lld  %14.0f", static_cast<long long>(i), v[i]);
    std::cout << line;
    if (*sizeName(static_cast<int>(i))) std::cout << "  " << sizeName(static_cast<int>(i));
    std::cout << "\n";
  }
  return 0;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 2) return usage();
  const std::string command = argv[1];
  const std::vector<std::string> args(argv + 2, argv + argc);
  if (isHelp(command)) {
    std::cout << kUsage;
    return help(kCommands);
  }
  try {
    if (command == "sim") return simulate(args);
    if (command == "info") return info(args);
    if (command == "codegen") return tools::codegenCommand(args);
  } catch (const engine::EngineError &e) {
    std::cerr << "error: " << e.diagnostic().format() << "\n";
    return 1;
  } catch (const zeb::HostError &e) {
    std::cerr << "error: " << e.id() << ": " << e.message() << "\n";
    return 1;
  } catch (const std::exception &e) {
    std::cerr << "error: " << e.what() << "\n";
    return 1;
  }
  return usage();
}
