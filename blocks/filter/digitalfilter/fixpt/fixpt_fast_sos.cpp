// Second-order-section kernels on stored integers: each form's run() operation
// by operation, planned once. Section k of channel c keeps its two states at 2t
// and 2t + 1, t = c * S + k.
#include <vector>

#include "fixpt_fast_kernels.h"

namespace digitalfilter::fixpt::fast {

namespace {

class Sections final : public Kernel {
 public:
  Sections(SosForm form, const SosValues &v, SosDims d) : form_(form), d_(d) {
    const int C = d.numChannels, L = d.frameLength, S = d.numSections;
    Planner &p = planner_;
    const Fixpt &u = *v.sectionInput, &w = *v.sectionOutput;
    const Operand x = p.operand(*v.input, int64_t{C} * L, false);
    const Operand b = p.operand(*v.num, 3 * int64_t{S}, false);
    const Operand a = p.operand(*v.den, 2 * int64_t{S}, false);
    const Operand g = p.operand(*v.gain, int64_t{S} + 1, false);
    p.operand(*v.output, int64_t{C} * L, true);
    const Operand uo = p.operand(u, 1, true), vo = p.operand(w, 1, true);
    const Operand an = p.operand(*v.numAccumulator, 1, true);
    const Operand ad = p.operand(*v.denAccumulator, 1, true);
    const Fixpt &numAcc = *v.numAccumulator, &denAcc = *v.denAccumulator;
    // Scale values, the same in every form.
    const Multiply gx = p.multiply(*v.gain, g, *v.input, x);
    gv_ = p.multiply(*v.gain, g, w, vo);
    gxToU_ = p.convert(Planner::result(gx), u);
    gx_ = gx;
    gvToU_ = p.convert(Planner::result(gv_), u);
    gvToOut_ = p.convert(Planner::result(gv_), *v.output);
    const int64_t n = 2 * int64_t{C} * S;
    switch (form) {
      case SosForm::DF2T: {
        const Operand s = p.operand(*v.states, n, true);
        m1_ = p.multiply(*v.num, b, u, uo);
        m2_ = p.multiply(*v.den, a, w, vo);
        c1_ = p.convert(s, numAcc);
        a1_ = p.accumulate(Planner::result(m1_), numAcc, false);
        c2_ = p.convert(an, w);
        c3_ = p.convert(an, denAcc);
        a2_ = p.accumulate(Planner::result(m2_), denAcc, true);
        c4_ = p.convert(ad, *v.states);
        c5_ = p.convert(Planner::result(m1_), numAcc);
        a3_ = p.accumulate(Planner::result(m2_), numAcc, true);
        c6_ = p.convert(an, *v.states);
        states_.bind(*v.states, n);
        break;
      }
      case SosForm::DF1: {
        const Operand xs = p.operand(*v.states, n, true), ys = p.operand(*v.states2, n, true);
        m1_ = p.multiply(*v.num, b, u, uo);
        m2_ = p.multiply(*v.num, b, *v.states, xs);
        m3_ = p.multiply(*v.den, a, *v.states2, ys);
        c1_ = p.convert(Planner::result(m1_), numAcc);
        a1_ = p.accumulate(Planner::result(m2_), numAcc, false);
        c2_ = p.convert(an, denAcc);
        a2_ = p.accumulate(Planner::result(m3_), denAcc, true);
        c3_ = p.convert(ad, w);
        c4_ = p.convert(xs, *v.states);
        c5_ = p.convert(uo, *v.states);
        c6_ = p.convert(ys, *v.states2);
        c7_ = p.convert(vo, *v.states2);
        states_.bind(*v.states, n);
        states2_.bind(*v.states2, n);
        break;
      }
      case SosForm::DF1T: {
        const Operand ns = p.operand(*v.states, n, true), ds = p.operand(*v.states2, n, true);
        const Fixpt &mult = *v.scratch;
        const Operand wo = p.operand(mult, 1, true);
        m1_ = p.multiply(*v.num, b, mult, wo);
        m2_ = p.multiply(*v.den, a, mult, wo);
        c1_ = p.convert(uo, denAcc);
        a1_ = p.accumulate(ds, denAcc, true);
        c2_ = p.convert(ad, mult);
        c3_ = p.convert(Planner::result(m1_), numAcc);
        a2_ = p.accumulate(ns, numAcc, false);
        c4_ = p.convert(an, w);
        c5_ = p.convert(ns, numAcc);
        a3_ = p.accumulate(Planner::result(m1_), numAcc, false);
        c6_ = p.convert(an, *v.states);
        c7_ = p.convert(ds, denAcc);
        a4_ = p.accumulate(Planner::result(m2_), denAcc, false);
        c8_ = p.convert(ad, *v.states2);
        c9_ = p.convert(Planner::result(m2_), denAcc);
        states_.bind(*v.states, n);
        states2_.bind(*v.states2, n);
        break;
      }
      case SosForm::DF2: {
        const Operand s = p.operand(*v.states, n, true);
        const Fixpt &ws = *v.scratch;
        const Operand wo = p.operand(ws, 1, true);
        m1_ = p.multiply(*v.den, a, *v.states, s);
        m2_ = p.multiply(*v.num, b, ws, wo);
        m3_ = p.multiply(*v.num, b, *v.states, s);
        c1_ = p.convert(uo, denAcc);
        a1_ = p.accumulate(Planner::result(m1_), denAcc, true);
        c2_ = p.convert(ad, ws);
        c3_ = p.convert(Planner::result(m2_), numAcc);
        a2_ = p.accumulate(Planner::result(m3_), numAcc, false);
        c4_ = p.convert(an, w);
        c5_ = p.convert(s, *v.states);
        c6_ = p.convert(wo, *v.states);
        states_.bind(*v.states, n);
        break;
      }
    }
    valid_ = p.ok() && S >= 1 && C >= 1 && L >= 1;
    if (!valid_) return;
    x_.bind(*v.input, int64_t{C} * L);
    y_.bind(*v.output, int64_t{C} * L);
    b_.bind(*v.num, 3 * int64_t{S});
    a_.bind(*v.den, 2 * int64_t{S});
    g_.bind(*v.gain, int64_t{S} + 1);
  }
  bool valid() const { return valid_; }

  bool run() override {
    x_.load();
    b_.load();
    a_.load();
    g_.load();
    states_.load();
    if (states2_.value) states2_.load();
    switch (form_) {
      case SosForm::DF1:
        frames(&Sections::sectionDF1);
        break;
      case SosForm::DF1T:
        frames(&Sections::sectionDF1T);
        break;
      case SosForm::DF2:
        frames(&Sections::sectionDF2);
        break;
      case SosForm::DF2T:
        frames(&Sections::sectionDF2T);
        break;
    }
    y_.store();
    states_.store();
    if (states2_.value) states2_.store();
    flushOps(gx_, gv_, m1_, m2_, m3_, gxToU_, gvToU_, gvToOut_, c1_, c2_, c3_, c4_, c5_, c6_, c7_, c8_,
             c9_, a1_, a2_, a3_, a4_);
    planner_.flush();
    return true;
  }

 private:
  using Section = int64_t (Sections::*)(int64_t u, int k, int64_t t);

  template <class F>
  void frames(F section) {
    const int C = d_.numChannels, L = d_.frameLength, S = d_.numSections;
    const int64_t *g = g_.data.data();
    for (int c = 0; c < C; ++c) {
      for (int j = 0; j < L; ++j) {
        const int64_t n = int64_t{c} * L + j;
        int64_t u = gxToU_(gx_(g[0], x_[n]));
        int64_t v = 0;
        for (int k = 0; k < S; ++k) {
          v = (this->*section)(u, k, 2 * (int64_t{c} * S + k));
          u = gvToU_(gv_(g[k + 1], v));
        }
        y_[n] = gvToOut_(gv_(g[S], v));
      }
    }
  }

  // Each returns the section output v.
  int64_t sectionDF2T(int64_t u, int k, int64_t t) {
    const int64_t *b = b_.data.data() + 3 * k, *a = a_.data.data() + 2 * k;
    int64_t &s1 = states_[t], &s2 = states_[t + 1];
    const int64_t v = c2_(a1_(c1_(s1), m1_(b[0], u)));
    const int64_t acc = a1_(c1_(s2), m1_(b[1], u));
    s1 = c4_(a2_(c3_(acc), m2_(a[0], v)));
    s2 = c6_(a3_(c5_(m1_(b[2], u)), m2_(a[1], v)));
    return v;
  }
  int64_t sectionDF1(int64_t u, int k, int64_t t) {
    const int64_t *b = b_.data.data() + 3 * k, *a = a_.data.data() + 2 * k;
    int64_t &x1 = states_[t], &x2 = states_[t + 1], &y1 = states2_[t], &y2 = states2_[t + 1];
    int64_t acc = c1_(m1_(b[0], u));
    acc = a1_(acc, m2_(b[1], x1));
    acc = a1_(acc, m2_(b[2], x2));
    int64_t d = c2_(acc);
    d = a2_(d, m3_(a[0], y1));
    d = a2_(d, m3_(a[1], y2));
    const int64_t v = c3_(d);
    x2 = c4_(x1);
    x1 = c5_(u);
    y2 = c6_(y1);
    y1 = c7_(v);
    return v;
  }
  int64_t sectionDF1T(int64_t u, int k, int64_t t) {
    const int64_t *b = b_.data.data() + 3 * k, *a = a_.data.data() + 2 * k;
    int64_t &n1 = states_[t], &n2 = states_[t + 1], &d1 = states2_[t], &d2 = states2_[t + 1];
    const int64_t w = c2_(a1_(c1_(u), d1));
    const int64_t v = c4_(a2_(c3_(m1_(b[0], w)), n1));
    n1 = c6_(a3_(c5_(n2), m1_(b[1], w)));
    n2 = c6_(c3_(m1_(b[2], w)));
    d1 = c8_(a4_(c7_(d2), m2_(a[0], w)));
    d2 = c8_(c9_(m2_(a[1], w)));
    return v;
  }
  int64_t sectionDF2(int64_t u, int k, int64_t t) {
    const int64_t *b = b_.data.data() + 3 * k, *a = a_.data.data() + 2 * k;
    int64_t &w1 = states_[t], &w2 = states_[t + 1];
    int64_t d = c1_(u);
    d = a1_(d, m1_(a[0], w1));
    d = a1_(d, m1_(a[1], w2));
    const int64_t w = c2_(d);
    int64_t acc = c3_(m2_(b[0], w));
    acc = a2_(acc, m3_(b[1], w1));
    acc = a2_(acc, m3_(b[2], w2));
    const int64_t v = c4_(acc);
    w2 = c5_(w1);
    w1 = c6_(w);
    return v;
  }

  SosForm form_;
  SosDims d_;
  Planner planner_;
  Multiply gx_, gv_, m1_, m2_, m3_;
  Convert gxToU_, gvToU_, gvToOut_, c1_, c2_, c3_, c4_, c5_, c6_, c7_, c8_, c9_;
  Accumulate a1_, a2_, a3_, a4_;
  bool valid_ = false;
  Elements x_, y_, b_, a_, g_, states_, states2_;
};

}  // namespace

KernelPtr makeSos(SosForm form, const SosValues &v, SosDims dims) {
  return keepIfValid(std::make_unique<Sections>(form, v, dims));
}

}  // namespace digitalfilter::fixpt::fast
