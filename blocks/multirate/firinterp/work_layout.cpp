#include "work_layout.h"

#include <foundation/features.h>

#include "accelerated_path.h"
#include "firinterp_params.h"

namespace firinterp {

WorkLayout workLayout(const WorkConditions &c) {
  WorkLayout w;
  int n = 0;
  auto next = [&n](bool present) { return present ? n++ : -1; };
  w.outBuff = next(c.multirate);
  w.readIdx = next(c.multirate);
  w.wrtBufIdx = next(c.multirate);
  w.tapDelayBuff = next(c.phaseLength > 1);
  w.tapDelayIndex = next(c.elementsAsChannels && c.phaseLength > 2);
  w.polyphaseBuffer = next(c.coeffsFromPort);
  w.revCoef = next(c.crlFlag);
  w.transCoef = next(c.crlFlag);
  w.revTransCoef = next(c.crlFlag);
  const bool accelerated = c.acceleratedLayout && c.acceleratedFlag;
  w.contextBuffer = next(accelerated);
  w.grainSize = next(accelerated);
  w.flippedCoeffs = next(accelerated);
  w.interpolatorLib = next(c.acceleratedLayout && !c.acceleratedFlag);
  w.count = n;
  return w;
}

WorkConditions workConditions(TesStruct *S) {
  WorkConditions c{};
  c.multirate = isMultirate(S);
  c.elementsAsChannels = isElementsAsChannels(S);
  c.coeffsFromPort = coeffsFromPort(S);
  c.crlFlag = TSFEAT_CrlFunctionReplacementForFIRIntrp.state == 1;
  c.acceleratedLayout = useAcceleratedSimulation(S) || useAcceleratedKernels(S);
  c.acceleratedFlag = TSFEAT_tsFIRInterpolatorHalideSimulations.state == 1;
  c.phaseLength = getInterpPhaseLength(S);
  return c;
}

}  // namespace firinterp
