// The ramp's generated output function: one assignment of the run-time parameter RampRTP to the
// output.
#include "ramp_velcg.h"

#include <cg/dspcgctx.h>

namespace ramp {

namespace {

class VELCGRamp : public DSPCGCtx {
 public:
  explicit VELCGRamp(void *handle) : DSPCGCtx(handle, 3, 0) {}
  void config() override { hasOutputFcn(true); }
  void output() override { assignNode(getOutputVar(0), getParam(0)); }
};

}  // namespace

void mdlVELCG(TesStruct *, void *cgHandle) {
  VELCGRamp generator(cgHandle);
  generator.constructCode();
}

}  // namespace ramp
