// Lattices of real reflection coefficients on stored integers, in the order of the caches' own
// loops. The conjugate of a real coefficient is the coefficient itself; its products are logged
// under the coefficients' product label, where the exact path's logs are merged too.
#include <vector>

#include "fixpt_fast_kernels.h"

namespace digitalfilter::fixpt::fast {

namespace dfx = DSPFixpt::fast;

namespace {

class Lattice final : public Kernel {
 public:
  Lattice(const LatticeValues &v, Shape shape, int coeffCount, bool allPole)
      : v_(v), shape_(shape), K_(coeffCount), allPole_(allPole) {
    const int C = shape.numChannels, L = shape.frameLength, K = coeffCount;
    Planner &p = planner_;
    const Operand x = p.operand(*v.input, int64_t{C} * L, false);
    const Operand k = p.operand(*v.coeffs, shape.singleCoeffSet ? K : int64_t{K} * L, false);
    const Operand s = p.operand(*v.states, int64_t{C} * K, true);
    p.operand(*v.output, int64_t{C} * L, true);
    const Operand acc = p.operand(*v.accumulators, 2, true);
    const Operand S = p.operand(*v.stateScratch, 1, true);
    inToAcc_ = p.convert(x, *v.accumulators);
    stateToAcc_ = p.convert(s, *v.accumulators);
    accToScratch_ = p.convert(acc, *v.stateScratch);
    accToState_ = p.convert(acc, *v.states);
    accToOut_ = p.convert(acc, *v.output);
    coeffState_ = p.multiply(*v.coeffs, k, *v.states, s);
    addCoeffState_ = p.accumulate(Planner::result(coeffState_), *v.accumulators, allPole);
    if (allPole) {
      scratchCoeff_ = p.multiply(*v.stateScratch, S, *v.coeffs, k);
      addScratchCoeff_ = p.accumulate(Planner::result(scratchCoeff_), *v.accumulators, false);
    } else {
      const Operand A = p.operand(*v.accumulatorScratch, 1, true);
      inToScratch_ = p.convert(x, *v.stateScratch);
      scratchToState_ = p.convert(S, *v.states);
      accToAccScratch_ = p.convert(acc, *v.accumulatorScratch);
      accScratchToState_ = p.convert(A, *v.states);
      coeffScratch_ = p.multiply(*v.coeffs, k, *v.stateScratch, S);
      addCoeffScratch_ = p.accumulate(Planner::result(coeffScratch_), *v.accumulators, false);
      stateCoeff_ = p.multiply(*v.states, s, *v.coeffs, k);
      addStateCoeff_ = p.accumulate(Planner::result(stateCoeff_), *v.accumulators, false);
    }
    valid_ = p.ok() && K >= 1 && C >= 1 && L >= 1 && !v.coeffs->isComplex() &&
             !v.input->isComplex();
    if (!valid_) return;
    x_.bind(*v.input, int64_t{C} * L);
    y_.bind(*v.output, int64_t{C} * L);
    k_.bind(*v.coeffs, shape.singleCoeffSet ? K : int64_t{K} * L);
    s_.bind(*v.states, int64_t{C} * K);
  }
  bool valid() const { return valid_; }

  bool run() override {
    x_.load();
    k_.load();
    s_.load();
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
      int64_t *s = s_.data.data() + static_cast<size_t>(c) * K;
      size_t off = 0;
      for (int j = 0; j < L; ++j) {
        const size_t n = static_cast<size_t>(c) * L + j;
        const int64_t *k = k_.data.data() + off;
        const int64_t x = x_.data[n];
        int64_t F = inToAcc_(x);
        int64_t S = inToScratch_(x);
        int64_t B = addCoeffScratch_(stateToAcc_(s[0]), coeffScratch_(k[0], S));
        F = addStateCoeff_(F, stateCoeff_(s[0], k[0]));
        s[0] = scratchToState_(S);
        for (int i = 2; i < K; ++i) {
          const int64_t A = accToAccScratch_(B);
          S = accToScratch_(F);
          B = addCoeffScratch_(stateToAcc_(s[i - 1]), coeffScratch_(k[i - 1], S));
          F = addStateCoeff_(F, stateCoeff_(s[i - 1], k[i - 1]));
          s[i - 1] = accScratchToState_(A);
        }
        if (K > 1) {
          F = addCoeffState_(F, coeffState_(k[K - 1], s[K - 1]));
          s[K - 1] = accToState_(B);
        }
        y_.data[n] = accToOut_(F);
        if (!shape_.singleCoeffSet) off += static_cast<size_t>(K);
      }
    }
  }

  void allPoleFrames() {
    const int K = K_, L = shape_.frameLength;
    for (int c = 0; c < shape_.numChannels; ++c) {
      int64_t *s = s_.data.data() + static_cast<size_t>(c) * K;
      size_t off = 0;
      for (int j = 0; j < L; ++j) {
        const size_t n = static_cast<size_t>(c) * L + j;
        const int64_t *k = k_.data.data() + off;
        int64_t F = addCoeffState_(inToAcc_(x_.data[n]), coeffState_(k[K - 1], s[K - 1]));
        for (int i = K - 1; i >= 1; --i) {
          F = addCoeffState_(F, coeffState_(k[i - 1], s[i - 1]));
          const int64_t B0 = stateToAcc_(s[i - 1]);
          const int64_t S = accToScratch_(F);
          s[i] = accToState_(addScratchCoeff_(B0, scratchCoeff_(S, k[i - 1])));
        }
        s[0] = accToState_(F);
        y_.data[n] = accToOut_(F);
        off = shape_.singleCoeffSet ? 0 : off + static_cast<size_t>(K);
      }
    }
  }

  LatticeValues v_;
  Shape shape_;
  int K_;
  bool allPole_;
  Planner planner_;
  Convert inToAcc_, stateToAcc_, accToScratch_, accToState_, accToOut_, inToScratch_,
      scratchToState_, accToAccScratch_, accScratchToState_;
  Multiply coeffState_, scratchCoeff_, coeffScratch_, stateCoeff_;
  Accumulate addCoeffState_, addScratchCoeff_, addCoeffScratch_, addStateCoeff_;
  bool valid_ = false;
  Elements x_, y_, k_, s_;
};

}  // namespace

KernelPtr makeLattice(const LatticeValues &v, Shape shape, int coeffCount, bool allPole) {
  return keepIfValid(std::make_unique<Lattice>(v, shape, coeffCount, allPole));
}

}  // namespace digitalfilter::fixpt::fast
