// Second-order sections in the four direct forms on stored integers where data, coefficients or
// scale values are complex: the caches' run() operation by operation, one channel and sample at
// a time, with Fixpt's rules for real and complex operands (fixpt_complex_ops.h), compiled for
// each combination of data (D), coefficient (K) and scale-value (G) complexity; section values,
// accumulators and states have the output's. Products take the coefficient or scale value as
// their left operand. Complex values take two slots (real, imaginary) per element.
#include "fixpt_complex_ops.h"
#include "fixpt_fast_complex_kernels.h"

namespace digitalfilter::fixpt::fast {

namespace {

template <bool D, bool K, bool G>
class SectionsComplex final : public Kernel {
  static constexpr bool O = D || K || G;

 public:
  SectionsComplex(SosForm form, const SosValues &v, SosDims d) : form_(form), d_(d) {
    const int C = d.numChannels, L = d.frameLength, S = d.numSections;
    const int64_t samples = int64_t{C} * L, n = 2 * int64_t{C} * S;
    MixedPlanner &p = planner_;
    const Fixpt &u = *v.sectionInput, &w = *v.sectionOutput;
    const Fixpt &numAcc = *v.numAccumulator, &denAcc = *v.denAccumulator;
    const MixedOperand x = p.operand(*v.input, samples, false, D);
    const MixedOperand b = p.operand(*v.num, 3 * int64_t{S}, false, K);
    const MixedOperand a = p.operand(*v.den, 2 * int64_t{S}, false, K);
    const MixedOperand g = p.operand(*v.gain, int64_t{S} + 1, false, G);
    p.operand(*v.output, samples, true, O);
    const MixedOperand uo = p.operand(u, 1, true, O), vo = p.operand(w, 1, true, O);
    const MixedOperand an = p.operand(numAcc, 1, true, O), ad = p.operand(denAcc, 1, true, O);
    const MixedOperand s = p.operand(*v.states, n, true, O);
    Ops &o = ops_;
    o.gx = p.multiply<G, D>(*v.gain, g, *v.input, x);
    o.gv = p.multiply<G, O>(*v.gain, g, w, vo);
    o.gxToU = p.convert<O>(planner_.result(o.gx), u);
    o.gvToU = p.convert<O>(planner_.result(o.gv), u);
    o.gvToOut = p.convert<O>(planner_.result(o.gv), *v.output);
    o.numToV = p.convert<O>(an, w);
    bool shapeOk = v.states != nullptr;
    switch (form) {
      case SosForm::DF1: {
        // states: input states, states2: output states.
        const MixedOperand ys = p.operand(*v.states2, n, true, O);
        o.bu = p.multiply<K, O>(*v.num, b, u, uo);
        o.first = p.convert<O>(planner_.result(o.bu), numAcc);
        o.bs = p.multiply<K, O>(*v.num, b, *v.states, s);
        o.addBs = p.accumulate<O>(planner_.result(o.bs), numAcc, false);
        o.numToDen = p.convert<O>(an, denAcc);
        o.as = p.multiply<K, O>(*v.den, a, *v.states2, ys);
        o.subAs = p.accumulate<O>(planner_.result(o.as), denAcc, true);
        o.denToV = p.convert<O>(ad, w);
        o.shift = p.convert<O>(s, *v.states);
        o.toState = p.convert<O>(uo, *v.states);
        o.shift2 = p.convert<O>(ys, *v.states2);
        o.toState2 = p.convert<O>(vo, *v.states2);
        s2_.bind(*v.states2, n);
        break;
      }
      case SosForm::DF1T: {
        // states: numerator states, states2: denominator states, scratch: the multiplicand.
        const MixedOperand ds = p.operand(*v.states2, n, true, O);
        const MixedOperand wo = p.operand(*v.scratch, 1, true, O);
        o.uToDen = p.convert<O>(uo, denAcc);
        o.subState = p.accumulate<O>(ds, denAcc, true);
        o.denToScratch = p.convert<O>(ad, *v.scratch);
        o.bu = p.multiply<K, O>(*v.num, b, *v.scratch, wo);
        o.first = p.convert<O>(planner_.result(o.bu), numAcc);
        o.addState = p.accumulate<O>(s, numAcc, false);
        o.stateToNum = p.convert<O>(s, numAcc);
        o.addBu = p.accumulate<O>(planner_.result(o.bu), numAcc, false);
        o.toState = p.convert<O>(an, *v.states);
        o.as = p.multiply<K, O>(*v.den, a, *v.scratch, wo);
        o.stateToDen = p.convert<O>(ds, denAcc);
        o.addAs = p.accumulate<O>(planner_.result(o.as), denAcc, false);
        o.firstDen = p.convert<O>(planner_.result(o.as), denAcc);
        o.toState2 = p.convert<O>(ad, *v.states2);
        s2_.bind(*v.states2, n);
        break;
      }
      case SosForm::DF2: {
        // scratch: the new w in the state type.
        const MixedOperand wo = p.operand(*v.scratch, 1, true, O);
        o.uToDen = p.convert<O>(uo, denAcc);
        o.as = p.multiply<K, O>(*v.den, a, *v.states, s);
        o.subAs = p.accumulate<O>(planner_.result(o.as), denAcc, true);
        o.denToScratch = p.convert<O>(ad, *v.scratch);
        o.bu = p.multiply<K, O>(*v.num, b, *v.scratch, wo);
        o.first = p.convert<O>(planner_.result(o.bu), numAcc);
        o.bs = p.multiply<K, O>(*v.num, b, *v.states, s);
        o.addBs = p.accumulate<O>(planner_.result(o.bs), numAcc, false);
        o.shift = p.convert<O>(s, *v.states);
        o.toState = p.convert<O>(wo, *v.states);
        break;
      }
      case SosForm::DF2T: {
        o.stateToNum = p.convert<O>(s, numAcc);
        o.bu = p.multiply<K, O>(*v.num, b, u, uo);
        o.addBu = p.accumulate<O>(planner_.result(o.bu), numAcc, false);
        o.numToDen = p.convert<O>(an, denAcc);
        o.as = p.multiply<K, O>(*v.den, a, w, vo);
        o.subAs = p.accumulate<O>(planner_.result(o.as), denAcc, true);
        o.toState = p.convert<O>(ad, *v.states);
        o.first = p.convert<O>(planner_.result(o.bu), numAcc);
        o.subAsNum = p.accumulate<O>(planner_.result(o.as), numAcc, true);
        o.toState2 = p.convert<O>(an, *v.states);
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
    ProductOf<G, D> gx;
    ProductOf<G, O> gv;
    ProductOf<K, O> bu, bs, as;
    ConvertOf<O> gxToU, gvToU, gvToOut, numToV, first, numToDen, denToV, shift, toState, shift2,
        toState2, uToDen, denToScratch, stateToNum, stateToDen, firstDen;
    AccumulateOf<O> addBs, subAs, addBu, addAs, subAsNum, addState, subState;
  };
  SosForm form_;
  SosDims d_;
  MixedPlanner planner_;
  Ops ops_;
  bool valid_ = false;
  ElementsOf<D> x_;
  ElementsOf<O> y_, s_, s2_;
  ElementsOf<K> b_, a_;
  ElementsOf<G> g_;
};

}  // namespace

KernelPtr makeSosComplex(SosForm form, const SosValues &v, SosDims dims) {
  const bool d = v.input->isComplex(), k = v.num->isComplex(), g = v.gain->isComplex();
  auto make = [&](auto kernel) -> KernelPtr { return keepIfValid(std::move(kernel)); };
  // Complex scale values with real coefficients keep the exact path.
  if (g && !k) return nullptr;
  if (g) {
    if (d) return make(std::make_unique<SectionsComplex<true, true, true>>(form, v, dims));
    return make(std::make_unique<SectionsComplex<false, true, true>>(form, v, dims));
  }
  if (d && k) return make(std::make_unique<SectionsComplex<true, true, false>>(form, v, dims));
  if (d) return make(std::make_unique<SectionsComplex<true, false, false>>(form, v, dims));
  if (k) return make(std::make_unique<SectionsComplex<false, true, false>>(form, v, dims));
  return nullptr;
}

}  // namespace digitalfilter::fixpt::fast
