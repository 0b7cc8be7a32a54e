#include <entry/block_warning.h>

#include <zeb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace entry {

void printBlockWarning(const TesStruct *S, const char *text) {
  if (!text) text = "";
  const char *path = S ? tqGetPath(S) : nullptr;
  if (!path) {
    zebWarnMsgTxt(text);
    return;
  }
  const size_t size = std::strlen(path) + std::strlen(text) + 16;
  char *buffer = static_cast<char *>(std::malloc(size));
  if (!buffer) {
    zebWarnMsgTxt(text);
    return;
  }
  std::snprintf(buffer, size, "block '%s': %s", path, text);
  zebWarnMsgTxt(buffer);
  std::free(buffer);
}

}  // namespace entry
