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
    inToAcc_ = p.convert<O>(x, accs);
    stateToAcc_ = p.convert<O>(so, accs);
    accToScratch_ = p.convert<O>(acc, S);
    accToState_ = p.convert<O>(acc, s);
    accToOut_ = p.convert<O>(acc, *v.output);
    coeffState_ = p.multiply<Kc, O>(k, ko, s, so);
    addCoeffState_ = p.accumulate<O>(MixedPlanner::result(coeffState_), accs, allPole);
    if (allPole) {
      scratchCoeff_ = p.multiply<O, Kc>(S, So, k, ko);
      addScratchCoeff_ = p.accumulate<O>(MixedPlanner::result(scratchCoeff_), accs, false);
    } else {
      const MixedOperand A = p.operand(*v.accumulatorScratch, 1, true, O);
      inToScratch_ = p.convert<O>(x, S);
      scratchToState_ = p.convert<O>(So, s);
      accToAccScratch_ = p.convert<O>(acc, *v.accumulatorScratch);
      accScratchToState_ = p.convert<O>(A, s);
      coeffScratch_ = p.multiply<Kc, O>(k, ko, S, So);
      addCoeffScratch_ = p.accumulate<O>(MixedPlanner::result(coeffScratch_), accs, false);
      stateCoeff_ = p.multiply<O, Kc>(s, so, k, ko);
      addStateCoeff_ = p.accumulate<O>(MixedPlanner::result(stateCoeff_), accs, false);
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
    if (allPole_)
      allPoleFrames();
    else
      firFrames();
    y_.store();
    s_.store();
    flushOps(inToAcc_, stateToAcc_, accToScratch_, accToState_, accToOut_, coeffState_,
             addCoeffState_, scratchCoeff_, addScratchCoeff_, inToScratch_, scratchToState_,
             accToAccScratch_, accScratchToState_, coeffScratch_, addCoeffScratch_, stateCoeff_,
             addStateCoeff_);
    planner_.flush();
    return true;
  }

 private:
  // B: backward value, F: forward value; s[i - 1] holds stage i - 1's backward value of the
  // previous sample.
  void firFrames() {
    const int K = K_, L = shape_.frameLength;
    for (int c = 0; c < shape_.numChannels; ++c) {
      const int64_t s = int64_t{c} * K;
      int64_t off = 0;
      for (int j = 0; j < L; ++j) {
        const int64_t n = int64_t{c} * L + j;
        const Pair *kc = conj_.data() + off;
        const Pair x = x_[n];
        Pair F = inToAcc_(x);
        Pair S = inToScratch_(x);
        Pair B = addCoeffScratch_(stateToAcc_(s_[s]), coeffScratch_(kc[0], S));
        F = addStateCoeff_(F, stateCoeff_(s_[s], k_[off]));
        s_.set(s, scratchToState_(S));
        for (int i = 2; i < K; ++i) {
          const Pair A = accToAccScratch_(B);
          S = accToScratch_(F);
          B = addCoeffScratch_(stateToAcc_(s_[s + i - 1]), coeffScratch_(kc[i - 1], S));
          F = addStateCoeff_(F, stateCoeff_(s_[s + i - 1], k_[off + i - 1]));
          s_.set(s + i - 1, accScratchToState_(A));
        }
        if (K > 1) {
          F = addCoeffState_(F, coeffState_(k_[off + K - 1], s_[s + K - 1]));
          s_.set(s + K - 1, accToState_(B));
        }
        y_.set(n, accToOut_(F));
        if (!shape_.singleCoeffSet) off += K;
      }
    }
  }

  void allPoleFrames() {
    const int K = K_, L = shape_.frameLength;
    for (int c = 0; c < shape_.numChannels; ++c) {
      const int64_t s = int64_t{c} * K;
      int64_t off = 0;
      for (int j = 0; j < L; ++j) {
        const int64_t n = int64_t{c} * L + j;
        const Pair *kc = conj_.data() + off;
        Pair F = addCoeffState_(inToAcc_(x_[n]), coeffState_(k_[off + K - 1], s_[s + K - 1]));
        for (int i = K - 1; i >= 1; --i) {
          F = addCoeffState_(F, coeffState_(k_[off + i - 1], s_[s + i - 1]));
          const Pair B0 = stateToAcc_(s_[s + i - 1]);
          const Pair S = accToScratch_(F);
          s_.set(s + i, accToState_(addScratchCoeff_(B0, scratchCoeff_(S, kc[i - 1]))));
        }
        s_.set(s, accToState_(F));
        y_.set(n, accToOut_(F));
        off = shape_.singleCoeffSet ? 0 : off + K;
      }
    }
  }

  Shape shape_;
  int K_;
  bool allPole_;
  MixedPlanner planner_;
  Quantizer negate_;
  ConvertOf<O> inToAcc_, stateToAcc_, accToScratch_, accToState_, accToOut_, inToScratch_,
      scratchToState_, accToAccScratch_, accScratchToState_;
  ProductOf<Kc, O> coeffState_, coeffScratch_;
  ProductOf<O, Kc> scratchCoeff_, stateCoeff_;
  AccumulateOf<O> addCoeffState_, addScratchCoeff_, addCoeffScratch_, addStateCoeff_;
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
