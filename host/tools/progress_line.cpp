#include "progress_line.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <string>

namespace tools {

namespace {

constexpr double kShowAfterSeconds = 2.0;
constexpr double kRedrawSeconds = 0.25;
// The clock is read when this much time has passed at least, and at most.
constexpr double kCheckAtLeast = 0.05, kCheckAtMost = 0.2;
constexpr int64_t kLongestInterval = int64_t{1} << 24;
constexpr char kClear[] = "\r\033[K";

// The line's file descriptor while it is on the screen, -1 otherwise (read by a signal handler).
volatile std::sig_atomic_t lineFd = -1;

double now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

void writeAll(int fd, const char *text, size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, text, n);
    if (w <= 0) return;
    text += w;
    n -= static_cast<size_t>(w);
  }
}

// "1 h 02 min", "3 min 05 s", "42 s".
std::string duration(double seconds) {
  const long long s = std::llround(std::max(0.0, seconds));
  char out[48];
  if (s >= 3600)
    std::snprintf(out, sizeof out, "%lld h %02lld min", s / 3600, s / 60 % 60);
  else if (s >= 60)
    std::snprintf(out, sizeof out, "%lld min %02lld s", s / 60, s % 60);
  else
    std::snprintf(out, sizeof out, "%lld s", s);
  return out;
}

// "950", "12.3k", "4.56M" steps per second.
std::string rateText(double rate) {
  char out[32];
  if (rate >= 1e6)
    std::snprintf(out, sizeof out, "%.3gM", rate / 1e6);
  else if (rate >= 1e3)
    std::snprintf(out, sizeof out, "%.3gk", rate / 1e3);
  else
    std::snprintf(out, sizeof out, "%.3g", rate);
  return out;
}

// The line without its terminal controls, for a run at `rate` steps per second.
std::string lineText(int64_t done, int64_t total, double rate, double stepSeconds) {
  const int percent = total > 0 ? static_cast<int>(100.0 * static_cast<double>(done) / static_cast<double>(total)) : 100;
  char head[96];
  if (stepSeconds > 0) {
    // Step k runs at time k * stepSeconds; the last one at the stop time.
    const double last = static_cast<double>(std::max<int64_t>(total - 1, 0)) * stepSeconds;
    std::snprintf(head, sizeof head, "t = %.6g of %.6g s (%d%%)",
                  std::min(static_cast<double>(done) * stepSeconds, last), last, percent);
  } else {
    std::snprintf(head, sizeof head, "step %lld of %lld (%d%%)", static_cast<long long>(done),
                  static_cast<long long>(total), percent);
  }
  std::string line = head;
  if (rate > 0)
    line += ", " + rateText(rate) + " steps/s, " + duration(static_cast<double>(total - done) / rate) + " left";
  return line;
}

}  // namespace

ProgressLine::ProgressLine(int fd) : fd_(fd), createdAt_(now()) {}

void ProgressLine::update(int64_t done, int64_t total, double stepSeconds) {
  const double t = now();
  if (firstStepAt_ < 0) {
    firstStepAt_ = lastCheckAt_ = t;
    firstStep_ = done;
  }
  // The next check comes after `interval_` more steps: twice as many while checks come sooner
  // than kCheckAtLeast, half as many when they come later than kCheckAtMost.
  const double sinceCheck = t - lastCheckAt_;
  if (sinceCheck < kCheckAtLeast)
    interval_ = std::min(interval_ * 2, kLongestInterval);
  else if (sinceCheck > kCheckAtMost)
    interval_ = std::max<int64_t>(interval_ / 2, 1);
  countdown_ = interval_;
  lastCheckAt_ = t;
  if (t - createdAt_ < kShowAfterSeconds || (shown_ && t - lastDrawAt_ < kRedrawSeconds)) return;
  const double rate = t > firstStepAt_ ? static_cast<double>(done - firstStep_) / (t - firstStepAt_) : 0;
  const std::string line = "\r" + lineText(done, total, rate, stepSeconds) + "\033[K";
  writeAll(fd_, line.data(), line.size());
  lastDrawAt_ = t;
  shown_ = true;
  lineFd = fd_;
}

void ProgressLine::clear() {
  if (!shown_) return;
  lineFd = -1;
  writeAll(fd_, kClear, sizeof kClear - 1);
  shown_ = false;
}

void ProgressLine::clearFromSignalHandler() {
  const int fd = lineFd;
  if (fd >= 0) writeAll(fd, kClear, sizeof kClear - 1);
}

}  // namespace tools
