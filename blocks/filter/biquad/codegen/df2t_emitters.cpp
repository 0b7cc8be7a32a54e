// Direct form II transposed: y = s0 + b0·u, then s0 = (s1 + b1·u) - a1·y, s1 = b2·u - a2·y.
// States of section j, channel k at 2·L·k + 2·j and the next element; the with-update kind keeps
// u and y at L·k + j of the two temporaries, and the update function computes the new states.
#include "section_frame.h"

namespace biquad::codegen {


void VELCGBiquad::emitDF2T(const Refs &r, Variant v) {
  SectionFrame F(*this, v);
  const bool deferred = v.kind == Kind::Deferred;
  const NumRef numAccum = localNumVar(numAccType, "numAccum", BQ_SRC);
  NumRef denAccum;
  if (!deferred) denAccum.rebind(localNumVar(denAccType, "denAccum", BQ_SRC));
  const NumRef stageIn = localNumVar(sectionInType, "stageIn", BQ_SRC);
  const NumRef stageOut = localNumVar(sectionOutType, "stageOut", BQ_SRC);
  F.declareIndexes();
  F.openChannelLoop();
  F.openSampleLoop();
  const IdxRef memOffset = F.localIdx("memOffset", 2 * F.N * F.k);
  IdxRef tmpStateOffset;
  if (deferred) tmpStateOffset.rebind(F.localIdx("tmpStateOffset", F.N * F.k));
  if (F.N < 1) {
    F.passThrough(r, stageIn);
    F.closeLoops();
    return;
  }
  const NumRef &s = r.s0;
  const int64_t d = F.step();
  F.scaleInput(r, stageIn);
  F.forEachSection([&](const SectionPos &p) {
    const IdxRef memIdx = F.localIdx("memIdx", memOffset + 2 * p.j);
    const IdxRef numIdx = F.localIdx("numIdx", F.numBase(p));
    IdxRef denIdx, tmpStateIdx;
    if (!deferred) denIdx.rebind(F.localIdx("denIdx", F.denBase(p)));
    if (deferred) tmpStateIdx.rebind(F.localIdx("tmpStateIdx", tmpStateOffset + p.j));
    numTypes();
    append(numAccum = s[memIdx], BQ_SRC);
    log(numAccum, Knob::NumAcc, __LINE__);
    append(numAccum += addedTerm(coefTimes(r.num[numIdx], stageIn), Knob::NumProd, Knob::NumAcc, numAccRealType),
           BQ_SRC);
    log(numAccum, Knob::NumAcc, __LINE__);
    append(stageOut = numAccum, BQ_SRC);
    log(stageOut, Knob::SectionOut, __LINE__);
    if (deferred) {
      append(r.t0[tmpStateIdx] = stageIn, BQ_SRC);
      append(r.t1[tmpStateIdx] = stageOut, BQ_SRC);
    } else {
      emitDF2TStateUpdate(numAccum, denAccum, s, r.num, r.den, memIdx, numIdx, denIdx, d, stageIn, stageOut);
    }
    F.betweenSections(p, [&] { F.scaleBetween(r, p, stageIn, stageOut); });
  });
  F.scaleOutput(r, stageOut, stageOut);
  F.closeLoops();
}

void VELCGBiquad::emitDF2TUpdate(const Refs &r) {
  const NumRef numAccum = localNumVar(numAccType, "numAccum", BQ_SRC);
  const NumRef denAccum = localNumVar(denAccType, "denAccum", BQ_SRC);
  UpdateLoops L(*this, "tmpStateOffset");
  const IdxRef &memIdx = L.memIdx;
  const IdxRef numIdx = L.local("numIdx", 3 * L.j);
  const IdxRef denIdx = L.local("denIdx", 2 * L.j);
  const IdxRef tmpStateIdx = L.local("tmpStateIdx", L.tmpOffset + L.j);
  emitDF2TStateUpdate(numAccum, denAccum, r.s0, r.num, r.den, memIdx, numIdx, denIdx, 1, r.t0[tmpStateIdx],
                      r.t1[tmpStateIdx]);
  L.close();
}

}  // namespace biquad::codegen

namespace biquad::codegen {

// The state update of one section from its input x and output y: shared by the frame emitters
// and the update function.
void VELCGBiquad::emitDF2TStateUpdate(const NumRef &numAccum, const NumRef &denAccum, const NumRef &s,
                                      const NumRef &num, const NumRef &den, const IdxVal &memIdx,
                                      const IdxVal &numIdx, const IdxVal &denIdx, int64_t d, const NumVal &x,
                                      const NumVal &y) {
  numTypes();
  append(numAccum = s[memIdx + int64_t(1)], BQ_SRC);
  log(numAccum, Knob::NumAcc, __LINE__);
  append(numAccum += addedTerm(coefTimes(num[numIdx + d], x), Knob::NumProd, Knob::NumAcc, numAccRealType), BQ_SRC);
  log(numAccum, Knob::NumAcc, __LINE__);
  denTypes();
  append(denAccum = numAccum, BQ_SRC);
  log(denAccum, Knob::DenAcc, __LINE__);
  append(denAccum -= addedTerm(coefTimes(den[denIdx], y), Knob::DenProd, Knob::DenAcc, denAccRealType), BQ_SRC);
  log(denAccum, Knob::DenAcc, __LINE__);
  append(s[memIdx] = denAccum, BQ_SRC);
  log(s[memIdx], Knob::State, __LINE__);
  numTypes();
  append(numAccum = firstTerm(coefTimes(num[numIdx + 2 * d], x), Knob::NumProd, Knob::NumAcc), BQ_SRC);
  log(numAccum, Knob::NumAcc, __LINE__);
  append(denAccum = numAccum, BQ_SRC);
  log(denAccum, Knob::DenAcc, __LINE__);
  denTypes();
  append(denAccum -= addedTerm(coefTimes(den[denIdx + d], y), Knob::DenProd, Knob::DenAcc, denAccRealType), BQ_SRC);
  log(denAccum, Knob::DenAcc, __LINE__);
  append(s[memIdx + int64_t(1)] = denAccum, BQ_SRC);
  log(s[memIdx + int64_t(1)], Knob::State, __LINE__);
}

}  // namespace biquad::codegen
