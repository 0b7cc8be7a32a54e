// Direct form II: w = (u - a1·w1) - a2·w2, y = (b0·w + b1·w1) + b2·w2, then w2 = w1, w1 = w.
// States w1, w2 of section j, channel k at 2·L·k + 2·j and the next element; the with-update kind
// keeps the new w at L·k + j of TEMP_STATES for the update function.
#include "section_frame.h"

namespace biquad::codegen {

void VELCGBiquad::emitDF2(const Refs &r, Variant v) {
  SectionFrame F(*this, v);
  const bool deferred = v.kind == Kind::Deferred;
  const bool noScale = v.scaling == Scaling::None;
  const NumRef numAccum = localNumVar(numAccType, "numAccum", BQ_SRC);
  const NumRef denAccum = localNumVar(denAccType, "denAccum", BQ_SRC);
  NumRef tmpState, stageIn, stageOut;
  if (!deferred) tmpState.rebind(localNumVar(r.extra, "tmpState", BQ_SRC));
  if (!noScale) {
    stageIn.rebind(localNumVar(sectionInType, "stageIn", BQ_SRC));
    stageOut.rebind(localNumVar(sectionOutType, "stageOut", BQ_SRC));
  }
  F.declareIndexes(v.unrolled() && !deferred);
  F.openChannelLoop();
  F.openSampleLoop();
  const NumRef &s = r.s0;
  const IdxRef memOffset = F.localIdx("memOffset", 2 * F.N * F.k);
  IdxRef tmpDWorkOffset;
  if (deferred) tmpDWorkOffset.rebind(F.localIdx("tmpDWorkOffset", F.N * F.k));
  if (F.N < 1) return F.passThroughAndClose(r, stageIn);
  if (noScale) {
    denTypes();
    append(denAccum = r.x[F.ioIdx], BQ_SRC);
    log(denAccum, Knob::DenAcc, __LINE__);
  } else if (F.applied(0)) {
    F.scaleInput(r, stageIn);
  }
  const int64_t d = F.step();
  F.forEachSection([&](const SectionPos &p) {
    const IdxRef memIdx = F.localIdx("memIdx", memOffset + 2 * p.j);
    const IdxRef numIdx = F.localIdx("numIdx", F.numBase(p));
    const IdxRef denIdx = F.localIdx("denIdx", F.denBase(p));
    denTypes();
    if (!noScale) {
      if (p.s < 0 || F.applied(p.s)) {
        append(denAccum = stageIn, BQ_SRC);
      } else if (p.s == 0) {
        append(denAccum = r.x[F.ioIdx], BQ_SRC);
      } else {
        append(denAccum = numAccum, BQ_SRC);
      }
      log(denAccum, Knob::DenAcc, __LINE__);
    }
    emitFeedbackTerms(denAccum, r.den, denIdx, d, s[memIdx], s[memIdx + int64_t(1)]);
    const NumRef w = deferred ? r.t0[tmpDWorkOffset + p.j] : tmpState;
    if (deferred) {
      append(w = denAccum, BQ_SRC);
    } else {
      append(tmpState = denAccum, BQ_SRC);
      log(tmpState, Knob::State, __LINE__);
    }
    emitNumeratorSum(numAccum, r.num, numIdx, d, w, s[memIdx], s[memIdx + int64_t(1)]);
    if (!deferred) {
      append(s[memIdx + int64_t(1)] = s[memIdx], BQ_SRC);
      append(s[memIdx] = tmpState, BQ_SRC);
    }
    if (noScale) {
      F.betweenSections(p, [&] {
        append(denAccum = numAccum, BQ_SRC);
        log(denAccum, Knob::DenAcc, __LINE__);
      });
      return;
    }
    const bool next = p.s < 0 || F.applied(p.s + 1);
    if (!next) return;
    append(stageOut = numAccum, BQ_SRC);
    log(stageOut, Knob::SectionOut, __LINE__);
    F.betweenSections(p, [&] { F.scaleBetween(r, p, stageIn, stageOut); });
  });
  F.scaleOutput(r, stageOut, numAccum);
  F.closeLoops();
}

void VELCGBiquad::emitDF2Update(const Refs &r) {
  UpdateLoops L(*this, "tmpDWorkOffset");
  const IdxRef &memIdx = L.memIdx;
  append(r.s0[memIdx + int64_t(1)] = r.s0[memIdx], BQ_SRC);
  append(r.s0[memIdx] = r.t0[L.tmpOffset + L.j], BQ_SRC);
  log(r.s0[memIdx], Knob::State, __LINE__);
  L.close();
}

}  // namespace biquad::codegen
