// While it lives, the operations a builder generates take the modes of integer arithmetic (floor
// rounding, wrapping overflow), as the simulation's values of a built-in integer input form their
// results; the builder's own modes come back when it ends.
#pragma once

#include <cg/builder.h>

namespace CG {

class IntegerModes {
 public:
  IntegerModes(Builder &builder, bool integerValues)
      : builder_(builder), rounding_(builder.roundingMode()), overflow_(builder.overflowMode()) {
    if (integerValues) {
      builder.setRoundingMode(3);
      builder.setOverflowMode(0);
    }
  }
  ~IntegerModes() {
    builder_.setRoundingMode(rounding_);
    builder_.setOverflowMode(overflow_);
  }
  IntegerModes(const IntegerModes &) = delete;
  IntegerModes &operator=(const IntegerModes &) = delete;

 private:
  Builder &builder_;
  int rounding_, overflow_;
};

}  // namespace CG
