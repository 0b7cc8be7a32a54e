// Compiling and running generated C: a private temporary folder, the system C compiler and the
// program started with argument vectors (never through a shell), with a time limit.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace CG {

// A fresh folder under the system temporary folder, removed with its contents on destruction.
class TempDir {
 public:
  explicit TempDir(const std::string &prefix = "cg");
  TempDir(const TempDir &) = delete;
  TempDir &operator=(const TempDir &) = delete;
  ~TempDir();
  const std::filesystem::path &path() const { return path_; }
  // Keep the folder after destruction (for inspecting a failure).
  void keep() { keep_ = true; }

 private:
  std::filesystem::path path_;
  bool keep_ = false;
};

struct ProcessResult {
  bool started = false;
  bool timedOut = false;
  int exitCode = -1;    // when it exited normally
  int termSignal = 0;   // when a signal ended it
  std::string out;
  std::string err;
  bool ok() const { return started && !timedOut && termSignal == 0 && exitCode == 0; }
};

// Runs argv[0] (looked up on PATH when it has no slash) with the arguments as given, standard
// input from `stdinPath` (empty: /dev/null), in `workDir`. Output is collected through files in
// a temporary folder of its own. The process is killed after `timeoutSeconds`.
ProcessResult runProcess(const std::vector<std::string> &argv, const std::filesystem::path &workDir,
                         double timeoutSeconds = 60, const std::filesystem::path &stdinPath = {});

// Relative paths (sources, include folders, libraries) are taken from the program's folder: the
// compiler runs there.
struct CompileOptions {
  std::string compiler = "cc";
  std::vector<std::string> includeDirs;
  std::vector<std::string> extraSources;  // further C files of the program
  std::vector<std::string> libraries;     // -l names or paths of libraries
  std::vector<std::string> libraryDirs;
  std::vector<std::string> defines;       // NAME or NAME=VALUE
  // Shared libraries the program opens at run time from lib/ beside its executable: each is
  // copied there (one already in that folder stays as it is).
  std::vector<std::string> loadedLibraries;
  // Add the folder of the fixed-point run-time header (false: the caller gives the headers).
  bool fixptIncludeDirs = true;
  std::string optimisation = "-O2";
  std::vector<std::string> extraFlags;  // e.g. sanitizers in tests
};

// The flags every generated unit is compiled with: C99, all warnings as errors, no contraction
// into fused multiply-adds, no fast math.
std::vector<std::string> strictCFlags();

struct CompileResult {
  bool ok = false;
  std::filesystem::path executable;
  std::string diagnostics;
  std::vector<std::string> command;  // run in the program's folder: "-o name" and "name.c"
};

// The command that compiles name.c into the executable name, run in the program's folder (it names
// the program's own files relative to it). Include folders, sources and defines given twice are
// passed once. A shared library given by a relative path is found at run time relative to the
// executable ($ORIGIN), one given by an absolute path in its folder. The words of the
// environment variable TESSARYN_CG_CFLAGS, when set, follow options.extraFlags (the sanitizer
// pass of the test suite).
std::vector<std::string> compileCommand(const std::string &name, const CompileOptions &options = {});

// Writes `source` to dir/name.c, copies the loaded libraries into dir/lib and runs
// compileCommand in dir, linking the executable dir/name.
CompileResult compileProgram(const std::string &source, const std::filesystem::path &dir,
                             const std::string &name = "program", const CompileOptions &options = {});

}  // namespace CG
