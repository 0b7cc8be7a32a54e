// Second-order-section kernels on stored integers: each form's run() operation
// by operation, planned once. Section k of channel c keeps its two states at 2t
// and 2t + 1, t = c * S + k.
#include <algorithm>
#include <type_traits>
#include <vector>

#include "fixpt_fast_kernels.h"

namespace digitalfilter::fixpt::fast {

namespace {

namespace dfx = DSPFixpt::fast;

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
    if (C >= 2 && S <= kMaxLaneSections) {
      laneIn_.assign(static_cast<size_t>(L) * dfx::kLanes, 0);
      laneOut_.assign(laneIn_.size(), 0);
      laneStates_.assign(static_cast<size_t>(2 * S) * dfx::kLanes, 0);
      laneStates2_.assign(laneStates_.size(), 0);
    }
  }
  bool valid() const { return valid_; }

  bool run() override {
    x_.load();
    b_.load();
    a_.load();
    g_.load();
    states_.load();
    if (states2_.value) states2_.load();
    const int C = d_.numChannels;
    int c = 0;
    // Eight channels at a time while two or more remain; a last single channel alone.
    for (; !laneIn_.empty() && C - c >= 2; c += dfx::kLanes) {
      const int count = std::min(dfx::kLanes, C - c);
      gatherLanes(c, count);
      runLaneFrames(*this);
      scatterLanes(c, count);
      mergeLanes(count, gx_, gv_, m1_, m2_, m3_, gxToU_, gvToU_, gvToOut_, c1_, c2_, c3_, c4_, c5_,
                 c6_, c7_, c8_, c9_, a1_, a2_, a3_, a4_);
    }
    for (; c < C; ++c) {
      switch (form_) {
        case SosForm::DF1:
          channel<SosForm::DF1>(c);
          break;
        case SosForm::DF1T:
          channel<SosForm::DF1T>(c);
          break;
        case SosForm::DF2:
          channel<SosForm::DF2>(c);
          break;
        case SosForm::DF2T:
          channel<SosForm::DF2T>(c);
          break;
      }
    }
    y_.store();
    states_.store();
    if (states2_.value) states2_.store();
    flushOps(gx_, gv_, m1_, m2_, m3_, gxToU_, gvToU_, gvToOut_, c1_, c2_, c3_, c4_, c5_, c6_, c7_,
             c8_, c9_, a1_, a2_, a3_, a4_);
    planner_.flush();
    return true;
  }

  // The lane loop of the current form (the targets' entry points call it).
  [[gnu::always_inline]] void laneFrames() {
    switch (form_) {
      case SosForm::DF1:
        lanes<SosForm::DF1>();
        break;
      case SosForm::DF1T:
        lanes<SosForm::DF1T>();
        break;
      case SosForm::DF2:
        lanes<SosForm::DF2>();
        break;
      case SosForm::DF2T:
        lanes<SosForm::DF2T>();
        break;
    }
  }

 private:
  // One sample through every section: u the scaled input; states s (two per section) and r (the
  // second set of the forms that have one) as T values of section k.
  template <SosForm F, class T>
  [[gnu::always_inline]] T sample(T x, T *s, T *r) {
    const int S = d_.numSections;
    const int64_t *g = g_.data.data();
    T u = gxToU_(gx_(dfx::splat<T>(g[0]), x));
    T v{};
    for (int k = 0; k < S; ++k) {
      v = section<F>(u, k, s[2 * k], s[2 * k + 1], r[2 * k], r[2 * k + 1]);
      u = gvToU_(gv_(dfx::splat<T>(g[k + 1]), v));
    }
    return gvToOut_(gv_(dfx::splat<T>(g[S]), v));
  }

  template <SosForm F>
  void channel(int c) {
    const int L = d_.frameLength, S = d_.numSections;
    int64_t *s = &states_[2 * int64_t{c} * S];
    int64_t *r = states2_.value ? &states2_[2 * int64_t{c} * S] : s;
    for (int j = 0; j < L; ++j) {
      const int64_t n = int64_t{c} * L + j;
      y_[n] = sample<F>(x_[n], s, r);
    }
  }

  template <SosForm F>
  [[gnu::always_inline]] void lanes() {
    const int L = d_.frameLength, S = d_.numSections;
    dfx::V8 s[2 * kMaxLaneSections], r[2 * kMaxLaneSections];
    for (int i = 0; i < 2 * S; ++i) {
      s[i] = dfx::load8(&laneStates_[static_cast<size_t>(i) * dfx::kLanes]);
      r[i] = dfx::load8(&laneStates2_[static_cast<size_t>(i) * dfx::kLanes]);
    }
    for (int j = 0; j < L; ++j) {
      const size_t at = static_cast<size_t>(j) * dfx::kLanes;
      dfx::store8(&laneOut_[at], sample<F>(dfx::load8(&laneIn_[at]), s, r));
    }
    for (int i = 0; i < 2 * S; ++i) {
      dfx::store8(&laneStates_[static_cast<size_t>(i) * dfx::kLanes], s[i]);
      dfx::store8(&laneStates2_[static_cast<size_t>(i) * dfx::kLanes], r[i]);
    }
  }

  // Channels c .. c + count - 1 into lanes and back.
  void gatherLanes(int c, int count) {
    const int L = d_.frameLength, S = d_.numSections;
    gatherChannels(x_.data.data(), L, L, c, count, laneIn_.data());
    gatherChannels(states_.data.data(), 2 * S, 2 * S, c, count, laneStates_.data());
    if (states2_.value)
      gatherChannels(states2_.data.data(), 2 * S, 2 * S, c, count, laneStates2_.data());
  }
  void scatterLanes(int c, int count) {
    const int L = d_.frameLength, S = d_.numSections;
    scatterChannels(laneOut_.data(), L, L, c, count, y_.data.data());
    scatterChannels(laneStates_.data(), 2 * S, 2 * S, c, count, states_.data.data());
    if (states2_.value)
      scatterChannels(laneStates2_.data(), 2 * S, 2 * S, c, count, states2_.data.data());
  }

  // Each returns the section output v of section k.
  template <SosForm F, class T>
  [[gnu::always_inline]] T section(T u, int k, T &s1, T &s2, T &r1, T &r2) {
    const int64_t *bp = b_.data.data() + 3 * k, *ap = a_.data.data() + 2 * k;
    const T b0 = dfx::splat<T>(bp[0]), b1 = dfx::splat<T>(bp[1]), b2 = dfx::splat<T>(bp[2]);
    const T a0 = dfx::splat<T>(ap[0]), a1 = dfx::splat<T>(ap[1]);
    if constexpr (F == SosForm::DF2T) {
      const T v = c2_(a1_(c1_(s1), m1_(b0, u)));
      const T acc = a1_(c1_(s2), m1_(b1, u));
      s1 = c4_(a2_(c3_(acc), m2_(a0, v)));
      s2 = c6_(a3_(c5_(m1_(b2, u)), m2_(a1, v)));
      return v;
    } else if constexpr (F == SosForm::DF1) {
      // s: input states x1 x2, r: output states y1 y2.
      T acc = c1_(m1_(b0, u));
      acc = a1_(acc, m2_(b1, s1));
      acc = a1_(acc, m2_(b2, s2));
      T d = c2_(acc);
      d = a2_(d, m3_(a0, r1));
      d = a2_(d, m3_(a1, r2));
      const T v = c3_(d);
      s2 = c4_(s1);
      s1 = c5_(u);
      r2 = c6_(r1);
      r1 = c7_(v);
      return v;
    } else if constexpr (F == SosForm::DF1T) {
      // s: numerator states, r: denominator states.
      const T w = c2_(a1_(c1_(u), r1));
      const T v = c4_(a2_(c3_(m1_(b0, w)), s1));
      s1 = c6_(a3_(c5_(s2), m1_(b1, w)));
      s2 = c6_(c3_(m1_(b2, w)));
      r1 = c8_(a4_(c7_(r2), m2_(a0, w)));
      r2 = c8_(c9_(m2_(a1, w)));
      return v;
    } else {
      T d = c1_(u);
      d = a1_(d, m1_(a0, s1));
      d = a1_(d, m1_(a1, s2));
      const T w = c2_(d);
      T acc = c3_(m2_(b0, w));
      acc = a2_(acc, m3_(b1, s1));
      acc = a2_(acc, m3_(b2, s2));
      const T v = c4_(acc);
      s2 = c5_(s1);
      s1 = c6_(w);
      return v;
    }
  }

  // Sections kept in registers by the lane loop.
  static constexpr int kMaxLaneSections = 16;

  SosForm form_;
  SosDims d_;
  Planner planner_;
  Multiply gx_, gv_, m1_, m2_, m3_;
  Convert gxToU_, gvToU_, gvToOut_, c1_, c2_, c3_, c4_, c5_, c6_, c7_, c8_, c9_;
  Accumulate a1_, a2_, a3_, a4_;
  bool valid_ = false;
  Elements x_, y_, b_, a_, g_, states_, states2_;
  // Eight channels lane by lane: inputs and outputs per sample, states per section.
  std::vector<int64_t> laneIn_, laneOut_, laneStates_, laneStates2_;
};

}  // namespace

KernelPtr makeSos(SosForm form, const SosValues &v, SosDims dims) {
  return keepIfValid(std::make_unique<Sections>(form, v, dims));
}

}  // namespace digitalfilter::fixpt::fast
