// Moving-average and autoregressive lattices on stored integers where data or reflection
// coefficients are complex, in the order of the caches' own loops, with Fixpt's rules for real
// and complex operands (fixpt_complex_ops.h), compiled for each combination of data (D) and
// coefficient (Kc) complexity; states, scratch values and accumulators have the output's
// complexity. The backward path multiplies by the conjugated
// coefficient: its imaginary part negated in the coefficient type (saturated or wrapped as
// Fixpt's conj() does), once per call. Fixpt keeps the conjugate's products in records of the
// conjugate that it saves under the coefficients' product and accumulator labels; they are
// logged in the coefficients' own, which are saved under the same labels.
#include "fixpt_complex_ops.h"
#include "fixpt_fast_complex_kernels.h"

namespace digitalfilter::fixpt::fast {

namespace {

template <bool D, bool Kc>
class LatticeComplex final : public Kernel {
  static constexpr bool O = D || Kc;

 public:
  LatticeComplex(const LatticeValues &v, Shape shape, int coeffCount, bool allPole)
      : shape_(shape), K_(coeffCount), allPole_(allPole) {
    const int C = shape.numChannels, L = shape.frameLength, K = coeffCount;
    const int64_t samples = int64_t{C} * L, coeffs = shape.singleCoeffSet ? K : int64_t{K} * L;
    MixedPlanner &p = planner_;
    const Fixpt &accs = *v.accumulators, &S = *v.stateScratch, &k = *v.coeffs, &s = *v.states;
    const MixedOperand x = p.operand(*v.input, samples, false, D);
    const MixedOperand ko = p.operand(k, coeffs, false, Kc);
    const MixedOperand so = p.operand(s, int64_t{C} * K, true, O);
    p.operand(*v.output, samples, true, O);
    const MixedOperand acc = p.operand(accs, 2, true, O);
    const MixedOperand So = p.operand(S, 1, true, O);
    ops_.inToAcc = p.convert<O>(x, accs);
    ops_.stateToAcc = p.convert<O>(so, accs);
    ops_.accToScratch = p.convert<O>(acc, S);
    ops_.accToState = p.convert<O>(acc, s);
    ops_.accToOut = p.convert<O>(acc, *v.output);
    ops_.coeffState = p.multiply<Kc, O>(k, ko, s, so);
    ops_.addCoeffState = p.accumulate<O>(MixedPlanner::result(ops_.coeffState), accs, allPole);
    if (allPole) {
      ops_.scratchCoeff = p.multiply<O, Kc>(S, So, k, ko);
      ops_.addScratchCoeff = p.accumulate<O>(MixedPlanner::result(ops_.scratchCoeff), accs, false);
    } else {
      const MixedOperand A = p.operand(*v.accumulatorScratch, 1, true, O);
      ops_.inToScratch = p.convert<O>(x, S);
      ops_.scratchToState = p.convert<O>(So, s);
      ops_.accToAccScratch = p.convert<O>(acc, *v.accumulatorScratch);
      ops_.accScratchToState = p.convert<O>(A, s);
      ops_.coeffScratch = p.multiply<Kc, O>(k, ko, S, So);
      ops_.addCoeffScratch = p.accumulate<O>(MixedPlanner::result(ops_.coeffScratch), accs, false);
      ops_.stateCoeff = p.multiply<O, Kc>(s, so, k, ko);
      ops_.addStateCoeff = p.accumulate<O>(MixedPlanner::result(ops_.stateCoeff), accs, false);
    }
    // The conjugate's imaginary part: -im in the coefficient type.
    const DSPFixpt::DSPDataAttributesHandle &ka = k.getAttributes();
    const Bound kb = ko.op.bound;
    negate_ = makeQuantizer(kb.valid ? Bound{-kb.hi, -kb.lo, true} : Bound{}, ko.op.type.fl,
                            ko.op.type, FXP_ROUND_FLOOR, ka.getOverflowMode());
    valid_ = p.ok() && negate_.valid && K >= 1 && C >= 1 && L >= 1;
    if (!valid_) return;
    x_.bind(*v.input, samples);
    y_.bind(*v.output, samples);
    k_.bind(k, coeffs);
    s_.bind(s, int64_t{C} * K);
    conj_.assign(static_cast<size_t>(coeffs), Pair{});
  }
  bool valid() const { return valid_; }

  bool run() override {
    x_.load();
    k_.load();
    s_.load();
    for (size_t i = 0; i < conj_.size(); ++i) {
      const Pair c = k_[static_cast<int64_t>(i)];
      int64_t unused = 0;
      conj_[i] = {c.re, Kc ? quantize(-c.im, negate_, unused) : 0};
    }
    // The operations run on local copies: stores into the buffers could otherwise alias their
    // plans and logs and force them back to memory around every store.
    Ops o = ops_;
    if (allPole_)
      allPoleFrames(o);
    else
      firFrames(o);
    ops_ = o;
    y_.store();
    s_.store();
    flushOps(ops_.inToAcc, ops_.stateToAcc, ops_.accToScratch, ops_.accToState, ops_.accToOut,
             ops_.coeffState, ops_.addCoeffState, ops_.scratchCoeff, ops_.addScratchCoeff,
             ops_.inToScratch, ops_.scratchToState, ops_.accToAccScratch, ops_.accScratchToState,
             ops_.coeffScratch, ops_.addCoeffScratch, ops_.stateCoeff, ops_.addStateCoeff);
    planner_.flush();
    return true;
  }

 private:
  struct Ops;
  // B: backward value, F: forward value; s[i - 1] holds stage i - 1's backward value of the
  // previous sample.
  void firFrames(Ops &o) {
    const int K = K_, L = shape_.frameLength;
    for (int c = 0; c < shape_.numChannels; ++c) {
      const int64_t s = int64_t{c} * K;
      int64_t off = 0;
      for (int j = 0; j < L; ++j) {
        const int64_t n = int64_t{c} * L + j;
        const Pair *kc = conj_.data() + off;
        const Pair x = x_[n];
        Pair F = o.inToAcc(x);
        Pair S = o.inToScratch(x);
        Pair B = o.addCoeffScratch(o.stateToAcc(s_[s]), o.coeffScratch(kc[0], S));
        F = o.addStateCoeff(F, o.stateCoeff(s_[s], k_[off]));
        s_.set(s, o.scratchToState(S));
        for (int i = 2; i < K; ++i) {
          const Pair A = o.accToAccScratch(B);
          S = o.accToScratch(F);
          B = o.addCoeffScratch(o.stateToAcc(s_[s + i - 1]), o.coeffScratch(kc[i - 1], S));
          F = o.addStateCoeff(F, o.stateCoeff(s_[s + i - 1], k_[off + i - 1]));
          s_.set(s + i - 1, o.accScratchToState(A));
        }
        if (K > 1) {
          F = o.addCoeffState(F, o.coeffState(k_[off + K - 1], s_[s + K - 1]));
          s_.set(s + K - 1, o.accToState(B));
        }
        y_.set(n, o.accToOut(F));
        if (!shape_.singleCoeffSet) off += K;
      }
    }
  }

  void allPoleFrames(Ops &o) {
    const int K = K_, L = shape_.frameLength;
    for (int c = 0; c < shape_.numChannels; ++c) {
      const int64_t s = int64_t{c} * K;
      int64_t off = 0;
      for (int j = 0; j < L; ++j) {
        const int64_t n = int64_t{c} * L + j;
        const Pair *kc = conj_.data() + off;
        Pair F = o.addCoeffState(o.inToAcc(x_[n]), o.coeffState(k_[off + K - 1], s_[s + K - 1]));
        for (int i = K - 1; i >= 1; --i) {
          F = o.addCoeffState(F, o.coeffState(k_[off + i - 1], s_[s + i - 1]));
          const Pair B0 = o.stateToAcc(s_[s + i - 1]);
          const Pair S = o.accToScratch(F);
          s_.set(s + i, o.accToState(o.addScratchCoeff(B0, o.scratchCoeff(S, kc[i - 1]))));
        }
        s_.set(s, o.accToState(F));
        y_.set(n, o.accToOut(F));
        off = shape_.singleCoeffSet ? 0 : off + K;
      }
    }
  }

  Shape shape_;
  int K_;
  bool allPole_;
  MixedPlanner planner_;
  Quantizer negate_;
  struct Ops {
    ConvertOf<O> inToAcc, stateToAcc, accToScratch, accToState, accToOut, inToScratch,
        scratchToState, accToAccScratch, accScratchToState;
    ProductOf<Kc, O> coeffState, coeffScratch;
    ProductOf<O, Kc> scratchCoeff, stateCoeff;
    AccumulateOf<O> addCoeffState, addScratchCoeff, addCoeffScratch, addStateCoeff;
  };
  Ops ops_;
  bool valid_ = false;
  ElementsOf<D> x_;
  ElementsOf<O> y_, s_;
  ElementsOf<Kc> k_;
  std::vector<Pair> conj_;  // the coefficients' conjugates for the call
};

}  // namespace

KernelPtr makeLatticeComplex(const LatticeValues &v, Shape shape, int coeffCount, bool allPole) {
  return makeForComplexity<LatticeComplex>(v.input->isComplex(), v.coeffs->isComplex(), v, shape,
                                           coeffCount, allPole);
}

}  // namespace digitalfilter::fixpt::fast
