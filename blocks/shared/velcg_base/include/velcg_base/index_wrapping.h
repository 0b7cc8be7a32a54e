// Index arithmetic (positions, phases, offsets, loop counters) of generated code wraps like C
// whatever the overflow mode of the data: it never overflows, and saturating forms would make the
// C compiler's bounds analysis see subscripts near the int32 limits. A generator calls this on
// each function it finishes.
#pragma once

#include <cg/dspcg.h>

namespace YUtil {

// Which assignments are index arithmetic, besides every subscript, integer declaration, loop
// header and boolean condition.
enum class IndexTargets {
  AnyInteger,   // an assignment to any integer target
  Int32Locals,  // an assignment to a signed 32-bit local only (the digital filter's positions)
};

void wrapIndexArithmetic(CG::Function *f, IndexTargets targets);

// A generator context (DSPCG::CoreCtx or a class derived from it) whose output and initialize
// functions have their index arithmetic wrapped as they are finished; a generator that writes an
// update function finishes it with wrappedUpdate() (from its update()).
template <class Context, IndexTargets Targets>
class IndexWrappingContext : public Context {
 public:
  using Context::Context;

 protected:
  void output() override {
    DSPCG::CoreCtx::output();
    YUtil::wrapIndexArithmetic(this->function(), Targets);
  }
  void initialize() override {
    DSPCG::CoreCtx::initialize();
    YUtil::wrapIndexArithmetic(this->function(), Targets);
  }
  void wrappedUpdate() {
    DSPCG::CoreCtx::update();
    YUtil::wrapIndexArithmetic(this->function(), Targets);
  }
};

}  // namespace YUtil
