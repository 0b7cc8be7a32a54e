// Output emitters of the IIR generator: direct forms I and I transposed (each path its own
// emitter), direct form II (each path its own buffer phase) and direct form II transposed (one
// emitter for both paths).
#include <DSPTesCommon.h>

#include "iir_generator.h"

namespace digitalfilter::codegen {

namespace {
constexpr const char *kSrc = "dspfilter2_iir_cg";
}
#define SRC kSrc, __LINE__

void VELCGIIR::generateIirDF1Fixpt(const NumRef &input, const NumRef &output, const NumRef &b, const NumRef &a) {
  const int64_t N = numOrder, M = denOrder;
  const NumRef Z = flat(getDWorkNumRef(0));
  const NumRef P = flat(getDWorkNumRef(1));
  const IdxRef X = flat(getDWorkIdxRef(2));
  const NumRef numAccum = localNumVar(numAccumType, "numAccum", SRC);
  const NumRef denAccum = localNumVar(denAccumType, "denAccum", SRC);
  const IdxRef ioIdx = localIdxVar(sint32T(), "ioIdx", 0, SRC);
  const auto [i, j, k] = loopCounters(SRC);
  const IdxRef numIdx = localIdxVar(sint32T(), "numIdx", 0, SRC);
  const IdxRef denIdx = localIdxVar(sint32T(), "denIdx", 0, SRC);
  const IdxRef inputStateIdx = localIdxVar(sint32T(), "inputStateIdx", SRC);
  const IdxRef outputStateIdx = localIdxVar(sint32T(), "outputStateIdx", SRC);
  beginCFor(k = int64_t(0), k < int64_t(numChannels), ++k, SRC);
  const IdxRef inputStateOffset = localIdxVar(sint32T(), "inputStateOffset", SRC);
  append(inputStateOffset = k * N, SRC);
  const IdxRef outputStateOffset = localIdxVar(sint32T(), "outputStateOffset", SRC);
  append(outputStateOffset = k * M, SRC);
  append(inputStateIdx = X[int64_t(0)], SRC);
  append(outputStateIdx = X[int64_t(1)], SRC);
  beginCFor(i = int64_t(0), i < int64_t(frameLength), ++i, SRC);
  if (coeffsPerFrame) {
    append(numIdx = int64_t(1), SRC);
    append(denIdx = int64_t(1), SRC);
  } else {
    append(numIdx = i * (N + 1) + int64_t(1), SRC);
    append(denIdx = i * (M + 1) + int64_t(1), SRC);
  }
  numeratorTypes();
  if (coeffsPerFrame) append(numAccum = b[int64_t(0)] * input[ioIdx], SRC);
  else append(numAccum = b[i * (N + 1)] * input[ioIdx], SRC);
  forEachCircularTap(
      j, inputStateIdx, N,
      [&] {
        append(numAccum += b[numIdx] * Z[inputStateOffset + j], SRC);
        append(++numIdx, SRC);
      },
      SRC);
  denominatorTypes();
  append(denAccum = numAccum, SRC);
  forEachCircularTap(
      j, outputStateIdx, M,
      [&] {
        append(denAccum -= a[denIdx] * P[outputStateOffset + j], SRC);
        append(++denIdx, SRC);
      },
      SRC);
  append(output[ioIdx] = denAccum, SRC);
  retreatCircular(inputStateIdx, N, SRC);
  retreatCircular(outputStateIdx, M, SRC);
  append(Z[inputStateOffset + inputStateIdx] = input[ioIdx], SRC);
  append(P[outputStateOffset + outputStateIdx] = output[ioIdx], SRC);
  append(++ioIdx, SRC);
  endCFor(SRC);
  endCFor(SRC);
  append(X[int64_t(0)] = inputStateIdx, SRC);
  append(X[int64_t(1)] = outputStateIdx, SRC);
}

void VELCGIIR::generateIirDF1Fltpt(const NumRef &input, const NumRef &output, const NumRef &b, const NumRef &a) {
  const int64_t N = numOrder, M = denOrder;
  const NumRef S = flat(getDWorkNumRef(0));
  const IdxRef X = flat(getDWorkIdxRef(1));
  const NumRef sum = localNumVar(numAccumType, "sum", 0, SRC);
  const IdxRef uIdx = localIdxVar(sint32T(), "uIdx", 0, SRC);
  const IdxRef yIdx = localIdxVar(sint32T(), "yIdx", 0, SRC);
  const IdxRef curIdx = localIdxVar(sint32T(), "curIdx", 0, SRC);
  const IdxRef idxN = localIdxVar(sint32T(), "idxN", X[int64_t(0)], SRC);
  const IdxRef idxD = localIdxVar(sint32T(), "idxD", X[int64_t(1)], SRC);
  const auto [i, j, k] = loopCounters(SRC);
  beginCFor(k = int64_t(0), k < int64_t(numChannels), ++k, SRC);
  const IdxRef numIdx = localIdxVar(sint32T(), "numIdx", 0, SRC);
  const IdxRef denIdx = localIdxVar(sint32T(), "denIdx", 0, SRC);
  const IdxRef inputStateIdx = localIdxVar(sint32T(), "inputStateIdx", SRC);
  append(inputStateIdx = k * (N + M + 2), SRC);
  const IdxRef outputStateIdx = localIdxVar(sint32T(), "outputStateIdx", SRC);
  append(outputStateIdx = inputStateIdx + (N + 1), SRC);
  append(idxN = X[int64_t(0)], SRC);
  append(idxD = X[int64_t(1)], SRC);
  beginCFor(i = int64_t(0), i < int64_t(frameLength), ++i, SRC);
  if (coeffsPerFrame) {
    append(numIdx = int64_t(0), SRC);
    append(denIdx = int64_t(0), SRC);
  }
  append(sum = input[uIdx] * b[numIdx], SRC);
  append(++numIdx, SRC);
  beginCFor(j = int64_t(0), j < N, ++j, SRC);
  append(curIdx = inputStateIdx + idxN, SRC);
  append(sum += S[curIdx] * b[numIdx], SRC);
  append(++numIdx, SRC);
  advanceCircular(idxN, N + 1, SRC);
  endCFor(SRC);
  append(curIdx = inputStateIdx + idxN, SRC);
  append(S[curIdx] = input[uIdx], SRC);
  append(++uIdx, SRC);
  append(++denIdx, SRC);
  beginCFor(j = int64_t(0), j < M, ++j, SRC);
  append(curIdx = outputStateIdx + idxD, SRC);
  append(sum -= S[curIdx] * a[denIdx], SRC);
  append(++denIdx, SRC);
  advanceCircular(idxD, M + 1, SRC);
  endCFor(SRC);
  append(curIdx = outputStateIdx + idxD, SRC);
  if (normalizeByA0) generateDivideByA0(sum, i, a);
  append(S[curIdx] = sum, SRC);
  append(output[yIdx] = sum, SRC);
  append(++yIdx, SRC);
  endCFor(SRC);
  endCFor(SRC);
  append(X[int64_t(0)] = idxN, SRC);
  append(X[int64_t(1)] = idxD, SRC);
}

// With one coefficient set per sample the numerator and denominator positions advance by their
// own set lengths (one shared position cannot follow both when the orders differ).
void VELCGIIR::generateIirDF1TFixpt(const NumRef &input, const NumRef &output, const NumRef &b, const NumRef &a) {
  const int64_t N = numOrder, M = denOrder;
  const NumRef Z = flat(getDWorkNumRef(0));
  const NumRef P = flat(getDWorkNumRef(1));
  const NumRef numAccum = localNumVar(numAccumType, "numAccum", SRC);
  const NumRef denAccum = localNumVar(denAccumType, "denAccum", SRC);
  const auto [i, j, k] = loopCounters(SRC);
  const IdxRef ioIdx = localIdxVar(sint32T(), "ioIdx", 0, SRC);
  const IdxRef coefIdx = localIdxVar(sint32T(), "coefIdx", 0, SRC);
  const IdxRef denCoefIdx = localIdxVar(sint32T(), "denCoefIdx", 0, SRC);
  const IdxRef numStateIdx = localIdxVar(sint32T(), "numStateIdx", SRC);
  const IdxRef denStateIdx = localIdxVar(sint32T(), "denStateIdx", SRC);
  const NumRef multiplicand =
      localNumVar(typeOfId(multiplicandTypeId, DSPTesCommon::isOutputComplex(tesStruct, 0)), "multiplicand", SRC);
  beginCFor(k = int64_t(0), k < int64_t(numChannels), ++k, SRC);
  append(coefIdx = int64_t(0), SRC);
  append(denCoefIdx = int64_t(0), SRC);
  beginCFor(i = int64_t(0), i < int64_t(frameLength), ++i, SRC);
  append(numStateIdx = k * (N + 1), SRC);
  append(denStateIdx = k * (M + 1), SRC);
  denominatorTypes();
  append(denAccum = input[ioIdx], SRC);
  append(denAccum -= P[denStateIdx], SRC);
  append(multiplicand = denAccum, SRC);
  numeratorTypes();
  if (coeffsPerFrame) append(numAccum = b[int64_t(0)] * multiplicand, SRC);
  else append(numAccum = b[i * (N + 1)] * multiplicand, SRC);
  append(numAccum += Z[numStateIdx], SRC);
  append(output[ioIdx] = numAccum, SRC);
  append(++ioIdx, SRC);
  if (coeffsPerFrame) {
    append(coefIdx = int64_t(1), SRC);
    append(denCoefIdx = int64_t(1), SRC);
  } else {
    append(coefIdx = i * (N + 1) + int64_t(1), SRC);
    append(denCoefIdx = i * (M + 1) + int64_t(1), SRC);
  }
  beginCFor(j = int64_t(0), j < int64_t(minOrder), ++j, SRC);
  append(numAccum = Z[numStateIdx + int64_t(1)], SRC);
  append(numAccum += b[coefIdx] * multiplicand, SRC);
  append(Z[numStateIdx] = numAccum, SRC);
  append(++numStateIdx, SRC);
  denominatorTypes();
  append(denAccum = P[denStateIdx + int64_t(1)], SRC);
  append(denAccum += a[denCoefIdx] * multiplicand, SRC);
  append(P[denStateIdx] = denAccum, SRC);
  append(++denStateIdx, SRC);
  append(++coefIdx, SRC);
  append(++denCoefIdx, SRC);
  numeratorTypes();
  endCFor(SRC);
  if (N < M) {
    denominatorTypes();
    beginCFor(j = j, j < M, ++j, SRC);
    append(denAccum = P[denStateIdx + int64_t(1)], SRC);
    append(denAccum += a[denCoefIdx] * multiplicand, SRC);
    append(P[denStateIdx] = denAccum, SRC);
    append(++denStateIdx, SRC);
    append(++denCoefIdx, SRC);
    endCFor(SRC);
  }
  numeratorTypes();
  if (M < N) {
    beginCFor(j = j, j < N, ++j, SRC);
    append(numAccum = Z[numStateIdx + int64_t(1)], SRC);
    append(numAccum += b[coefIdx] * multiplicand, SRC);
    append(Z[numStateIdx] = numAccum, SRC);
    append(++numStateIdx, SRC);
    append(++coefIdx, SRC);
    endCFor(SRC);
  }
  endCFor(SRC);
  endCFor(SRC);
}

void VELCGIIR::generateIirDF1TFltpt(const NumRef &input, const NumRef &output, const NumRef &b, const NumRef &a) {
  const int64_t N = numOrder, M = denOrder;
  const NumRef W = flat(getDWorkNumRef(0));
  const NumRef sum = localNumVar(numAccumType, "sum", 0, SRC);
  const IdxRef ioIdx = localIdxVar(sint32T(), "ioIdx", 0, SRC);
  const auto [i, j, k] = loopCounters(SRC);
  beginCFor(k = int64_t(0), k < int64_t(numChannels), ++k, SRC);
  const IdxRef numIdx = localIdxVar(sint32T(), "numIdx", 0, SRC);
  const IdxRef denIdx = localIdxVar(sint32T(), "denIdx", 0, SRC);
  beginCFor(i = int64_t(0), i < int64_t(frameLength), ++i, SRC);
  const IdxRef numStateIdx = localIdxVar(sint32T(), "numStateIdx", SRC);
  append(numStateIdx = k * (N + M + 2), SRC);
  const IdxRef denStateIdx = localIdxVar(sint32T(), "denStateIdx", SRC);
  append(denStateIdx = numStateIdx + (N + 1), SRC);
  const IdxRef nextNumStateIdx = localIdxVar(sint32T(), "nextNumStateIdx", SRC);
  append(nextNumStateIdx = numStateIdx + int64_t(1), SRC);
  const IdxRef nextDenStateIdx = localIdxVar(sint32T(), "nextDenStateIdx", SRC);
  append(nextDenStateIdx = denStateIdx + int64_t(1), SRC);
  if (coeffsPerFrame) {
    append(numIdx = int64_t(0), SRC);
    append(denIdx = int64_t(0), SRC);
  }
  append(++denIdx, SRC);
  append(sum = input[ioIdx] - W[denStateIdx], SRC);
  if (normalizeByA0) generateDivideByA0(sum, i, a);
  append(output[ioIdx] = W[numStateIdx] + b[numIdx] * sum, SRC);
  append(++numIdx, SRC);
  beginCFor(j = int64_t(0), j < N, ++j, SRC);
  append(W[numStateIdx] = W[nextNumStateIdx] + b[numIdx] * sum, SRC);
  append(++numStateIdx, SRC);
  append(++nextNumStateIdx, SRC);
  append(++numIdx, SRC);
  endCFor(SRC);
  beginCFor(j = int64_t(0), j < M, ++j, SRC);
  append(W[denStateIdx] = W[nextDenStateIdx] + a[denIdx] * sum, SRC);
  append(++denStateIdx, SRC);
  append(++nextDenStateIdx, SRC);
  append(++denIdx, SRC);
  endCFor(SRC);
  append(++ioIdx, SRC);
  endCFor(SRC);
  endCFor(SRC);
}

void VELCGIIR::generateIirDF2Fixpt(const NumRef &input, const NumRef &output, const NumRef &S, Type,
                                   const NumRef &b, const NumRef &a) {
  const int64_t N = numOrder, M = denOrder, L = maxOrderPlusOne;
  const IdxRef X = flat(getDWorkIdxRef(1));
  const NumRef numAccum = localNumVar(numAccumType, "numAccum", SRC);
  const NumRef denAccum = localNumVar(denAccumType, "denAccum", SRC);
  const IdxRef ioIdx = localIdxVar(sint32T(), "ioIdx", 0, SRC);
  const IdxRef idxN = localIdxVar(sint32T(), "idxN", 0, SRC);
  const IdxRef tmpIdx = localIdxVar(sint32T(), "tmpIdx", SRC);
  const auto [i, j, k] = loopCounters(SRC);
  beginCFor(k = int64_t(0), k < int64_t(numChannels), ++k, SRC);
  const IdxRef memOffset = localIdxVar(sint32T(), "memOffset", SRC);
  append(memOffset = k * L, SRC);
  const IdxRef numIdx = localIdxVar(sint32T(), "numIdx", 1, SRC);
  const IdxRef denIdx = localIdxVar(sint32T(), "denIdx", 1, SRC);
  append(idxN = X[int64_t(0)], SRC);
  beginCFor(i = int64_t(0), i < int64_t(frameLength), ++i, SRC);
  denominatorTypes();
  append(denAccum = input[ioIdx], SRC);
  append(tmpIdx = idxN, SRC);
  beginCFor(j = M, j > int64_t(0), --j, SRC);
  advanceCircular(tmpIdx, L, SRC);
  append(denAccum -= a[denIdx] * S[memOffset + tmpIdx], SRC);
  append(++denIdx, SRC);
  endCFor(SRC);
  append(S[memOffset + idxN] = denAccum, SRC);
  numeratorTypes();
  if (coeffsPerFrame) append(numAccum = b[int64_t(0)] * S[memOffset + idxN], SRC);
  else append(numAccum = b[i * (N + 1)] * S[memOffset + idxN], SRC);
  append(tmpIdx = idxN, SRC);
  beginCFor(j = N, j > int64_t(0), --j, SRC);
  advanceCircular(tmpIdx, L, SRC);
  append(numAccum += b[numIdx] * S[memOffset + tmpIdx], SRC);
  append(++numIdx, SRC);
  endCFor(SRC);
  append(output[ioIdx] = numAccum, SRC);
  append(++ioIdx, SRC);
  retreatCircular(idxN, L, SRC);
  if (coeffsPerFrame) {
    append(numIdx = int64_t(1), SRC);
    append(denIdx = int64_t(1), SRC);
  } else {
    append(++numIdx, SRC);
    append(++denIdx, SRC);
  }
  endCFor(SRC);
  endCFor(SRC);
  append(X[int64_t(0)] = idxN, SRC);
}

void VELCGIIR::generateIirDF2Fltpt(const NumRef &input, const NumRef &output, const NumRef &S, Type stateType,
                                   const NumRef &b, const NumRef &a) {
  const int64_t N = numOrder, M = denOrder, L = maxOrderPlusOne;
  const IdxRef X = flat(getDWorkIdxRef(1));
  const NumRef numAccum = localNumVar(numAccumType, "numAccum", SRC);
  const NumRef denAccum = localNumVar(denAccumType, "denAccum", SRC);
  const NumRef tmpState = localNumVar(stateType, "tmpState", SRC);
  const IdxRef ioIdx = localIdxVar(sint32T(), "ioIdx", 0, SRC);
  const IdxRef idxN = localIdxVar(sint32T(), "idxN", 0, SRC);
  const auto [i, j, k] = loopCounters(SRC);
  const IdxRef numIdx = localIdxVar(sint32T(), "numIdx", SRC);
  const IdxRef denIdx = localIdxVar(sint32T(), "denIdx", SRC);
  beginCFor(k = int64_t(0), k < int64_t(numChannels), ++k, SRC);
  const IdxRef memOffset = localIdxVar(sint32T(), "memOffset", SRC);
  append(memOffset = k * L, SRC);
  append(idxN = X[int64_t(0)], SRC);
  beginCFor(i = int64_t(0), i < int64_t(frameLength), ++i, SRC);
  append(denAccum = input[ioIdx], SRC);
  if (coeffsPerFrame) append(denIdx = int64_t(1), SRC);
  else append(denIdx = int64_t(1) + i * (M + 1), SRC);
  const IdxRef tmpIdx = localIdxVar(sint32T(), "tmpIdx", SRC);
  append(tmpIdx = idxN, SRC);
  beginCFor(j = int64_t(0), j < M, ++j, SRC);
  append(denAccum -= a[denIdx] * S[memOffset + tmpIdx], SRC);
  append(++denIdx, SRC);
  advanceCircular(tmpIdx, L, SRC);
  endCFor(SRC);
  if (normalizeByA0) generateDivideByA0(denAccum, i, a);
  append(tmpState = denAccum, SRC);
  if (coeffsPerFrame) append(numAccum = b[int64_t(0)] * tmpState, SRC);
  else append(numAccum = b[i * (N + 1)] * tmpState, SRC);
  append(tmpIdx = idxN, SRC);
  if (coeffsPerFrame) append(numIdx = int64_t(1), SRC);
  else append(numIdx = int64_t(1) + i * (N + 1), SRC);
  beginCFor(j = int64_t(0), j < N, ++j, SRC);
  append(numAccum += b[numIdx] * S[memOffset + tmpIdx], SRC);
  append(++numIdx, SRC);
  advanceCircular(tmpIdx, L, SRC);
  endCFor(SRC);
  append(output[ioIdx] = numAccum, SRC);
  append(++ioIdx, SRC);
  retreatCircular(idxN, L, SRC);
  append(S[memOffset + idxN] = denAccum, SRC);
  endCFor(SRC);
  endCFor(SRC);
  append(X[int64_t(0)] = idxN, SRC);
}

void VELCGIIR::generateIirDF2T(const NumRef &input, const NumRef &output, const NumRef &S, const NumRef &b,
                               const NumRef &a) {
  const int64_t N = numOrder, M = denOrder, L = maxOrderPlusOne;
  const NumRef numAccum = localNumVar(numAccumType, "numAccum", SRC);
  const NumRef denAccum = localNumVar(denAccumType, "denAccum", SRC);
  const IdxRef ioIdx = localIdxVar(sint32T(), "ioIdx", 0, SRC);
  const auto [i, j, k] = loopCounters(SRC);
  const IdxRef numIdx = localIdxVar(sint32T(), "numIdx", SRC);
  const IdxRef denIdx = localIdxVar(sint32T(), "denIdx", SRC);
  beginCFor(k = int64_t(0), k < int64_t(numChannels), ++k, SRC);
  append(numIdx = int64_t(1), SRC);
  append(denIdx = int64_t(1), SRC);
  beginCFor(i = int64_t(0), i < int64_t(frameLength), ++i, SRC);
  const IdxRef memIdx = localIdxVar(sint32T(), "memIdx", SRC);
  append(memIdx = k * L, SRC);
  numeratorTypes();
  if (coeffsPerFrame) append(numAccum = b[int64_t(0)] * input[ioIdx], SRC);
  else append(numAccum = b[i * (N + 1)] * input[ioIdx], SRC);
  append(numAccum += S[memIdx], SRC);
  if (normalizeByA0) generateDivideByA0(numAccum, i, a);
  append(output[ioIdx] = numAccum, SRC);
  beginCFor(j = int64_t(0), j < int64_t(minOrder), ++j, SRC);
  append(numAccum = S[memIdx + int64_t(1)], SRC);
  append(numAccum += b[numIdx] * input[ioIdx], SRC);
  denominatorTypes();
  append(denAccum = numAccum, SRC);
  append(denAccum -= a[denIdx] * output[ioIdx], SRC);
  append(S[memIdx] = denAccum, SRC);
  append(++memIdx, SRC);
  append(++numIdx, SRC);
  append(++denIdx, SRC);
  numeratorTypes();
  endCFor(SRC);
  if (N < M) {
    denominatorTypes();
    beginCFor(j = j, j < M, ++j, SRC);
    append(denAccum = S[memIdx + int64_t(1)], SRC);
    append(denAccum -= a[denIdx] * output[ioIdx], SRC);
    append(S[memIdx] = denAccum, SRC);
    append(++memIdx, SRC);
    append(++denIdx, SRC);
    endCFor(SRC);
  }
  if (N > M) {
    numeratorTypes();
    beginCFor(j = j, j < N, ++j, SRC);
    append(numAccum = S[memIdx + int64_t(1)], SRC);
    append(numAccum += b[numIdx] * input[ioIdx], SRC);
    append(S[memIdx] = numAccum, SRC);
    append(++memIdx, SRC);
    append(++numIdx, SRC);
    endCFor(SRC);
  }
  append(++ioIdx, SRC);
  if (coeffsPerFrame) {
    append(numIdx = int64_t(1), SRC);
    append(denIdx = int64_t(1), SRC);
  } else {
    append(++numIdx, SRC);
    append(++denIdx, SRC);
  }
  endCFor(SRC);
  endCFor(SRC);
}

}  // namespace digitalfilter::codegen
