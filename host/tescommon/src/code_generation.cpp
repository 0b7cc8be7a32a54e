// Build information of generated code.
#include <cg/dspcg.h>
#include <cg/intrinsics.h>
#include <cg/velcg.h>
#include <tescommon/code_generation.h>
#include <tescommon/messages.h>

#include <filesystem>
#include <string>

namespace DSPTesCommon {
namespace {

template <class Fn>
void forEach(const char *const *list, Fn fn) {
  if (!list) return;
  for (; *list; ++list)
    if (**list) fn(std::string(*list));
}

}  // namespace

std::string runTimeErrorReport(TesStruct *S, const resource_core::BaseMsgID &id) {
  const std::string text = formatMessageText(toDiagnostic(id));
  std::string report = S ? std::string(tqGetPath(S)) + ": " : std::string();
  // A catalog-less text already starts with its id.
  if (text.compare(0, id.id().size(), id.id()) != 0) report += id.id() + ": ";
  return report + text;
}

void appendRunTimeErrorStop(DSPCG::ConstructionFacade &code, TesStruct *S, const resource_core::BaseMsgID &id,
                            const char *file, int line) {
  // A string literal: nothing is copied on the paths that do not stop.
  const CG::GenericVal report(code.stringConst(runTimeErrorReport(S, id)), &code);
  code.append(code.callStmtVal(CG::harnessFunction(code.context(), "rtErrorMessage"), {report}), file, line);
}

void modifyBuildInfo(const char * /*modelName*/, const char *group, const char *subFolder,
                     const char *const *headers, const char *const *sources,
                     const char *const *libraries, const char *const *includeFolders,
                     VELCG::CGIR_Block_IF *block) {
  if (!block) return;
  std::filesystem::path folder = group ? group : "";
  if (subFolder && *subFolder) folder /= subFolder;
  const std::string folderText = folder.lexically_normal().generic_string();
  bool anyHeader = false;
  forEach(headers, [&](const std::string &h) {
    block->addHeader(h);
    anyHeader = true;
  });
  if (anyHeader && !folder.empty()) block->addIncludeDir(folderText);
  forEach(sources, [&](const std::string &s) {
    block->addSource((folder / s).lexically_normal().generic_string());
  });
  forEach(libraries, [&](const std::string &l) { block->addLibrary(l); });
  forEach(includeFolders, [&](const std::string &d) { block->addIncludeDir(d); });
}

}  // namespace DSPTesCommon

namespace tscoretescg {

void ModifyBuildInfoForTesCG(VELCG::CGIR_Block_IF *block, const char *const *headers, const char *const *sources,
                             const char *const *libraries, const char *const *linkObjects,
                             const char *const *furtherSources, const char *const *includeFolders) {
  if (!block) return;
  const char *const none[] = {nullptr};
  DSPTesCommon::modifyBuildInfo("", "", "", headers, sources, libraries, includeFolders, block);
  DSPTesCommon::modifyBuildInfo("", "", "", none, furtherSources, linkObjects, none, block);
}

}  // namespace tscoretescg
