// Plain-text warnings of a block: "block '<path>': <text>". Neither the path nor the text is
// ever used as a format.
#pragma once

#include <tes.h>

namespace entry {

// Never fails: without a block path, or when the text cannot be formatted, the bare text goes out.
void printBlockWarning(const TesStruct *S, const char *text);

}  // namespace entry
