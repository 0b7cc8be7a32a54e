// Loading deliverables and calling their entry point, with the host's side of the exception
// boundary: nothing a deliverable raises or throws escapes a call.
#include <zeb.h>

#include <dlfcn.h>

#include <cctype>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <mutex>
#include <new>

namespace fs = std::filesystem;

namespace zeb {
namespace {

std::mutex folderMutex;
std::string folderOverride;

[[gnu::tls_model("initial-exec")]] thread_local Deliverable *currentDeliverable = nullptr;

class CurrentGuard {
 public:
  explicit CurrentGuard(Deliverable *d) : previous_(currentDeliverable) { currentDeliverable = d; }
  ~CurrentGuard() { currentDeliverable = previous_; }

 private:
  Deliverable *previous_;
};

bool isDeliverableName(const std::string &name) {
  if (name.empty() || name.size() > 128) return false;
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  return true;
}

[[noreturn]] void loaderError(const std::string &key, const std::string &message,
                              std::vector<std::string> args) {
  throw HostError("dsphost:loader:" + key, message, std::move(args));
}

// Hooks registered outside any deliverable call run when the process ends.
std::vector<void (*)(void)> &orphanHooks() {
  static std::vector<void (*)(void)> hooks;
  return hooks;
}

void runOrphanHooks() {
  for (auto it = orphanHooks().rbegin(); it != orphanHooks().rend(); ++it) (*it)();
}

}  // namespace

std::string deliverableFolder() {
  {
    std::lock_guard lock(folderMutex);
    if (!folderOverride.empty()) return folderOverride;
  }
  Dl_info info{};
  if (dladdr(reinterpret_cast<void *>(&deliverableFolder), &info) && info.dli_fname) {
    fs::path lib = fs::weakly_canonical(fs::path(info.dli_fname));
    return (lib.parent_path().parent_path() / "deliverables").string();
  }
  return "deliverables";
}

void setDeliverableFolder(const std::string &folder) {
  std::lock_guard lock(folderMutex);
  folderOverride = folder;
}

std::unique_ptr<Deliverable> Deliverable::open(const std::string &name) {
  return open(name, deliverableFolder());
}

std::unique_ptr<Deliverable> Deliverable::open(const std::string &name, const std::string &folder) {
  if (!isDeliverableName(name))
    loaderError("badName", "'" + name + "' is not a deliverable name", {name});
  std::error_code ec;
  fs::path dir = fs::canonical(folder, ec);
  if (ec) loaderError("noFolder", "deliverable folder '" + folder + "' does not exist", {folder});
  fs::path file = dir / (name + ".so");
  fs::path resolved = fs::canonical(file, ec);
  if (ec) loaderError("notFound", "no deliverable '" + name + "' in " + dir.string(), {name});
  // A link that leads out of the folder is refused like any other outside path.
  if (resolved.parent_path() != dir)
    loaderError("outsideFolder", "deliverable '" + name + "' resolves outside " + dir.string(),
                {name});

  std::unique_ptr<Deliverable> d(new Deliverable);
  d->name_ = name;
  d->path_ = resolved.string();
  dlerror();
  d->handle_ = dlopen(d->path_.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!d->handle_) {
    const char *why = dlerror();
    loaderError("dlopenFailed", "cannot load '" + name + "': " + (why ? why : "unknown"), {name});
  }
  d->entry_ = reinterpret_cast<zebFunctionPtr>(dlsym(d->handle_, "zebFunction"));
  auto version =
      reinterpret_cast<zebApiVersionPtr>(dlsym(d->handle_, "zebfilerequiredapiversion"));
  if (!d->entry_ || !version)
    loaderError("noEntryPoint", "'" + name + "' does not export zebFunction and "
                "zebfilerequiredapiversion", {name});
  int release = 0, flags = 0;
  version(&release, &flags);
  if (release != ZEB_API_RELEASE)
    loaderError("wrongRelease", "'" + name + "' was built for release " + std::to_string(release),
                {name, std::to_string(release)});
  return d;
}

Deliverable::~Deliverable() {
  for (auto it = exitHooks_.rbegin(); it != exitHooks_.rend(); ++it) {
    try {
      (*it)();
    } catch (...) {
      // An unload hook has no one to report to.
    }
  }
  if (handle_) dlclose(handle_);
}

CallOutcome outcomeFromCurrentException() {
  CallOutcome out;
  out.ok = false;
  try {
    throw;
  } catch (const HostError &e) {
    out.id = e.id();
    out.message = e.message();
    out.args = e.args();
  } catch (const std::bad_alloc &) {
    out.id = "dsphost:internal:outOfMemory";
    out.message = "out of memory";
  } catch (const std::exception &e) {
    out.id = "dsphost:internal:exception";
    out.message = e.what();
    out.args = {e.what()};
  } catch (...) {
    out.id = "dsphost:internal:exception";
    out.message = "unknown exception";
  }
  return out;
}

CallOutcome Deliverable::call(int nlhs, qyArray *plhs[], int nrhs, qyArray *prhs[]) {
  CurrentGuard guard(this);
  // Results are released to the caller; everything else the call created and left behind
  // (host memory, arrays, a raised exception's arguments) is reclaimed when the scope ends. A
  // failed call hands back no results.
  const int results = nlhs >= 0 && plhs ? std::max(nlhs, 1) : 0;
  CallOutcome outcome;
  {
    qy::AllocationScope scope;
    // Method calls of the engine (negative nlhs) leave arrays to the block, as the block
    // record's lifetime, not the call's, bounds what a block keeps.
    scope.reclaimArrays(nlhs >= 0);
    try {
      entry_(nlhs, plhs, nrhs, prhs);
    } catch (...) {
      outcome = outcomeFromCurrentException();
    }
    for (int i = 0; i < results; ++i) {
      if (outcome.ok)
        scope.release(plhs[i]);
      else
        plhs[i] = nullptr;
    }
  }
  return outcome;
}

void *Deliverable::symbol(const std::string &name) const { return dlsym(handle_, name.c_str()); }

void Deliverable::runAsCurrent(const std::function<void()> &fn) {
  CurrentGuard guard(this);
  fn();
}

}  // namespace zeb

extern "C" int zebAtExit(void (*fn)(void)) {
  if (!fn) return 0;
  if (zeb::currentDeliverable)
    zeb::currentDeliverable->exitHooks_.push_back(fn);
  else {
    static const bool once = [] {
      std::atexit(zeb::runOrphanHooks);
      return true;
    }();
    (void)once;
    zeb::orphanHooks().push_back(fn);
  }
  return 0;
}
