// The system object's output and update code: with direct feedthrough and frame-based
// processing the interpolating output reads the current frame from the input port and only the
// samples before the frame from the buffer; the update then stores the frame.
#include "velcg_vdelay.h"
#include "vfd_params.h"

namespace vardelay::codegen {

void VELCGVDelay::emitDirectSample(const NumRef &dst, const IdxVal &p, const IdxVal &inBase, const IdxVal &cb,
                                   const IdxVal &off) {
  const NumRef x = flatIn(0), B = buff();
  const IdxRef q = idx("q");
  beginIf(p >= int64_t(0), VFD_SRC);
  append(dst = x[inBase + p], VFD_SRC);
  beginElse(VFD_SRC);
  append(q = off + p, VFD_SRC);
  beginIf(q < int64_t(0), VFD_SRC);
  append(q = q + sz.buflen, VFD_SRC);
  endIf(VFD_SRC);
  append(dst = B[cb + q], VFD_SRC);
  endIf(VFD_SRC);
}

NumVal VELCGVDelay::emitDirectLinear(const IdxVal &d, const IdxVal &n, const IdxVal &inBase, const IdxVal &cb,
                                     const IdxVal &off, const NumVal &f) {
  const NumRef x0 = localNumVar(dataType, "x0"), x1 = localNumVar(dataType, "x1");
  const NumRef accIn = localNumVar(dataType, "accIn"), prod = localNumVar(dataType, "prod");
  emitDirectSample(x0, n - d, inBase, cb, off);
  emitDirectSample(x1, n - d - int64_t(1), inBase, cb, off);
  append(accIn = x1 - x0, VFD_SRC);
  append(prod = logThis(accIn * f, "CustomProductDataType"), VFD_SRC);
  append(prod = x0 + prod, VFD_SRC);
  return prod;
}

void VELCGVDelay::emitDirectOutput() {
  const int64_t T = a.numTaps, m = a.filtLen, P = a.phases;
  const NumRef y = flatOut(0), dl = flatIn(1);
  const IdxRef c = idx("c"), n = idx("n"), t = idx("t"), off = idx("off"), cb = idx("chanBase"), d = idx("d");
  const IdxRef inBase = idx("inBase");
  const NumRef f = localNumVar(realType, "frac", 0.0, VFD_SRC);
  const NumRef out = localNumVar(dataType, "outValue"), sample = localNumVar(dataType, "sample");
  const bool guarded = beginStepSizes();
  const IdxVal N = sz.chans, F = sz.samps, L = sz.buflen;
  const IdxRef dlyIdx = guarded ? idx("dlyIdx") : IdxRef();
  beginCFor(t = int64_t(0), t < T, ++t, VFD_SRC);
  beginCFor(c = int64_t(0), c < N, ++c, VFD_SRC);
  append(off = offset()[int64_t(0)], VFD_SRC);
  append(cb = c * L, VFD_SRC);
  append(inBase = c * F, VFD_SRC);
  beginCFor(n = int64_t(0), n < F, ++n, VFD_SRC);
  {
    // The delay read of the direct set: no frame reduction (feedthrough is direct here).
    if (guarded) emitSampleDelayIndex(dlyIdx, c, n);
    emitClipDelay(dl[stepDelayElement(dlyIdx, c, n, t)], d, f);
  }
  if (mode == kLinear) {
    append(out = emitDirectLinear(d, n, inBase, cb, off, f), VFD_SRC);
  } else if (mode == kFir) {
    beginIf(d < int64_t(m / 2 - 1), VFD_SRC);
    append(out = emitDirectLinear(d, n, inBase, cb, off, f), VFD_SRC);
    beginElse(VFD_SRC);
    const NumRef h = toStaticSingletonMatrix(getParamNumRef(1), 1);
    const IdxRef ph = idx("phase"), p0 = idx("newest"), i = idx("i");
    const NumRef acc = localNumVar(dataType, "acc");
    append(ph = floor(cast(f * double(P), doubleT()) + 0.5), VFD_SRC);
    emitPhaseWrap(ph, d);
    append(p0 = n + int64_t(m / 2 - 1) - d, VFD_SRC);
    append(acc = 0.0, VFD_SRC);
    beginCFor(i = int64_t(0), i < m, ++i, VFD_SRC);
    emitDirectSample(sample, p0 - i, inBase, cb, off);
    append(acc = logThis(acc + logThis(sample * h[ph * m + i], "CustomProductDataType"), "CustomAccumulatorDataType"),
           VFD_SRC);
    endCFor(VFD_SRC);
    append(out = acc, VFD_SRC);
    endIf(VFD_SRC);
  } else {
    const NumRef C = toStaticSingletonMatrix(getParamNumRef(1), 1);
    const NumRef PC = toStaticSingletonMatrix(getDWorkNumRef(2), 1);
    const IdxRef p0 = idx("newest"), g = idx("shortfall"), i = idx("i"), k = idx("k");
    const NumRef acc = localNumVar(dataType, "acc"), mult = localNumVar(dataType, "multiplicand");
    const NumRef pv = localNumVar(dataType, "polyVal"), mu = localNumVar(realType, "mu");
    emitFarrowWindowStart(p0, g, d, n);
    beginCFor(i = int64_t(0), i < m, ++i, VFD_SRC);
    append(acc = 0.0, VFD_SRC);
    beginCFor(k = int64_t(0), k < m, ++k, VFD_SRC);
    emitDirectSample(sample, p0 - k, inBase, cb, off);
    append(acc = logThis(acc + logThis(sample * C[i * m + k], "CustomProductDataType"), "CustomAccumulatorDataType"),
           VFD_SRC);
    endCFor(VFD_SRC);
    append(PC[i] = acc, VFD_SRC);
    endCFor(VFD_SRC);
    emitFarrowPolynomial(out, PC, {mult, pv, mu}, f, g, i);
  }
  append(y[t * (N * F) + inBase + n] = logThis(NumVal(out), "CustomOutputDataType"), VFD_SRC);
  endCFor(VFD_SRC);
  endCFor(VFD_SRC);
  endCFor(VFD_SRC);
  if (guarded) endIf(VFD_SRC);
}

void VELCGVDelay::emitDirectUpdate() {
  if (dataVarSize || delayVarSize) return emitDirectVarSizeUpdate();
  const int64_t N = a.numChans, F = a.frameLen, L = a.buffLen;
  if (N <= 0 || L <= 0) return;
  const NumRef x = flatIn(0), B = buff();
  const IdxRef off = offset();
  const IdxRef c = idx("c"), k = idx("k"), i = idx("slot"), j = idx("j");
  if (F < L) {
    append(i = off[int64_t(0)], VFD_SRC);
    beginCFor(c = int64_t(0), c < N, ++c, VFD_SRC);
    append(i = off[int64_t(0)], VFD_SRC);
    beginCFor(k = int64_t(0), k < F, ++k, VFD_SRC);
    append(B[c * L + i] = x[c * F + k], VFD_SRC);
    beginIf(i == L - 1, VFD_SRC);
    append(i = int64_t(0), VFD_SRC);
    beginElse(VFD_SRC);
    append(i = i + int64_t(1), VFD_SRC);
    endIf(VFD_SRC);
    endCFor(VFD_SRC);
    endCFor(VFD_SRC);
    append(off[int64_t(0)] = i, VFD_SRC);
    return;
  }
  if (L < 2) return;
  beginCFor(c = int64_t(0), c < N, ++c, VFD_SRC);
  beginCFor(j = int64_t(0), j <= L - 2, ++j, VFD_SRC);
  append(B[c * L + j] = x[(c + int64_t(1)) * F - (L - 1) + j], VFD_SRC);
  endCFor(VFD_SRC);
  endCFor(VFD_SRC);
  append(off[int64_t(0)] = int64_t(L - 1), VFD_SRC);
}

// The frame store of a step of variable size: the same two forms, chosen at run time.
void VELCGVDelay::emitDirectVarSizeUpdate() {
  if (a.numChans <= 0 || a.buffLen <= 0) return;
  const NumRef x = flatIn(0), B = buff();
  const IdxRef off = offset();
  const IdxRef c = idx("c"), k = idx("k"), i = idx("slot"), j = idx("j");
  // The checks and sizes of the output step; the body runs for a step with data.
  beginStepSizes();
  const IdxVal N = sz.chans, F = sz.samps, L = sz.buflen;
  beginIf(F < L, VFD_SRC);
  append(i = off[int64_t(0)], VFD_SRC);
  beginCFor(c = int64_t(0), c < N, ++c, VFD_SRC);
  append(i = off[int64_t(0)], VFD_SRC);
  beginCFor(k = int64_t(0), k < F, ++k, VFD_SRC);
  append(B[c * L + i] = x[c * F + k], VFD_SRC);
  beginIf(i == L - int64_t(1), VFD_SRC);
  append(i = int64_t(0), VFD_SRC);
  beginElse(VFD_SRC);
  append(i = i + int64_t(1), VFD_SRC);
  endIf(VFD_SRC);
  endCFor(VFD_SRC);
  endCFor(VFD_SRC);
  append(off[int64_t(0)] = i, VFD_SRC);
  beginElseIf(L >= int64_t(2), VFD_SRC);
  beginCFor(c = int64_t(0), c < N, ++c, VFD_SRC);
  beginCFor(j = int64_t(0), j <= L - int64_t(2), ++j, VFD_SRC);
  append(B[c * L + j] = x[(c + int64_t(1)) * F - (L - int64_t(1)) + j], VFD_SRC);
  endCFor(VFD_SRC);
  endCFor(VFD_SRC);
  append(off[int64_t(0)] = L - int64_t(1), VFD_SRC);
  endIf(VFD_SRC);
  endIf(VFD_SRC);
}

}  // namespace vardelay::codegen
