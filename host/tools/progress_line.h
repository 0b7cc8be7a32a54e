// The progress line of a long run on a terminal: one line on standard error, rewritten in place
// (carriage return, clear to the end of the line), with the steps done of the total (or the
// simulated time of the stop time), the rate and the time left. It appears once the run has
// taken about 2 s and is removed by clear() (or the destructor), before anything else is printed.
//
// Before every step the caller asks due(), which only counts down, and calls update() when it
// answers true; update() reads the clock. The count adapts to the run's speed so that the clock
// is read every 50 to 200 ms: every few hundred thousand steps on a fast model, every step on a
// slow one.
#pragma once

#include <cstdint>

namespace tools {

class ProgressLine {
 public:
  // fd: where the line goes (a terminal).
  explicit ProgressLine(int fd);
  ~ProgressLine() { clear(); }
  ProgressLine(const ProgressLine &) = delete;
  ProgressLine &operator=(const ProgressLine &) = delete;

  bool due() { return --countdown_ <= 0; }
  // Steps done of total; stepSeconds > 0 shows the simulated time of the last step instead of
  // step counts (a run to a stop time).
  void update(int64_t done, int64_t total, double stepSeconds);
  // Removes the line when it is shown.
  void clear();
  // The same from a signal handler (async-signal-safe: one write), for a run that ends at once.
  static void clearFromSignalHandler();

 private:
  int fd_;
  int64_t countdown_ = 1;
  int64_t interval_ = 1;
  double createdAt_;
  double firstStepAt_ = -1;
  int64_t firstStep_ = 0;
  double lastCheckAt_ = 0;
  double lastDrawAt_ = 0;
  bool shown_ = false;
};

}  // namespace tools
