// The entry layer's misuse diagnostics.
#include <entry/diagnostics.h>

#include <cstdio>
#include <cstring>

namespace entry {

void setFixedDiagnostic(TesStruct *S, const char *staticText) {
  if (!S) return;
  tqSetErrorStatus(S, staticText);
}

void setMessageBufferDiagnostic(TesStruct *S, const char *text) {
  if (!S) return;
  char *buffer = tqGetMessageBuffer(S);
  if (!buffer) return;
  size_t n = std::strlen(text);
  if (n > tes::kMessageBufferSize - 1) n = tes::kMessageBufferSize - 1;
  std::memcpy(buffer, text, n);
  buffer[n] = '\0';
  tqSetErrorStatus(S, buffer);
}

void setUnexpectedCallDiagnostic(TesStruct *S, const char *methodName) {
  char text[tes::kMessageBufferSize];
  std::snprintf(text, sizeof text,
                "<diag_root><diag id=\"Tessaryn:YFunctions:TesStructUnexpectedFunctionCall\">"
                "<arguments><arg type=\"string\">%s</arg></arguments></diag></diag_root>",
                methodName);
  setMessageBufferDiagnostic(S, text);
}

}  // namespace entry
