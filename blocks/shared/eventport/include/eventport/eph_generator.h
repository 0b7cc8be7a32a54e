// EphGenerator: the library function of generated code that detects the events of an
// edge-triggered reset or clock input (rising, falling or either edge), one per edge mode and
// event type, named "VKDSP_EPH" + mode + type suffix. The generated function takes the event
// sample "evt" and the address of the caller's uint32 state word "sta" (5 before the first call)
// and returns 0 (no event), 2 (rising) or 3 (falling). Its states and transitions are those of
// the simulation's event port (tescommon/event_port_state.h); the non-zero level mode never comes
// here, the caller tests the input itself.
#pragma once

#include <cg/dspcg.h>

#include <string>

namespace eventport {

enum EphMode { EVENT_PORT_MODE_NONE = 0, EVENT_PORT_MODE_RISING = 1, EVENT_PORT_MODE_FALLING = 2,
               EVENT_PORT_MODE_EITHER = 3, EVENT_PORT_MODE_NONZERO = 4 };

class EphGenerator : public DSPCG::LibGenerator {
 public:
  // For callers on a construction facade, and for callers of the older node interface that build
  // the call themselves (findOrCreateFcn). The type is that of the event input; its scalar base
  // is kept.
  EphGenerator(DSPCG::ConstructionFacade &caller, CG::Type eventType, int mode);
  EphGenerator(CG::Function *callerFcn, CG::Type eventType, int mode);
  ~EphGenerator() override = default;

  void generate() override;
  std::string fcnName() const override;
  int getNumInputs() const override { return 2; }
  CG::Type getInputType(int i) const override;
  std::string getInputName(int i) const override;
  int getNumOutputs() const override { return 1; }
  CG::Type getOutputType(int) const override { return CG::SimpleConstructionFacade::uint32T(); }
  std::string getOutputName(int) const override { return "retVal"; }

 private:
  void init(CG::Type eventType, int mode);
  CG::Type m_type;
  mutable bool m_isUnsigned = false;
  mutable bool m_isBoolean = false;
  int m_mode;
};

}  // namespace eventport
