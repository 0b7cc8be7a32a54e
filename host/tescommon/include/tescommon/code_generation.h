// What blocks tell the code generator about the build of their generated code.
#pragma once

#include <resource_core/BaseMsgID.h>
#include <tes.h>

#include <string>

namespace DSPCG {
class ConstructionFacade;
}

namespace DSPTesCommon {

// A run-time error as the simulation reports it when it stops the run: "<block path>: <id>:
// <text>", the text from the host's catalog.
std::string runTimeErrorReport(TesStruct *S, const resource_core::BaseMsgID &id);

// Appends to the function `code` builds the statement that stops the generated program with the
// block's run-time error `id`: the program prints its report (runTimeErrorReport) and exits
// with status 3, as the simulation stops there.
void appendRunTimeErrorStop(DSPCG::ConstructionFacade &code, TesStruct *S, const resource_core::BaseMsgID &id,
                            const char *file, int line);

// Adds files to the build of the block's generated code. The lists end with a null entry (a
// null list is empty). Headers are added by name and the folder group/subFolder to the include
// folders; sources as group/subFolder/<source>; libraries as given; the fourth list as further
// include folders. Paths are relative to the install prefix. A null block does nothing.
void modifyBuildInfo(const char *modelName, const char *group, const char *subFolder,
                     const char *const *headers, const char *const *sources,
                     const char *const *libraries, const char *const *includeFolders,
                     VELCG::CGIR_Block_IF *block);

}  // namespace DSPTesCommon

namespace tscoretescg {

// The build information of generated code that uses an accelerated kernel library: six lists,
// each ended by a null entry (a null list is empty): headers, sources, libraries, link objects,
// further sources, include folders. Link objects are linked as libraries. A null block does
// nothing.
void ModifyBuildInfoForTesCG(VELCG::CGIR_Block_IF *block, const char *const *headers, const char *const *sources,
                             const char *const *libraries, const char *const *linkObjects,
                             const char *const *furtherSources, const char *const *includeFolders);

}  // namespace tscoretescg
