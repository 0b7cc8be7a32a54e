// The script source: events "<step> <control> <value>" read from a text file at open and applied
// step by step.
#include <foundation/regular_file.h>
#include <text.h>

#include <unistd.h>

#include <cmath>
#include <sstream>
#include <vector>

#include "source.h"

namespace trammidi {

namespace {

using devicetext::format;

struct Event {
  long step;
  int channel, controller, value;
};

class ScriptSource final : public Source {
 public:
  explicit ScriptSource(std::string path) : path_(std::move(path)) {}

  bool open(const ControlTable &, bool, std::string &error) override {
    // A script that is not a regular file (a pipe without a writer would block the open) is
    // refused as one that cannot be opened.
    std::string why;
    const int fd = foundation::openRegularFile(path_.c_str(), &why);
    if (fd < 0) {
      error = format("Could not open the MIDI script '%s': it %s", path_.c_str(),
                     why == "is not a regular file" ? why.c_str() : ("cannot be read (" + why + ")").c_str());
      return false;
    }
    std::string text;
    char buffer[65536];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) != 0;) {
      if (n < 0) {
        ::close(fd);
        error = format("Could not read the MIDI script '%s'", path_.c_str());
        return false;
      }
      text.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      const size_t hash = line.find('#');
      if (hash != std::string::npos) line.resize(hash);
      std::istringstream fields(line);
      double step, control, value;
      if (!(fields >> step)) continue;  // blank or comment
      std::string rest;
      if (!(fields >> control >> value) || (fields >> rest)) return bad(number, "is not three numbers: a step, a control and a value", error);
      if (step < 0 || step != std::floor(step) || step > 1e15) return bad(number, "has a step that is not a whole number from 0", error);
      if (!events_.empty() && step < events_.back().step) return bad(number, "goes back in steps", error);
      if (!(control >= 0 && control <= 16127) || control != std::floor(control) || std::fmod(control, 1000.0) > 127)
        return bad(number, "has a control that is not 1000 x channel (1 to 16) + controller (0 to 127)", error);
      if (!(value >= 0 && value <= 127) || value != std::floor(value))
        return bad(number, "has a value that is not a whole number from 0 to 127", error);
      const int c = static_cast<int>(control);
      events_.push_back({static_cast<long>(step), c / 1000 == 0 ? 1 : c / 1000, c % 1000, static_cast<int>(value)});
    }
    return true;
  }

  bool read(ControlTable &table, std::string &) override {
    for (; next_ < events_.size() && events_[next_].step <= step_; ++next_)
      table.apply(events_[next_].channel, events_[next_].controller, events_[next_].value);
    ++step_;
    return true;
  }

  void close() override { events_.clear(); }

 private:
  bool bad(int line, const char *what, std::string &error) const {
    error = format("Line %d of the MIDI script '%s' %s", line, path_.c_str(), what);
    return false;
  }

  std::string path_;
  std::vector<Event> events_;
  size_t next_ = 0;
  long step_ = 0;
};

}  // namespace

std::unique_ptr<Source> makeScriptSource(std::string path) { return std::make_unique<ScriptSource>(std::move(path)); }

namespace {

class SilentSource final : public Source {
 public:
  bool open(const ControlTable &, bool, std::string &) override { return true; }
  bool read(ControlTable &, std::string &) override { return true; }
  void close() override {}
};

}  // namespace

std::unique_ptr<Source> makeSilentSource() { return std::make_unique<SilentSource>(); }

}  // namespace trammidi
