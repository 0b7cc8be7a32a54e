// Failures of code generation. Every refusal of the IR, its builders and its printer throws
// CodeGenError; the host catches it around a block's code-generation method and turns it into the
// record's error status.
#pragma once

#include <stdexcept>
#include <string>

namespace CG {

class CodeGenError : public std::runtime_error {
 public:
  explicit CodeGenError(const std::string &message) : std::runtime_error(message) {}
};

[[noreturn]] void fail(const std::string &message);

}  // namespace CG

// The host's assertion entry points. The message is an argument, never a format.
[[noreturn]] void client_assertion_failed(const char *source, int line, const char *message);
[[noreturn]] void velcg_assertion_failed(const char *source, int line, const char *text);
// Formats "In %s: %s" or "In %s: Assertion failed: %s" (only those two formats, each with two
// string arguments, are accepted; any other format is copied as text).
std::string cg_assert_msgf_helper(const char *format, const char *where, const char *what);
