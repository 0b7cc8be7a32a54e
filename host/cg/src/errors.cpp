#include "cg/errors.h"

#include <cstring>

namespace CG {

void fail(const std::string &message) { throw CodeGenError(message); }

}  // namespace CG

void client_assertion_failed(const char *source, int line, const char *message) {
  CG::fail(std::string(source ? source : "?") + ":" + std::to_string(line) + ": " +
           (message ? message : ""));
}

void velcg_assertion_failed(const char *source, int line, const char *text) {
  client_assertion_failed(source, line, text);
}

std::string cg_assert_msgf_helper(const char *format, const char *where, const char *what) {
  const std::string w = where ? where : "";
  const std::string m = what ? what : "";
  if (format && std::strcmp(format, "In %s: %s") == 0) return "In " + w + ": " + m;
  if (format && std::strcmp(format, "In %s: Assertion failed: %s") == 0)
    return "In " + w + ": Assertion failed: " + m;
  return format ? std::string(format) : std::string();
}
