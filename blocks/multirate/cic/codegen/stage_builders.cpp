// The stage builders: state load and store, the integrator pass, the comb cascade, and the four
// output functions (decimator and interpolator, single-rate and multirate), in the order of
// operations of the run-time kernels.
#include <cstdio>

#include "cic_codegen.h"

namespace cicblock::codegen {

namespace {
std::string stageComment(const char *format, int k) {
  char text[64];
  std::snprintf(text, sizeof text, format, k);
  return text;
}
}  // namespace

// Work-vector bits into the container type, then into the section type (same fraction length).
// Scaled-double states are real-world values: assigned as they are.
void DSPCGCICFilter::emitLoadState(const NumRef &vec, const IdxRef &at, const NumRef &cast, const NumRef &state) {
  if (scaledDoubleStates) return append(state = vec[at], CIC_SRC);
  append(cast = fxpReInterpretWithContainerChange(vec[at], cast.getValType()), CIC_SRC);
  append(state = cast, CIC_SRC);
}

// The section value widened to its container, then stored bit for bit in the work vector.
void DSPCGCICFilter::emitStoreState(const NumRef &vec, const IdxRef &at, const NumRef &cast, const NumRef &state) {
  if (scaledDoubleStates) return append(vec[at] = state, CIC_SRC);
  append(cast = state, CIC_SRC);
  const NumRef element = vec[at];
  append(element = fxpReInterpretWithContainerChange(cast, element.getValType()), CIC_SRC);
}

// Stage k's output is its state before this step (the cascade is pipelined); stage 0 adds the
// builder's input, stage k >= 1 the previous stage's output.
template <class AddInput>
NumRef DSPCGCICFilter::emitIntegratorPass(bool comments, const IdxRef &chIndexOffset, const NumRef &tmpIntStage,
                                          AddInput addInput) {
  const NumRef states = work(kStates);
  if (comments) append(stageComment("Integrator Stage %d\n", 0), CIC_SRC);
  const NumRef intStates0 = localNumVar(integratorType(0), "intStates0", CIC_SRC);
  const NumRef intStatesCast0 = localNumVar(integratorContainer(0), "intStatesCast0", CIC_SRC);
  const IdxRef curDWorkIdx = localIdxVar(sint32T(), "curDWorkIdx", IdxVal(chIndexOffset), CIC_SRC);
  emitLoadState(states, curDWorkIdx, intStatesCast0, intStates0);
  append(tmpIntStage = intStates0, CIC_SRC);
  addInput(intStates0, [&] { emitStoreState(states, curDWorkIdx, intStatesCast0, intStates0); });
  NumRef previous = tmpIntStage;
  for (int k = 1; k < numSections; ++k) {
    if (comments) append(stageComment("Integrator Stage %d\n", k), CIC_SRC);
    const NumRef intStates = localNumVar(integratorType(k), "intStates", CIC_SRC);
    const NumRef current = localNumVar(integratorType(k), "tmpIntStageCurr", CIC_SRC);
    const NumRef cast = localNumVar(integratorContainer(k), "intStatesCastCurr", CIC_SRC);
    append(curDWorkIdx = chIndexOffset + int64_t(k), CIC_SRC);
    emitLoadState(states, curDWorkIdx, cast, intStates);
    append(current = intStates, CIC_SRC);
    append(intStates += previous, CIC_SRC);
    emitStoreState(states, curDWorkIdx, cast, intStates);
    previous.rebind(current);
  }
  return previous;
}

// One channel's combs: each stage subtracts its input of M comb passes ago; all stages share
// the channel's slot, which advances once per pass and wraps from M to 0.
void DSPCGCICFilter::emitCombStages(const IdxRef &chanCount, const NumRef &combIn, const NumRef &combOut) {
  const int64_t N = numSections, M = diffDelay;
  const NumRef delays = work(kCombStates);
  const IdxRef slots = toStaticSingletonMatrix(getDWorkIdxRef(kSlots), 1);
  const NumRef cast0 = localNumVar(combContainer(0), "cmbStatesCast0", CIC_SRC);
  const NumRef states0 = localNumVar(combType(0), "cmbStates0", CIC_SRC);
  const NumRef acc0 = localNumVar(combType(0), "accCmbStage", CIC_SRC);
  const IdxRef chIndexOffset = localIdxVar(sint32T(), "chIndexOffset", chanCount * N, CIC_SRC);
  append(stageComment("Comb Filter Stage %d\n", 0), CIC_SRC);
  const IdxRef slot = localIdxVar(sint32T(), "curCircBufIdx", CIC_SRC);
  append(slot = slots[chanCount], CIC_SRC);
  append(acc0 = combIn, CIC_SRC);
  // With M = 1 every line has one slot, always slot 0: the index needs no slot, which also keeps
  // it within the line's bounds where a compiler cannot tell the slot's range.
  auto lineIndex = [&](int64_t k) { return M == 1 ? IdxVal(chIndexOffset + k) : IdxVal((chIndexOffset + k) * M + slot); };
  const IdxRef at0 = localIdxVar(sint32T(), "curDWorkIdx", lineIndex(0), CIC_SRC);
  emitLoadState(delays, at0, cast0, states0);
  append(combIn = states0, CIC_SRC);
  append(states0 = acc0, CIC_SRC);
  emitStoreState(delays, at0, cast0, states0);
  append(acc0 -= combIn, CIC_SRC);
  if (N == 1) append(combOut = acc0, CIC_SRC);
  NumRef previous = acc0;
  for (int64_t k = 1; k < N; ++k) {
    append(stageComment("Comb Filter Stage %d\n", static_cast<int>(k)), CIC_SRC);
    const NumRef delayed = localNumVar(combType(k), "tmpCmbStateCurr", CIC_SRC);
    const NumRef cast = localNumVar(combContainer(k), "cmbStatesCastCurr", CIC_SRC);
    const NumRef acc = localNumVar(combType(k), "accCmbStateCurr", CIC_SRC);
    const NumRef line = localNumVar(combType(k), "cmbStatesCurr", CIC_SRC);
    append(acc = previous, CIC_SRC);
    const IdxRef at = localIdxVar(sint32T(), "curDWorkIdx", lineIndex(k), CIC_SRC);
    emitLoadState(delays, at, cast, line);
    append(delayed = line, CIC_SRC);
    append(line = acc, CIC_SRC);
    emitStoreState(delays, at, cast, line);
    append(acc -= delayed, CIC_SRC);
    if (k == N - 1) append(combOut = acc, CIC_SRC);
    previous.rebind(acc);
  }
  append(++slots[chanCount], CIC_SRC);
  beginIf(slots[chanCount] >= M, CIC_SRC);
  append(slots[chanCount] -= M, CIC_SRC);
  endIf(CIC_SRC);
}

void DSPCGCICFilter::emitDecimatorSingleRate(const NumRef &in, const NumRef &out) {
  const IdxRef inputIdx = index("inputIdx", 0), outputIdx = index("outputIdx", 0);
  const IdxRef chanCount = index("chanCount"), frameCount = index("frameCount");
  const NumRef tmpIntStage = localNumVar(integratorType(0), "tmpIntStage", CIC_SRC);
  const NumRef tmpCmbStage0 = localNumVar(combType(0), "tmpCmbStage0", CIC_SRC);
  const NumRef accCmbStageN = localNumVar(combType(numSections - 1), "accCmbStageN", CIC_SRC);
  beginCFor(chanCount = int64_t(0), chanCount < int64_t(numChannels), ++chanCount, CIC_SRC);
  const IdxRef chIndexOffset = localIdxVar(sint32T(), "chIndexOffset", chanCount * int64_t(numSections), CIC_SRC);
  beginCFor(frameCount = int64_t(0), frameCount < int64_t(frameSize), ++frameCount, CIC_SRC);
  const IdxRef sampCount = index("sampCount");
  beginCFor(sampCount = int64_t(0), sampCount < int64_t(resampleFactor), ++sampCount, CIC_SRC);
  const NumRef integrated = emitIntegratorPass(true, chIndexOffset, tmpIntStage, [&](const NumRef &state, auto store) {
    append(state += in[inputIdx], CIC_SRC);
    store();
    append(++inputIdx, CIC_SRC);
  });
  beginIf(sampCount == int64_t(0), CIC_SRC);
  append(" Run down sampler at proper sample\n", CIC_SRC);
  append(tmpCmbStage0 = integrated, CIC_SRC);
  emitCombStages(chanCount, tmpCmbStage0, accCmbStageN);
  append(out[outputIdx] = accCmbStageN, CIC_SRC);
  append(++outputIdx, CIC_SRC);
  endIf(CIC_SRC);
  endCFor(CIC_SRC);
  endCFor(CIC_SRC);
  endCFor(CIC_SRC);
}

// One input sample per channel at every input-rate step; the combs run when the output rate
// hits too.
void DSPCGCICFilter::emitDecimatorMultiRate(const NumRef &in, const NumRef &out, int inTID, int outTID) {
  const IdxRef inputIdx = index("inputIdx", 0), outputIdx = index("outputIdx", 0);
  const IdxRef chanCount = index("chanCount");
  const NumRef tmpIntStage = localNumVar(integratorType(0), "tmpIntStage", CIC_SRC);
  const NumRef tmpCmbStage0 = localNumVar(combType(0), "tmpCmbStage0", CIC_SRC);
  const NumRef accCmbStageN = localNumVar(combType(numSections - 1), "accCmbStageN", CIC_SRC);
  beginCFor(chanCount = int64_t(0), chanCount < int64_t(numChannels), ++chanCount, CIC_SRC);
  const IdxRef chIndexOffset = localIdxVar(sint32T(), "chIndexOffset", chanCount * int64_t(numSections), CIC_SRC);
  const NumRef integrated = emitIntegratorPass(false, chIndexOffset, tmpIntStage, [&](const NumRef &state, auto store) {
    append(state += in[inputIdx], CIC_SRC);
    store();
    append(++inputIdx, CIC_SRC);
  });
  // The host's special hit (a, b): task b also hits at this step of task a.
  beginIf(isSpecialSampleHitIdxVal(inTID, outTID), CIC_SRC);
  append(tmpCmbStage0 = integrated, CIC_SRC);
  emitCombStages(chanCount, tmpCmbStage0, accCmbStageN);
  append(out[outputIdx] = accCmbStageN, CIC_SRC);
  append(++outputIdx, CIC_SRC);
  endIf(CIC_SRC);
  endCFor(CIC_SRC);
}

void DSPCGCICFilter::emitInterpolatorSingleRate(const NumRef &in, const NumRef &out) {
  const IdxRef inputIdx = index("inputIdx", 0), outputIdx = index("outputIdx", 0);
  const IdxRef chanCount = index("chanCount"), frameCount = index("frameCount"), sampCount = index("sampCount");
  const NumRef tmpIntStage = localNumVar(integratorType(0), "tmpIntStage", CIC_SRC);
  const NumRef tmpCmbStage0 = localNumVar(combType(0), "tmpCmbStage0", CIC_SRC);
  const NumRef accCmbStageN = localNumVar(combType(numSections - 1), "accCmbStageN", CIC_SRC);
  beginCFor(chanCount = int64_t(0), chanCount < int64_t(numChannels), ++chanCount, CIC_SRC);
  const IdxRef chIndexOffset = localIdxVar(sint32T(), "chIndexOffset", chanCount * int64_t(numSections), CIC_SRC);
  beginCFor(frameCount = int64_t(0), frameCount < int64_t(frameSize), ++frameCount, CIC_SRC);
  append(tmpCmbStage0 = in[inputIdx], CIC_SRC);
  append(++inputIdx, CIC_SRC);
  emitCombStages(chanCount, tmpCmbStage0, accCmbStageN);
  beginCFor(sampCount = int64_t(0), sampCount < int64_t(resampleFactor), ++sampCount, CIC_SRC);
  // Zero stuffing: only the first of the R phases feeds the comb output to the integrators.
  const NumRef integrated = emitIntegratorPass(true, chIndexOffset, tmpIntStage, [&](const NumRef &state, auto store) {
    beginIf(sampCount == int64_t(0), CIC_SRC);
    append(state += accCmbStageN, CIC_SRC);
    store();
    endIf(CIC_SRC);
  });
  append(out[outputIdx] = integrated, CIC_SRC);
  append(++outputIdx, CIC_SRC);
  endCFor(CIC_SRC);
  endCFor(CIC_SRC);
  endCFor(CIC_SRC);
}

// One output sample per channel at every output-rate step; a new input enters the combs when
// the input rate hits too.
void DSPCGCICFilter::emitInterpolatorMultiRate(const NumRef &in, const NumRef &out, int inTID, int outTID) {
  const IdxRef inputIdx = index("inputIdx", 0), outputIdx = index("outputIdx", 0);
  const IdxRef chanCount = index("chanCount");
  const NumRef tmpIntStage = localNumVar(integratorType(0), "tmpIntStage", CIC_SRC);
  const NumRef tmpCmbStage0 = localNumVar(combType(0), "tmpCmbStage0", CIC_SRC);
  const NumRef accCmbStageN = localNumVar(combType(numSections - 1), "accCmbStageN", CIC_SRC);
  beginCFor(chanCount = int64_t(0), chanCount < int64_t(numChannels), ++chanCount, CIC_SRC);
  const IdxRef chIndexOffset = localIdxVar(sint32T(), "chIndexOffset", chanCount * int64_t(numSections), CIC_SRC);
  // The host's special hit (a, b): task b also hits at this step of task a.
  beginIf(isSpecialSampleHitIdxVal(outTID, inTID), CIC_SRC);
  append(tmpCmbStage0 = in[inputIdx], CIC_SRC);
  append(++inputIdx, CIC_SRC);
  emitCombStages(chanCount, tmpCmbStage0, accCmbStageN);
  endIf(CIC_SRC);
  const NumRef integrated = emitIntegratorPass(false, chIndexOffset, tmpIntStage, [&](const NumRef &state, auto store) {
    beginIf(isSpecialSampleHitIdxVal(outTID, inTID), CIC_SRC);
    append(state += accCmbStageN, CIC_SRC);
    store();
    endIf(CIC_SRC);
  });
  append(out[outputIdx] = integrated, CIC_SRC);
  append(++outputIdx, CIC_SRC);
  endCFor(CIC_SRC);
}

}  // namespace cicblock::codegen
