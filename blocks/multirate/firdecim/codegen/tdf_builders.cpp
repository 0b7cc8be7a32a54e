// Transposed-form builders: the frame step (one or more taps per phase) and the sample-based
// outputs and update halves, in the order of operations of the run-time kernels.
#include "velcg_firdn.h"

namespace firdecim::codegen {

void VELCGFirDn::emitTDFFrameOutput(const Frame &f) {
  const Type t = sint32T();
  const int64_t D = decimFactor, m = phaseLength;
  const NumRef x = flatIn(0), h = coefficients(), S = work(layout.sums);
  const NumRef y = multirate ? work(layout.outBuff) : flatOut(0);
  NumRef Z;
  if (m > 1) Z.rebind(work(layout.statesBuff));
  const IdxRef P = indexWork(layout.phaseIdx);
  IdxRef O;
  const bool hasOut = layout.outIdx >= 0;
  if (hasOut) O.rebind(indexWork(layout.outIdx));
  const IdxRef p0 = localIdxVar(t, "phase0", P[int64_t(0)], FIRDN_SRC);
  const IdxRef o0 = hasOut ? localIdxVar(t, "out0", O[int64_t(0)], FIRDN_SRC) : localIdxVar(t, "out0", 0.0, FIRDN_SRC);
  const IdxRef p = localIdxVar(t, "phaseIdx", IdxVal(p0), FIRDN_SRC);
  const IdxRef o = localIdxVar(t, "outIdx", IdxVal(o0), FIRDN_SRC);
  const IdxRef c = idx("c"), i = idx("i"), xi = idx("inIdx"), tap = idx("t"), sb = idx("sumBase"), zb = idx("stateBase");
  const NumRef A = localNumVar(accumType, "accum");
  beginCFor(c = int64_t(0), c < f.C, ++c, FIRDN_SRC);
  append(p = p0, FIRDN_SRC);
  append(o = o0, FIRDN_SRC);
  append(sb = c * m, FIRDN_SRC);
  append(zb = c * (m - 1), FIRDN_SRC);
  beginCFor(i = int64_t(0), i < f.F, ++i, FIRDN_SRC);
  append(xi = c * f.F + i, FIRDN_SRC);
  beginIf(p == D - 1, FIRDN_SRC);
  beginCFor(tap = int64_t(0), tap < m, ++tap, FIRDN_SRC);
  append(S[sb + tap] = stored(logThis(h[p * m + tap] * x[xi], "CustomProductDataType", "CustomAccumulatorDataType")),
         FIRDN_SRC);
  endCFor(FIRDN_SRC);
  beginElse(FIRDN_SRC);
  beginCFor(tap = int64_t(0), tap < m, ++tap, FIRDN_SRC);
  append(S[sb + tap] = accumulate(S[sb + tap], h[p * m + tap] * x[xi]), FIRDN_SRC);
  endCFor(FIRDN_SRC);
  endIf(FIRDN_SRC);
  append(--p, FIRDN_SRC);
  beginIf(p == int64_t(-1), FIRDN_SRC);
  if (m == 1) {
    append(y[c * f.M + o] = logThis(S[sb], "CustomOutputDataType"), FIRDN_SRC);
  } else {
    append(A = Z[zb], FIRDN_SRC);
    append(A = A + S[sb], FIRDN_SRC);
    append(y[c * f.M + o] = logThis(A, "CustomOutputDataType"), FIRDN_SRC);
    beginCFor(tap = int64_t(0), tap < m - 2, ++tap, FIRDN_SRC);
    append(A = Z[zb + tap + int64_t(1)], FIRDN_SRC);
    append(A = A + S[sb + tap + int64_t(1)], FIRDN_SRC);
    append(Z[zb + tap] = A, FIRDN_SRC);
    endCFor(FIRDN_SRC);
    append(Z[zb + (m - 2)] = S[sb + (m - 1)], FIRDN_SRC);
  }
  append(++o, FIRDN_SRC);
  append(p = D - 1, FIRDN_SRC);
  endIf(FIRDN_SRC);
  endCFor(FIRDN_SRC);
  endCFor(FIRDN_SRC);
  append(P[int64_t(0)] = p, FIRDN_SRC);
  if (hasOut) append(O[int64_t(0)] = o, FIRDN_SRC);
}

// The products of this sample (phase p); after phase 0 the block's tap-0 sum plus the first
// state. Phases are summed from D-1 down to 0, the order the inputs came in.
void VELCGFirDn::emitTDFSampleOutput() {
  const int64_t D = decimFactor, m = phaseLength, C = numChannels;
  const NumRef x = flatIn(0), h = coefficients(), S = work(layout.sums);
  const NumRef y = multirate ? work(layout.outBuff) : flatOut(0);
  const IdxRef P = indexWork(layout.phaseIdx);
  const IdxRef p = localIdxVar(sint32T(), "phaseIdx", P[int64_t(0)], FIRDN_SRC);
  const IdxRef c = idx("c"), tap = idx("t"), q = idx("q");
  // The update keeps the phase within 0 .. D-1; the test says so to the index arithmetic, which
  // then is plain C (a saturating index would give the compiler out-of-bounds paths to refuse).
  beginIf(logicalAnd(p >= int64_t(0), p < D), FIRDN_SRC);
  beginCFor(c = int64_t(0), c < C, ++c, FIRDN_SRC);
  beginCFor(tap = int64_t(0), tap < m, ++tap, FIRDN_SRC);
  append(S[(c * D + p) * m + tap] = stored(tdfSampleProduct(h[p * m + tap], x[c])), FIRDN_SRC);
  endCFor(FIRDN_SRC);
  endCFor(FIRDN_SRC);
  endIf(FIRDN_SRC);
  beginIf(p == int64_t(0), FIRDN_SRC);
  const NumRef A = localNumVar(accumType, "accum");
  beginCFor(c = int64_t(0), c < C, ++c, FIRDN_SRC);
  append(A = S[(c * D + (D - 1)) * m], FIRDN_SRC);
  beginCFor(q = D - 2, q >= int64_t(0), --q, FIRDN_SRC);
  append(A = A + S[(c * D + q) * m], FIRDN_SRC);
  endCFor(FIRDN_SRC);
  if (m > 1) {
    const NumRef Z = work(layout.statesBuff);
    append(A = A + Z[c * (m - 1)], FIRDN_SRC);
  }
  append(y[c] = A, FIRDN_SRC);
  endCFor(FIRDN_SRC);
  endIf(FIRDN_SRC);
}

// After phase 0 the states take the block's tap sums; the phase counts down.
void VELCGFirDn::emitTDFSampleUpdate() {
  const int64_t D = decimFactor, m = phaseLength, C = numChannels;
  const IdxRef P = indexWork(layout.phaseIdx);
  beginIf(P[int64_t(0)] == int64_t(0), FIRDN_SRC);
  if (m > 1) {
    const NumRef S = work(layout.sums), Z = work(layout.statesBuff);
    const NumRef A = localNumVar(accumType, "accum");
    const IdxRef c = idx("c"), tap = idx("t"), q = idx("q");
    beginCFor(c = int64_t(0), c < C, ++c, FIRDN_SRC);
    beginCFor(tap = int64_t(1), tap <= m - 2, ++tap, FIRDN_SRC);
    append(A = S[(c * D + (D - 1)) * m + tap], FIRDN_SRC);
    beginCFor(q = D - 2, q >= int64_t(0), --q, FIRDN_SRC);
    append(A = A + S[(c * D + q) * m + tap], FIRDN_SRC);
    endCFor(FIRDN_SRC);
    append(A = A + Z[c * (m - 1) + tap], FIRDN_SRC);
    append(Z[c * (m - 1) + tap - int64_t(1)] = A, FIRDN_SRC);
    endCFor(FIRDN_SRC);
    append(A = S[(c * D + (D - 1)) * m + (m - 1)], FIRDN_SRC);
    beginCFor(q = D - 2, q >= int64_t(0), --q, FIRDN_SRC);
    append(A = A + S[(c * D + q) * m + (m - 1)], FIRDN_SRC);
    endCFor(FIRDN_SRC);
    append(Z[c * (m - 1) + (m - 2)] = A, FIRDN_SRC);
    endCFor(FIRDN_SRC);
  }
  append(P[int64_t(0)] = D - 1, FIRDN_SRC);
  beginElse(FIRDN_SRC);
  append(--P[int64_t(0)], FIRDN_SRC);
  endIf(FIRDN_SRC);
}

}  // namespace firdecim::codegen
