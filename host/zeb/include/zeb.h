// The plug-in interface between the host and its deliverables: the entry-point signatures every
// deliverable exports, and the host services a deliverable may call.
#pragma once

#include <qy.h>

#ifdef __cplusplus
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>
extern "C" {
#endif

// Marks a deliverable's exported entry points. Deliverables are built with hidden visibility and
// a version script; only symbols marked with this and named in the script are exported.
#define ZEB_EXPORT __attribute__((visibility("default")))

// Release and interface flags a deliverable reports through zebfilerequiredapiversion.
#define ZEB_API_RELEASE 200828
#define ZEB_API_FLAGS 0x8000000

typedef void (*zebFunctionPtr)(int nlhs, qyArray *plhs[], int nrhs, qyArray *prhs[]);
typedef void (*zebApiVersionPtr)(int *release, int *flags);

// Calls a host-language function by name. Non-zero result: the function failed or does not
// exist. The caller owns the arrays returned in plhs.
int zebCallOrvane(int nlhs, qyArray *plhs[], int nrhs, qyArray *prhs[], const char *name);

// Prints a warning. The text is shown as it stands: it is never used as a format.
void zebWarnMsgTxt(const char *text);

// Prints a warning that has a message id. `text` is the whole line as shown (it names the id
// itself, e.g. "block 'm/b': dsp:block:k: ..."); the id travels beside it so that the host
// language can hand it to the user's code. Neither is used as a format.
void zebWarnMsgIdAndTxt(const char *id, const char *text);

// Raises a host-language error with an id; does not return. The format comes from the
// deliverable's own code, never from outside input.
__attribute__((noreturn, format(printf, 2, 3))) void zebErrMsgIdAndTxt(const char *id,
                                                                       const char *fmt, ...);

// Prints to the host console.
__attribute__((format(printf, 1, 2))) int zebPrintf(const char *fmt, ...);

// Registers a hook run when the calling deliverable is unloaded. Returns 0.
int zebAtExit(void (*fn)(void));

#ifdef __cplusplus
}  // extern "C"

namespace zeb {

// A host-language error: an id ("catalog:key" or "A:B:C"), its text and its ordered arguments.
// Raised by zebErrMsgIdAndTxt and the host-language "throw"; the host catches it at its side of
// every call into a deliverable.
class HostError : public std::runtime_error {
 public:
  HostError(std::string id, std::string message, std::vector<std::string> args = {});
  const std::string &id() const { return id_; }
  const std::string &message() const { return message_; }
  const std::vector<std::string> &args() const { return args_; }

 private:
  std::string id_;
  std::string message_;
  std::vector<std::string> args_;
};

// Host-language functions reached through zebCallOrvane. A function fills plhs[0..nlhs) with
// new arrays and returns 0, or returns non-zero on failure; it may throw HostError to raise.
using OrvaneFunction = std::function<int(int nlhs, qyArray *plhs[], int nrhs, qyArray *prhs[])>;
void registerOrvaneFunction(const std::string &name, OrvaneFunction fn);
bool hasOrvaneFunction(const std::string &name);

// Functions supplied by the host language's user. Registering adds or replaces one, and is
// refused (false) when the host's own code has registered a function by that name; a host
// function registered later by the same name replaces the user's. Unregistering removes a user
// function only (false when there is none by that name).
bool registerUserOrvaneFunction(const std::string &name, OrvaneFunction fn);
bool unregisterUserOrvaneFunction(const std::string &name);
bool isHostOrvaneFunction(const std::string &name);

// One warning: its message id (empty for a warning raised by text alone) and its whole text.
struct Warning {
  std::string id;
  std::string text;
};

// Where warnings go. The default prints "Warning: <text>" to standard error.
using WarningHandler = std::function<void(const Warning &warning)>;
WarningHandler setWarningHandler(WarningHandler handler);  // returns the previous handler

// Collects the warnings raised on any thread while it lives (tests, the engine's report).
class WarningCollector {
 public:
  WarningCollector();
  ~WarningCollector();
  WarningCollector(const WarningCollector &) = delete;
  WarningCollector &operator=(const WarningCollector &) = delete;
  std::vector<std::string> warnings() const;  // the texts
  std::vector<Warning> records() const;       // ids and texts

 private:
  struct Impl;
  std::shared_ptr<Impl> impl_;
  WarningHandler previous_;
};

// Outcome of one call into a deliverable: ok, or the id, text and arguments of what was raised.
struct CallOutcome {
  bool ok = true;
  std::string id;
  std::string message;
  std::vector<std::string> args;
};

// A loaded deliverable. Only deliverables in the deliverable folder can be opened, by bare
// name (letters, digits, underscores); never a path, never the working directory.
class Deliverable {
 public:
  // Throws HostError ("dsphost:loader:*") when the name is not a deliverable name, the file is
  // missing or outside the folder, dlopen fails, an entry point is missing, or the reported
  // release is not ZEB_API_RELEASE.
  static std::unique_ptr<Deliverable> open(const std::string &name);
  static std::unique_ptr<Deliverable> open(const std::string &name, const std::string &folder);
  ~Deliverable();
  Deliverable(const Deliverable &) = delete;
  Deliverable &operator=(const Deliverable &) = delete;

  const std::string &name() const { return name_; }
  const std::string &path() const { return path_; }
  zebFunctionPtr entry() const { return entry_; }

  // Calls zebFunction inside a host allocation scope; whatever it raises or throws is caught
  // here and returned as the outcome. With nlhs >= 0, plhs has room for max(nlhs, 1) results
  // (the callee may fill the first even when nlhs is 0); they are handed back on success and
  // reclaimed (entries set to null) on failure, with everything else the call left behind:
  // host memory always, arrays (unless made persistent) for nlhs >= 0.
  CallOutcome call(int nlhs, qyArray *plhs[], int nrhs, qyArray *prhs[]);

  // Looks up another exported symbol (the block methods of system-object builds).
  void *symbol(const std::string &name) const;

  // Runs fn with this deliverable as the one zebAtExit hooks are registered for.
  void runAsCurrent(const std::function<void()> &fn);

 private:
  Deliverable() = default;
  std::string name_;
  std::string path_;
  void *handle_ = nullptr;
  zebFunctionPtr entry_ = nullptr;
  std::vector<void (*)(void)> exitHooks_;
  friend int ::zebAtExit(void (*fn)(void));
};

// The folder deliverables are loaded from: "deliverables" beside the folder of this host
// library, unless the host set another with setDeliverableFolder.
std::string deliverableFolder();
void setDeliverableFolder(const std::string &folder);

// Turns the exception in flight (call inside a catch block) into a call outcome.
CallOutcome outcomeFromCurrentException();

}  // namespace zeb
#endif
