// Section emitters of the second-order-section generator. Every emitter writes the same frame
// (channels, samples, sections; scale value s0 before the first section, s(j+1) after section j)
// around its section body.
#include "sos_generator.h"

namespace digitalfilter::codegen {

namespace {
constexpr const char *kSrc = "dspfilter2_sos_cg";
}
#define SRC kSrc, __LINE__

void VELCGBiquad::generateSosDF1Fltpt(const NumRef &u, const NumRef &y, const NumRef &Z, const NumRef &P,
                                      const NumRef &c, const NumRef &s) {
  const int64_t M = numSections;
  const NumRef stgOut = localNumVar(stageOutType, "stgOut", SRC);
  const NumRef stgIn = localNumVar(stageInType, "stgIn", SRC);
  const IdxRef i = localIdxVar(sint32T(), "i", SRC);
  const IdxRef j = localIdxVar(sint32T(), "j", SRC);
  const IdxRef k = localIdxVar(sint32T(), "k", SRC);
  const IdxRef ioIdx = localIdxVar(sint32T(), "ioIdx", 0, SRC);
  beginCFor(k = int64_t(0), k < int64_t(numChannels), ++k, SRC);
  beginCFor(i = int64_t(0), i < int64_t(frameLength), ++i, SRC);
  const IdxRef offset = localIdxVar(sint32T(), "offset", 2 * M * k, SRC);
  append(stgIn = u[ioIdx] * s[int64_t(0)], SRC);
  beginCFor(j = int64_t(0), j < M, ++j, SRC);
  const IdxRef memIdx = localIdxVar(sint32T(), "memIdx", SRC);
  append(memIdx = offset + 2 * j, SRC);
  const IdxRef cfIdx = localIdxVar(sint32T(), "cfIdx", SRC);
  append(cfIdx = 5 * j, SRC);
  const IdxRef numIdx = localIdxVar(sint32T(), "numIdx", SRC);
  append(numIdx = cfIdx, SRC);
  const IdxRef denIdx = localIdxVar(sint32T(), "denIdx", SRC);
  append(denIdx = numIdx + int64_t(3), SRC);
  append(stgOut = c[numIdx] * stgIn, SRC);
  append(stgOut += c[numIdx + int64_t(1)] * Z[memIdx], SRC);
  append(stgOut += c[numIdx + int64_t(2)] * Z[memIdx + int64_t(1)], SRC);
  append(stgOut -= c[denIdx] * P[memIdx], SRC);
  append(stgOut -= c[denIdx + int64_t(1)] * P[memIdx + int64_t(1)], SRC);
  append(Z[memIdx + int64_t(1)] = Z[memIdx], SRC);
  append(Z[memIdx] = stgIn, SRC);
  append(P[memIdx + int64_t(1)] = P[memIdx], SRC);
  append(P[memIdx] = stgOut, SRC);
  append(stgIn = stgOut * s[j + int64_t(1)], SRC);
  endCFor(SRC);
  append(y[ioIdx] = stgIn, SRC);
  append(++ioIdx, SRC);
  endCFor(SRC);
  endCFor(SRC);
}

void VELCGBiquad::generateSosDF1Fixpt(const NumRef &u, const NumRef &y, const NumRef &Z, const NumRef &P,
                                      const NumRef &b, const NumRef &a, const NumRef &s) {
  const int64_t M = numSections;
  const NumRef numAccum = localNumVar(numAccumType, "numAccum", SRC);
  const NumRef denAccum = localNumVar(denAccumType, "denAccum", SRC);
  const NumRef stageIn = localNumVar(stageInType, "stageIn", SRC);
  const NumRef stageOut = localNumVar(stageOutType, "stageOut", SRC);
  const IdxRef i = localIdxVar(sint32T(), "i", SRC);
  const IdxRef j = localIdxVar(sint32T(), "j", SRC);
  const IdxRef k = localIdxVar(sint32T(), "k", SRC);
  const IdxRef ioIdx = localIdxVar(sint32T(), "ioIdx", 0, SRC);
  beginCFor(k = int64_t(0), k < int64_t(numChannels), ++k, SRC);
  const IdxRef memOffset = localIdxVar(sint32T(), "memOffset", SRC);
  append(memOffset = 2 * M * k, SRC);
  beginCFor(i = int64_t(0), i < int64_t(frameLength), ++i, SRC);
  numeratorTypes();
  append(stageIn = s[int64_t(0)] * u[ioIdx], SRC);
  beginCFor(j = int64_t(0), j < M, ++j, SRC);
  const IdxRef memIdx = localIdxVar(sint32T(), "memIdx", SRC);
  append(memIdx = memOffset + 2 * j, SRC);
  const IdxRef numIdx = localIdxVar(sint32T(), "numIdx", SRC);
  append(numIdx = 3 * j, SRC);
  const IdxRef denIdx = localIdxVar(sint32T(), "denIdx", SRC);
  append(denIdx = 2 * j, SRC);
  append(numAccum = b[numIdx] * stageIn, SRC);
  append(numAccum += b[numIdx + int64_t(1)] * Z[memIdx], SRC);
  append(numAccum += b[numIdx + int64_t(2)] * Z[memIdx + int64_t(1)], SRC);
  denominatorTypes();
  append(denAccum = numAccum, SRC);
  append(denAccum -= a[denIdx] * P[memIdx], SRC);
  append(denAccum -= a[denIdx + int64_t(1)] * P[memIdx + int64_t(1)], SRC);
  append(stageOut = denAccum, SRC);
  append(Z[memIdx + int64_t(1)] = Z[memIdx], SRC);
  append(Z[memIdx] = stageIn, SRC);
  append(P[memIdx + int64_t(1)] = P[memIdx], SRC);
  append(P[memIdx] = stageOut, SRC);
  numeratorTypes();
  append(stageIn = s[j + int64_t(1)] * stageOut, SRC);
  endCFor(SRC);
  append(y[ioIdx] = s[M] * stageOut, SRC);
  append(++ioIdx, SRC);
  endCFor(SRC);
  endCFor(SRC);
}

void VELCGBiquad::generateSosDF1TFltpt(const NumRef &u, const NumRef &y, const NumRef &N, const NumRef &D,
                                       const NumRef &c, const NumRef &s) {
  const int64_t M = numSections;
  const NumRef stgOut = localNumVar(stageOutType, "stgOut", SRC);
  const NumRef stgIn = localNumVar(stageInType, "stgIn", SRC);
  const IdxRef i = localIdxVar(sint32T(), "i", SRC);
  const IdxRef j = localIdxVar(sint32T(), "j", SRC);
  const IdxRef k = localIdxVar(sint32T(), "k", SRC);
  const IdxRef ioIdx = localIdxVar(sint32T(), "ioIdx", 0, SRC);
  beginCFor(k = int64_t(0), k < int64_t(numChannels), ++k, SRC);
  beginCFor(i = int64_t(0), i < int64_t(frameLength), ++i, SRC);
  const IdxRef offset = localIdxVar(sint32T(), "offset", 2 * M * k, SRC);
  append(stgIn = u[ioIdx] * s[int64_t(0)], SRC);
  beginCFor(j = int64_t(0), j < M, ++j, SRC);
  const IdxRef memIdx = localIdxVar(sint32T(), "memIdx", offset + 2 * j, SRC);
  const IdxRef cfIdx = localIdxVar(sint32T(), "cfIdx", 5 * j, SRC);
  const IdxRef numIdx = localIdxVar(sint32T(), "numIdx", cfIdx, SRC);
  const IdxRef denIdx = localIdxVar(sint32T(), "denIdx", numIdx + int64_t(3), SRC);
  append(stgIn -= D[memIdx], SRC);
  append(stgOut = c[numIdx] * stgIn, SRC);
  append(stgOut += N[memIdx], SRC);
  append(N[memIdx] = N[memIdx + int64_t(1)], SRC);
  append(N[memIdx] += c[numIdx + int64_t(1)] * stgIn, SRC);
  append(N[memIdx + int64_t(1)] = c[numIdx + int64_t(2)] * stgIn, SRC);
  append(D[memIdx] = D[memIdx + int64_t(1)], SRC);
  append(D[memIdx] += c[denIdx] * stgIn, SRC);
  append(D[memIdx + int64_t(1)] = c[denIdx + int64_t(1)] * stgIn, SRC);
  append(stgIn = stgOut * s[j + int64_t(1)], SRC);
  endCFor(SRC);
  append(y[ioIdx] = stgIn, SRC);
  append(++ioIdx, SRC);
  endCFor(SRC);
  endCFor(SRC);
}

void VELCGBiquad::generateSosDF1TFixpt(const NumRef &u, const NumRef &y, const NumRef &N, const NumRef &D,
                                       const NumRef &b, const NumRef &a, const NumRef &s, Type multiplicandType) {
  const int64_t M = numSections;
  const NumRef numAccum = localNumVar(numAccumType, "numAccum", SRC);
  const NumRef denAccum = localNumVar(denAccumType, "denAccum", SRC);
  const NumRef stageIn = localNumVar(stageInType, "stageIn", SRC);
  const NumRef stageOut = localNumVar(stageOutType, "stageOut", SRC);
  const NumRef multiplicand = localNumVar(multiplicandType, "multiplicand", SRC);
  const IdxRef i = localIdxVar(sint32T(), "i", SRC);
  const IdxRef j = localIdxVar(sint32T(), "j", SRC);
  const IdxRef k = localIdxVar(sint32T(), "k", SRC);
  const IdxRef ioIdx = localIdxVar(sint32T(), "ioIdx", 0, SRC);
  beginCFor(k = int64_t(0), k < int64_t(numChannels), ++k, SRC);
  beginCFor(i = int64_t(0), i < int64_t(frameLength), ++i, SRC);
  const IdxRef memOffset = localIdxVar(sint32T(), "memOffset", SRC);
  append(memOffset = 2 * M * k, SRC);
  numeratorTypes();
  append(stageIn = s[int64_t(0)] * u[ioIdx], SRC);
  beginCFor(j = int64_t(0), j < M, ++j, SRC);
  const IdxRef memIdx = localIdxVar(sint32T(), "memIdx", SRC);
  append(memIdx = memOffset + 2 * j, SRC);
  const IdxRef numIdx = localIdxVar(sint32T(), "numIdx", SRC);
  append(numIdx = 3 * j, SRC);
  const IdxRef denIdx = localIdxVar(sint32T(), "denIdx", SRC);
  append(denIdx = 2 * j, SRC);
  denominatorTypes();
  append(denAccum = stageIn, SRC);
  append(denAccum -= D[memIdx], SRC);
  append(multiplicand = denAccum, SRC);
  numeratorTypes();
  append(numAccum = b[numIdx] * multiplicand, SRC);
  append(numAccum += N[memIdx], SRC);
  append(stageOut = numAccum, SRC);
  append(stageIn = s[j + int64_t(1)] * stageOut, SRC);
  append(numAccum = N[memIdx + int64_t(1)], SRC);
  append(numAccum += b[numIdx + int64_t(1)] * multiplicand, SRC);
  append(N[memIdx] = numAccum, SRC);
  append(numAccum = b[numIdx + int64_t(2)] * multiplicand, SRC);
  append(N[memIdx + int64_t(1)] = numAccum, SRC);
  denominatorTypes();
  append(denAccum = D[memIdx + int64_t(1)], SRC);
  append(denAccum += a[denIdx] * multiplicand, SRC);
  append(D[memIdx] = denAccum, SRC);
  append(denAccum = a[denIdx + int64_t(1)] * multiplicand, SRC);
  append(D[memIdx + int64_t(1)] = denAccum, SRC);
  endCFor(SRC);
  numeratorTypes();
  append(y[ioIdx] = s[M] * stageOut, SRC);
  append(++ioIdx, SRC);
  endCFor(SRC);
  endCFor(SRC);
}

void VELCGBiquad::generateSosDF2Fltpt(const NumRef &u, const NumRef &y, const NumRef &S, const NumRef &c,
                                      const NumRef &s) {
  const int64_t M = numSections;
  const NumRef stageIn = localNumVar(stageInType, "stageIn", SRC);
  const NumRef stageOut = localNumVar(stageOutType, "stageOut", SRC);
  const IdxRef i = localIdxVar(sint32T(), "i", SRC);
  const IdxRef j = localIdxVar(sint32T(), "j", SRC);
  const IdxRef k = localIdxVar(sint32T(), "k", SRC);
  const IdxRef ioIdx = localIdxVar(sint32T(), "ioIdx", 0, SRC);
  beginCFor(k = int64_t(0), k < int64_t(numChannels), ++k, SRC);
  beginCFor(i = int64_t(0), i < int64_t(frameLength), ++i, SRC);
  const IdxRef offset = localIdxVar(sint32T(), "offset", 2 * M * k, SRC);
  append(stageIn = u[ioIdx] * s[int64_t(0)], SRC);
  beginCFor(j = int64_t(0), j < M, ++j, SRC);
  const IdxRef memIdx = localIdxVar(sint32T(), "memIdx", offset + 2 * j, SRC);
  const IdxRef cfIdx = localIdxVar(sint32T(), "cfIdx", 5 * j, SRC);
  const IdxRef numIdx = localIdxVar(sint32T(), "numIdx", cfIdx, SRC);
  const IdxRef denIdx = localIdxVar(sint32T(), "denIdx", numIdx + int64_t(3), SRC);
  append(stageIn -= c[denIdx] * S[memIdx], SRC);
  append(stageIn -= c[denIdx + int64_t(1)] * S[memIdx + int64_t(1)], SRC);
  append(stageOut = c[numIdx] * stageIn, SRC);
  append(stageOut += c[numIdx + int64_t(1)] * S[memIdx], SRC);
  append(stageOut += c[numIdx + int64_t(2)] * S[memIdx + int64_t(1)], SRC);
  append(S[memIdx + int64_t(1)] = S[memIdx], SRC);
  append(S[memIdx] = stageIn, SRC);
  append(stageIn = stageOut * s[j + int64_t(1)], SRC);
  endCFor(SRC);
  append(y[ioIdx] = stageIn, SRC);
  append(++ioIdx, SRC);
  endCFor(SRC);
  endCFor(SRC);
}

void VELCGBiquad::generateSosDF2Fixpt(const NumRef &u, const NumRef &y, const NumRef &S, Type stateType,
                                      const NumRef &b, const NumRef &a, const NumRef &s) {
  const int64_t M = numSections;
  const NumRef numAccum = localNumVar(numAccumType, "numAccum", SRC);
  const NumRef denAccum = localNumVar(denAccumType, "denAccum", SRC);
  const NumRef tmpState = localNumVar(stateType, "tmpState", SRC);
  const NumRef stageIn = localNumVar(stageInType, "stageIn", SRC);
  const NumRef stageOut = localNumVar(stageOutType, "stageOut", SRC);
  const IdxRef i = localIdxVar(sint32T(), "i", SRC);
  const IdxRef j = localIdxVar(sint32T(), "j", SRC);
  const IdxRef k = localIdxVar(sint32T(), "k", SRC);
  const IdxRef ioIdx = localIdxVar(sint32T(), "ioIdx", 0, SRC);
  beginCFor(k = int64_t(0), k < int64_t(numChannels), ++k, SRC);
  beginCFor(i = int64_t(0), i < int64_t(frameLength), ++i, SRC);
  const IdxRef memOffset = localIdxVar(sint32T(), "memOffset", SRC);
  append(memOffset = 2 * M * k, SRC);
  numeratorTypes();
  append(stageIn = s[int64_t(0)] * u[ioIdx], SRC);
  beginCFor(j = int64_t(0), j < M, ++j, SRC);
  const IdxRef memIdx = localIdxVar(sint32T(), "memIdx", SRC);
  append(memIdx = memOffset + 2 * j, SRC);
  const IdxRef numIdx = localIdxVar(sint32T(), "numIdx", SRC);
  append(numIdx = 3 * j, SRC);
  const IdxRef denIdx = localIdxVar(sint32T(), "denIdx", SRC);
  append(denIdx = 2 * j, SRC);
  denominatorTypes();
  append(denAccum = stageIn, SRC);
  append(denAccum -= a[denIdx] * S[memIdx], SRC);
  append(denAccum -= a[denIdx + int64_t(1)] * S[memIdx + int64_t(1)], SRC);
  append(tmpState = denAccum, SRC);
  numeratorTypes();
  append(numAccum = b[numIdx] * tmpState, SRC);
  append(numAccum += b[numIdx + int64_t(1)] * S[memIdx], SRC);
  append(numAccum += b[numIdx + int64_t(2)] * S[memIdx + int64_t(1)], SRC);
  append(S[memIdx + int64_t(1)] = S[memIdx], SRC);
  append(S[memIdx] = tmpState, SRC);
  append(stageOut = numAccum, SRC);
  append(stageIn = s[j + int64_t(1)] * stageOut, SRC);
  endCFor(SRC);
  append(y[ioIdx] = s[M] * stageOut, SRC);
  append(++ioIdx, SRC);
  endCFor(SRC);
  endCFor(SRC);
}

void VELCGBiquad::generateSosDF2TFltpt(const NumRef &u, const NumRef &y, const NumRef &S, const NumRef &c,
                                       const NumRef &s) {
  const int64_t M = numSections;
  const NumRef stageIn = localNumVar(stageInType, "stageIn", SRC);
  const NumRef stageOut = localNumVar(stageOutType, "stageOut", SRC);
  const IdxRef i = localIdxVar(sint32T(), "i", SRC);
  const IdxRef j = localIdxVar(sint32T(), "j", SRC);
  const IdxRef k = localIdxVar(sint32T(), "k", SRC);
  const IdxRef ioIdx = localIdxVar(sint32T(), "ioIdx", 0, SRC);
  beginCFor(k = int64_t(0), k < int64_t(numChannels), ++k, SRC);
  beginCFor(i = int64_t(0), i < int64_t(frameLength), ++i, SRC);
  const IdxRef offset = localIdxVar(sint32T(), "offset", 2 * M * k, SRC);
  append(stageIn = u[ioIdx] * s[int64_t(0)], SRC);
  beginCFor(j = int64_t(0), j < M, ++j, SRC);
  const IdxRef memIdx = localIdxVar(sint32T(), "memIdx", offset + 2 * j, SRC);
  const IdxRef cfIdx = localIdxVar(sint32T(), "cfIdx", 5 * j, SRC);
  const IdxRef numIdx = localIdxVar(sint32T(), "numIdx", cfIdx, SRC);
  const IdxRef denIdx = localIdxVar(sint32T(), "denIdx", numIdx + int64_t(3), SRC);
  append(stageOut = S[memIdx], SRC);
  append(stageOut += c[numIdx] * stageIn, SRC);
  append(S[memIdx] = S[memIdx + int64_t(1)], SRC);
  append(S[memIdx] += c[numIdx + int64_t(1)] * stageIn, SRC);
  append(S[memIdx] -= c[denIdx] * stageOut, SRC);
  append(S[memIdx + int64_t(1)] = c[numIdx + int64_t(2)] * stageIn, SRC);
  append(S[memIdx + int64_t(1)] -= c[denIdx + int64_t(1)] * stageOut, SRC);
  append(stageIn = stageOut * s[j + int64_t(1)], SRC);
  endCFor(SRC);
  append(y[ioIdx] = stageIn, SRC);
  append(++ioIdx, SRC);
  endCFor(SRC);
  endCFor(SRC);
}

void VELCGBiquad::generateSosDF2TFixpt(const NumRef &u, const NumRef &y, const NumRef &S, const NumRef &b,
                                       const NumRef &a, const NumRef &s) {
  const int64_t M = numSections;
  const NumRef numAccum = localNumVar(numAccumType, "numAccum", SRC);
  const NumRef denAccum = localNumVar(denAccumType, "denAccum", SRC);
  const NumRef stageIn = localNumVar(stageInType, "stageIn", SRC);
  const NumRef stageOut = localNumVar(stageOutType, "stageOut", SRC);
  const IdxRef i = localIdxVar(sint32T(), "i", SRC);
  const IdxRef j = localIdxVar(sint32T(), "j", SRC);
  const IdxRef k = localIdxVar(sint32T(), "k", SRC);
  const IdxRef ioIdx = localIdxVar(sint32T(), "ioIdx", 0, SRC);
  beginCFor(k = int64_t(0), k < int64_t(numChannels), ++k, SRC);
  beginCFor(i = int64_t(0), i < int64_t(frameLength), ++i, SRC);
  const IdxRef memOffset = localIdxVar(sint32T(), "memOffset", SRC);
  append(memOffset = 2 * M * k, SRC);
  numeratorTypes();
  append(stageIn = s[int64_t(0)] * u[ioIdx], SRC);
  beginCFor(j = int64_t(0), j < M, ++j, SRC);
  const IdxRef memIdx = localIdxVar(sint32T(), "memIdx", SRC);
  append(memIdx = memOffset + 2 * j, SRC);
  const IdxRef numIdx = localIdxVar(sint32T(), "numIdx", SRC);
  append(numIdx = 3 * j, SRC);
  const IdxRef denIdx = localIdxVar(sint32T(), "denIdx", SRC);
  append(denIdx = 2 * j, SRC);
  append(numAccum = S[memIdx], SRC);
  append(numAccum += b[numIdx] * stageIn, SRC);
  append(stageOut = numAccum, SRC);
  append(numAccum = S[memIdx + int64_t(1)], SRC);
  append(numAccum += b[numIdx + int64_t(1)] * stageIn, SRC);
  denominatorTypes();
  append(denAccum = numAccum, SRC);
  append(denAccum -= a[denIdx] * stageOut, SRC);
  append(S[memIdx] = denAccum, SRC);
  numeratorTypes();
  append(numAccum = b[numIdx + int64_t(2)] * stageIn, SRC);
  append(denAccum = numAccum, SRC);
  denominatorTypes();
  append(denAccum -= a[denIdx + int64_t(1)] * stageOut, SRC);
  append(S[memIdx + int64_t(1)] = denAccum, SRC);
  numeratorTypes();
  append(stageIn = s[j + int64_t(1)] * stageOut, SRC);
  endCFor(SRC);
  append(y[ioIdx] = s[M] * stageOut, SRC);
  append(++ioIdx, SRC);
  endCFor(SRC);
  endCFor(SRC);
}

}  // namespace digitalfilter::codegen
