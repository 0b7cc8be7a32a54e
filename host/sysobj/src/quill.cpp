#include <sysobj/quill.h>
#include <tescommon/messages.h>

#include <dlfcn.h>

#include <filesystem>

namespace sysobj {

std::string hostLibraryFolder() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void *>(&hostLibraryFolder), &info) || !info.dli_fname) return {};
  return std::filesystem::absolute(info.dli_fname).parent_path().string();
}

bool modifyBuildInfoThroughQuill(SysObjAdaptorYFun *A, VELCG::CGIR_Block_IF *block,
                                 const char *const *headers, const char *const *sources,
                                 const char *const *libraries, const char *const *linkObjects,
                                 const char *const *moreSources, const char *const *includeFolders,
                                 const std::string &folder) {
  // An absolute path only: never a search of the library path or the working directory.
  const std::filesystem::path dir = folder.empty() ? hostLibraryFolder() : folder;
  const std::string path = (dir / "libsystemobject_quill.so").string();
  auto report = [&](const char *key, const char *reason) {
    DSPTesCommon::reportHostError(recordOf(A), key,
                                  {DSPTesCommon::textArg(path), DSPTesCommon::textArg(reason ? reason : "")});
    return false;
  };
  if (dir.empty() || !dir.is_absolute()) return report("sysobj:quillMissing", "no host library folder");
  void *handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) return report("sysobj:quillMissing", dlerror());
  auto entry = reinterpret_cast<SysObjModifyBuildInfoFcn>(dlsym(handle, "SysObjModifyBuildInfo"));
  if (!entry) {
    const bool reported = report("sysobj:quillEntryMissing", "SysObjModifyBuildInfo");
    dlclose(handle);
    return reported;
  }
  entry(block, headers, sources, libraries, linkObjects, moreSources, includeFolders);
  dlclose(handle);
  return true;
}

}  // namespace sysobj
