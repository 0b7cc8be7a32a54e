// VELCGEph: the reset-input part of a generator on the older context. It gives the condition that
// is true when a reset occurs in the current step (an edge-detection library function for the
// edge modes, a comparison with 0 for the non-zero mode, constant false without a reset), the
// initialization of the reset state, and the latch of the reset value into its rate-transition
// buffer. The reset value is read from the port-data work vector when there is one, else from
// the reset input port.
#pragma once

#include <cg/dspcgctx.h>

namespace mathshared {

enum EphPortMode : int { EPH_MODE_NONE = 0, EPH_MODE_RISING = 1, EPH_MODE_FALLING = 2, EPH_MODE_EITHER = 3,
                         EPH_MODE_NONZERO = 4 };
inline constexpr int EPH_INDEX_NOT_INITIALIZED = -1;

class VELCGEph : public DSPCGCtx {
 public:
  // A mode outside 0..4 is an assertion failure of code generation. `owner` is the generator
  // whose functions the emitters fill (null: this context's own).
  VELCGEph(void *cgBlock, int mode, int resetInputPort, int stateDWork, int portDataDWork,
           VELCG::VELCGCtx *owner = nullptr);
  ~VELCGEph() override = default;
  void config() override {}
  CG::Builder &cgBuilder() override { return owner_ ? owner_->cgBuilder() : DSPCGCtx::cgBuilder(); }

  CG::Node *emitResetEventCondition();
  CG::Node *emitEdgeDetectCall();
  CG::Node *emitNonZeroReset();
  // Into the current (initialize) function: the state word to 5 (edge modes); the buffered reset
  // value keeps what it holds.
  void initializeEPH();
  // Into the current function: the buffered reset value from the reset input.
  void generateEphPrevStateUpdate();

  int mode() const { return mode_; }

 private:
  CG::Node *resetSource();
  CG::Node *firstElement(CG::Node *var);

  void *cgBlock_;
  int mode_;
  int stateDWork_;
  int portDataDWork_;
  int resetInputPort_;
  VELCG::VELCGCtx *owner_;
};

}  // namespace mathshared
