// Host services a deliverable calls: host-language functions by name, warnings, errors,
// console output and unload hooks.
#include <zeb.h>

#include <cstdarg>
#include <cstdio>
#include <map>
#include <mutex>
#include <utility>

namespace zeb {

HostError::HostError(std::string id, std::string message, std::vector<std::string> args)
    : std::runtime_error(id + ": " + message),
      id_(std::move(id)),
      message_(std::move(message)),
      args_(std::move(args)) {}

namespace {

std::mutex &registryMutex() {
  static std::mutex m;
  return m;
}

// A registered function and who supplied it: the host's own C++ code, or the host language's
// user (replaceable and removable, never over a host function).
struct RegisteredFunction {
  OrvaneFunction fn;
  bool user = false;
};

std::map<std::string, RegisteredFunction> &registry() {
  static std::map<std::string, RegisteredFunction> r;
  return r;
}

std::mutex warningMutex;
WarningHandler &warningHandler() {
  static WarningHandler h = [](const Warning &w) { std::fprintf(stderr, "Warning: %s\n", w.text.c_str()); };
  return h;
}

}  // namespace

void registerOrvaneFunction(const std::string &name, OrvaneFunction fn) {
  std::lock_guard lock(registryMutex());
  registry()[name] = RegisteredFunction{std::move(fn), false};
}

bool registerUserOrvaneFunction(const std::string &name, OrvaneFunction fn) {
  // The replaced function, if any, is destroyed after the lock is let go: its captures may run
  // code of their own when they go.
  RegisteredFunction previous;
  {
    std::lock_guard lock(registryMutex());
    auto it = registry().find(name);
    if (it == registry().end()) {
      registry().emplace(name, RegisteredFunction{std::move(fn), true});
      return true;
    }
    if (!it->second.user) return false;
    previous = std::exchange(it->second, RegisteredFunction{std::move(fn), true});
  }
  return true;
}

bool unregisterUserOrvaneFunction(const std::string &name) {
  RegisteredFunction removed;
  {
    std::lock_guard lock(registryMutex());
    auto it = registry().find(name);
    if (it == registry().end() || !it->second.user) return false;
    removed = std::move(it->second);
    registry().erase(it);
  }
  return true;
}

bool isHostOrvaneFunction(const std::string &name) {
  std::lock_guard lock(registryMutex());
  auto it = registry().find(name);
  return it != registry().end() && !it->second.user;
}

bool hasOrvaneFunction(const std::string &name) {
  std::lock_guard lock(registryMutex());
  return registry().count(name) != 0;
}

WarningHandler setWarningHandler(WarningHandler handler) {
  std::lock_guard lock(warningMutex);
  WarningHandler previous = std::move(warningHandler());
  warningHandler() = std::move(handler);
  return previous;
}

struct WarningCollector::Impl {
  std::mutex mutex;
  std::vector<Warning> warnings;
};

WarningCollector::WarningCollector() : impl_(std::make_shared<Impl>()) {
  std::shared_ptr<Impl> impl = impl_;
  previous_ = setWarningHandler([impl](const Warning &w) {
    std::lock_guard lock(impl->mutex);
    impl->warnings.push_back(w);
  });
}

WarningCollector::~WarningCollector() { setWarningHandler(std::move(previous_)); }

std::vector<std::string> WarningCollector::warnings() const {
  std::lock_guard lock(impl_->mutex);
  std::vector<std::string> texts;
  for (const Warning &w : impl_->warnings) texts.push_back(w.text);
  return texts;
}

std::vector<Warning> WarningCollector::records() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->warnings;
}

}  // namespace zeb

extern "C" {

int zebCallOrvane(int nlhs, qyArray *plhs[], int nrhs, qyArray *prhs[], const char *name) {
  if (!name || nlhs < 0 || nrhs < 0 || (nlhs > 0 && !plhs) || (nrhs > 0 && !prhs)) return 1;
  zeb::OrvaneFunction fn;
  {
    std::lock_guard lock(zeb::registryMutex());
    auto it = zeb::registry().find(name);
    if (it == zeb::registry().end()) return 1;
    fn = it->second.fn;
  }
  for (int i = 0; i < nlhs; ++i) plhs[i] = nullptr;
  int status = fn(nlhs, plhs, nrhs, prhs);
  if (status != 0) {
    // A failed call hands back no arrays.
    for (int i = 0; i < nlhs; ++i) {
      qyDestroyArray(plhs[i]);
      plhs[i] = nullptr;
    }
  }
  return status;
}

void zebWarnMsgIdAndTxt(const char *id, const char *text) {
  zeb::WarningHandler handler;
  {
    std::lock_guard lock(zeb::warningMutex);
    handler = zeb::warningHandler();
  }
  if (handler) handler(zeb::Warning{id ? id : "", text ? text : ""});
}

void zebWarnMsgTxt(const char *text) { zebWarnMsgIdAndTxt(nullptr, text); }

void zebErrMsgIdAndTxt(const char *id, const char *fmt, ...) {
  char buffer[4096];
  buffer[0] = '\0';
  if (fmt) {
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(buffer, sizeof buffer, fmt, args);
    va_end(args);
  }
  throw zeb::HostError(id ? id : "", buffer);
}

int zebPrintf(const char *fmt, ...) {
  if (!fmt) return 0;
  va_list args;
  va_start(args, fmt);
  int n = std::vprintf(fmt, args);
  va_end(args);
  return n;
}

}  // extern "C"
