// libsystemobject_quill: the build information of generated code that a system-object build asks
// for by loading this library by file name and calling SysObjModifyBuildInfo. It appends to the
// code unit of the block: list 1 headers, 2 sources, 3 libraries, 4 further libraries (link
// objects), 5 further sources, 6 include folders; paths as given (relative to the install
// prefix), normalised with std::filesystem. Lists end with a null entry; a null list is empty.
#include <cg/velcg.h>

#include <filesystem>
#include <string>

namespace {

template <class Fn>
void forEach(const char *const *list, Fn fn) {
  if (!list) return;
  for (; *list; ++list)
    if (**list) fn(std::filesystem::path(*list).lexically_normal().generic_string());
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void SysObjModifyBuildInfo(
    VELCG::CGIR_Block_IF *block, const char *const *headers, const char *const *sources,
    const char *const *libraries, const char *const *linkObjects, const char *const *moreSources,
    const char *const *includeFolders) {
  if (!block) return;
  try {
    forEach(headers, [&](const std::string &h) { block->addHeader(h); });
    forEach(sources, [&](const std::string &s) { block->addSource(s); });
    forEach(libraries, [&](const std::string &l) { block->addLibrary(l); });
    forEach(linkObjects, [&](const std::string &l) { block->addLibrary(l); });
    forEach(moreSources, [&](const std::string &s) { block->addSource(s); });
    forEach(includeFolders, [&](const std::string &d) { block->addIncludeDir(d); });
  } catch (...) {
    // Nothing may leave a plug-in entry; what was appended stays.
  }
}
