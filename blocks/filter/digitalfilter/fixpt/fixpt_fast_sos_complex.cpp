// Second-order sections in direct form II transposed on stored integers for complex input,
// section values, accumulators, states and output with real coefficients and scale values: the
// cache's run() operation by operation, one channel and sample at a time, with Fixpt's overflow
// counts for complex values. Complex values take two slots (real, imaginary) per element.
#include "fixpt_fast_kernels.h"

namespace digitalfilter::fixpt::fast {

namespace {

class SectionsDF2TComplex final : public Kernel {
 public:
  SectionsDF2TComplex(const SosValues &v, SosDims d) : d_(d) {
    const int C = d.numChannels, L = d.frameLength, S = d.numSections;
    const int64_t samples = int64_t{C} * L, n = 2 * int64_t{C} * S;
    Planner &p = planner_;
    const Fixpt &u = *v.sectionInput, &w = *v.sectionOutput;
    const Fixpt &numAcc = *v.numAccumulator, &denAcc = *v.denAccumulator;
    const Operand x = p.operand(*v.input, samples, false, true);
    const Operand b = p.operand(*v.num, 3 * int64_t{S}, false);
    const Operand a = p.operand(*v.den, 2 * int64_t{S}, false);
    const Operand g = p.operand(*v.gain, int64_t{S} + 1, false);
    p.operand(*v.output, samples, true, true);
    const Operand uo = p.operand(u, 1, true, true), vo = p.operand(w, 1, true, true);
    const Operand an = p.operand(numAcc, 1, true, true), ad = p.operand(denAcc, 1, true, true);
    const Operand s = p.operand(*v.states, n, true, true);
    Ops &o = ops_;
    o.gx.m = p.multiply(*v.gain, g, *v.input, x);
    o.gv.m = p.multiply(*v.gain, g, w, vo);
    o.gxToU.c = p.convert(Planner::result(o.gx.m), u);
    o.gvToU.c = p.convert(Planner::result(o.gv.m), u);
    o.gvToOut.c = p.convert(Planner::result(o.gv.m), *v.output);
    o.m1.m = p.multiply(*v.num, b, u, uo);
    o.m2.m = p.multiply(*v.den, a, w, vo);
    o.c1.c = p.convert(s, numAcc);
    o.a1.a = p.accumulate(Planner::result(o.m1.m), numAcc, false);
    o.c2.c = p.convert(an, w);
    o.c3.c = p.convert(an, denAcc);
    o.a2.a = p.accumulate(Planner::result(o.m2.m), denAcc, true);
    o.c4.c = p.convert(ad, *v.states);
    o.c5.c = p.convert(Planner::result(o.m1.m), numAcc);
    o.a3.a = p.accumulate(Planner::result(o.m2.m), numAcc, true);
    o.c6.c = p.convert(an, *v.states);
    valid_ = p.ok() && S >= 1 && C >= 1 && L >= 1;
    if (!valid_) return;
    x_.bind(*v.input, 2 * samples);
    y_.bind(*v.output, 2 * samples);
    s_.bind(*v.states, 2 * n);
    b_.bind(*v.num, 3 * int64_t{S});
    a_.bind(*v.den, 2 * int64_t{S});
    g_.bind(*v.gain, int64_t{S} + 1);
  }
  bool valid() const { return valid_; }

  bool run() override {
    const int S = d_.numSections, L = d_.frameLength;
    x_.load();
    s_.load();
    b_.load();
    a_.load();
    g_.load();
    // The operations run on local copies: stores into the buffers could otherwise alias their
    // plans and logs and force them back to memory around every store.
    Ops o = ops_;
    for (int c = 0; c < d_.numChannels; ++c) {
      for (int j = 0; j < L; ++j) {
        const int64_t n = int64_t{c} * L + j;
        Pair u = o.gxToU(o.gx(x_.pair(n), g_[0])), v;
        for (int k = 0; k < S; ++k) {
          const int64_t t = int64_t{c} * S + k;
          const int64_t *bk = &b_[3 * int64_t{k}], *ak = &a_[2 * int64_t{k}];
          v = o.c2(o.a1(o.c1(s_.pair(2 * t)), o.m1(u, bk[0])));
          const Pair acc = o.a1(o.c1(s_.pair(2 * t + 1)), o.m1(u, bk[1]));
          s_.setPair(2 * t, o.c4(o.a2(o.c3(acc), o.m2(v, ak[0]))));
          s_.setPair(2 * t + 1, o.c6(o.a3(o.c5(o.m1(u, bk[2])), o.m2(v, ak[1]))));
          u = o.gvToU(o.gv(v, g_[k + 1]));
        }
        y_.setPair(n, o.gvToOut(o.gv(v, g_[S])));
      }
    }
    ops_ = o;
    y_.store();
    s_.store();
    flushOps(ops_.gx, ops_.gv, ops_.m1, ops_.m2, ops_.gxToU, ops_.gvToU, ops_.gvToOut, ops_.c1,
             ops_.c2, ops_.c3, ops_.c4, ops_.c5, ops_.c6, ops_.a1, ops_.a2, ops_.a3);
    planner_.flush();
    return true;
  }

 private:
  // The products take a real coefficient or scale value as their left operand: the parts'
  // integer products are those of the complex value by it.
  struct Ops {
    ComplexScale gx, gv, m1, m2;
    ComplexConvert gxToU, gvToU, gvToOut, c1, c2, c3, c4, c5, c6;
    ComplexAccumulate a1, a2, a3;
  };
  SosDims d_;
  Planner planner_;
  Ops ops_;
  bool valid_ = false;
  Elements x_, y_, s_, b_, a_, g_;
};

}  // namespace

KernelPtr makeSosDF2TComplex(const SosValues &v, SosDims dims) {
  return keepIfValid(std::make_unique<SectionsDF2TComplex>(v, dims));
}

}  // namespace digitalfilter::fixpt::fast
