// Messages into the caller's buffers: formatted with a bound, always terminated, never a format
// taken from outside (device names and file paths are arguments).
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>

namespace devicetext {

inline constexpr size_t kMessageSize = 1024;

// Copies text into buf (kMessageSize bytes), cut to fit and terminated. A null buffer is left.
void copyMessage(char *buf, const std::string &text);

// printf-style text as a std::string (for messages built before they are copied).
std::string format(const char *fmt, ...) __attribute__((format(printf, 1, 2)));

// A sound library's own error text as a message part: runs of spaces made one, no space before
// punctuation, none at the ends ("System error : No such file" reads "System error: No such file").
std::string libraryText(const char *text);

// The test settings of the environment: the variable `failSetting` ("<entry>:<text>") gives the
// text when the entry matches, else an empty string; the variable `logSetting` names a file that
// receives one line per call.
std::string injectedFailure(const char *failSetting, const char *entry);
void logCall(const char *logSetting, const char *fmt, ...) __attribute__((format(printf, 2, 3)));

}  // namespace devicetext
