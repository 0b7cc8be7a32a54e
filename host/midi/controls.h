// The watched controls of one MIDI source and their current values (0 to 1).
#pragma once

#include <string>
#include <vector>

namespace trammidi {

struct Control {
  int channel = 0;     // 1 to 16, or 0 for any channel
  int controller = 0;  // 0 to 127, or -1 for any control
};

class ControlTable {
 public:
  // Checks the control numbers (whole, -1 alone, or 1000 x channel + controller) and the initial
  // values (one for all or one per control, 0 to 1 or, raw, whole numbers 0 to 127).
  bool init(const double *ctls, int numCtls, const double *inits, int numInits, bool raw, std::string &error);

  // A control change (channel 1 to 16, controller and value 0 to 127) reaches every control it
  // matches.
  void apply(int channel, int controller, int value);

  const std::vector<Control> &controls() const { return controls_; }
  const std::vector<double> &values() const { return values_; }
  // The value of control i as a 7-bit number (the fraction scaled by 127, rounded).
  int rawValue(size_t i) const;

 private:
  std::vector<Control> controls_;
  std::vector<double> values_;
};

}  // namespace trammidi
