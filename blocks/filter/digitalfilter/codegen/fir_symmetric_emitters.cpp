// Symmetric and antisymmetric direct-form FIR emitter (both paths) and the fixed-point all-pole
// direct form: circular delay lines with one shared position in CIRCBUFFIDX.
#include <DSPTesCommon.h>

#include "fir_allpole_generator.h"

namespace digitalfilter::codegen {

namespace {
constexpr const char *kSrc = "dspfilter2_fir_cg";
}
#define SRC kSrc, __LINE__

void VELCG_POLES_OR_ZEROS::generateTapPairSum(const NumRef &tapsum, const NumRef &states, const IdxRef &memIdx,
                                              const IdxRef &dataIdx, bool symmetric) {
  if (symmetric) append(tapsum += states[memIdx + dataIdx], SRC);
  else append(tapsum -= states[memIdx + dataIdx], SRC);
}

void VELCG_POLES_OR_ZEROS::generateFirDFSymmetric(const NumRef &input, const NumRef &output, const NumRef &states,
                                                  const NumRef &coeffs) {
  const int64_t M = coeffsFromDialog ? DSPTesCommon::GetRTPNumElements(tesStruct, 1) : tqGetInputPortWidth(tesStruct, 1);
  const int64_t N = M - 1;
  const int64_t W = M % 2 == 0 ? (M - 2) / 2 : (M - 1) / 2 - 1;
  const bool symmetric = structure == 7;
  const NumRef accum = localNumVar(accumType, "accum", SRC);
  const NumRef tapsum =
      localNumVar(Type::cast(typeOfId(tapSumTypeId, DSPTesCommon::isInputComplex(tesStruct, 0))), "tapsum", SRC);
  const IdxRef ioIdx = localIdxVar(sint32T(), "ioIdx", 0, SRC);
  const IdxRef cfIdx = localIdxVar(sint32T(), "cfIdx", 0, SRC);
  const IdxRef dataIdx = localIdxVar(sint32T(), "dataIdx", 0, SRC);
  const IdxRef idxN = localIdxVar(sint32T(), "idxN", SRC);
  const auto [i, j, k] = loopCounters(SRC);
  const IdxRef circ = flat(getDWorkIdxRef(1));
  setProductAndSumTypes();
  auto wrap = [&] {
    beginIf(dataIdx >= N, SRC);
    append(dataIdx -= N, SRC);
    endIf(SRC);
  };
  beginCFor(k = int64_t(0), k < int64_t(numChannels), ++k, SRC);
  append(cfIdx = int64_t(0), SRC);
  append(idxN = circ[int64_t(0)], SRC);
  const IdxRef memIdx = localIdxVar(sint32T(), "memIdx", k * N, SRC);
  beginCFor(i = int64_t(0), i < int64_t(frameLength), ++i, SRC);
  append(cfIdx = int64_t(0), SRC);
  append(tapsum = input[ioIdx], SRC);
  append(dataIdx = (idxN - int64_t(1)) + N, SRC);
  wrap();
  generateTapPairSum(tapsum, states, memIdx, dataIdx, symmetric);
  append(accum = tapsum * coeffs[cfIdx], SRC);
  append(++cfIdx, SRC);
  beginCFor(j = int64_t(0), j < W, ++j, SRC);
  append(dataIdx = j + idxN, SRC);
  wrap();
  append(tapsum = states[memIdx + dataIdx], SRC);
  append(dataIdx += N - 2 * (j + int64_t(1)), SRC);
  wrap();
  generateTapPairSum(tapsum, states, memIdx, dataIdx, symmetric);
  append(accum += tapsum * coeffs[cfIdx], SRC);
  append(++cfIdx, SRC);
  endCFor(SRC);
  if (M % 2 == 1) {
    append(dataIdx = j + idxN, SRC);
    wrap();
    append(accum += states[memIdx + dataIdx] * coeffs[cfIdx], SRC);
    append(++cfIdx, SRC);
  }
  retreatCircular(idxN, N, SRC);
  append(states[memIdx + idxN] = input[ioIdx], SRC);
  append(output[ioIdx] = accum, SRC);
  append(++ioIdx, SRC);
  endCFor(SRC);
  endCFor(SRC);
  append(circ[int64_t(0)] = idxN, SRC);
}

void VELCG_POLES_OR_ZEROS::generateAllPoleDFFixpt(const NumRef &input, const NumRef &output, const NumRef &states,
                                                  const NumRef &coeffs) {
  const int64_t M = statesPerChannel;
  const int64_t N = M - 1;
  const NumRef accum = localNumVar(accumType, "accum", SRC);
  const IdxRef ioIdx = localIdxVar(sint32T(), "ioIdx", 0, SRC);
  const IdxRef stateIdx = localIdxVar(sint32T(), "stateIdx", SRC);
  const auto [i, j, k] = loopCounters(SRC);
  const IdxRef circ = flat(getDWorkIdxRef(1));
  setProductAndSumTypes();
  beginCFor(k = int64_t(0), k < int64_t(numChannels), ++k, SRC);
  const IdxRef offset = localIdxVar(sint32T(), "offset", k * M, SRC);
  const IdxRef cfIdx = localIdxVar(sint32T(), "cfIdx", 0, SRC);
  append(stateIdx = circ[int64_t(0)], SRC);
  beginCFor(i = int64_t(0), i < int64_t(frameLength), ++i, SRC);
  if (coeffsPerFrame) append(cfIdx = int64_t(1), SRC);
  else append(++cfIdx, SRC);
  append(accum = input[ioIdx], SRC);
  forEachCircularTap(
      j, stateIdx, N,
      [&] {
        append(accum -= coeffs[cfIdx] * states[offset + j], SRC);
        append(++cfIdx, SRC);
      },
      SRC);
  append(output[ioIdx] = accum, SRC);
  if (N >= 1) retreatCircular(stateIdx, N, SRC);
  append(states[offset + stateIdx] = output[ioIdx], SRC);
  append(++ioIdx, SRC);
  endCFor(SRC);
  endCFor(SRC);
  append(circ[int64_t(0)] = stateIdx, SRC);
}

}  // namespace digitalfilter::codegen
