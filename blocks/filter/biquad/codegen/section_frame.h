// What every section emitter shares: the index locals, the loops over channels and samples (or
// over channels only for the with-update kind), the sizes of a variable-size input, the walk over
// sections (a generated loop or one copy per section), the between-section branch and the scale
// steps, and the coefficient positions of both layouts.
#pragma once

#include "velcg_biquad.h"

#define BQ_SRC ::biquad::codegen::kSourceFile, __LINE__

namespace biquad::codegen {

// Where the emitter stands in the section walk: j the generated loop index or a constant, s the
// section number when unrolled (-1 in a generated loop).
struct SectionPos {
  IdxVal j;
  int s = -1;
};

struct SectionFrame {
  VELCGBiquad &g;
  VELCGBiquad::Variant v;
  int64_t N;
  IdxRef currNumSamps, currNumChans, i, j, k, ioIdx;

  SectionFrame(VELCGBiquad &gen, VELCGBiquad::Variant var) : g(gen), v(var), N(gen.numSections) {}

  bool withUpdate() const { return v.kind == VELCGBiquad::Kind::Deferred; }
  bool generatedLoop() const { return !v.unrolled(); }
  // Scale value x is multiplied.
  bool applied(int x) const {
    switch (v.scaling) {
      case VELCGBiquad::Scaling::Plain:
      case VELCGBiquad::Scaling::AllUnrolled: return true;
      case VELCGBiquad::Scaling::None: return false;
      case VELCGBiquad::Scaling::Gated: return g.scaleValueApplied(x);
    }
    return true;
  }

  // Index locals in the frame's order: currNumSamps, currNumChans, i (not with-update), j (with a
  // generated section loop, or `alwaysJ`), k, ioIdx = 0.
  void declareIndexes(bool ioIdxAssigned = false) {
    const Type t = CG::SimpleConstructionFacade::sint32T();
    if (!withUpdate()) {
      currNumSamps.rebind(g.localIdxVar(t, "currNumSamps", BQ_SRC));
      currNumChans.rebind(g.localIdxVar(t, "currNumChans", BQ_SRC));
      i.rebind(g.localIdxVar(t, "i", BQ_SRC));
    }
    if (generatedLoop()) j.rebind(g.localIdxVar(t, "j", BQ_SRC));
    k.rebind(g.localIdxVar(t, "k", BQ_SRC));
    if (ioIdxAssigned) {
      ioIdx.rebind(g.localIdxVar(t, "ioIdx", BQ_SRC));
      g.append(ioIdx = int64_t(0), BQ_SRC);
    } else {
      ioIdx.rebind(g.localIdxVar(t, "ioIdx", 0, BQ_SRC));
    }
  }

  // Sizes, then the channel loop (k < currNumChans, or < numChannels for the with-update kind).
  void openChannelLoop() {
    if (withUpdate()) {
      g.beginCFor(k = int64_t(0), k < int64_t(g.numChannels), ++k, BQ_SRC);
      return;
    }
    if (g.st.inputVariableSize) {
      g.append(currNumSamps = g.getInputDimSizeIdxRef(0, 0), BQ_SRC);
      g.append(currNumChans = g.getInputDimSizeIdxRef(0, 1), BQ_SRC);
      g.emitChannelCountCall();
    } else {
      g.append(currNumSamps = int64_t(g.frameLength), BQ_SRC);
      g.append(currNumChans = int64_t(g.numChannels), BQ_SRC);
    }
    g.beginCFor(k = int64_t(0), k < currNumChans, ++k, BQ_SRC);
  }
  void openSampleLoop() {
    if (!withUpdate()) g.beginCFor(i = int64_t(0), i < currNumSamps, ++i, BQ_SRC);
  }
  // ++ioIdx, then closes the sample and channel loops.
  void closeLoops() {
    g.append(++ioIdx, BQ_SRC);
    if (!withUpdate()) g.endCFor(BQ_SRC);
    g.endCFor(BQ_SRC);
  }

  IdxRef localIdx(const char *name, const IdxVal &value, bool declareWithValue = false) {
    const Type t = CG::SimpleConstructionFacade::sint32T();
    if (declareWithValue) return g.localIdxVar(t, name, value, BQ_SRC);
    IdxRef r = g.localIdxVar(t, name, BQ_SRC);
    g.append(r = value, BQ_SRC);
    return r;
  }

  // body(pos) once per section: in a generated loop j < N, or unrolled with constant j.
  template <class Body>
  void forEachSection(Body body) {
    if (generatedLoop()) {
      g.beginCFor(j = int64_t(0), j < N, ++j, BQ_SRC);
      body(SectionPos{j, -1});
      g.endCFor(BQ_SRC);
      return;
    }
    for (int s = 0; s < N; ++s) body(SectionPos{g.idxConst(s), s});
  }
  // f() where another section follows: a generated branch on j != N - 1, or decided here.
  template <class F>
  void betweenSections(const SectionPos &p, F f) {
    if (p.s < 0) {
      g.beginIf(p.j != N - 1, BQ_SRC);
      f();
      g.endIf(BQ_SRC);
    } else if (p.s + 1 < N) {
      f();
    }
  }

  // Coefficient positions: b0 at numIdx, b1 and b2 at numIdx + d (d 1, or N in the column layout);
  // a1 at denIdx, a2 at denIdx + d.
  bool column() const { return v.kind == VELCGBiquad::Kind::SystemObject && g.st.columnCoefficients; }
  IdxVal numBase(const SectionPos &p) const { return column() ? p.j : 3 * p.j; }
  IdxVal denBase(const SectionPos &p) const { return column() ? p.j + N : 2 * p.j; }
  int64_t step() const { return column() ? N : 1; }

  // Scale step before section 0: stageIn = g0 · x, or the unscaled copy.
  void scaleInput(const VELCGBiquad::Refs &r, const NumRef &stageIn) {
    if (applied(0)) {
      g.setDefaultProdType(g.sectionInRealType);
      g.append(stageIn = r.g[int64_t(0)] * g.asSignal(r.x[ioIdx]), BQ_SRC);
    } else {
      g.append(stageIn = r.x[ioIdx], BQ_SRC);
    }
    g.log(stageIn, Knob::SectionIn, __LINE__);
  }
  // Scale step between sections: stageIn = g(s+1) · stageOut, or the copy.
  void scaleBetween(const VELCGBiquad::Refs &r, const SectionPos &p, const NumRef &stageIn, const NumRef &stageOut,
                    bool copyWhenSkipped = true) {
    const bool on = p.s < 0 ? applied(1) : applied(p.s + 1);
    if (on) {
      g.setDefaultProdType(g.sectionInRealType);
      g.append(stageIn = r.g[p.j + int64_t(1)] * stageOut, BQ_SRC);
    } else if (copyWhenSkipped) {
      g.append(stageIn = stageOut, BQ_SRC);
    } else {
      return;
    }
    g.log(stageIn, Knob::SectionIn, __LINE__);
  }
  // Scale step at the output: y = gN · last, or y = last.
  void scaleOutput(const VELCGBiquad::Refs &r, const NumVal &scaledSource, const NumVal &unscaled) {
    if (applied(int(N))) {
      g.setDefaultProdType(g.outputType);
      g.append(r.y[ioIdx] = r.g[N] * scaledSource, BQ_SRC);
    } else {
      g.append(r.y[ioIdx] = unscaled, BQ_SRC);
    }
    g.log(r.y[ioIdx], Knob::Output, __LINE__);
  }
  // No sections, in the forms without stage locals when nothing is scaled (DF1T, DF2): the output
  // is the input as is without scaling, else through passThrough; then the loops close.
  void passThroughAndClose(const VELCGBiquad::Refs &r, const NumRef &stageIn) {
    if (v.scaling == VELCGBiquad::Scaling::None) {
      g.append(r.y[ioIdx] = r.x[ioIdx], BQ_SRC);
    } else {
      passThrough(r, stageIn);
    }
    closeLoops();
  }
  // No sections: the output is the input, scaled by scale value 0 where it applies (the run
  // time's rule; the section emitters would read an unassigned stage output).
  void passThrough(const VELCGBiquad::Refs &r, const NumRef &stageIn) {
    scaleInput(r, stageIn);
    g.append(r.y[ioIdx] = stageIn, BQ_SRC);
    g.log(r.y[ioIdx], Knob::Output, __LINE__);
  }
};

// The loops of the with-update kind's update function: j and k declared; in each channel k
// memOffset = 2·N·k and the temporaries' offset (named by the form) = N·k; in each section j
// memIdx = memOffset + 2·j. The form's own statements follow; close() ends both loops.
struct UpdateLoops {
  VELCGBiquad &g;
  IdxRef j, k, memOffset, tmpOffset, memIdx;

  UpdateLoops(VELCGBiquad &gen, const char *tmpOffsetName) : g(gen) {
    const int64_t N = g.numSections;
    j.rebind(g.localIdxVar(CG::SimpleConstructionFacade::sint32T(), "j", BQ_SRC));
    k.rebind(g.localIdxVar(CG::SimpleConstructionFacade::sint32T(), "k", BQ_SRC));
    g.beginCFor(k = int64_t(0), k < int64_t(g.numChannels), ++k, BQ_SRC);
    memOffset.rebind(local("memOffset", 2 * N * k));
    tmpOffset.rebind(local(tmpOffsetName, N * k));
    g.beginCFor(j = int64_t(0), j < N, ++j, BQ_SRC);
    memIdx.rebind(local("memIdx", memOffset + 2 * j));
  }
  // A new index local, assigned value by a statement of its own.
  IdxRef local(const char *name, const IdxVal &value) {
    IdxRef r = g.localIdxVar(CG::SimpleConstructionFacade::sint32T(), name, BQ_SRC);
    g.append(r = value, BQ_SRC);
    return r;
  }
  void close() {
    g.endCFor(BQ_SRC);
    g.endCFor(BQ_SRC);
  }
};

}  // namespace biquad::codegen
