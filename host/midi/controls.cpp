#include "controls.h"

#include <text.h>

#include <cmath>

namespace trammidi {

using devicetext::format;

bool ControlTable::init(const double *ctls, int numCtls, const double *inits, int numInits, bool raw,
                        std::string &error) {
  if (numCtls < 1 || !ctls) {
    error = "No control numbers were given";
    return false;
  }
  if (numInits != 1 && numInits != numCtls) {
    error = format("%d initial values do not fit %d controls", numInits, numCtls);
    return false;
  }
  if (!inits) {
    error = "No initial values were given";
    return false;
  }
  controls_.assign(static_cast<size_t>(numCtls), Control{});
  values_.assign(static_cast<size_t>(numCtls), 0.0);
  for (int i = 0; i < numCtls; ++i) {
    const double c = ctls[i];
    if (c == -1.0 && numCtls == 1) {
      controls_[i] = {0, -1};
    } else if (!(c >= 0 && c <= 16127) || c != std::floor(c) || std::fmod(c, 1000.0) > 127) {
      error = format("The control number %g is not 1000 x channel (0 to 16) + controller (0 to 127)", c);
      return false;
    } else {
      controls_[i] = {static_cast<int>(c) / 1000, static_cast<int>(c) % 1000};
    }
    const double v = inits[numInits == 1 ? 0 : i];
    if (raw ? !(v >= 0 && v <= 127 && v == std::floor(v)) : !(v >= 0 && v <= 1)) {
      error = raw ? format("The initial value %g is not a whole number from 0 to 127", v)
                  : format("The initial value %g is outside 0 to 1", v);
      return false;
    }
    values_[i] = raw ? v / 127.0 : v;
  }
  return true;
}

void ControlTable::apply(int channel, int controller, int value) {
  for (size_t i = 0; i < controls_.size(); ++i) {
    const Control &c = controls_[i];
    const bool matches = c.controller == -1 || (c.controller == controller && (c.channel == 0 || c.channel == channel));
    if (matches) values_[i] = value / 127.0;
  }
}

int ControlTable::rawValue(size_t i) const { return static_cast<int>(std::lround(values_[i] * 127.0)); }

}  // namespace trammidi
