// The accelerated output of generated code for simulation: direct-form frames go to the
// accelerated multirate decimator library, one call for all channels, and the start function
// adds that library and its header to the build.
#include <DSPTesCommon.h>

#include <string>

#include "firdecim_params.h"
#include "type_rules.h"
#include "velcg_firdn.h"

namespace firdecim::codegen {

void VELCGFirDn::generateStartFcn() {
  if (useHalide) updateBuildInfoForHostLibrary(getVelBlock(), "libvkdsp_halidesim", "iHalideFIRDecimator.h");
}

void VELCGFirDn::emitDFFrameAcceleratedOutput(const IdxVal &inFrame, const IdxVal &channels) {
  const IdxRef outBufIdx = localIdxVar(uint32T(), "outBufIdx");
  if (multirate)
    append(outBufIdx = indexWork(layout.outIdx)[int64_t(0)], FIRDN_SRC);
  else
    append(outBufIdx = int64_t(0), FIRDN_SRC);
  // The polyphase buffer from the port is rebuilt by the output dispatch before this builder.
  const NumRef u = flatIn(0), h = coefficients(), hf = work(layout.flippedCoeffs);
  const NumRef states = work(layout.statesBuff), y = multirate ? work(layout.outBuff) : flatOut(0);
  const NumRef ctx = work(layout.contextBuffer), sums = work(layout.sums);
  emitHalideDecimatorCall(u, h, hf, inFrame, channels, states, y, ctx, sums, outBufIdx);
  if (multirate) append(indexWork(layout.outIdx)[int64_t(0)] = IdxVal(outBufIdx), FIRDN_SRC);
}

void VELCGFirDn::emitHalideDecimatorCall(const NumRef &u, const NumRef &h, const NumRef &hf, const IdxVal &inFrame,
                                         const IdxVal &channels, const NumRef &states, const NumRef &y,
                                         const NumRef &ctx, const NumRef &sums, const IdxRef &outBufIdx) {
  const int64_t D = decimFactor, L = phaseLength;
  const IdxRef phase = indexWork(layout.phaseIdx), coeffPos = indexWork(layout.coeffIdx);
  const IdxRef sel = indexWork(layout.polyphaseSelector);
  const IdxRef i = idx("i"), j = idx("j"), k = idx("k");
  const IdxRef offsetMisaligned = localIdxVar(boolT(), "isInputOffsetHalide");
  const IdxRef isMultirate = localIdxVar(boolT(), "isMultirate");
  append(offsetMisaligned = int64_t(reducedInputOffset(S) != 0 ? 1 : 0), FIRDN_SRC);
  append(isMultirate = int64_t(multirate ? 1 : 0), FIRDN_SRC);

  emitPolyphaseFlip(hf, h, D, L, i, j, FIRDN_SRC);

  static const char *const names[] = {"processHalide_firDecimatorRRS", "processHalide_firDecimatorRCS",
                                      "processHalide_firDecimatorCRS", "processHalide_firDecimatorCCS",
                                      "processHalide_firDecimatorRRD", "processHalide_firDecimatorRCD",
                                      "processHalide_firDecimatorCRD", "processHalide_firDecimatorCCD"};
  const bool coefComplex =
      coeffsFromPort ? areCoefficientsComplex(S) : DSPTesCommon::GetRTPIsComplex(S, 1);
  const int index = (complexIn ? 2 : 0) + (coefComplex ? 1 : 0) + (tqGetInputPortDataType(S, 0) == 0 ? 4 : 0);
  const Type u32 = uint32T();
  append(callStmtVal(getHostLibraryFcn(names[index]),
                     {addressOf(u[int64_t(0)]), addressOf(hf[int64_t(0)]), IdxVal(inFrame), idxConst(L, u32),
                      IdxVal(channels), idxConst(D, u32), addressOf(states[int64_t(0)]), addressOf(y[int64_t(0)]),
                      addressOf(ctx[int64_t(0)]), addressOf(sums[int64_t(0)]), addressOf(phase[int64_t(0)]),
                      addressOf(coeffPos[int64_t(0)]), addressOf(sel[int64_t(0)]), addressOf(outBufIdx),
                      IdxVal(isMultirate), IdxVal(offsetMisaligned)}),
         FIRDN_SRC);

  // The selector from the coefficient position the call left.
  beginIf((inFrame % D != int64_t(0)) || offsetMisaligned, FIRDN_SRC);
  const IdxRef coeffIndex = localIdxVar(sint32T(), "coeffIndex", IdxVal(coeffPos[int64_t(0)]), FIRDN_SRC);
  const IdxRef polyIdxVal = localIdxVar(sint32T(), "polyIdxVal", coeffIndex / L, FIRDN_SRC);
  append(sel[D - 1] = polyIdxVal % D, FIRDN_SRC);
  append(++polyIdxVal, FIRDN_SRC);
  beginCFor(k = int64_t(0), k < D - 1, ++k, FIRDN_SRC);
  append(sel[IdxVal(k)] = polyIdxVal % D, FIRDN_SRC);
  append(++polyIdxVal, FIRDN_SRC);
  endCFor(FIRDN_SRC);
  endIf(FIRDN_SRC);
}

}  // namespace firdecim::codegen
