#include "text.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace devicetext {

void copyMessage(char *buf, const std::string &text) {
  if (!buf) return;
  const size_t n = text.size() < kMessageSize - 1 ? text.size() : kMessageSize - 1;
  std::memcpy(buf, text.data(), n);
  buf[n] = '\0';
}

namespace {

std::string vformat(const char *fmt, va_list args) {
  va_list copy;
  va_copy(copy, args);
  const int n = std::vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  if (n <= 0) return {};
  std::vector<char> out(static_cast<size_t>(n) + 1);
  std::vsnprintf(out.data(), out.size(), fmt, args);
  return std::string(out.data(), static_cast<size_t>(n));
}

}  // namespace

std::string format(const char *fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::string s = vformat(fmt, args);
  va_end(args);
  return s;
}

std::string libraryText(const char *text) {
  std::string out;
  bool space = false;
  for (const char *c = text ? text : ""; *c; ++c) {
    if (*c == ' ' || *c == '\t' || *c == '\n' || *c == '\r') {
      space = !out.empty();
      continue;
    }
    if (space && !std::strchr(",;:.)", *c)) out += ' ';
    space = false;
    out += *c;
  }
  return out;
}

std::string injectedFailure(const char *failSetting, const char *entry) {
  const char *setting = std::getenv(failSetting);
  if (!setting) return {};
  const size_t n = std::strlen(entry);
  if (std::strncmp(setting, entry, n) != 0 || setting[n] != ':') return {};
  return setting + n + 1;
}

void logCall(const char *logSetting, const char *fmt, ...) {
  const char *path = std::getenv(logSetting);
  if (!path || !*path) return;
  FILE *f = std::fopen(path, "a");
  if (!f) return;
  va_list args;
  va_start(args, fmt);
  const std::string line = vformat(fmt, args);
  va_end(args);
  std::fprintf(f, "%s\n", line.c_str());
  std::fclose(f);
}

}  // namespace devicetext
