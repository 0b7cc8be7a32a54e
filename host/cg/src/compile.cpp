#include "cg/compile.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "cg/errors.h"
#include "cg/fixpt_lowering.h"

extern char **environ;

namespace CG {

namespace fs = std::filesystem;

TempDir::TempDir(const std::string &prefix) {
  std::string tmpl = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) fail("cannot create a temporary folder: " + std::string(std::strerror(errno)));
  path_ = buf.data();
}

TempDir::~TempDir() {
  if (keep_) return;
  std::error_code ec;
  fs::remove_all(path_, ec);
}

namespace {
std::string readFile(const fs::path &p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}
}  // namespace

ProcessResult runProcess(const std::vector<std::string> &argv, const fs::path &workDir,
                         double timeoutSeconds, const fs::path &stdinPath) {
  ProcessResult r;
  if (argv.empty()) return r;
  // The captured output goes to a private folder: several processes may run in one workDir at
  // once (the check runs programs where the model's relative paths lead), and nothing is left there.
  const TempDir capture("tessaryn-run");
  const fs::path outPath = capture.path() / "stdout", errPath = capture.path() / "stderr";
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  const std::string in = stdinPath.empty() ? std::string("/dev/null") : stdinPath.string();
  posix_spawn_file_actions_addopen(&fa, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&fa, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addchdir_np(&fa, workDir.c_str());
  std::vector<char *> args;
  for (const std::string &a : argv) args.push_back(const_cast<char *>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) {
    r.err = "cannot start " + argv[0] + ": " + std::strerror(rc);
    return r;
  }
  r.started = true;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
  int status = 0;
  for (;;) {
    const pid_t w = waitpid(pid, &status, WNOHANG);
    if (w == pid) break;
    if (w < 0 && errno != EINTR) break;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      r.timedOut = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) r.termSignal = WTERMSIG(status);
  r.out = readFile(outPath);
  r.err = readFile(errPath);
  return r;
}

std::vector<std::string> strictCFlags() {
  return {"-std=c99", "-Wall", "-Werror", "-ffp-contract=off", "-fno-fast-math"};
}

namespace {
// The entries of `list` in order, each once.
std::vector<std::string> once(const std::vector<std::string> &list) {
  std::vector<std::string> out;
  for (const std::string &s : list)
    if (std::find(out.begin(), out.end(), s) == out.end()) out.push_back(s);
  return out;
}
}  // namespace

std::vector<std::string> compileCommand(const std::string &name, const CompileOptions &options) {
  std::vector<std::string> cmd{options.compiler};
  for (const std::string &f : strictCFlags()) cmd.push_back(f);
  if (!options.optimisation.empty()) cmd.push_back(options.optimisation);
  for (const std::string &f : options.extraFlags) cmd.push_back(f);
  // Further flags for every generated program of a run (the test suite's sanitizer pass), given
  // as blank-separated words; they reach the compiler as arguments, never through a shell.
  if (const char *env = std::getenv("TESSARYN_CG_CFLAGS")) {
    std::istringstream words(env);
    for (std::string w; words >> w;) cmd.push_back(w);
  }
  for (const std::string &d : once(options.defines)) cmd.push_back("-D" + d);
  std::vector<std::string> includeDirs = options.includeDirs;
  if (auto fx = defaultFixptLowering(); fx && options.fixptIncludeDirs)
    for (const std::string &d : fx->includeDirs()) includeDirs.push_back(d);
  for (const std::string &d : once(includeDirs)) cmd.push_back("-I" + d);
  cmd.push_back("-o");
  cmd.push_back(name);
  cmd.push_back(name + ".c");
  for (const std::string &s : once(options.extraSources)) cmd.push_back(s);
  for (const std::string &d : options.libraryDirs) cmd.push_back("-L" + d);
  for (const std::string &l : options.libraries)
    cmd.push_back(l.find('/') != std::string::npos ? l : "-l" + l);
  // A shared library given by path is found at run time in the folder it was linked from: beside
  // the executable for a relative path, so that the folder can move.
  std::vector<std::string> runPaths;
  for (const std::string &l : options.libraries)
    if (l.find('/') != std::string::npos && fs::path(l).extension() == ".so") {
      const fs::path folder = fs::path(l).parent_path();
      runPaths.push_back(folder.is_absolute() ? folder.string() : "$ORIGIN/" + folder.string());
    }
  for (const std::string &p : once(runPaths)) cmd.push_back("-Wl,-rpath," + p);
  cmd.push_back("-lm");
  return cmd;
}

CompileResult compileProgram(const std::string &source, const fs::path &dir, const std::string &name,
                             const CompileOptions &options) {
  CompileResult r;
  const fs::path src = dir / (name + ".c");
  {
    std::ofstream out(src, std::ios::binary);
    out << source;
    if (!out) fail("cannot write " + src.string());
  }
  r.executable = dir / name;
  const std::vector<std::string> loaded = once(options.loadedLibraries);
  if (!loaded.empty()) {
    std::error_code ec;
    fs::create_directories(dir / "lib", ec);
    for (const std::string &l : loaded) {
      const fs::path to = dir / "lib" / fs::path(l).filename();
      if (fs::exists(to) && fs::equivalent(to, fs::path(l).is_absolute() ? fs::path(l) : dir / l, ec)) continue;
      fs::copy_file(l, to, fs::copy_options::overwrite_existing, ec);
      if (ec) fail("cannot copy " + l + " into " + (dir / "lib").string() + ": " + ec.message());
    }
  }
  const std::vector<std::string> cmd = compileCommand(name, options);
  r.command = cmd;
  ProcessResult p = runProcess(cmd, dir, 300);
  r.diagnostics = p.err + p.out;
  r.ok = p.ok();
  return r;
}

}  // namespace CG
