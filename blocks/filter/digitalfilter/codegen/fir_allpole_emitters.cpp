// Output emitters of the FIR and all-pole generator: direct forms with a circular delay line and a
// shared position (FIR on both paths, all-pole floating point), transposed forms and lattices.
#include "fir_allpole_generator.h"

namespace digitalfilter::codegen {

namespace {
constexpr const char *kSrc = "dspfilter2_fir_cg";
}
#define SRC kSrc, __LINE__

void VELCG_POLES_OR_ZEROS::generateFirDF(const NumRef &input, const NumRef &output, const NumRef &states,
                                         const NumRef &coeffs) {
  const int64_t M = statesPerChannel;
  const NumRef accum = localNumVar(accumType, "accum", SRC);
  const IdxRef ioIdx = localIdxVar(sint32T(), "ioIdx", 0, SRC);
  const IdxRef cfIdx = localIdxVar(sint32T(), "cfIdx", 0, SRC);
  const IdxRef memIdx = localIdxVar(sint32T(), "memIdx", 0, SRC);
  const IdxRef idxN = localIdxVar(sint32T(), "idxN", SRC);
  const auto [i, j, k] = loopCounters(SRC);
  const IdxRef circ = flat(getDWorkIdxRef(1));
  setProductAndSumTypes();
  beginCFor(k = int64_t(0), k < int64_t(numChannels), ++k, SRC);
  append(idxN = circ[int64_t(0)], SRC);
  append(cfIdx = int64_t(0), SRC);
  append(memIdx = k * M, SRC);
  beginCFor(i = int64_t(0), i < int64_t(frameLength), ++i, SRC);
  if (coeffsPerFrame) append(cfIdx = int64_t(0), SRC);
  append(accum = input[ioIdx] * coeffs[cfIdx], SRC);
  append(++cfIdx, SRC);
  if (M >= 2) {  // one tap: no delay line to read (the loops would index past the coefficients)
    forEachCircularTap(
        j, idxN, M - 1,
        [&] {
          append(accum += states[memIdx + j] * coeffs[cfIdx], SRC);
          append(++cfIdx, SRC);
        },
        SRC);
  }
  if (M >= 2) retreatCircular(idxN, M - 1, SRC);
  append(states[memIdx + idxN] = input[ioIdx], SRC);
  append(output[ioIdx] = accum, SRC);
  append(++ioIdx, SRC);
  endCFor(SRC);
  endCFor(SRC);
  append(circ[int64_t(0)] = idxN, SRC);
}

void VELCG_POLES_OR_ZEROS::generateAllPoleDFFltpt(const NumRef &input, const NumRef &output, const NumRef &states,
                                                  const NumRef &coeffs) {
  const int64_t M = statesPerChannel;
  const NumRef accum = localNumVar(accumType, "accum", SRC);
  const IdxRef uIdx = localIdxVar(sint32T(), "uIdx", 0, SRC);
  const IdxRef yIdx = localIdxVar(sint32T(), "yIdx", 0, SRC);
  const IdxRef memIdx = localIdxVar(sint32T(), "memIdx", 0, SRC);
  const IdxRef idxD = localIdxVar(sint32T(), "idxD", SRC);
  const auto [i, j, k] = loopCounters(SRC);
  const IdxRef circ = flat(getDWorkIdxRef(1));
  beginCFor(k = int64_t(0), k < int64_t(numChannels), ++k, SRC);
  const IdxRef cfIdx = localIdxVar(sint32T(), "cfIdx", 0, SRC);
  append(memIdx = k * M, SRC);
  append(idxD = circ[int64_t(0)], SRC);
  beginCFor(i = int64_t(0), i < int64_t(frameLength), ++i, SRC);
  append(accum = input[uIdx], SRC);
  append(++uIdx, SRC);
  if (coeffsPerFrame) append(cfIdx = int64_t(0), SRC);
  append(++cfIdx, SRC);
  beginCFor(j = int64_t(0), j < M - 1, ++j, SRC);
  append(accum -= coeffs[cfIdx] * states[memIdx + idxD], SRC);
  append(++cfIdx, SRC);
  append(++idxD, SRC);
  beginIf(idxD > M - 1, SRC);
  append(idxD = int64_t(0), SRC);
  endIf(SRC);
  endCFor(SRC);
  if (normalizeByA0) generateAllPoleDivideByA0(accum, i, coeffs);
  append(states[memIdx + idxD] = accum, SRC);
  append(output[yIdx] = accum, SRC);
  append(++yIdx, SRC);
  endCFor(SRC);
  endCFor(SRC);
  append(circ[int64_t(0)] = idxD, SRC);
}

void VELCG_POLES_OR_ZEROS::generateFirTDF(const NumRef &input, const NumRef &output, const NumRef &states,
                                          const NumRef &coeffs) {
  const int64_t M = statesPerChannel;
  const NumRef accum = localNumVar(accumType, "accum", SRC);
  const IdxRef uIdx = localIdxVar(sint32T(), "uIdx", 0, SRC);
  const IdxRef yIdx = localIdxVar(sint32T(), "yIdx", 0, SRC);
  const IdxRef cfIdx = localIdxVar(sint32T(), "cfIdx", 0, SRC);
  const IdxRef memIdx = localIdxVar(sint32T(), "memIdx", 0, SRC);
  const auto [i, j, k] = loopCounters(SRC);
  setProductAndSumTypes();
  beginCFor(k = int64_t(0), k < int64_t(numChannels), ++k, SRC);
  append(cfIdx = int64_t(0), SRC);
  beginCFor(i = int64_t(0), i < int64_t(frameLength), ++i, SRC);
  append(memIdx = k * M, SRC);
  const IdxRef nextMemIdx = localIdxVar(sint32T(), "nextMemIdx", SRC);
  append(nextMemIdx = memIdx + int64_t(1), SRC);
  append(accum = states[memIdx], SRC);
  append(accum += input[uIdx] * coeffs[cfIdx], SRC);
  append(++cfIdx, SRC);
  append(output[yIdx] = accum, SRC);
  append(++yIdx, SRC);
  beginCFor(j = int64_t(0), j < M - 1, ++j, SRC);
  append(accum = states[nextMemIdx], SRC);
  append(++nextMemIdx, SRC);
  append(accum += input[uIdx] * coeffs[cfIdx], SRC);
  append(++cfIdx, SRC);
  append(states[memIdx] = accum, SRC);
  append(++memIdx, SRC);
  endCFor(SRC);
  append(++uIdx, SRC);
  if (coeffsPerFrame) append(cfIdx = int64_t(0), SRC);
  endCFor(SRC);
  endCFor(SRC);
}

void VELCG_POLES_OR_ZEROS::generateAllPoleTDF(const NumRef &input, const NumRef &output, const NumRef &states,
                                              const NumRef &coeffs) {
  const int64_t M = statesPerChannel;
  const NumRef accum = localNumVar(accumType, "accum", SRC);
  const IdxRef ioIdx = localIdxVar(sint32T(), "ioIdx", 0, SRC);
  const auto [i, j, k] = loopCounters(SRC);
  setProductAndSumTypes();
  beginCFor(k = int64_t(0), k < int64_t(numChannels), ++k, SRC);
  const IdxRef cfIdx = localIdxVar(sint32T(), "cfIdx", 0, SRC);
  beginCFor(i = int64_t(0), i < int64_t(frameLength), ++i, SRC);
  const IdxRef stateIdx = localIdxVar(sint32T(), "stateIdx", k * M, SRC);
  append(accum = input[ioIdx], SRC);
  append(accum += states[stateIdx], SRC);
  if (normalizeByA0) generateAllPoleDivideByA0(accum, i, coeffs);
  append(output[ioIdx] = accum, SRC);
  if (coeffsPerFrame) append(cfIdx = int64_t(1), SRC);
  else append(++cfIdx, SRC);
  beginCFor(j = int64_t(0), j < M - 1, ++j, SRC);
  append(accum = states[stateIdx + int64_t(1)], SRC);
  append(accum -= coeffs[cfIdx] * output[ioIdx], SRC);
  append(states[stateIdx] = accum, SRC);
  append(++stateIdx, SRC);
  append(++cfIdx, SRC);
  endCFor(SRC);
  append(++ioIdx, SRC);
  endCFor(SRC);
  endCFor(SRC);
}

void VELCG_POLES_OR_ZEROS::generateFirLattice(const NumRef &input, const NumRef &output, const NumRef &states,
                                              const NumRef &coeffs) {
  const int64_t M = statesPerChannel;
  const NumRef tmpState = localNumVar(matrixBaseT(states), "tmpState", SRC);
  const NumRef acc0 = localNumVar(accumType, "acc0", SRC);
  const NumRef acc1 = localNumVar(accumType, "acc1", SRC);
  const NumRef accPrev = localNumVar(accumType, "accPrev", SRC);
  const IdxRef ioIdx = localIdxVar(sint32T(), "ioIdx", 0, SRC);
  const IdxRef cfIdx = localIdxVar(sint32T(), "cfIdx", 0, SRC);
  const IdxRef memIdx = localIdxVar(sint32T(), "memIdx", 0, SRC);
  const auto [i, j, k] = loopCounters(SRC);
  setProductAndSumTypes();
  auto backward = [&] {
    if (coeffsComplex) append(acc0 += complexConjugate(coeffs[cfIdx]) * tmpState, SRC);
    else append(acc0 += coeffs[cfIdx] * tmpState, SRC);
  };
  beginCFor(k = int64_t(0), k < int64_t(numChannels), ++k, SRC);
  append(cfIdx = int64_t(0), SRC);
  beginCFor(i = int64_t(0), i < int64_t(frameLength), ++i, SRC);
  append(memIdx = k * M, SRC);
  append(acc1 = input[ioIdx], SRC);
  append(tmpState = input[ioIdx], SRC);
  append(acc0 = states[memIdx], SRC);
  backward();
  append(acc1 += states[memIdx] * coeffs[cfIdx], SRC);
  append(++cfIdx, SRC);
  append(states[memIdx] = tmpState, SRC);
  append(++memIdx, SRC);
  beginCFor(j = int64_t(0), j < M - 2, ++j, SRC);
  append(accPrev = acc0, SRC);
  append(tmpState = acc1, SRC);
  append(acc0 = states[memIdx], SRC);
  backward();
  append(acc1 += states[memIdx] * coeffs[cfIdx], SRC);
  append(++cfIdx, SRC);
  append(states[memIdx] = accPrev, SRC);
  append(++memIdx, SRC);
  endCFor(SRC);
  if (M > 1) {
    append(acc1 += coeffs[cfIdx] * states[memIdx], SRC);
    append(++cfIdx, SRC);
    append(states[memIdx] = acc0, SRC);
  }
  append(output[ioIdx] = acc1, SRC);
  append(++ioIdx, SRC);
  if (coeffsPerFrame) append(cfIdx -= M, SRC);
  endCFor(SRC);
  endCFor(SRC);
}

void VELCG_POLES_OR_ZEROS::generateAllPoleLattice(const NumRef &input, const NumRef &output, const NumRef &states,
                                                  const NumRef &coeffs) {
  const int64_t M = statesPerChannel;
  const NumRef tmpState = localNumVar(matrixBaseT(states), "tmpState", SRC);
  const NumRef acc0 = localNumVar(accumType, "acc0", SRC);
  const NumRef acc1 = localNumVar(accumType, "acc1", SRC);
  const IdxRef ioIdx = localIdxVar(sint32T(), "ioIdx", 0, SRC);
  const IdxRef cfIdx = localIdxVar(sint32T(), "cfIdx", 0, SRC);
  const IdxRef memIdx = localIdxVar(sint32T(), "memIdx", 0, SRC);
  const auto [i, j, k] = loopCounters(SRC);
  setProductAndSumTypes();
  beginCFor(k = int64_t(0), k < int64_t(numChannels), ++k, SRC);
  append(cfIdx = M - 1, SRC);
  beginCFor(i = int64_t(0), i < int64_t(frameLength), ++i, SRC);
  append(memIdx = (M - 1) + k * M, SRC);
  append(acc1 = input[ioIdx], SRC);
  append(acc1 -= coeffs[cfIdx] * states[memIdx], SRC);
  append(--cfIdx, SRC);
  beginCFor(j = int64_t(0), j < M - 1, ++j, SRC);
  append(--memIdx, SRC);
  append(acc1 -= coeffs[cfIdx] * states[memIdx], SRC);
  append(acc0 = states[memIdx], SRC);
  append(tmpState = acc1, SRC);
  if (coeffsComplex) append(acc0 += tmpState * complexConjugate(coeffs[cfIdx]), SRC);
  else append(acc0 += tmpState * coeffs[cfIdx], SRC);
  append(--cfIdx, SRC);
  append(states[memIdx + int64_t(1)] = acc0, SRC);
  endCFor(SRC);
  append(states[memIdx] = acc1, SRC);
  append(output[ioIdx] = acc1, SRC);
  append(++ioIdx, SRC);
  if (coeffsPerFrame) append(cfIdx = M - 1, SRC);
  else append(cfIdx += 2 * M, SRC);
  endCFor(SRC);
  endCFor(SRC);
}

}  // namespace digitalfilter::codegen
