#include "velcg_upfir.h"

#include <DSPTesCommon.h>
#include <entry/fixpt_settings.h>

#include <algorithm>
#include <type_traits>

#include "accelerated_path.h"
#include "firinterp_params.h"
#include "block_methods.h"
#include "type_rules.h"

namespace firinterp::codegen {

VELCGUpFir::VELCGUpFir(TesStruct *S_, void *block, const UpFIRBlockData &data, int accumTypeId, int prodTypeId,
                       int rounding, int overflow)
    : multirate::FirUpdateGeneratorBase(S_, block, accumTypeId, prodTypeId, rounding, overflow), S(S_), d(data) {
  coeffsFromPort = firinterp::coeffsFromPort(S);
  elementsAsChannels = isElementsAsChannels(S);
  multirateOperation = d.isMultirate && !isSingleRateFrameMode(S) && tqGetNumSampleTimes(S) > 1;
  multitasking = DSPTesCommon::isBlockMultiRate(S, 0, 0) && DSPTesCommon::isModelMultiTasking(S);
  layout = workLayout(S);
  // Code for simulation through generated code logs no ranges: no location-logging context.
  emitsAcceleratedSimulation = useAcceleratedSimulation(S) && getLocLogCtx() == nullptr;
  variableSizeInput = DSPTesCommon::isInputVariableSize(S, 0) && !elementsAsChannels && !d.isMultirate;
}

void VELCGUpFir::config() {
  hasFirFunctions();
  if (elementsAsChannels && d.phaseLength > 1) hasUpdateFcn(true);
}

int VELCGUpFir::inputTask() const { return tqGetSampleTimeTaskID(S, tqGetInputPortSampleTimeIndex(S, 0)); }
int VELCGUpFir::outputTask() const { return tqGetSampleTimeTaskID(S, tqGetOutputPortSampleTimeIndex(S, 0)); }

NumRef VELCGUpFir::coefficients() {
  return coeffsFromPort ? work(layout.polyphaseBuffer) : toStaticSingletonMatrix(getParamNumRef(1), 1);
}

// Port coefficients into the polyphase buffer: phase j takes h[j], h[j+L], ...; the positions
// past N keep their zeros.
void VELCGUpFir::emitPolyphaseReorder() {
  const NumRef poly = work(layout.polyphaseBuffer), hin = toStaticSingletonMatrix(getInputNumRef(1), 1);
  const int64_t L = d.interpFactor, P = d.phaseLength, N = d.numCoeffs;
  const IdxRef j = idx("phase"), pos = idx("polyIdx"), k = idx("coefIdx");
  emitPortCoefficientReorder(poly, hin, L, P, N, false, j, pos, k, UPFIR_SRC);
}

// The frame kernel: per channel and phase, the current-frame taps then the tap-delay taps; then
// the channel's tap delay line (newest first) takes the newest inputs. Size is int64_t for a
// fixed frame (its branches decided here) or IdxVal for the rows of a variable-size frame (the
// same branches at run time).
template <class Size>
void VELCGUpFir::emitFrameOutput(const NumRef &y, const IdxVal &outBase, const Size &F, const Size &C) {
  constexpr bool fixed = std::is_same_v<Size, int64_t>;
  const int64_t L = d.interpFactor, P = d.phaseLength, S = P - 1;
  const NumRef x = toStaticSingletonMatrix(getInputNumRef(0), 1), h = coefficients();
  NumRef z;
  if (S > 0) z.rebind(work(layout.tapDelayBuff));
  const IdxRef c = idx("c"), j = idx("phase"), m = idx("m"), t = idx("t"), hb = idx("coefBase");
  const IdxRef xb = idx("inBase"), zb = idx("stateBase"), yb = idx("outBase");
  const NumRef acc = localNumVar(accumType, "acc");
  IdxRef head;
  if constexpr (!fixed) {
    if (S > 0) {
      // The first inputs, whose taps reach into the tap delay line: min(F, S) of them.
      head.rebind(idx("head"));
      append(head = F, UPFIR_SRC);
      beginIf(head > S, UPFIR_SRC);
      append(head = S, UPFIR_SRC);
      endIf(UPFIR_SRC);
    }
  }
  auto headLoop = [&](const IdxVal &count) {
    beginCFor(m = int64_t(0), m < count, ++m, UPFIR_SRC);
    append(acc = logThis(x[xb + m] * h[hb], "CustomProductDataType", "CustomAccumulatorDataType"), UPFIR_SRC);
    beginCFor(t = int64_t(1), t <= m, ++t, UPFIR_SRC);
    append(acc = accumulate(acc, x[xb + m - t] * h[hb + t]), UPFIR_SRC);
    endCFor(UPFIR_SRC);
    beginCFor(t = int64_t(0), t < S - m, ++t, UPFIR_SRC);
    append(acc = accumulate(acc, z[zb + t] * h[hb + m + int64_t(1) + t]), UPFIR_SRC);
    endCFor(UPFIR_SRC);
    append(y[yb + m * L + j] = logThis(acc, "CustomOutputDataType"), UPFIR_SRC);
    endCFor(UPFIR_SRC);
  };
  auto bodyLoop = [&] {
    beginCFor(m = int64_t(S), m < F, ++m, UPFIR_SRC);
    append(acc = logThis(x[xb + m] * h[hb], "CustomProductDataType", "CustomAccumulatorDataType"), UPFIR_SRC);
    beginCFor(t = int64_t(1), t <= S, ++t, UPFIR_SRC);
    append(acc = accumulate(acc, x[xb + m - t] * h[hb + t]), UPFIR_SRC);
    endCFor(UPFIR_SRC);
    append(y[yb + m * L + j] = logThis(acc, "CustomOutputDataType"), UPFIR_SRC);
    endCFor(UPFIR_SRC);
  };
  // The tap delay line after a frame longer than it, and after one that is not.
  auto takeNewest = [&] {
    beginCFor(t = int64_t(0), t < S, ++t, UPFIR_SRC);
    append(z[zb + t] = x[xb + (F - int64_t(1)) - t], UPFIR_SRC);
    endCFor(UPFIR_SRC);
  };
  auto shiftThenTake = [&] {
    beginCFor(t = (S - F) - int64_t(1), t >= int64_t(0), --t, UPFIR_SRC);
    append(z[zb + t + F] = z[zb + t], UPFIR_SRC);
    endCFor(UPFIR_SRC);
    beginCFor(t = int64_t(0), t < F, ++t, UPFIR_SRC);
    append(z[zb + t] = x[xb + (F - int64_t(1)) - t], UPFIR_SRC);
    endCFor(UPFIR_SRC);
  };
  beginCFor(c = int64_t(0), c < C, ++c, UPFIR_SRC);
  append(xb = c * F, UPFIR_SRC);
  append(zb = c * S, UPFIR_SRC);
  append(yb = outBase + c * (F * L), UPFIR_SRC);
  beginCFor(j = int64_t(0), j < L, ++j, UPFIR_SRC);
  append(hb = j * P, UPFIR_SRC);
  if constexpr (fixed) {
    const int64_t first = std::min(F, S);
    if (first > 0) headLoop(idxConst(first));
    if (F > S) bodyLoop();
  } else {
    // Frames no longer than the tap delay line have no body (its loop would only read past the
    // largest frame, which compilers warn of).
    if (S > 0) headLoop(head);
    if (d.frameSize > S) bodyLoop();
  }
  endCFor(UPFIR_SRC);
  if (S > 0) {
    if constexpr (fixed) {
      if (F > S)
        takeNewest();
      else
        shiftThenTake();
    } else if (d.frameSize > S) {
      beginIf(F > S, UPFIR_SRC);
      takeNewest();
      beginElse(UPFIR_SRC);
      shiftThenTake();
      endIf(UPFIR_SRC);
    } else {
      shiftThenTake();
    }
  }
  endCFor(UPFIR_SRC);
}

// A variable-size input's current rows into F and channels into C, checked against the compiled
// channel count, and the output's current dimensions from them.
void VELCGUpFir::emitCurrentSizes(const IdxRef &F, const IdxRef &C) {
  const bool matrix = tqGetInputPortNumDimensions(S, 0) >= 2;
  if (DSPTesCommon::isInputOriented(S, 0)) {
    const IdxRef nInputChans = localIdxVar(sint32T(), "nInputChans");
    append(nInputChans = int64_t(d.numChans), UPFIR_SRC);
    beginIf(getInputDimSizeIdxRef(0, 1) != int64_t(0), UPFIR_SRC);
    append(callIdxVal(CG::AlgorithmIntrinsic::SizeCheck, getInputDimSizeIdxRef(0, 1), nInputChans), UPFIR_SRC);
    endIf(UPFIR_SRC);
  }
  append(F = getInputDimSizeIdxRef(0, 0), UPFIR_SRC);
  append(getOutputDimSizeIdxRef(0, 0) = F * int64_t(d.interpFactor), UPFIR_SRC);
  if (matrix) {
    append(C = getInputDimSizeIdxRef(0, 1), UPFIR_SRC);
    append(getOutputDimSizeIdxRef(0, 1) = IdxVal(C), UPFIR_SRC);
  } else {
    append(C = int64_t(d.numChans), UPFIR_SRC);
  }
}

// The sample kernel: L outputs per channel from the tap delay line as it stood before the step.
void VELCGUpFir::emitSampleOutput(const NumRef &y, const IdxVal &outBase) {
  const int64_t C = d.numChans, L = d.interpFactor, P = d.phaseLength, S = P - 1;
  const NumRef x = toStaticSingletonMatrix(getInputNumRef(0), 1), h = coefficients();
  NumRef z;
  if (S > 0) z.rebind(work(layout.tapDelayBuff));
  const IdxRef c = idx("c"), j = idx("phase"), k = idx("k"), hb = idx("coefBase"), zb = idx("stateBase");
  const IdxRef r = idx("tapIdx");
  const NumRef acc = localNumVar(accumType, "acc");
  if (S >= 2) append(r = indexWork(layout.tapDelayIndex)[int64_t(0)], UPFIR_SRC);
  beginCFor(c = int64_t(0), c < C, ++c, UPFIR_SRC);
  append(zb = c * S, UPFIR_SRC);
  beginCFor(j = int64_t(0), j < L, ++j, UPFIR_SRC);
  append(hb = j * P, UPFIR_SRC);
  append(acc = logThis(x[c] * h[hb], "CustomProductDataType", "CustomAccumulatorDataType"), UPFIR_SRC);
  if (S >= 2) {
    // The tap push keeps the index within 0 .. S-1; the test says so to the index arithmetic,
    // which then is plain C (a saturating index would give the compiler out-of-bounds paths).
    beginIf(logicalAnd(r >= int64_t(0), r < S), UPFIR_SRC);
    beginCFor(k = IdxVal(r), k < S, ++k, UPFIR_SRC);
    append(acc = accumulate(acc, z[zb + k] * h[hb + int64_t(1) + k - r]), UPFIR_SRC);
    endCFor(UPFIR_SRC);
    beginCFor(k = int64_t(0), k < r, ++k, UPFIR_SRC);
    append(acc = accumulate(acc, z[zb + k] * h[hb + (int64_t(1) + S) - r + k]), UPFIR_SRC);
    endCFor(UPFIR_SRC);
    endIf(UPFIR_SRC);
  } else if (S == 1) {
    append(acc = accumulate(acc, z[c] * h[hb + int64_t(1)]), UPFIR_SRC);
  }
  append(y[outBase + c * L + j] = logThis(acc, "CustomOutputDataType"), UPFIR_SRC);
  endCFor(UPFIR_SRC);
  endCFor(UPFIR_SRC);
}

void VELCGUpFir::emitFilter() {
  if (d.numChans == 0) return;
  if (coeffsFromPort) emitPolyphaseReorder();
  const Type t = sint32T();
  if (!d.isMultirate) {
    const NumRef y = toStaticSingletonMatrix(getOutputNumRef(0), 1);
    if (elementsAsChannels) return emitSampleOutput(y, idxConst(0, t));
    if (variableSizeInput) {
      // This step's rows and channels, and L times as many output rows.
      const IdxRef F = idx("fsize"), C = idx("numChans");
      emitCurrentSizes(F, C);
      if (emitsAcceleratedSimulation) return emitAcceleratedOutputCall(y, idxConst(0, t), F, C);
      return emitFrameOutput<IdxVal>(y, idxConst(0, t), F, C);
    }
    if (emitsAcceleratedSimulation)
      return emitAcceleratedOutputCall(y, idxConst(0, t), idxConst(d.frameSize), idxConst(d.numChans));
    return emitFrameOutput<int64_t>(y, idxConst(0, t), d.frameSize, d.numChans);
  }
  // The half named by wrtBufIdx, then the toggle.
  const IdxRef w = indexWork(layout.wrtBufIdx);
  const IdxRef base = localIdxVar(t, "outBufIdx");
  append(base = int64_t(0), UPFIR_SRC);
  beginIf(w[int64_t(0)] != int64_t(0), UPFIR_SRC);
  append(base = int64_t(d.outHalfLength), UPFIR_SRC);
  endIf(UPFIR_SRC);
  const NumRef buffer = work(layout.outBuff);
  if (elementsAsChannels)
    emitSampleOutput(buffer, base);
  else if (emitsAcceleratedSimulation)
    emitAcceleratedOutputCall(buffer, base, idxConst(d.frameSize), idxConst(d.numChans));
  else
    emitFrameOutput<int64_t>(buffer, base, d.frameSize, d.numChans);
  beginIf(w[int64_t(0)] != int64_t(0), UPFIR_SRC);
  append(w[int64_t(0)] = int64_t(0), UPFIR_SRC);
  beginElse(UPFIR_SRC);
  append(w[int64_t(0)] = int64_t(1), UPFIR_SRC);
  endIf(UPFIR_SRC);
}

// One output step from the double buffer: D rows of each channel from ReadIdx on.
void VELCGUpFir::emitOutBuffRead() {
  const int64_t D = d.outFrameSize, Mlen = d.chanOutLength, C = d.numChans;
  const NumRef y = toStaticSingletonMatrix(getOutputNumRef(0), 1), buffer = work(layout.outBuff);
  const IdxRef R = indexWork(layout.readIdx);
  const IdxRef r = idx("readIdx"), src = idx("srcIdx"), c = idx("c"), i = idx("i");
  append(r = R[int64_t(0)], UPFIR_SRC);
  append(src = IdxVal(r), UPFIR_SRC);
  beginIf(r >= Mlen, UPFIR_SRC);
  append(src += int64_t(d.secondHalfOffset), UPFIR_SRC);
  endIf(UPFIR_SRC);
  beginCFor(c = int64_t(0), c < C, ++c, UPFIR_SRC);
  if (D == 1) {
    append(y[IdxVal(c)] = buffer[src], UPFIR_SRC);
  } else {
    beginCFor(i = int64_t(0), i < D, ++i, UPFIR_SRC);
    append(y[c * D + i] = buffer[src + i], UPFIR_SRC);
    endCFor(UPFIR_SRC);
  }
  append(src += Mlen, UPFIR_SRC);
  endCFor(UPFIR_SRC);
  append(r += D, UPFIR_SRC);
  beginIf(r >= 2 * Mlen, UPFIR_SRC);
  append(r = int64_t(0), UPFIR_SRC);
  endIf(UPFIR_SRC);
  append(R[int64_t(0)] = r, UPFIR_SRC);
}

void VELCGUpFir::generateOutputFcn() {
  setDefaultAccumType(accumType);
  setDefaultProdType(prodType);
  if (!multirateOperation) return emitFilter();
  if (!multitasking) {
    // One task runs both rates: the input step (when its rate hits too) before the read, as the
    // simulation orders them within a call.
    startCodeForTID(outputTask(), UPFIR_SRC);
    beginIf(isSpecialSampleHitIdxVal(outputTask(), inputTask()), UPFIR_SRC);
    emitFilter();
    endIf(UPFIR_SRC);
    emitOutBuffRead();
    endCodeForTID(outputTask());
    return;
  }
  startCodeForTID(inputTask(), UPFIR_SRC);
  emitFilter();
  endCodeForTID(inputTask());
  startCodeForTID(outputTask(), UPFIR_SRC);
  emitOutBuffRead();
  endCodeForTID(outputTask());
}

void VELCGUpFir::emitTapPush() {
  const int64_t C = d.numChans, S = d.phaseLength - 1;
  const NumRef x = toStaticSingletonMatrix(getInputNumRef(0), 1), z = work(layout.tapDelayBuff);
  const IdxRef c = idx("c");
  if (S >= 2) {
    const IdxRef T = indexWork(layout.tapDelayIndex);
    const IdxRef r = idx("tapIdx");
    append(r = T[int64_t(0)] - int64_t(1), UPFIR_SRC);
    beginIf(r < int64_t(0), UPFIR_SRC);
    append(r = S - 1, UPFIR_SRC);
    endIf(UPFIR_SRC);
    append(T[int64_t(0)] = r, UPFIR_SRC);
    beginCFor(c = int64_t(0), c < C, ++c, UPFIR_SRC);
    append(z[c * S + r] = x[c], UPFIR_SRC);
    endCFor(UPFIR_SRC);
  } else {
    beginCFor(c = int64_t(0), c < C, ++c, UPFIR_SRC);
    append(z[c] = x[c], UPFIR_SRC);
    endCFor(UPFIR_SRC);
  }
}

void VELCGUpFir::generateUpdateFcn() {
  if (!elementsAsChannels || d.phaseLength < 2 || d.numChans == 0) return;
  if (!multirateOperation) return emitTapPush();
  startCodeForTID(inputTask(), UPFIR_SRC);
  emitTapPush();
  endCodeForTID(inputTask());
}

void VELCGUpFir::generateInitializeFcn() {
  if (layout.tapDelayIndex >= 0) append(indexWork(layout.tapDelayIndex)[int64_t(0)] = int64_t(0), UPFIR_SRC);
  if (layout.tapDelayBuff >= 0) append(getDWorkNumRef(layout.tapDelayBuff) = 0.0, UPFIR_SRC);
  if (coeffsFromPort) append(getDWorkNumRef(layout.polyphaseBuffer) = 0.0, UPFIR_SRC);
  if (!d.isMultirate) return;
  append(indexWork(layout.wrtBufIdx)[int64_t(0)] = int64_t(0), UPFIR_SRC);
  append(getDWorkNumRef(layout.outBuff) = 0.0, UPFIR_SRC);
  if (!multitasking) {
    append(indexWork(layout.readIdx)[int64_t(0)] = int64_t(0), UPFIR_SRC);
    return;
  }
  append(indexWork(layout.readIdx)[int64_t(0)] = int64_t(d.chanOutLength), UPFIR_SRC);
  // The second half from the initial conditions; an empty one leaves it zero.
  const int64_t n = DSPTesCommon::GetRTPNumElements(S, 0), W = d.outHalfLength;
  if (n < 1 || (n > 1 && n != W)) return;
  const NumRef buffer = work(layout.outBuff), IC = toStaticSingletonMatrix(getParamNumRef(0), 1);
  const IdxRef i = idx("i");
  beginCFor(i = int64_t(0), i < W, ++i, UPFIR_SRC);
  if (n == 1)
    append(buffer[W + i] = IC[int64_t(0)], UPFIR_SRC);
  else
    append(buffer[W + i] = IC[i], UPFIR_SRC);
  endCFor(UPFIR_SRC);
}

}  // namespace firinterp::codegen

// The run time's fixed-point path, which an integer input takes too: products and sums in the
// dialog's product and accumulator types, not in the integer type. Without a work-width record
// the generator takes the sizes the work-width method would record.
void firinterp::mdlVELCG(TesStruct *S, void *velBlock) {
  multirate::runGenerator<codegen::VELCGUpFir>(S, velBlock, kTypeRules, !entry::useFloatingPointPath(S, 0), [S] {
    const UpFIRBlockData *record = multirate::instanceRecord<UpFIRBlockData>(S);
    return std::tuple{record ? *record : blockData(S)};
  });
}
