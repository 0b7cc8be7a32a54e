// Direct form I transposed: w = u - p0, y = b0·w + z0, then z0 = z1 + b1·w, z1 = b2·w,
// p0 = p1 + a1·w, p1 = a2·w. States of section j, channel k at 2·L·k + 2·j and the next element;
// the with-update kind keeps w at L·k + j of TEMP_MULTIPLICAND and the update function computes
// the new states from it.
#include "section_frame.h"

namespace biquad::codegen {

void VELCGBiquad::emitDF1T(const Refs &r, Variant v) {
  SectionFrame F(*this, v);
  const bool deferred = v.kind == Kind::Deferred;
  const bool noScale = v.scaling == Scaling::None;
  // The gating and system-object variants keep the section output in numAccum and update the
  // numerator states through numAccum2.
  const bool secondAccumulator = v.kind != Kind::Deferred && v.scaling != Scaling::Plain;
  const NumRef numAccum = localNumVar(numAccType, "numAccum", BQ_SRC);
  NumRef numAccum2, stageIn, stageOut;
  if (secondAccumulator) numAccum2.rebind(localNumVar(numAccType, "numAccum2", BQ_SRC));
  const NumRef denAccum = localNumVar(denAccType, "denAccum", BQ_SRC);
  if (!noScale) {
    stageIn.rebind(localNumVar(sectionInType, "stageIn", BQ_SRC));
    stageOut.rebind(localNumVar(sectionOutType, "stageOut", BQ_SRC));
  }
  const NumRef multiplicand = localNumVar(r.extra, "multiplicand", BQ_SRC);
  F.declareIndexes();
  F.openChannelLoop();
  F.openSampleLoop();
  const IdxRef memOffset = F.localIdx("memOffset", 2 * F.N * F.k);
  IdxRef tmpDWorkOffset;
  if (deferred) tmpDWorkOffset.rebind(F.localIdx("tmpDWorkOffset", F.N * F.k));
  if (F.N < 1) return F.passThroughAndClose(r, stageIn);
  const NumRef &Z = r.s0, &P = r.s1;
  const int64_t d = F.step();
  if (!noScale && F.applied(0)) F.scaleInput(r, stageIn);
  F.forEachSection([&](const SectionPos &p) {
    const bool declared = v.unrolled() && !deferred;
    const IdxRef memIdx = F.localIdx("memIdx", memOffset + 2 * p.j, declared);
    const IdxRef numIdx = F.localIdx("numIdx", F.numBase(p), declared);
    IdxRef denIdx;
    if (!deferred) denIdx.rebind(F.localIdx("denIdx", F.denBase(p), declared));
    denTypes();
    if (noScale) {
      beginIf(p.j == int64_t(0), BQ_SRC);
      append(denAccum = r.x[F.ioIdx], BQ_SRC);
      beginElse(BQ_SRC);
      append(denAccum = numAccum, BQ_SRC);
      endIf(BQ_SRC);
    } else if (p.s < 0 || F.applied(p.s)) {
      append(denAccum = stageIn, BQ_SRC);
    } else if (p.s == 0) {
      append(denAccum = r.x[F.ioIdx], BQ_SRC);
    } else {
      append(denAccum = numAccum, BQ_SRC);
    }
    log(denAccum, Knob::DenAcc, __LINE__);
    log(P[memIdx], Knob::DenAcc, __LINE__);
    append(denAccum -= P[memIdx], BQ_SRC);
    log(denAccum, Knob::DenAcc, __LINE__);
    append(multiplicand = denAccum, BQ_SRC);
    log(multiplicand, Knob::Multiplicand, __LINE__);
    if (deferred) append(r.t0[tmpDWorkOffset + p.j] = multiplicand, BQ_SRC);
    numTypes();
    if (floating) {
      append(numAccum = firstTerm(coefTimes(r.num[numIdx], multiplicand), Knob::NumProd, Knob::NumAcc), BQ_SRC);
      log(numAccum, Knob::NumAcc, __LINE__);
      log(Z[memIdx], Knob::NumAcc, __LINE__);
      append(numAccum += Z[memIdx], BQ_SRC);
    } else {
      // The run time's order on fixed-point data: the state into the accumulator, then the
      // product converted into it and added.
      log(Z[memIdx], Knob::NumAcc, __LINE__);
      append(numAccum = Z[memIdx], BQ_SRC);
      log(numAccum, Knob::NumAcc, __LINE__);
      append(numAccum += addedTerm(coefTimes(r.num[numIdx], multiplicand), Knob::NumProd, Knob::NumAcc,
                                   numAccRealType),
             BQ_SRC);
    }
    log(numAccum, Knob::NumAcc, __LINE__);
    // Step W: the section output and the next section's input.
    if (!noScale && (p.s < 0 || F.applied(p.s + 1))) {
      append(stageOut = numAccum, BQ_SRC);
      log(stageOut, Knob::SectionOut, __LINE__);
      F.betweenSections(p, [&] { F.scaleBetween(r, p, stageIn, stageOut); });
    }
    if (deferred) return;
    emitDF1TStateUpdate(secondAccumulator ? numAccum2 : numAccum, denAccum, Z, P, r.num, r.den, memIdx, numIdx,
                        denIdx, d, multiplicand, !(v.kind == Kind::Frame && v.scaling == Scaling::Plain) && !noScale);
  });
  F.scaleOutput(r, stageOut, numAccum);
  F.closeLoops();
}

// Steps S1 to S10: the four states of one section from the multiplicand.
void VELCGBiquad::emitDF1TStateUpdate(const NumRef &A, const NumRef &denAccum, const NumRef &Z, const NumRef &P,
                                      const NumRef &num, const NumRef &den, const IdxVal &memIdx,
                                      const IdxVal &numIdx, const IdxVal &denIdx, int64_t d,
                                      const NumRef &multiplicand, bool tagFirstRead) {
  numTypes();
  append(A = Z[memIdx + int64_t(1)], BQ_SRC);
  if (tagFirstRead) log(A, Knob::NumAcc, __LINE__);
  append(A += addedTerm(coefTimes(num[numIdx + d], multiplicand), Knob::NumProd, Knob::NumAcc, numAccRealType),
         BQ_SRC);
  log(A, Knob::NumAcc, __LINE__);
  append(Z[memIdx] = A, BQ_SRC);
  log(Z[memIdx], Knob::State, __LINE__);
  append(A = firstTerm(coefTimes(num[numIdx + 2 * d], multiplicand), Knob::NumProd, Knob::NumAcc), BQ_SRC);
  log(A, Knob::NumAcc, __LINE__);
  append(Z[memIdx + int64_t(1)] = A, BQ_SRC);
  log(Z[memIdx + int64_t(1)], Knob::State, __LINE__);
  denTypes();
  append(denAccum = P[memIdx + int64_t(1)], BQ_SRC);
  log(denAccum, Knob::DenAcc, __LINE__);
  append(denAccum += addedTerm(coefTimes(den[denIdx], multiplicand), Knob::DenProd, Knob::DenAcc, denAccRealType),
         BQ_SRC);
  log(denAccum, Knob::DenAcc, __LINE__);
  append(P[memIdx] = denAccum, BQ_SRC);
  log(P[memIdx], Knob::State, __LINE__);
  append(denAccum = firstTerm(coefTimes(den[denIdx + d], multiplicand), Knob::DenProd, Knob::DenAcc), BQ_SRC);
  log(denAccum, Knob::DenAcc, __LINE__);
  append(P[memIdx + int64_t(1)] = denAccum, BQ_SRC);
  log(P[memIdx + int64_t(1)], Knob::State, __LINE__);
}

void VELCGBiquad::emitDF1TUpdate(const Refs &r) {
  const NumRef numAccum = localNumVar(numAccType, "numAccum", BQ_SRC);
  const NumRef denAccum = localNumVar(denAccType, "denAccum", BQ_SRC);
  const NumRef multiplicand = localNumVar(r.extra, "multiplicand", BQ_SRC);
  UpdateLoops L(*this, "tmpDWorkOffset");
  const IdxRef &memIdx = L.memIdx;
  const IdxRef numIdx = L.local("numIdx", 3 * L.j);
  const IdxRef denIdx = L.local("denIdx", 2 * L.j);
  append(multiplicand = r.t0[L.tmpOffset + L.j], BQ_SRC);
  emitDF1TStateUpdate(numAccum, denAccum, r.s0, r.s1, r.num, r.den, memIdx, numIdx, denIdx, 1, multiplicand, true);
  L.close();
}

}  // namespace biquad::codegen
