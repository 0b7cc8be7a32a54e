// Steps the interpolating outputs share, whatever their data type and wherever they read the
// frame from: the ring-buffer index arithmetic of the linear, FIR and Farrow reads, the
// floating-point window sum over the buffer and the floating-point Farrow polynomial.
#include "velcg_vdelay.h"

namespace vardelay::codegen {

void VELCGVDelay::emitRingWrap(const IdxRef &slot) {
  beginIf(slot < int64_t(0), VFD_SRC);
  append(slot = slot + sz.buflen, VFD_SRC);
  endIf(VFD_SRC);
}

void VELCGVDelay::emitLinearNeighbours(const IdxRef &p, const IdxRef &q, const IdxVal &d, const IdxVal &w) {
  append(p = w - d, VFD_SRC);
  emitRingWrap(p);
  beginIf(p > int64_t(0), VFD_SRC);
  append(q = p - int64_t(1), VFD_SRC);
  beginElse(VFD_SRC);
  append(q = sz.buflen - int64_t(1), VFD_SRC);
  endIf(VFD_SRC);
}

void VELCGVDelay::emitPhaseWrap(const IdxRef &phase, const IdxRef &d) {
  beginIf(phase == int64_t(a.phases), VFD_SRC);
  append(phase = int64_t(0), VFD_SRC);
  append(d = d + int64_t(1), VFD_SRC);
  endIf(VFD_SRC);
}

void VELCGVDelay::emitFirWindowStart(const IdxRef &phase, const IdxRef &d, const IdxRef &newest, const IdxVal &w) {
  emitPhaseWrap(phase, d);
  append(newest = w + int64_t(a.filtLen) / 2 - d - int64_t(1), VFD_SRC);
  emitRingWrap(newest);
}

void VELCGVDelay::emitFarrowWindowStart(const IdxRef &newest, const IdxRef &shortfall, const IdxVal &d,
                                        const IdxVal &base) {
  const int64_t half = (int64_t(a.filtLen) - 1) / 2;
  beginIf(d < half, VFD_SRC);
  append(newest = base, VFD_SRC);
  append(shortfall = half - d, VFD_SRC);
  beginElse(VFD_SRC);
  append(newest = base - (d - half), VFD_SRC);
  append(shortfall = int64_t(0), VFD_SRC);
  endIf(VFD_SRC);
}

void VELCGVDelay::emitWindowSum(const NumRef &acc, const NumRef &coeffs, const IdxVal &cb, const IdxVal &newest,
                                const IdxVal &base, const IdxRef &i, const IdxRef &j) {
  const NumRef B = buff();
  append(acc = 0.0, VFD_SRC);
  beginCFor(i = int64_t(0), i < int64_t(a.filtLen), ++i, VFD_SRC);
  append(j = newest - i, VFD_SRC);
  emitRingWrap(j);
  append(acc = logThis(acc + logThis(B[cb + j] * coeffs[base + i], "CustomProductDataType"),
                       "CustomAccumulatorDataType"),
         VFD_SRC);
  endCFor(VFD_SRC);
}

void VELCGVDelay::emitFarrowPolynomial(const NumRef &out, const NumRef &PC, const FarrowTerms &v, const NumVal &f,
                                       const IdxVal &shortfall, const IdxRef &i) {
  append(v.mult = logThis(NumVal(PC[int64_t(0)]), "CustomMultiplicandPolynomialValueDataType"), VFD_SRC);
  if (option2)
    append(v.mu = f - shortfall, VFD_SRC);
  else
    append(v.mu = f, VFD_SRC);
  append(v.pv = v.mult, VFD_SRC);
  beginCFor(i = int64_t(1), i < int64_t(a.filtLen), ++i, VFD_SRC);
  append(v.pv = logThis(v.mult * v.mu, "CustomProductPolynomialValueDataType"), VFD_SRC);
  append(v.pv = logThis(v.pv + PC[i], "CustomAccumulatorPolynomialValueDataType"), VFD_SRC);
  append(v.mult = v.pv, VFD_SRC);
  endCFor(VFD_SRC);
  append(out = v.pv, VFD_SRC);
}

}  // namespace vardelay::codegen
