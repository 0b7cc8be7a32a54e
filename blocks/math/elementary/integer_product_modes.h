// While it lives, the generated products of integer values take the default modes (floor
// rounding, wrapping overflow), as the simulation's value objects form them; the builder's own
// modes come back when it ends.
#pragma once

#include <cg/builder.h>

namespace mathblk {

class IntegerProductModes {
 public:
  IntegerProductModes(CG::Builder &builder, bool integerValues)
      : builder_(builder), rounding_(builder.roundingMode()), overflow_(builder.overflowMode()) {
    if (integerValues) {
      builder.setRoundingMode(3);
      builder.setOverflowMode(0);
    }
  }
  ~IntegerProductModes() {
    builder_.setRoundingMode(rounding_);
    builder_.setOverflowMode(overflow_);
  }
  IntegerProductModes(const IntegerProductModes &) = delete;
  IntegerProductModes &operator=(const IntegerProductModes &) = delete;

 private:
  CG::Builder &builder_;
  int rounding_, overflow_;
};

}  // namespace mathblk
