// Build information of generated code that calls a host kernel library.
#include <qy.h>
#include <tescommon/code_generation.h>
#include <velcg_base/velcg_base.h>
#include <zeb.h>

#include <cstring>

#ifndef VELCG_HALIDESIM_LIBRARY
#define VELCG_HALIDESIM_LIBRARY "vkdsp_halidesim"
#endif
#ifndef VELCG_QUILLSIM_LIBRARY
#define VELCG_QUILLSIM_LIBRARY "dspquillsim"
#endif
#ifndef VELCG_HOST_LIBRARY_INCLUDE_DIR
#define VELCG_HOST_LIBRARY_INCLUDE_DIR ""
#endif
#ifndef VELCG_PROGRAM_SANITIZER_LIBRARIES
#define VELCG_PROGRAM_SANITIZER_LIBRARIES
#endif

namespace YUtil {

namespace {

// The default registration: the header, the library as this build made it (found by path, so a
// generated program runs without an installation) and the libraries' include folder.
void addHostLibraryBuildInfo(VELCG::CGIR_Block_IF *block, const char *library, const char *header) {
  const char *path = std::strcmp(library, "dspquillsim") == 0 ? VELCG_QUILLSIM_LIBRARY : VELCG_HALIDESIM_LIBRARY;
  const char *const headers[] = {header, nullptr};
  const char *const libraries[] = {VELCG_PROGRAM_SANITIZER_LIBRARIES path, nullptr};
  const char *const folders[] = {VELCG_HOST_LIBRARY_INCLUDE_DIR, nullptr};
  const char *const none[] = {nullptr};
  tscoretescg::ModifyBuildInfoForTesCG(block, headers, none, libraries, none, none, folders);
}

}  // namespace

void VELCG_Base::updateBuildInfoForHostLibrary(VELCG::CGIR_Block_IF *block, const char *library, const char *header) {
  qyArray *args[3] = {qyCreateString(block->getVELContext()->text().c_str()), qyCreateString(library),
                      qyCreateString(header)};
  qyArray *result = nullptr;
  const int status = zebCallOrvane(1, &result, 3, args, "dsp.enhancedsim.UpdateBuildInfo");
  const double answer = status == 0 && result ? qyGetScalar(result) : 0.0;
  if (answer != 0.0 || answer != answer)  // a NaN counts as an answer
    block->addHeader(header);
  else
    addHostLibraryBuildInfo(block, library, header);
  if (result) qyDestroyArray(result);
  for (qyArray *a : args) qyDestroyArray(a);
}

}  // namespace YUtil
