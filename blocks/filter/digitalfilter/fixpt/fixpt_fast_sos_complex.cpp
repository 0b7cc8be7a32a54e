// Second-order sections in the four direct forms on stored integers where data, coefficients or
// scale values are complex: the caches' run() operation by operation, one channel and sample at
// a time, with Fixpt's rules for real and complex operands (fixpt_complex_ops.h). Products take
// the coefficient or scale value as their left operand. Complex values take two slots (real,
// imaginary) per element.
#include "fixpt_complex_ops.h"
#include "fixpt_fast_complex_kernels.h"

namespace digitalfilter::fixpt::fast {

namespace {

class SectionsComplex final : public Kernel {
 public:
  SectionsComplex(SosForm form, const SosValues &v, SosDims d) : form_(form), d_(d) {
    const int C = d.numChannels, L = d.frameLength, S = d.numSections;
    const int64_t samples = int64_t{C} * L, n = 2 * int64_t{C} * S;
    MixedPlanner &p = planner_;
    const Fixpt &u = *v.sectionInput, &w = *v.sectionOutput;
    const Fixpt &numAcc = *v.numAccumulator, &denAcc = *v.denAccumulator;
    const MixedOperand x = p.operand(*v.input, samples, false);
    const MixedOperand b = p.operand(*v.num, 3 * int64_t{S}, false);
    const MixedOperand a = p.operand(*v.den, 2 * int64_t{S}, false);
    const MixedOperand g = p.operand(*v.gain, int64_t{S} + 1, false);
    p.operand(*v.output, samples, true);
    const MixedOperand uo = p.operand(u, 1, true), vo = p.operand(w, 1, true);
    const MixedOperand an = p.operand(numAcc, 1, true), ad = p.operand(denAcc, 1, true);
    const MixedOperand s = p.operand(*v.states, n, true);
    Ops &o = ops_;
    o.gx = p.multiply(*v.gain, g, *v.input, x);
    o.gv = p.multiply(*v.gain, g, w, vo);
    o.gxToU = p.convert(MixedPlanner::result(o.gx), u);
    o.gvToU = p.convert(MixedPlanner::result(o.gv), u);
    o.gvToOut = p.convert(MixedPlanner::result(o.gv), *v.output);
    o.numToV = p.convert(an, w);
    bool shapeOk = v.states != nullptr;
    switch (form) {
      case SosForm::DF1: {
        // states: input states, states2: output states.
        const MixedOperand ys = p.operand(*v.states2, n, true);
        o.bu = p.multiply(*v.num, b, u, uo);
        o.first = p.convert(MixedPlanner::result(o.bu), numAcc);
        o.bs = p.multiply(*v.num, b, *v.states, s);
        o.addBs = p.accumulate(MixedPlanner::result(o.bs), numAcc, false);
        o.numToDen = p.convert(an, denAcc);
        o.as = p.multiply(*v.den, a, *v.states2, ys);
        o.subAs = p.accumulate(MixedPlanner::result(o.as), denAcc, true);
        o.denToV = p.convert(ad, w);
        o.shift = p.convert(s, *v.states);
        o.toState = p.convert(uo, *v.states);
        o.shift2 = p.convert(ys, *v.states2);
        o.toState2 = p.convert(vo, *v.states2);
        s2_.bind(*v.states2, n);
        break;
      }
      case SosForm::DF1T: {
        // states: numerator states, states2: denominator states, scratch: the multiplicand.
        const MixedOperand ds = p.operand(*v.states2, n, true);
        const MixedOperand wo = p.operand(*v.scratch, 1, true);
        o.uToDen = p.convert(uo, denAcc);
        o.subState = p.accumulate(ds, denAcc, true);
        o.denToScratch = p.convert(ad, *v.scratch);
        o.bu = p.multiply(*v.num, b, *v.scratch, wo);
        o.first = p.convert(MixedPlanner::result(o.bu), numAcc);
        o.addState = p.accumulate(s, numAcc, false);
        o.stateToNum = p.convert(s, numAcc);
        o.addBu = p.accumulate(MixedPlanner::result(o.bu), numAcc, false);
        o.toState = p.convert(an, *v.states);
        o.as = p.multiply(*v.den, a, *v.scratch, wo);
        o.stateToDen = p.convert(ds, denAcc);
        o.addAs = p.accumulate(MixedPlanner::result(o.as), denAcc, false);
        o.firstDen = p.convert(MixedPlanner::result(o.as), denAcc);
        o.toState2 = p.convert(ad, *v.states2);
        s2_.bind(*v.states2, n);
        break;
      }
      case SosForm::DF2: {
        // scratch: the new w in the state type.
        const MixedOperand wo = p.operand(*v.scratch, 1, true);
        o.uToDen = p.convert(uo, denAcc);
        o.as = p.multiply(*v.den, a, *v.states, s);
        o.subAs = p.accumulate(MixedPlanner::result(o.as), denAcc, true);
        o.denToScratch = p.convert(ad, *v.scratch);
        o.bu = p.multiply(*v.num, b, *v.scratch, wo);
        o.first = p.convert(MixedPlanner::result(o.bu), numAcc);
        o.bs = p.multiply(*v.num, b, *v.states, s);
        o.addBs = p.accumulate(MixedPlanner::result(o.bs), numAcc, false);
        o.shift = p.convert(s, *v.states);
        o.toState = p.convert(wo, *v.states);
        break;
      }
      case SosForm::DF2T: {
        o.stateToNum = p.convert(s, numAcc);
        o.bu = p.multiply(*v.num, b, u, uo);
        o.addBu = p.accumulate(MixedPlanner::result(o.bu), numAcc, false);
        o.numToDen = p.convert(an, denAcc);
        o.as = p.multiply(*v.den, a, w, vo);
        o.subAs = p.accumulate(MixedPlanner::result(o.as), denAcc, true);
        o.toState = p.convert(ad, *v.states);
        o.first = p.convert(MixedPlanner::result(o.bu), numAcc);
        o.subAsNum = p.accumulate(MixedPlanner::result(o.as), numAcc, true);
        o.toState2 = p.convert(an, *v.states);
        break;
      }
    }
    valid_ = p.ok() && shapeOk && S >= 1 && C >= 1 && L >= 1;
    if (!valid_) return;
    x_.bind(*v.input, samples);
    y_.bind(*v.output, samples);
    s_.bind(*v.states, n);
    b_.bind(*v.num, 3 * int64_t{S});
    a_.bind(*v.den, 2 * int64_t{S});
    g_.bind(*v.gain, int64_t{S} + 1);
  }
  bool valid() const { return valid_; }

  bool run() override {
    x_.load();
    s_.load();
    b_.load();
    a_.load();
    g_.load();
    const bool two = form_ == SosForm::DF1 || form_ == SosForm::DF1T;
    if (two) s2_.load();
    switch (form_) {
      case SosForm::DF1: frames<SosForm::DF1>(); break;
      case SosForm::DF1T: frames<SosForm::DF1T>(); break;
      case SosForm::DF2: frames<SosForm::DF2>(); break;
      case SosForm::DF2T: frames<SosForm::DF2T>(); break;
    }
    y_.store();
    s_.store();
    if (two) s2_.store();
    Ops &o = ops_;
    flushOps(o.gx, o.gv, o.bu, o.bs, o.as, o.gxToU, o.gvToU, o.gvToOut, o.numToV, o.first,
             o.numToDen, o.denToV, o.shift, o.toState, o.shift2, o.toState2, o.uToDen,
             o.denToScratch, o.stateToNum, o.stateToDen, o.firstDen, o.addBs, o.subAs, o.addBu,
             o.addAs, o.subAsNum, o.addState, o.subState);
    planner_.flush();
    return true;
  }

 private:
  // Every sample of every channel: u = g0 x; per section the form's steps leave the section's
  // output in v, then u = g(k + 1) v; the output is gS v.
  template <SosForm F>
  void frames() {
    const int S = d_.numSections, L = d_.frameLength;
    // The operations run on local copies: stores into the buffers could otherwise alias their
    // plans and logs and force them back to memory around every store.
    Ops o = ops_;
    for (int c = 0; c < d_.numChannels; ++c) {
      for (int j = 0; j < L; ++j) {
        const int64_t n = int64_t{c} * L + j;
        Pair u = o.gxToU(o.gx(g_[0], x_[n])), v;
        for (int k = 0; k < S; ++k) {
          const int64_t t = int64_t{c} * S + k, s1 = 2 * t, s2 = s1 + 1;
          const Pair b0 = b_[3 * int64_t{k}], b1 = b_[3 * int64_t{k} + 1],
                     b2 = b_[3 * int64_t{k} + 2];
          const Pair a1 = a_[2 * int64_t{k}], a2 = a_[2 * int64_t{k} + 1];
          if constexpr (F == SosForm::DF1) {
            Pair acc = o.first(o.bu(b0, u));
            acc = o.addBs(acc, o.bs(b1, s_[s1]));
            acc = o.addBs(acc, o.bs(b2, s_[s2]));
            Pair den = o.numToDen(acc);
            den = o.subAs(den, o.as(a1, s2_[s1]));
            den = o.subAs(den, o.as(a2, s2_[s2]));
            v = o.denToV(den);
            s_.set(s2, o.shift(s_[s1]));
            s_.set(s1, o.toState(u));
            s2_.set(s2, o.shift2(s2_[s1]));
            s2_.set(s1, o.toState2(v));
          } else if constexpr (F == SosForm::DF1T) {
            const Pair w = o.denToScratch(o.subState(o.uToDen(u), s2_[s1]));
            v = o.numToV(o.addState(o.first(o.bu(b0, w)), s_[s1]));
            s_.set(s1, o.toState(o.addBu(o.stateToNum(s_[s2]), o.bu(b1, w))));
            s_.set(s2, o.toState(o.first(o.bu(b2, w))));
            s2_.set(s1, o.toState2(o.addAs(o.stateToDen(s2_[s2]), o.as(a1, w))));
            s2_.set(s2, o.toState2(o.firstDen(o.as(a2, w))));
          } else if constexpr (F == SosForm::DF2) {
            Pair den = o.uToDen(u);
            den = o.subAs(den, o.as(a1, s_[s1]));
            den = o.subAs(den, o.as(a2, s_[s2]));
            const Pair w = o.denToScratch(den);
            Pair acc = o.first(o.bu(b0, w));
            acc = o.addBs(acc, o.bs(b1, s_[s1]));
            acc = o.addBs(acc, o.bs(b2, s_[s2]));
            v = o.numToV(acc);
            s_.set(s2, o.shift(s_[s1]));
            s_.set(s1, o.toState(w));
          } else {
            v = o.numToV(o.addBu(o.stateToNum(s_[s1]), o.bu(b0, u)));
            const Pair acc = o.addBu(o.stateToNum(s_[s2]), o.bu(b1, u));
            s_.set(s1, o.toState(o.subAs(o.numToDen(acc), o.as(a1, v))));
            s_.set(s2, o.toState2(o.subAsNum(o.first(o.bu(b2, u)), o.as(a2, v))));
          }
          u = o.gvToU(o.gv(g_[k + 1], v));
        }
        y_.set(n, o.gvToOut(o.gv(g_[S], v)));
      }
    }
    ops_ = o;
  }

  // The operations of all forms; a form plans and runs its own.
  struct Ops {
    MixedProduct gx, gv, bu, bs, as;
    MixedConvert gxToU, gvToU, gvToOut, numToV, first, numToDen, denToV, shift, toState, shift2,
        toState2, uToDen, denToScratch, stateToNum, stateToDen, firstDen;
    MixedAccumulate addBs, subAs, addBu, addAs, subAsNum, addState, subState;
  };
  SosForm form_;
  SosDims d_;
  MixedPlanner planner_;
  Ops ops_;
  bool valid_ = false;
  MixedElements x_, y_, s_, s2_, b_, a_, g_;
};

}  // namespace

KernelPtr makeSosComplex(SosForm form, const SosValues &v, SosDims dims) {
  return keepIfValid(std::make_unique<SectionsComplex>(form, v, dims));
}

}  // namespace digitalfilter::fixpt::fast
