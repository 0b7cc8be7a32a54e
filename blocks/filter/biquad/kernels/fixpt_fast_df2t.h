// Frame-based direct form II transposed on stored integers: df2tOutputs (frames) of
// fixpt_kernels.h operation by operation, each planned once from the cache's DSPFixpt values
// (DSPFixpt::fast), with the same bits and min/max logs. Made when every value is a real
// fixed-point value of at most 62 bits and the cascade has sections; otherwise the Fixpt
// kernels run.
#pragma once

#include <fixpt_fast_ops.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "fixpt_kernels.h"

namespace biquad {

class FastDF2TFrames {
 public:
  // Null when the plans do not cover the cascade.
  static std::unique_ptr<FastDF2TFrames> make(const DF2TFixptData &d) {
    auto k = std::unique_ptr<FastDF2TFrames>(new FastDF2TFrames(d));
    if (!k->valid_) return nullptr;
    return k;
  }

  // One frame of d (its frame length and scale-value flags as they are now); false, with nothing
  // done, when the frame no longer fits the views or a scale value is applied that is absent.
  bool run(const DF2TFixptData &d) {
    using namespace DSPFixpt::fast;
    const int M = d.numSections, C = d.numChannels, L = d.frameLength;
    if (L < 1 || int64_t{C} * L > d.input->getNumElements() ||
        int64_t{C} * L > d.output->getNumElements())
      return false;
    if (!g_.value)
      for (int k = 0; k <= M; ++k)
        if (d.applies(k)) return false;
    if (static_cast<int64_t>(x_.data.size()) != int64_t{C} * L) {
      x_.bind(*d.input, int64_t{C} * L);
      y_.bind(*d.output, int64_t{C} * L);
    }
    x_.load();
    b_.load();
    a_.load();
    s_.load();
    if (g_.value) g_.load();
    const int64_t *b = b_.data.data(), *a = a_.data.data(), *g = g_.data.data();
    for (int c = 0; c < C; ++c) {
      for (int n = 0; n < L; ++n) {
        const int64_t e = int64_t{c} * L + n;
        int64_t u = d.applies(0) ? gxToU_(gx_(g[0], x_[e])) : xToU_(x_[e]);
        int64_t y = 0;
        for (int k = 0; k < M; ++k) {
          int64_t &s1 = s_[2 * (int64_t{c} * M + k)], &s2 = s_[2 * (int64_t{c} * M + k) + 1];
          y = naToY_(addNa2_(stateToNa_(s1), prodToNa2_(bu_(b[3 * k], u))));
          const int64_t na = addNa2_(stateToNa_(s2), prodToNa2_(bu_(b[3 * k + 1], u)));
          s1 = daToState_(subDa2_(naToDa_(na), prodToDa2_(ay_(a[2 * k], y))));
          const int64_t na3 = prodToNa_(bu_(b[3 * k + 2], u));
          s2 = daToState_(subDa2_(naToDa_(na3), prodToDa2_(ay_(a[2 * k + 1], y))));
          if (k + 1 < M) u = d.applies(k + 1) ? gyToU_(gy_(g[k + 1], y)) : yToU_(y);
        }
        y_[e] = d.applies(M) ? ygToOut_(yg_(y, g[M])) : yToOut_(y);
      }
    }
    y_.store();
    s_.store();
    flushOps(gx_, gy_, yg_, bu_, ay_, gxToU_, xToU_, stateToNa_, prodToNa2_, addNa2_, naToY_,
             naToDa_, prodToDa2_, subDa2_, daToState_, prodToNa_, gyToU_, yToU_, ygToOut_, yToOut_);
    planner_.flush();
    return true;
  }

 private:
  explicit FastDF2TFrames(const DF2TFixptData &d) {
    using namespace DSPFixpt::fast;
    const int M = d.numSections, C = d.numChannels, L = d.frameLength;
    Planner &p = planner_;
    Fixpt &U = *d.sectionInFx, &Y = *d.sectionOutFx, &NA = *d.numAccFx, &NA2 = *d.numAcc2Fx,
          &DA = *d.denAccFx, &DA2 = *d.denAcc2Fx;
    const Operand x = p.operand(*d.input, int64_t{C} * L, false);
    const Operand b = p.operand(*d.numCoeffs, 3 * int64_t{M}, false);
    const Operand a = p.operand(*d.denCoeffs, 2 * int64_t{M}, false);
    const Operand s = p.operand(*d.states, 2 * int64_t{C} * M, true);
    p.operand(*d.output, int64_t{C} * L, true);
    const Operand u = p.operand(U, 1, true), y = p.operand(Y, 1, true);
    const Operand na = p.operand(NA, 1, true), na2 = p.operand(NA2, 1, true);
    const Operand da = p.operand(DA, 1, true), da2 = p.operand(DA2, 1, true);
    bu_ = p.multiply(*d.numCoeffs, b, U, u);
    ay_ = p.multiply(*d.denCoeffs, a, Y, y);
    stateToNa_ = p.convert(s, NA);
    prodToNa2_ = p.convert(Planner::result(bu_), NA2);
    addNa2_ = p.accumulate(na2, NA, false);
    naToY_ = p.convert(na, Y);
    naToDa_ = p.convert(na, DA);
    prodToDa2_ = p.convert(Planner::result(ay_), DA2);
    subDa2_ = p.accumulate(da2, DA, true);
    daToState_ = p.convert(da, *d.states);
    prodToNa_ = p.convert(Planner::result(bu_), NA);
    xToU_ = p.convert(x, U);
    yToU_ = p.convert(y, U);
    yToOut_ = p.convert(y, *d.output);
    if (d.scaleValues) {
      const Operand g = p.operand(*d.scaleValues, int64_t{M} + 1, false);
      gx_ = p.multiply(*d.scaleValues, g, *d.input, x);
      gy_ = p.multiply(*d.scaleValues, g, Y, y);
      yg_ = p.multiply(Y, y, *d.scaleValues, g);
      gxToU_ = p.convert(Planner::result(gx_), U);
      gyToU_ = p.convert(Planner::result(gy_), U);
      ygToOut_ = p.convert(Planner::result(yg_), *d.output);
      g_.bind(*d.scaleValues, int64_t{M} + 1);
    }
    valid_ = p.ok() && M >= 1 && C >= 1 && L >= 1;
    if (!valid_) return;
    x_.bind(*d.input, int64_t{C} * L);
    y_.bind(*d.output, int64_t{C} * L);
    b_.bind(*d.numCoeffs, 3 * int64_t{M});
    a_.bind(*d.denCoeffs, 2 * int64_t{M});
    s_.bind(*d.states, 2 * int64_t{C} * M);
  }

  bool valid_ = false;
  DSPFixpt::fast::Planner planner_;
  DSPFixpt::fast::Multiply gx_, gy_, yg_, bu_, ay_;
  DSPFixpt::fast::Convert gxToU_, xToU_, stateToNa_, prodToNa2_, naToY_, naToDa_, prodToDa2_,
      daToState_, prodToNa_, gyToU_, yToU_, ygToOut_, yToOut_;
  DSPFixpt::fast::Accumulate addNa2_, subDa2_;
  DSPFixpt::fast::Elements x_, y_, b_, a_, g_, s_;
};

}  // namespace biquad
