// Section emitters of the second-order-section generator. Every emitter writes its section body
// into one frame (channels, samples, sections; scale value s0 before the first section, s(j+1)
// after section j), written once per data path below.
#include "sos_generator.h"

namespace digitalfilter::codegen {

namespace {
constexpr const char *kSrc = "dspfilter2_sos_cg";
}
#define SRC kSrc, __LINE__

// Floating point: coefficients b0 b1 b2 a1 a2 of section j at 5j in c; the section output is
// stageOut; stageIn = stageOut * s(j+1) feeds the next section, and the last one is the output.
void VELCGBiquad::fltptSections(const NumRef &u, const NumRef &y, const NumRef &s, const SectionBody &body) {
  const int64_t M = numSections;
  SectionValues v{localNumVar(stageInType, "stageIn", SRC), localNumVar(stageOutType, "stageOut", SRC), {}, {}};
  const auto [i, j, k] = loopCounters(SRC);
  const IdxRef ioIdx = localIdxVar(sint32T(), "ioIdx", 0, SRC);
  beginCFor(k = int64_t(0), k < int64_t(numChannels), ++k, SRC);
  beginCFor(i = int64_t(0), i < int64_t(frameLength), ++i, SRC);
  const IdxRef offset = localIdxVar(sint32T(), "offset", 2 * M * k, SRC);
  append(v.stageIn = u[ioIdx] * s[int64_t(0)], SRC);
  beginCFor(j = int64_t(0), j < M, ++j, SRC);
  const IdxRef memIdx = localIdxVar(sint32T(), "memIdx", offset + 2 * j, SRC);
  const IdxRef numIdx = localIdxVar(sint32T(), "numIdx", 5 * j, SRC);
  const IdxRef denIdx = localIdxVar(sint32T(), "denIdx", numIdx + int64_t(3), SRC);
  body(v, SectionIndices{memIdx, numIdx, denIdx});
  append(v.stageIn = v.stageOut * s[j + int64_t(1)], SRC);
  endCFor(SRC);
  append(y[ioIdx] = v.stageIn, SRC);
  append(++ioIdx, SRC);
  endCFor(SRC);
  endCFor(SRC);
}

// Fixed point: b0 b1 b2 of section j at 3j in b, a1 a2 at 2j in a. The body starts and must end
// in the numerator types; stageIn = s(j+1) * stageOut feeds the next section and the output is
// s(M) * stageOut, both in the numerator types.
void VELCGBiquad::fixptSections(const NumRef &u, const NumRef &y, const NumRef &s, const SectionBody &body) {
  const int64_t M = numSections;
  SectionValues v{localNumVar(stageInType, "stageIn", SRC), localNumVar(stageOutType, "stageOut", SRC),
                  localNumVar(numAccumType, "numAccum", SRC), localNumVar(denAccumType, "denAccum", SRC)};
  const auto [i, j, k] = loopCounters(SRC);
  const IdxRef ioIdx = localIdxVar(sint32T(), "ioIdx", 0, SRC);
  beginCFor(k = int64_t(0), k < int64_t(numChannels), ++k, SRC);
  beginCFor(i = int64_t(0), i < int64_t(frameLength), ++i, SRC);
  const IdxRef memOffset = localIdxVar(sint32T(), "memOffset", 2 * M * k, SRC);
  numeratorTypes();
  append(v.stageIn = s[int64_t(0)] * u[ioIdx], SRC);
  beginCFor(j = int64_t(0), j < M, ++j, SRC);
  const IdxRef memIdx = localIdxVar(sint32T(), "memIdx", memOffset + 2 * j, SRC);
  const IdxRef numIdx = localIdxVar(sint32T(), "numIdx", 3 * j, SRC);
  const IdxRef denIdx = localIdxVar(sint32T(), "denIdx", 2 * j, SRC);
  body(v, SectionIndices{memIdx, numIdx, denIdx});
  append(v.stageIn = s[j + int64_t(1)] * v.stageOut, SRC);
  endCFor(SRC);
  append(y[ioIdx] = s[M] * v.stageOut, SRC);
  append(++ioIdx, SRC);
  endCFor(SRC);
  endCFor(SRC);
}

void VELCGBiquad::generateSosDF1Fltpt(const NumRef &u, const NumRef &y, const NumRef &Z, const NumRef &P,
                                      const NumRef &c, const NumRef &s) {
  fltptSections(u, y, s, [&](const SectionValues &v, const SectionIndices &x) {
    append(v.stageOut = c[x.numIdx] * v.stageIn, SRC);
    append(v.stageOut += c[x.numIdx + int64_t(1)] * Z[x.memIdx], SRC);
    append(v.stageOut += c[x.numIdx + int64_t(2)] * Z[x.memIdx + int64_t(1)], SRC);
    append(v.stageOut -= c[x.denIdx] * P[x.memIdx], SRC);
    append(v.stageOut -= c[x.denIdx + int64_t(1)] * P[x.memIdx + int64_t(1)], SRC);
    append(Z[x.memIdx + int64_t(1)] = Z[x.memIdx], SRC);
    append(Z[x.memIdx] = v.stageIn, SRC);
    append(P[x.memIdx + int64_t(1)] = P[x.memIdx], SRC);
    append(P[x.memIdx] = v.stageOut, SRC);
  });
}

void VELCGBiquad::generateSosDF1Fixpt(const NumRef &u, const NumRef &y, const NumRef &Z, const NumRef &P,
                                      const NumRef &b, const NumRef &a, const NumRef &s) {
  fixptSections(u, y, s, [&](const SectionValues &v, const SectionIndices &x) {
    append(v.numAccum = b[x.numIdx] * v.stageIn, SRC);
    append(v.numAccum += b[x.numIdx + int64_t(1)] * Z[x.memIdx], SRC);
    append(v.numAccum += b[x.numIdx + int64_t(2)] * Z[x.memIdx + int64_t(1)], SRC);
    denominatorTypes();
    append(v.denAccum = v.numAccum, SRC);
    append(v.denAccum -= a[x.denIdx] * P[x.memIdx], SRC);
    append(v.denAccum -= a[x.denIdx + int64_t(1)] * P[x.memIdx + int64_t(1)], SRC);
    append(v.stageOut = v.denAccum, SRC);
    append(Z[x.memIdx + int64_t(1)] = Z[x.memIdx], SRC);
    append(Z[x.memIdx] = v.stageIn, SRC);
    append(P[x.memIdx + int64_t(1)] = P[x.memIdx], SRC);
    append(P[x.memIdx] = v.stageOut, SRC);
    numeratorTypes();
  });
}

void VELCGBiquad::generateSosDF1TFltpt(const NumRef &u, const NumRef &y, const NumRef &N, const NumRef &D,
                                       const NumRef &c, const NumRef &s) {
  fltptSections(u, y, s, [&](const SectionValues &v, const SectionIndices &x) {
    append(v.stageIn -= D[x.memIdx], SRC);
    append(v.stageOut = c[x.numIdx] * v.stageIn, SRC);
    append(v.stageOut += N[x.memIdx], SRC);
    append(N[x.memIdx] = N[x.memIdx + int64_t(1)], SRC);
    append(N[x.memIdx] += c[x.numIdx + int64_t(1)] * v.stageIn, SRC);
    append(N[x.memIdx + int64_t(1)] = c[x.numIdx + int64_t(2)] * v.stageIn, SRC);
    append(D[x.memIdx] = D[x.memIdx + int64_t(1)], SRC);
    append(D[x.memIdx] += c[x.denIdx] * v.stageIn, SRC);
    append(D[x.memIdx + int64_t(1)] = c[x.denIdx + int64_t(1)] * v.stageIn, SRC);
  });
}

void VELCGBiquad::generateSosDF1TFixpt(const NumRef &u, const NumRef &y, const NumRef &N, const NumRef &D,
                                       const NumRef &b, const NumRef &a, const NumRef &s, Type multiplicandType) {
  const NumRef multiplicand = localNumVar(multiplicandType, "multiplicand", SRC);
  fixptSections(u, y, s, [&](const SectionValues &v, const SectionIndices &x) {
    denominatorTypes();
    append(v.denAccum = v.stageIn, SRC);
    append(v.denAccum -= D[x.memIdx], SRC);
    append(multiplicand = v.denAccum, SRC);
    numeratorTypes();
    append(v.numAccum = b[x.numIdx] * multiplicand, SRC);
    append(v.numAccum += N[x.memIdx], SRC);
    append(v.stageOut = v.numAccum, SRC);
    append(v.numAccum = N[x.memIdx + int64_t(1)], SRC);
    append(v.numAccum += b[x.numIdx + int64_t(1)] * multiplicand, SRC);
    append(N[x.memIdx] = v.numAccum, SRC);
    append(v.numAccum = b[x.numIdx + int64_t(2)] * multiplicand, SRC);
    append(N[x.memIdx + int64_t(1)] = v.numAccum, SRC);
    denominatorTypes();
    append(v.denAccum = D[x.memIdx + int64_t(1)], SRC);
    append(v.denAccum += a[x.denIdx] * multiplicand, SRC);
    append(D[x.memIdx] = v.denAccum, SRC);
    append(v.denAccum = a[x.denIdx + int64_t(1)] * multiplicand, SRC);
    append(D[x.memIdx + int64_t(1)] = v.denAccum, SRC);
    numeratorTypes();
  });
}

void VELCGBiquad::generateSosDF2Fltpt(const NumRef &u, const NumRef &y, const NumRef &S, const NumRef &c,
                                      const NumRef &s) {
  fltptSections(u, y, s, [&](const SectionValues &v, const SectionIndices &x) {
    append(v.stageIn -= c[x.denIdx] * S[x.memIdx], SRC);
    append(v.stageIn -= c[x.denIdx + int64_t(1)] * S[x.memIdx + int64_t(1)], SRC);
    append(v.stageOut = c[x.numIdx] * v.stageIn, SRC);
    append(v.stageOut += c[x.numIdx + int64_t(1)] * S[x.memIdx], SRC);
    append(v.stageOut += c[x.numIdx + int64_t(2)] * S[x.memIdx + int64_t(1)], SRC);
    append(S[x.memIdx + int64_t(1)] = S[x.memIdx], SRC);
    append(S[x.memIdx] = v.stageIn, SRC);
  });
}

void VELCGBiquad::generateSosDF2Fixpt(const NumRef &u, const NumRef &y, const NumRef &S, Type stateType,
                                      const NumRef &b, const NumRef &a, const NumRef &s) {
  const NumRef tmpState = localNumVar(stateType, "tmpState", SRC);
  fixptSections(u, y, s, [&](const SectionValues &v, const SectionIndices &x) {
    denominatorTypes();
    append(v.denAccum = v.stageIn, SRC);
    append(v.denAccum -= a[x.denIdx] * S[x.memIdx], SRC);
    append(v.denAccum -= a[x.denIdx + int64_t(1)] * S[x.memIdx + int64_t(1)], SRC);
    append(tmpState = v.denAccum, SRC);
    numeratorTypes();
    append(v.numAccum = b[x.numIdx] * tmpState, SRC);
    append(v.numAccum += b[x.numIdx + int64_t(1)] * S[x.memIdx], SRC);
    append(v.numAccum += b[x.numIdx + int64_t(2)] * S[x.memIdx + int64_t(1)], SRC);
    append(S[x.memIdx + int64_t(1)] = S[x.memIdx], SRC);
    append(S[x.memIdx] = tmpState, SRC);
    append(v.stageOut = v.numAccum, SRC);
  });
}

void VELCGBiquad::generateSosDF2TFltpt(const NumRef &u, const NumRef &y, const NumRef &S, const NumRef &c,
                                       const NumRef &s) {
  fltptSections(u, y, s, [&](const SectionValues &v, const SectionIndices &x) {
    append(v.stageOut = S[x.memIdx], SRC);
    append(v.stageOut += c[x.numIdx] * v.stageIn, SRC);
    append(S[x.memIdx] = S[x.memIdx + int64_t(1)], SRC);
    append(S[x.memIdx] += c[x.numIdx + int64_t(1)] * v.stageIn, SRC);
    append(S[x.memIdx] -= c[x.denIdx] * v.stageOut, SRC);
    append(S[x.memIdx + int64_t(1)] = c[x.numIdx + int64_t(2)] * v.stageIn, SRC);
    append(S[x.memIdx + int64_t(1)] -= c[x.denIdx + int64_t(1)] * v.stageOut, SRC);
  });
}

void VELCGBiquad::generateSosDF2TFixpt(const NumRef &u, const NumRef &y, const NumRef &S, const NumRef &b,
                                       const NumRef &a, const NumRef &s) {
  fixptSections(u, y, s, [&](const SectionValues &v, const SectionIndices &x) {
    append(v.numAccum = S[x.memIdx], SRC);
    append(v.numAccum += b[x.numIdx] * v.stageIn, SRC);
    append(v.stageOut = v.numAccum, SRC);
    append(v.numAccum = S[x.memIdx + int64_t(1)], SRC);
    append(v.numAccum += b[x.numIdx + int64_t(1)] * v.stageIn, SRC);
    denominatorTypes();
    append(v.denAccum = v.numAccum, SRC);
    append(v.denAccum -= a[x.denIdx] * v.stageOut, SRC);
    append(S[x.memIdx] = v.denAccum, SRC);
    numeratorTypes();
    append(v.numAccum = b[x.numIdx + int64_t(2)] * v.stageIn, SRC);
    append(v.denAccum = v.numAccum, SRC);
    denominatorTypes();
    append(v.denAccum -= a[x.denIdx + int64_t(1)] * v.stageOut, SRC);
    append(S[x.memIdx + int64_t(1)] = v.denAccum, SRC);
    numeratorTypes();
  });
}

}  // namespace digitalfilter::codegen
