// Direct-form builders: the frame step (one, two or more taps per phase) and the sample-based
// outputs and update halves, in the order of operations of the run-time kernels.
#include "velcg_firdn.h"

namespace firdecim::codegen {

void VELCGFirDn::emitDFFrameOutput(const Frame &f) {
  const Type t = sint32T();
  const int64_t D = decimFactor, L = phaseLength, S = L - 1, block = D * S;
  const NumRef x = flatIn(0), h = coefficients(), sums = work(layout.sums);
  const NumRef y = multirate ? work(layout.outBuff) : flatOut(0);
  NumRef Z;
  if (L > 1) Z.rebind(work(layout.statesBuff));
  const IdxRef P = indexWork(layout.phaseIdx), K = indexWork(layout.coeffIdx);
  IdxRef T, O;
  const bool hasTap = layout.tapDelayIndex >= 0, hasOut = layout.outIdx >= 0;
  if (hasTap) T.rebind(indexWork(layout.tapDelayIndex));
  if (hasOut) O.rebind(indexWork(layout.outIdx));
  const IdxRef p0 = localIdxVar(t, "phase0", P[int64_t(0)], FIRDN_SRC);
  const IdxRef k0 = localIdxVar(t, "coeff0", K[int64_t(0)], FIRDN_SRC);
  const IdxRef t0 = hasTap ? localIdxVar(t, "tap0", T[int64_t(0)], FIRDN_SRC) : localIdxVar(t, "tap0", 0.0, FIRDN_SRC);
  const IdxRef o0 = hasOut ? localIdxVar(t, "out0", O[int64_t(0)], FIRDN_SRC) : localIdxVar(t, "out0", 0.0, FIRDN_SRC);
  const IdxRef p = localIdxVar(t, "phaseIdx", IdxVal(p0), FIRDN_SRC);
  const IdxRef k = localIdxVar(t, "coeffIdx", IdxVal(k0), FIRDN_SRC);
  const IdxRef tap = localIdxVar(t, "tapIdx", IdxVal(t0), FIRDN_SRC);
  const IdxRef o = localIdxVar(t, "outIdx", IdxVal(o0), FIRDN_SRC);
  const IdxRef e = idx("rowEnd"), c = idx("c"), n = idx("n"), xi = idx("inIdx"), zb = idx("stateBase");
  const IdxRef j = idx("j"), next = idx("nextCoeff");
  const NumRef acc = localNumVar(accumType, "acc");
  // Floating phases from the run time's dot-product threshold on are summed as its dot-product
  // kernel sums them; an integer input under the data-type override runs the fixed-point steps,
  // which sum term by term.
  const bool dotProducts = floatingInput && L > 2 && L >= dfDotProductThreshold();
  NumRef span1, span2;
  if (dotProducts) {
    span1.rebind(localNumVar(accumType, "span1"));
    span2.rebind(localNumVar(accumType, "span2"));
  }
  beginCFor(c = int64_t(0), c < f.C, ++c, FIRDN_SRC);
  append(p = p0, FIRDN_SRC);
  append(k = k0, FIRDN_SRC);
  append(tap = t0, FIRDN_SRC);
  append(o = o0, FIRDN_SRC);
  append(acc = sums[c], FIRDN_SRC);
  append(e = (p + int64_t(1)) * S, FIRDN_SRC);
  beginCFor(n = int64_t(0), n < f.F, ++n, FIRDN_SRC);
  append(xi = c * f.F + n, FIRDN_SRC);
  append(acc = accumulate(acc, logThis(x[xi] * h[k], "CustomProductDataType", "CustomAccumulatorDataType")),
         FIRDN_SRC);
  if (L == 2) {
    append(acc = accumulate(acc, Z[c * D + p] * h[k + int64_t(1)]), FIRDN_SRC);
    append(Z[c * D + p] = x[xi], FIRDN_SRC);
  } else if (L > 2) {
    append(zb = c * block, FIRDN_SRC);
    append(next = k + int64_t(1), FIRDN_SRC);
    if (dotProducts) {
      // The run time's dot-product kernel: each state span summed from zero, then
      // (first span + sum) + second span.
      append(span1 = 0.0, FIRDN_SRC);
      beginCFor(j = tap + int64_t(1), j < e, ++j, FIRDN_SRC);
      append(span1 = span1 + Z[zb + j] * h[next], FIRDN_SRC);
      append(++next, FIRDN_SRC);
      endCFor(FIRDN_SRC);
      append(span2 = 0.0, FIRDN_SRC);
      beginCFor(j = e - S, j <= tap, ++j, FIRDN_SRC);
      append(span2 = span2 + Z[zb + j] * h[next], FIRDN_SRC);
      append(++next, FIRDN_SRC);
      endCFor(FIRDN_SRC);
      append(acc = (span1 + acc) + span2, FIRDN_SRC);
    } else {
      beginCFor(j = tap + int64_t(1), j < e, ++j, FIRDN_SRC);
      append(acc = accumulate(acc, Z[zb + j] * h[next]), FIRDN_SRC);
      append(++next, FIRDN_SRC);
      endCFor(FIRDN_SRC);
      beginCFor(j = e - S, j <= tap, ++j, FIRDN_SRC);
      append(acc = accumulate(acc, Z[zb + j] * h[next]), FIRDN_SRC);
      append(++next, FIRDN_SRC);
      endCFor(FIRDN_SRC);
    }
    append(Z[zb + tap] = x[xi], FIRDN_SRC);
    append(tap += S, FIRDN_SRC);
    beginIf(tap >= block, FIRDN_SRC);
    append(tap -= block, FIRDN_SRC);
    endIf(FIRDN_SRC);
  }
  append(k += L, FIRDN_SRC);
  append(++p, FIRDN_SRC);
  beginIf(p >= D, FIRDN_SRC);
  append(y[c * f.M + o] = logThis(acc, "CustomOutputDataType"), FIRDN_SRC);
  append(++o, FIRDN_SRC);
  append(acc = 0.0, FIRDN_SRC);
  append(p = int64_t(0), FIRDN_SRC);
  append(k = int64_t(0), FIRDN_SRC);
  if (L > 2) {
    append(--tap, FIRDN_SRC);
    beginIf(tap == int64_t(-1), FIRDN_SRC);
    append(tap = S - 1, FIRDN_SRC);
    endIf(FIRDN_SRC);
    append(e = IdxVal(idxConst(S)), FIRDN_SRC);
    beginElse(FIRDN_SRC);
    append(e += S, FIRDN_SRC);
  }
  endIf(FIRDN_SRC);
  endCFor(FIRDN_SRC);
  append(sums[c] = acc, FIRDN_SRC);
  endCFor(FIRDN_SRC);
  append(P[int64_t(0)] = p, FIRDN_SRC);
  append(K[int64_t(0)] = k, FIRDN_SRC);
  if (hasTap) append(T[int64_t(0)] = tap, FIRDN_SRC);
  if (hasOut) append(O[int64_t(0)] = o, FIRDN_SRC);
}

// The products of this sample (phase p); at the last phase the sum of the block's products.
void VELCGFirDn::emitDFSampleOutput() {
  const int64_t D = decimFactor, L = phaseLength, S = L - 1, C = numChannels;
  const NumRef x = flatIn(0), h = coefficients(), sums = work(layout.sums), y = multirate ? work(layout.outBuff) : flatOut(0);
  const IdxRef P = indexWork(layout.phaseIdx), K = indexWork(layout.coeffIdx);
  const Type t = sint32T();
  const IdxRef p = localIdxVar(t, "phaseIdx", P[int64_t(0)], FIRDN_SRC);
  const IdxRef k = localIdxVar(t, "coeffIdx", K[int64_t(0)], FIRDN_SRC);
  const IdxRef c = idx("c"), i = idx("i"), base = idx("base");
  if (L == 1 && multirate) {
    const NumRef out = flatOut(0);
    beginCFor(i = int64_t(0), i < C, ++i, FIRDN_SRC);
    append(out[i] = y[i], FIRDN_SRC);
    endCFor(FIRDN_SRC);
  }
  beginCFor(c = int64_t(0), c < C, ++c, FIRDN_SRC);
  append(base = (c * D + p) * L, FIRDN_SRC);
  append(sums[base] = stored(dfSampleProduct(x[c], h[k])), FIRDN_SRC);
  if (L == 2) {
    const NumRef Z = work(layout.statesBuff);
    append(sums[base + int64_t(1)] = stored(dfSampleProduct(Z[c * D + p], h[k + int64_t(1)])), FIRDN_SRC);
  } else if (L > 2) {
    const NumRef Z = work(layout.statesBuff);
    const IdxRef T = indexWork(layout.tapDelayIndex);
    const IdxRef zb = idx("stateBase"), e = idx("rowEnd"), q = idx("q"), j = idx("j"), next = idx("next");
    append(zb = c * (D * S), FIRDN_SRC);
    append(e = zb + (p + int64_t(1)) * S, FIRDN_SRC);
    append(q = zb + T[int64_t(0)], FIRDN_SRC);
    append(next = int64_t(1), FIRDN_SRC);
    beginCFor(j = q + int64_t(1), j < e, ++j, FIRDN_SRC);
    append(sums[base + next] = stored(dfSampleProduct(Z[j], h[k + next])), FIRDN_SRC);
    append(++next, FIRDN_SRC);
    endCFor(FIRDN_SRC);
    beginCFor(j = e - S, j <= q, ++j, FIRDN_SRC);
    append(sums[base + next] = stored(dfSampleProduct(Z[j], h[k + next])), FIRDN_SRC);
    append(++next, FIRDN_SRC);
    endCFor(FIRDN_SRC);
  }
  endCFor(FIRDN_SRC);
  beginIf(p + int64_t(1) >= D, FIRDN_SRC);
  const NumRef A = localNumVar(accumType, "accum");
  beginCFor(c = int64_t(0), c < C, ++c, FIRDN_SRC);
  append(A = sums[c * (D * L)], FIRDN_SRC);
  beginCFor(i = int64_t(1), i < D * L, ++i, FIRDN_SRC);
  append(A = A + sums[c * (D * L) + i], FIRDN_SRC);
  endCFor(FIRDN_SRC);
  append(y[c] = A, FIRDN_SRC);
  endCFor(FIRDN_SRC);
  endIf(FIRDN_SRC);
}

// The sample's input into its phase's delay row, then the phase, coefficient and tap indices.
void VELCGFirDn::emitDFSampleUpdate() {
  const int64_t D = decimFactor, L = phaseLength, C = numChannels;
  const IdxRef P = indexWork(layout.phaseIdx), K = indexWork(layout.coeffIdx);
  const IdxRef c = idx("c");
  if (L == 2) {
    const NumRef x = flatIn(0), Z = work(layout.statesBuff);
    beginCFor(c = int64_t(0), c < C, ++c, FIRDN_SRC);
    append(Z[c * D + P[int64_t(0)]] = x[c], FIRDN_SRC);
    endCFor(FIRDN_SRC);
  } else if (L > 2) {
    const NumRef x = flatIn(0), Z = work(layout.statesBuff);
    const IdxRef T = indexWork(layout.tapDelayIndex);
    const int64_t B = (L - 1) * D;
    beginCFor(c = int64_t(0), c < C, ++c, FIRDN_SRC);
    append(Z[c * B + T[int64_t(0)]] = x[c], FIRDN_SRC);
    endCFor(FIRDN_SRC);
    append(T[int64_t(0)] += L - 1, FIRDN_SRC);
    beginIf(T[int64_t(0)] >= B, FIRDN_SRC);
    append(T[int64_t(0)] -= B, FIRDN_SRC);
    endIf(FIRDN_SRC);
  }
  append(++P[int64_t(0)], FIRDN_SRC);
  beginIf(P[int64_t(0)] < D, FIRDN_SRC);
  append(K[int64_t(0)] += L, FIRDN_SRC);
  beginElse(FIRDN_SRC);
  append(K[int64_t(0)] = int64_t(0), FIRDN_SRC);
  append(P[int64_t(0)] = int64_t(0), FIRDN_SRC);
  if (L > 2) {
    const IdxRef T = indexWork(layout.tapDelayIndex);
    append(--T[int64_t(0)], FIRDN_SRC);
    beginIf(T[int64_t(0)] < int64_t(0), FIRDN_SRC);
    append(T[int64_t(0)] += L - 1, FIRDN_SRC);
    endIf(FIRDN_SRC);
  }
  endIf(FIRDN_SRC);
}

}  // namespace firdecim::codegen
