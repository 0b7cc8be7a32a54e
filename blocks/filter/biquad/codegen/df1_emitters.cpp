// Direct form I: y = (((b0·u + b1·z0) + b2·z1) - a1·p0) - a2·p1, then z1 = z0, z0 = u, p1 = p0,
// p0 = y. Zero and pole states of section j, channel k at 2·L·k + 2·j and the next element; the
// with-update kind keeps u and y at L·k + j of the two temporaries for the update function.
#include "section_frame.h"

namespace biquad::codegen {

void VELCGBiquad::emitDF1(const Refs &r, Variant v) {
  SectionFrame F(*this, v);
  const bool deferred = v.kind == Kind::Deferred;
  const NumRef numAccum = localNumVar(numAccType, "numAccum", BQ_SRC);
  const NumRef denAccum = localNumVar(denAccType, "denAccum", BQ_SRC);
  const NumRef stageIn = localNumVar(sectionInType, "stageIn", BQ_SRC);
  const NumRef stageOut = localNumVar(sectionOutType, "stageOut", BQ_SRC);
  F.declareIndexes();
  F.openChannelLoop();
  const IdxRef memOffset = F.localIdx("memOffset", 2 * F.N * F.k);
  IdxRef tmpStateOffset;
  if (deferred) tmpStateOffset.rebind(F.localIdx("tmpStateOffset", F.N * F.k));
  F.openSampleLoop();
  if (F.N < 1) {
    F.passThrough(r, stageIn);
    F.closeLoops();
    return;
  }
  const NumRef &Z = r.s0, &P = r.s1;
  const int64_t d = F.step();
  F.scaleInput(r, stageIn);
  F.forEachSection([&](const SectionPos &p) {
    const IdxRef memIdx = F.localIdx("memIdx", memOffset + 2 * p.j);
    const IdxRef numIdx = F.localIdx("numIdx", F.numBase(p));
    const IdxRef denIdx = F.localIdx("denIdx", F.denBase(p));
    IdxRef tmpStateIdx;
    if (deferred) tmpStateIdx.rebind(F.localIdx("tmpStateIdx", tmpStateOffset + p.j));
    emitNumeratorSum(numAccum, r.num, numIdx, d, stageIn, Z[memIdx], Z[memIdx + int64_t(1)]);
    denTypes();
    append(denAccum = numAccum, BQ_SRC);
    log(denAccum, Knob::DenAcc, __LINE__);
    emitFeedbackTerms(denAccum, r.den, denIdx, d, P[memIdx], P[memIdx + int64_t(1)]);
    append(stageOut = denAccum, BQ_SRC);
    log(stageOut, Knob::SectionOut, __LINE__);
    if (deferred) {
      append(r.t0[tmpStateIdx] = stageIn, BQ_SRC);
      append(r.t1[tmpStateIdx] = stageOut, BQ_SRC);
    } else {
      append(Z[memIdx + int64_t(1)] = Z[memIdx], BQ_SRC);
      append(Z[memIdx] = stageIn, BQ_SRC);
      append(P[memIdx + int64_t(1)] = P[memIdx], BQ_SRC);
      append(P[memIdx] = stageOut, BQ_SRC);
    }
    F.betweenSections(p, [&] { F.scaleBetween(r, p, stageIn, stageOut); });
  });
  F.scaleOutput(r, stageOut, stageOut);
  F.closeLoops();
}

void VELCGBiquad::emitDF1Update(const Refs &r) {
  UpdateLoops L(*this, "tmpStateOffset");
  const IdxRef &memIdx = L.memIdx;
  const IdxRef tmpStateIdx = L.local("tmpStateIdx", L.tmpOffset + L.j);
  append(r.s0[memIdx + int64_t(1)] = r.s0[memIdx], BQ_SRC);
  append(r.s0[memIdx] = r.t0[tmpStateIdx], BQ_SRC);
  append(r.s1[memIdx + int64_t(1)] = r.s1[memIdx], BQ_SRC);
  append(r.s1[memIdx] = r.t1[tmpStateIdx], BQ_SRC);
  L.close();
}

}  // namespace biquad::codegen
