// Second-order-section kernels on stored integers: each form's run() operation by operation,
// planned once, in int64 words or, for designs whose sums need more than 62 bits, in 128-bit
// words. Section k of channel c keeps its two states at 2t and 2t + 1, t = c * S + k.
// Shared by the file that makes the kernel (with its lane loops) and the one that holds the
// specialised single-channel loops.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <type_traits>
#include <vector>

#include "fixpt_fast_kernels.h"

namespace digitalfilter::fixpt::fast::sos_kernel {

namespace dfx = DSPFixpt::fast;

template <class Word>
class Sections final : public Kernel {
  using Planner = dfx::BasicPlanner<Word>;
  using Operand = dfx::BasicOperand<Word>;
  using Multiply = dfx::BasicMultiply<Word>;
  using Convert = dfx::BasicConvert<Word>;
  using Accumulate = dfx::BasicAccumulate<Word>;
  using Elements = dfx::BasicElements<Word>;
  using Quantizer = dfx::BasicQuantizer<Word>;
  using Lane = typename dfx::LanesOf<Word>::type;

  // The operations; a single channel runs on a local copy (see channel()).
  struct Ops {
    Multiply gx, gv, m1, m2, m3;
    Convert gxToU, gvToU, gvToOut, c1, c2, c3, c4, c5, c6, c7, c8, c9;
    Accumulate a1, a2, a3, a4;
  };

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
    o_.gv = p.multiply(*v.gain, g, w, vo);
    o_.gxToU = p.convert(Planner::result(gx), u);
    o_.gx = gx;
    o_.gvToU = p.convert(Planner::result(o_.gv), u);
    o_.gvToOut = p.convert(Planner::result(o_.gv), *v.output);
    const int64_t n = 2 * int64_t{C} * S;
    switch (form) {
      case SosForm::DF2T: {
        const Operand s = p.operand(*v.states, n, true);
        o_.m1 = p.multiply(*v.num, b, u, uo);
        o_.m2 = p.multiply(*v.den, a, w, vo);
        o_.c1 = p.convert(s, numAcc);
        o_.a1 = p.accumulate(Planner::result(o_.m1), numAcc, false);
        o_.c2 = p.convert(an, w);
        o_.c3 = p.convert(an, denAcc);
        o_.a2 = p.accumulate(Planner::result(o_.m2), denAcc, true);
        o_.c4 = p.convert(ad, *v.states);
        o_.c5 = p.convert(Planner::result(o_.m1), numAcc);
        o_.a3 = p.accumulate(Planner::result(o_.m2), numAcc, true);
        o_.c6 = p.convert(an, *v.states);
        states_.bind(*v.states, n);
        break;
      }
      case SosForm::DF1: {
        const Operand xs = p.operand(*v.states, n, true), ys = p.operand(*v.states2, n, true);
        o_.m1 = p.multiply(*v.num, b, u, uo);
        o_.m2 = p.multiply(*v.num, b, *v.states, xs);
        o_.m3 = p.multiply(*v.den, a, *v.states2, ys);
        o_.c1 = p.convert(Planner::result(o_.m1), numAcc);
        o_.a1 = p.accumulate(Planner::result(o_.m2), numAcc, false);
        o_.c2 = p.convert(an, denAcc);
        o_.a2 = p.accumulate(Planner::result(o_.m3), denAcc, true);
        o_.c3 = p.convert(ad, w);
        o_.c4 = p.convert(xs, *v.states);
        o_.c5 = p.convert(uo, *v.states);
        o_.c6 = p.convert(ys, *v.states2);
        o_.c7 = p.convert(vo, *v.states2);
        states_.bind(*v.states, n);
        states2_.bind(*v.states2, n);
        break;
      }
      case SosForm::DF1T: {
        const Operand ns = p.operand(*v.states, n, true), ds = p.operand(*v.states2, n, true);
        const Fixpt &mult = *v.scratch;
        const Operand wo = p.operand(mult, 1, true);
        o_.m1 = p.multiply(*v.num, b, mult, wo);
        o_.m2 = p.multiply(*v.den, a, mult, wo);
        o_.c1 = p.convert(uo, denAcc);
        o_.a1 = p.accumulate(ds, denAcc, true);
        o_.c2 = p.convert(ad, mult);
        o_.c3 = p.convert(Planner::result(o_.m1), numAcc);
        o_.a2 = p.accumulate(ns, numAcc, false);
        o_.c4 = p.convert(an, w);
        o_.c5 = p.convert(ns, numAcc);
        o_.a3 = p.accumulate(Planner::result(o_.m1), numAcc, false);
        o_.c6 = p.convert(an, *v.states);
        o_.c7 = p.convert(ds, denAcc);
        o_.a4 = p.accumulate(Planner::result(o_.m2), denAcc, false);
        o_.c8 = p.convert(ad, *v.states2);
        o_.c9 = p.convert(Planner::result(o_.m2), denAcc);
        states_.bind(*v.states, n);
        states2_.bind(*v.states2, n);
        break;
      }
      case SosForm::DF2: {
        const Operand s = p.operand(*v.states, n, true);
        const Fixpt &ws = *v.scratch;
        const Operand wo = p.operand(ws, 1, true);
        o_.m1 = p.multiply(*v.den, a, *v.states, s);
        o_.m2 = p.multiply(*v.num, b, ws, wo);
        o_.m3 = p.multiply(*v.num, b, *v.states, s);
        o_.c1 = p.convert(uo, denAcc);
        o_.a1 = p.accumulate(Planner::result(o_.m1), denAcc, true);
        o_.c2 = p.convert(ad, ws);
        o_.c3 = p.convert(Planner::result(o_.m2), numAcc);
        o_.a2 = p.accumulate(Planner::result(o_.m3), numAcc, false);
        o_.c4 = p.convert(an, w);
        o_.c5 = p.convert(s, *v.states);
        o_.c6 = p.convert(wo, *v.states);
        states_.bind(*v.states, n);
        break;
      }
    }
    valid_ = p.ok() && S >= 1 && C >= 1 && L >= 1;
    if (!valid_) return;
    if (form == SosForm::DF2T) {
      const auto all = [](Known k, std::initializer_list<const Quantizer *> qs) {
        for (const Quantizer *q : qs)
          if (!admits(k, *q)) return false;
        return true;
      };
      plainProducts_ = all(Known::Identity, {&o_.gx.q, &o_.gv.q, &o_.m1.q, &o_.m2.q});
      plainToAccumulators_ = all(Known::Identity, {&o_.c1.q, &o_.c3.q, &o_.c5.q, &o_.a1.convert,
                                                   &o_.a2.convert, &o_.a3.convert});
      plainToStates_ = all(Known::Identity, {&o_.c4.q, &o_.c6.q});
      roundedSectionValues_ =
          all(Known::General, {&o_.gxToU.q, &o_.gvToU.q, &o_.gvToOut.q, &o_.c2.q});
      sumsUnrounded_ = admits(Known::Checked, o_.a1.sum) && admits(Known::Checked, o_.a2.sum) &&
                       admits(Known::Checked, o_.a3.sum);
    }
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
    for (; !laneIn_.empty() && lanesNow<Word>() && C - c >= 2; c += dfx::kLanes) {
      const int count = std::min(dfx::kLanes, C - c);
      gatherLanes(c, count);
      runLaneFrames<Word>(*this);
      scatterLanes(c, count);
      mergeLanes(count, o_.gx, o_.gv, o_.m1, o_.m2, o_.m3, o_.gxToU, o_.gvToU, o_.gvToOut,
                 o_.c1, o_.c2, o_.c3, o_.c4, o_.c5, o_.c6, o_.c7, o_.c8, o_.c9, o_.a1, o_.a2,
                 o_.a3, o_.a4);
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
    flushOps(o_.gx, o_.gv, o_.m1, o_.m2, o_.m3, o_.gxToU, o_.gvToU, o_.gvToOut, o_.c1, o_.c2,
             o_.c3, o_.c4, o_.c5, o_.c6, o_.c7, o_.c8, o_.c9, o_.a1, o_.a2, o_.a3, o_.a4);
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
  // P: the products' plans (scale values' included), A: the conversions into the accumulators,
  // Sum: the sums, W: the conversions into the states, R: the conversions into the section input,
  // section output and output (direct form II transposed only).
  template <SosForm F, Known P = Known::Any, Known A = Known::Any, Known Sum = Known::Any,
            Known W = Known::Any, Known R = Known::Any, class T>
  [[gnu::always_inline]] T sample(Ops &o, T x, T *s, T *r) {
    const int S = d_.numSections;
    const Word *g = g_.data.data();
    T u = o.gxToU.template apply<R>(o.gx.template apply<P>(dfx::splat<T>(g[0]), x));
    T v{};
    for (int k = 0; k < S; ++k) {
      v = section<F, P, A, Sum, W, R>(o, u, k, s[2 * k], s[2 * k + 1], r[2 * k], r[2 * k + 1]);
      u = o.gvToU.template apply<R>(o.gv.template apply<P>(dfx::splat<T>(g[k + 1]), v));
    }
    return o.gvToOut.template apply<R>(o.gv.template apply<P>(dfx::splat<T>(g[S]), v));
  }

  // One channel sample by sample; direct form II transposed through its specialised loops where
  // they apply.
  template <SosForm F>
  void channel(int c) {
    if constexpr (F == SosForm::DF2T) {
      if (directFormIITransposedAlone(c)) return;
    }
    const int L = d_.frameLength, S = d_.numSections;
    Word *s = &states_[2 * int64_t{c} * S];
    Word *r = states2_.value ? &states2_[2 * int64_t{c} * S] : s;
    for (int j = 0; j < L; ++j) {
      const int64_t n = int64_t{c} * L + j;
      y_[n] = sample<F>(o_, x_[n], s, r);
    }
  }

  // Channel c of direct form II transposed on local copies of the states and the operations
  // (stores into the channel's buffers could otherwise alias them and force them back to memory
  // around every store), the loop instantiated for what the plans are: products and conversions
  // into the accumulators and the states leaving values as they are (exact, no shift) or not,
  // the conversions into the section values and the output rounding or not (read at run time),
  // the sums never rounded. False, with nothing done, where that loop does not apply.
  bool directFormIITransposedAlone(int c);

  template <SosForm F>
  [[gnu::always_inline]] void lanes() {
    const int L = d_.frameLength, S = d_.numSections;
    Lane s[2 * kMaxLaneSections], r[2 * kMaxLaneSections];
    for (int i = 0; i < 2 * S; ++i) {
      s[i] = dfx::load8(&laneStates_[static_cast<size_t>(i) * dfx::kLanes]);
      r[i] = dfx::load8(&laneStates2_[static_cast<size_t>(i) * dfx::kLanes]);
    }
    for (int j = 0; j < L; ++j) {
      const size_t at = static_cast<size_t>(j) * dfx::kLanes;
      dfx::store8(&laneOut_[at], sample<F>(o_, dfx::load8(&laneIn_[at]), s, r));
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
  template <SosForm F, Known P, Known A, Known Sum, Known W, Known R, class T>
  [[gnu::always_inline]] T section(Ops &o, T u, int k, T &s1, T &s2, T &r1, T &r2) {
    const Word *bp = b_.data.data() + 3 * k, *ap = a_.data.data() + 2 * k;
    const T b0 = dfx::splat<T>(bp[0]), b1 = dfx::splat<T>(bp[1]), b2 = dfx::splat<T>(bp[2]);
    const T a0 = dfx::splat<T>(ap[0]), a1 = dfx::splat<T>(ap[1]);
    if constexpr (F == SosForm::DF2T) {
      const T v = o.c2.template apply<R>(o.a1.template apply<A, Sum>(o.c1.template apply<A>(s1),
                                                 o.m1.template apply<P>(b0, u)));
      const T acc =
          o.a1.template apply<A, Sum>(o.c1.template apply<A>(s2), o.m1.template apply<P>(b1, u));
      s1 = o.c4.template apply<W>(o.a2.template apply<A, Sum>(o.c3.template apply<A>(acc),
                                                            o.m2.template apply<P>(a0, v)));
      s2 = o.c6.template apply<W>(o.a3.template apply<A, Sum>(
          o.c5.template apply<A>(o.m1.template apply<P>(b2, u)), o.m2.template apply<P>(a1, v)));
      return v;
    } else if constexpr (F == SosForm::DF1) {
      // s: input states x1 x2, r: output states y1 y2.
      T acc = o.c1(o.m1(b0, u));
      acc = o.a1(acc, o.m2(b1, s1));
      acc = o.a1(acc, o.m2(b2, s2));
      T d = o.c2(acc);
      d = o.a2(d, o.m3(a0, r1));
      d = o.a2(d, o.m3(a1, r2));
      const T v = o.c3(d);
      s2 = o.c4(s1);
      s1 = o.c5(u);
      r2 = o.c6(r1);
      r1 = o.c7(v);
      return v;
    } else if constexpr (F == SosForm::DF1T) {
      // s: numerator states, r: denominator states.
      const T w = o.c2(o.a1(o.c1(u), r1));
      const T v = o.c4(o.a2(o.c3(o.m1(b0, w)), s1));
      s1 = o.c6(o.a3(o.c5(s2), o.m1(b1, w)));
      s2 = o.c6(o.c3(o.m1(b2, w)));
      r1 = o.c8(o.a4(o.c7(r2), o.m2(a0, w)));
      r2 = o.c8(o.c9(o.m2(a1, w)));
      return v;
    } else {
      T d = o.c1(u);
      d = o.a1(d, o.m1(a0, s1));
      d = o.a1(d, o.m1(a1, s2));
      const T w = o.c2(d);
      T acc = o.c3(o.m2(b0, w));
      acc = o.a2(acc, o.m3(b1, s1));
      acc = o.a2(acc, o.m3(b2, s2));
      const T v = o.c4(acc);
      s2 = o.c5(s1);
      s1 = o.c6(w);
      return v;
    }
  }

  // Sections kept in registers by the lane loop.
  static constexpr int kMaxLaneSections = 16;
  // What the plans of direct form II transposed are, for the single-channel loop.
  bool plainProducts_ = false, plainToAccumulators_ = false, plainToStates_ = false,
       roundedSectionValues_ = false, sumsUnrounded_ = false;

  SosForm form_;
  SosDims d_;
  Planner planner_;
  Ops o_;
  bool valid_ = false;
  Elements x_, y_, b_, a_, g_, states_, states2_;
  // Eight channels lane by lane: inputs and outputs per sample, states per section.
  std::vector<Word> laneIn_, laneOut_, laneStates_, laneStates2_;
};

// The kernel in 128-bit words, or null (fixpt_fast_sos_wide.cpp).
KernelPtr makeWide(SosForm form, const SosValues &v, SosDims dims);

}  // namespace digitalfilter::fixpt::fast::sos_kernel
