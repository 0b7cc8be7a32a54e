#include "work_layout.h"

#include "accelerated_path.h"
#include "firdecim_params.h"

namespace firdecim {

WorkLayout workLayout(const WorkLayoutKey &k) {
  WorkLayout w;
  const int m = k.phaseLength;
  int base;
  if (k.directForm) {
    w.coeffIdx = 2;
    if (m != 1) w.statesBuff = 3;
    if (m != 1 && m != 2) w.tapDelayIndex = 4;
    base = m == 1 ? 3 : (m == 2 && k.decimFactor != 0 ? 4 : 5);
  } else {
    if (m != 1) w.statesBuff = 2;
    base = m == 1 ? 2 : 3;
  }
  const bool multirate = !k.singleRate;
  w.anchor = multirate ? base + 1 + (k.frameBased ? 1 : 0) : base;
  if (multirate) {
    if (k.frameBased) w.outIdx = w.anchor - 2;
    w.outBuff = w.anchor - 1;
  }
  const int c = k.fromPort ? 1 : 0;
  if (k.fromPort) w.polyphaseBuffer = w.anchor;
  w.count = w.anchor + c;
  if (k.accelerated) {
    w.contextBuffer = w.anchor + c;
    w.flippedCoeffs = w.anchor + c + 1;
    w.polyphaseSelector = w.anchor + c + 2;
    w.count += 3;
  }
  return w;
}

WorkLayoutKey workLayoutKey(TesStruct *S) {
  return {filterStructure(S) == 1,   getPhaseLength(S), getDecimationFactor(S), isSingleRate(S),
          isFrameBased(S),           coeffsFromPort(S), useHalideKernels(S) || useHalideRunTimeKernels(S)};
}

int getPolyphaseBufferDWorkIndex(TesStruct *S) { return workLayout(S).anchor; }
int getStatesBuffDWorkIndex(TesStruct *S) { return filterStructure(S) == 1 ? 3 : 2; }
int getContextBufferDWorkIndex(TesStruct *S) { return getPolyphaseBufferDWorkIndex(S) + (coeffsFromPort(S) ? 1 : 0); }
int getFlippedCoeffDWorkIndex(TesStruct *S) { return getContextBufferDWorkIndex(S) + 1; }
int getPolyphaseSelectorDWorkIndex(TesStruct *S) { return getContextBufferDWorkIndex(S) + 2; }

}  // namespace firdecim
