// The build-information library of the system-object builds (libsystemobject_quill), loaded by
// absolute path from the host library folder for one call and unloaded again.
#pragma once

#include <sysobj/adaptor.h>

#include <string>

namespace sysobj {

// SysObjModifyBuildInfo(block, headers, sources, libraries, link objects, further sources,
// include folders); each list ends with a null entry.
using SysObjModifyBuildInfoFcn = void (*)(VELCG::CGIR_Block_IF *block, const char *const *,
                                          const char *const *, const char *const *,
                                          const char *const *, const char *const *,
                                          const char *const *);

// The folder the host libraries were loaded from (that of libsysobj).
std::string hostLibraryFolder();

// Loads libsystemobject_quill from the host library folder (or `folder` when given), calls its
// SysObjModifyBuildInfo with the lists, and unloads it. A library that is missing, cannot be
// loaded or lacks the entry is reported on the adaptor ("dsphost:sysobj:quillMissing" /
// "...quillEntryMissing": object name, library path, reason) and gives false.
bool modifyBuildInfoThroughQuill(SysObjAdaptorYFun *A, VELCG::CGIR_Block_IF *block,
                                 const char *const *headers, const char *const *sources,
                                 const char *const *libraries, const char *const *linkObjects,
                                 const char *const *moreSources, const char *const *includeFolders,
                                 const std::string &folder = "");

}  // namespace sysobj
