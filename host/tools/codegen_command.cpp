// tessaryn codegen MODEL.json [--out DIR] [--check] [--cc COMPILER] [--heap-above BYTES]
//   writes the model's C program (DIR/<model>.c, its executable, the source signals as
//   DIR/source_<signal>.bin and DIR/codegen.json with the compile and run commands, relative to
//   DIR; the headers, sources and libraries of the project it needs and the files its devices read
//   are copied into DIR, so that DIR stands alone; the audio outputs' WAV files go inside DIR, or
//   inside the folder the command runs in without --out); --check compiles and runs it in a copy
//   of DIR in a fresh temporary folder and compares every sink with the simulation of the model; a simulation
//   that stops with an error passes when the program stops with that run-time error at that step,
//   or, for an error the stopping block's generated code has no path for (noErrorPaths), when
//   the program agrees with it over the steps before;
//   --heap-above sets the size above which a buffer comes from the heap (CG::StorageBounds);
//   --help (-h) prints the options on standard output.
#include "codegen_command.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <iostream>

#include "model_codegen.h"

namespace tools {

namespace {

const char kCodegenUsage[] = "usage: tessaryn codegen MODEL.json [--out DIR] [--check] [--cc COMPILER] [--heap-above BYTES]\n";

const char kCodegenOptions[] =
    "Generates the C program of the model of MODEL.json and compiles it; needs --out, --check or both.\n"
    "  --out DIR   write the program (DIR/<model>.c), its executable, its source signals\n"
    "              (DIR/source_<signal>.bin), codegen.json (the compile and run commands, relative\n"
    "              to DIR) and every file of the project it needs into DIR, which then builds and\n"
    "              runs wherever it is copied; the audio outputs' WAV files go inside DIR (without\n"
    "              --out, inside the folder the command runs in, and the program goes to a\n"
    "              temporary folder that is removed when the command ends)\n"
    "  --check     compile and run the program from a copy of its folder in a fresh temporary\n"
    "              folder, and compare every sink with the simulation (a simulation that stops\n"
    "              with an error: the program must stop there too, unless the block's generated\n"
    "              code has no path for that error)\n"
    "  --cc COMPILER\n"
    "              compile the program with COMPILER (default cc, looked up on PATH) and the same\n"
    "              strict flags; codegen.json's compile command names it\n"
    "  --heap-above BYTES\n"
    "              take every zero-initialized buffer of more than BYTES bytes from the heap\n"
    "              when the program starts (default 16M; K, M and G multiply)\n"
    "  -h, --help  show this help\n";

// A usage mistake: the usage and the options on standard error, exit status 2.
int codegenUsage() {
  std::cerr << kCodegenUsage << kCodegenOptions;
  return 2;
}

// Asked-for help: on standard output, exit status 0.
int codegenHelp() {
  std::cout << kCodegenUsage << kCodegenOptions;
  return std::cout.flush() ? 0 : 1;
}

// A byte count with an optional K, M or G; -1 when malformed.
int64_t byteCount(const std::string &text) {
  size_t used = 0;
  long long v = -1;
  try {
    v = std::stoll(text, &used);
  } catch (const std::exception &) {
    return -1;
  }
  if (v < 0 || text[0] == '-' || text[0] == '+') return -1;
  int shift = 0;
  if (used + 1 == text.size()) {
    const char unit = static_cast<char>(std::toupper(static_cast<unsigned char>(text[used])));
    shift = unit == 'K' ? 10 : unit == 'M' ? 20 : unit == 'G' ? 30 : -1;
    if (shift < 0) return -1;
  } else if (used != text.size()) {
    return -1;
  }
  if (v > (INT64_MAX >> shift)) return -1;
  return static_cast<int64_t>(v) << shift;
}

void printChecks(const ModelCodegenResult &r) {
  for (const SinkCheck &c : r.checks) {
    if (c.device)
      std::cout << "  device file " << c.signal << " (" << c.sink << ")";
    else
      std::cout << "  sink " << c.sink;
    if (!c.device && c.signal != c.sink) std::cout << " (" << c.signal << ")";
    if (c.comparedSteps == 0 && c.equal) {
      std::cout << ": not compared, from step 0 on known difference: " << c.afterFlag << "\n";
      continue;
    }
    if (c.comparedSteps > 0) std::cout << " through step " << c.comparedSteps - 1;
    if (!c.equal) {
      std::cout << ": DIFFERS: " << c.message;
      if (c.tolerance > 0) std::cout << " (tolerance " << c.tolerance << ")";
      std::cout << "\n";
    } else if (c.bitExact && c.values == 0) {
      std::cout << ": empty, as the simulation records it (the signal has no elements)\n";
    } else if (c.bitExact) {
      std::cout << ": bit for bit (" << c.values << " values)\n";
    } else if (c.maxAbsDiff == 0 && c.reason.empty()) {
      std::cout << ": value for value (" << c.values << " values; not-a-number values differ in sign or payload)\n";
    } else {
      std::cout << ": within " << c.tolerance << " (largest difference " << c.maxAbsDiff << ", " << c.values
                << " values); known difference: " << c.reason << "\n";
    }
    if (c.comparedSteps > 0)
      std::cout << "    not compared from step " << c.comparedSteps << " on, known difference: " << c.afterFlag << "\n";
  }
  for (const std::string &s : r.uncheckedSinks) std::cout << "  sink " << s << ": not compared (no generated code writes it)\n";
}

}  // namespace

int codegenCommand(const std::vector<std::string> &args) {
  std::string modelPath;
  ModelCodegenOptions options;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--out" && i + 1 < args.size())
      options.outDir = args[++i];
    else if (args[i] == "--check")
      options.check = true;
    else if (args[i] == "--cc" && i + 1 < args.size())
      options.compile.compiler = args[++i];
    else if (args[i] == "--heap-above" && i + 1 < args.size() && byteCount(args[i + 1]) >= 0)
      options.storageBounds.heapBufferBytes = byteCount(args[++i]);
    else if (args[i] == "--help" || args[i] == "-h")
      return codegenHelp();
    else if (modelPath.empty() && args[i].rfind("--", 0) != 0)
      modelPath = args[i];
    else
      return codegenUsage();
  }
  if (modelPath.empty() || (options.outDir.empty() && !options.check)) return codegenUsage();

  const ModelCodegenResult r = generateModelCode(modelPath, options);
  for (const std::string &w : r.warnings) std::cerr << "warning: " << w << "\n";
  for (const std::string &w : r.programWarnings) std::cerr << "program warning: " << w << "\n";
  std::cout << "generated code for " << r.blocks.size() << (r.blocks.size() == 1 ? " block" : " blocks");
  for (size_t i = 0; i < r.blocks.size(); ++i) std::cout << (i ? ", " : ": ") << r.blocks[i];
  std::cout << " (" << r.numTasks << (r.numTasks == 1 ? " task" : " tasks") << (r.multitasking ? ", multitasking" : "")
            << ", " << r.steps << " steps)\n";
  if (!options.outDir.empty()) std::cout << "  " << options.outDir << "/" << r.programName << ".c\n";
  const char *keep = options.outDir.empty() ? "(--out DIR keeps the program for a closer look)\n" : "";
  if (!r.compiled) {
    std::cerr << "error: the generated program does not compile:\n" << r.diagnostics << keep;
    return 1;
  }
  if (!options.check) return 0;
  if (r.simulationStopped)
    std::cout << "  the simulation stopped at step " << r.stopStep << ": " << r.simulationStop << "\n";
  if (!r.ran && !r.programStopped) {
    std::cerr << "error: the generated program failed:\n" << r.diagnostics << keep;
    return 1;
  }
  if (r.programStopDiffers) {
    std::cerr << "error: the generated program stopped with another error than the simulation: " << r.diagnostics << keep;
    return 1;
  }
  if (r.simulationStopped && !r.programStopped && !r.noErrorPath && !r.tuningRefused) {
    std::cerr << "error: the simulation stopped with an error, the generated program did not: " << r.diagnostics << keep;
    return 1;
  }
  if (r.programStopped) std::cout << "  the program stopped at that step: " << r.diagnostics;
  if (r.tuningRefused)
    std::cout << "  the block refuses the tuning of that step; the program, given only the values the simulation "
                 "accepts, runs the "
              << r.steps << (r.steps == 1 ? " step" : " steps") << " before it\n";
  if (r.noErrorPath)
    std::cout << "  the generated code of " << r.simulationStopBlock << " (" << r.noErrorPathDeliverable
              << ") has no error path for " << r.simulationStopId << ": " << r.noErrorPathInstead
              << "; the program runs on, and the " << r.steps << (r.steps == 1 ? " step" : " steps")
              << " before the stop are compared\n";
  printChecks(r);
  if (!r.passed()) {
    std::cerr << "error: generated code differs from the simulation\n";
    return 1;
  }
  if (r.programStopped) {
    std::cout << "check passed: the program stops where the simulation stops, and every sink matches it until then\n";
    return 0;
  }
  if (r.tuningRefused) {
    std::cout << "check passed: the simulation refuses the tuning at step " << r.stopStep
              << ", and every sink of the program, which runs the steps before it, matches it until then\n";
    return 0;
  }
  if (r.noErrorPath) {
    std::cout << "check passed: the simulation stops with " << r.simulationStopId << " at step " << r.stopStep
              << ", which the block's generated code has no error path for, and every sink matches it until then\n";
    return 0;
  }
  if (r.checks.empty()) {
    std::cout << "check compared nothing: the model has no sink fed by generated code and its devices wrote no file\n";
    return 0;
  }
  std::cout << "check passed: every sink" << (std::any_of(r.checks.begin(), r.checks.end(), [](const SinkCheck &c) { return c.device; }) ? " and device file" : "")
            << " matches the simulation\n";
  return 0;
}

}  // namespace tools
