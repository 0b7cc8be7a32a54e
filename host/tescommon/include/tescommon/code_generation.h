// What blocks tell the code generator about the build of their generated code.
#pragma once

#include <tes.h>

namespace DSPTesCommon {

// Adds files to the build of the block's generated code. The lists end with a null entry (a
// null list is empty). Headers are added by name and the folder group/subFolder to the include
// folders; sources as group/subFolder/<source>; libraries as given; the fourth list as further
// include folders. Paths are relative to the install prefix. A null block does nothing.
void modifyBuildInfo(const char *modelName, const char *group, const char *subFolder,
                     const char *const *headers, const char *const *sources,
                     const char *const *libraries, const char *const *includeFolders,
                     VELCG::CGIR_Block_IF *block);

}  // namespace DSPTesCommon
