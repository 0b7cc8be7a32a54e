// IIR direct forms II transposed and I transposed on stored integers for complex input, states,
// multiplicand, accumulators and output with real coefficients: the caches' run() operation by
// operation, one channel and sample at a time, with Fixpt's overflow counts for complex values.
// Complex values take two slots (real, imaginary) per element.
#include <algorithm>

#include "fixpt_fast_kernels.h"

namespace digitalfilter::fixpt::fast {

namespace {

class IirDF2TComplex final : public Kernel {
 public:
  IirDF2TComplex(const Fixpt &input, const Fixpt &num, const Fixpt &den, const Fixpt &states,
                 const Fixpt &output, const Fixpt &numAcc, const Fixpt &denAcc, int W,
                 Shape shape, int Nb, int Na)
      : W_(W), Nb_(Nb), Na_(Na), shape_(shape) {
    const int C = shape.numChannels, L = shape.frameLength;
    const int64_t samples = int64_t{C} * L, sets = shape.singleCoeffSet ? 1 : L;
    Planner &p = planner_;
    const Operand x = p.operand(input, samples, false, true);
    const Operand b = p.operand(num, Nb * sets, false), a = p.operand(den, Na * sets, false);
    const Operand s = p.operand(states, int64_t{C} * W, true, true);
    const Operand y = p.operand(output, samples, true, true);
    const Operand an = p.operand(numAcc, 1, true, true), ad = p.operand(denAcc, 1, true, true);
    Ops &o = ops_;
    o.numX.m = p.multiply(num, b, input, x);
    o.denY.m = p.multiply(den, a, output, y);
    o.prodToNum.c = p.convert(Planner::result(o.numX.m), numAcc);
    o.stateToNum.c = p.convert(s, numAcc);
    o.stateToDen.c = p.convert(s, denAcc);
    o.addState.a = p.accumulate(s, numAcc, false);
    o.addNumX.a = p.accumulate(Planner::result(o.numX.m), numAcc, false);
    o.subDenY.a = p.accumulate(Planner::result(o.denY.m), denAcc, true);
    o.numToOut.c = p.convert(an, output);
    o.numToDen.c = p.convert(an, denAcc);
    o.denToState.c = p.convert(ad, states);
    o.numToState.c = p.convert(an, states);
    valid_ = p.ok() && Nb >= 1 && Na >= 1 && W >= std::max(Nb, Na) && C >= 1 && L >= 1;
    if (!valid_) return;
    x_.bind(input, 2 * samples);
    y_.bind(output, 2 * samples);
    s_.bind(states, 2 * int64_t{C} * W);
    b_.bind(num, Nb * sets);
    a_.bind(den, Na * sets);
  }
  bool valid() const { return valid_; }

  bool run() override {
    const int Nb = Nb_, Na = Na_, common = std::min(Nb, Na), L = shape_.frameLength;
    x_.load();
    s_.load();
    b_.load();
    a_.load();
    // The operations run on local copies: stores into the buffers could otherwise alias their
    // plans and logs and force them back to memory around every store.
    Ops o = ops_;
    for (int c = 0; c < shape_.numChannels; ++c) {
      const int64_t base = int64_t{c} * W_;
      for (int j = 0; j < L; ++j) {
        const int64_t n = int64_t{c} * L + j;
        const int64_t *b = &b_[shape_.singleCoeffSet ? 0 : int64_t{j} * Nb];
        const int64_t *a = &a_[shape_.singleCoeffSet ? 0 : int64_t{j} * Na];
        const Pair x = x_.pair(n);
        const Pair y = o.numToOut(o.addState(o.prodToNum(o.numX(x, b[0])), s_.pair(base)));
        y_.setPair(n, y);
        for (int m = 1; m < common; ++m) {
          const Pair acc = o.addNumX(o.stateToNum(s_.pair(base + m)), o.numX(x, b[m]));
          s_.setPair(base + m - 1, o.denToState(o.subDenY(o.numToDen(acc), o.denY(y, a[m]))));
        }
        for (int m = common; m < Na; ++m)
          s_.setPair(base + m - 1,
              o.denToState(o.subDenY(o.stateToDen(s_.pair(base + m)), o.denY(y, a[m]))));
        for (int m = common; m < Nb; ++m)
          s_.setPair(base + m - 1,
              o.numToState(o.addNumX(o.stateToNum(s_.pair(base + m)), o.numX(x, b[m]))));
      }
    }
    ops_ = o;
    y_.store();
    s_.store();
    flushOps(ops_.numX, ops_.denY, ops_.prodToNum, ops_.stateToNum, ops_.stateToDen, ops_.addState,
             ops_.addNumX, ops_.subDenY, ops_.numToOut, ops_.numToDen, ops_.denToState,
             ops_.numToState);
    planner_.flush();
    return true;
  }

 private:
  // The products take a real coefficient as their left operand: the parts' integer products are
  // those of the complex value by the coefficient.
  struct Ops {
    ComplexScale numX, denY;
    ComplexConvert prodToNum, stateToNum, stateToDen, numToOut, numToDen, denToState, numToState;
    ComplexAccumulate addState, addNumX, subDenY;
  };
  int W_, Nb_, Na_;
  Shape shape_;
  Planner planner_;
  Ops ops_;
  bool valid_ = false;
  Elements x_, y_, s_, b_, a_;
};

class IirDF1TComplex final : public Kernel {
 public:
  IirDF1TComplex(const Fixpt &input, const Fixpt &num, const Fixpt &den, const Fixpt &numStates,
                 const Fixpt &denStates, const Fixpt &output, const Fixpt &multiplicand,
                 const Fixpt &numAcc, const Fixpt &denAcc, Shape shape, int Nb, int Na)
      : Nb_(Nb), Na_(Na), shape_(shape) {
    const int C = shape.numChannels, L = shape.frameLength;
    const int64_t samples = int64_t{C} * L, sets = shape.singleCoeffSet ? 1 : L;
    Planner &p = planner_;
    const Operand x = p.operand(input, samples, false, true);
    const Operand b = p.operand(num, Nb * sets, false), a = p.operand(den, Na * sets, false);
    p.operand(output, samples, true, true);
    const Operand ns = p.operand(numStates, int64_t{C} * Nb, true, true);
    const Operand ds = p.operand(denStates, int64_t{C} * Na, true, true);
    const Operand w = p.operand(multiplicand, 1, true, true);
    const Operand an = p.operand(numAcc, 1, true, true), ad = p.operand(denAcc, 1, true, true);
    Ops &o = ops_;
    o.numW.m = p.multiply(num, b, multiplicand, w);
    o.denW.m = p.multiply(den, a, multiplicand, w);
    o.inToDen.c = p.convert(x, denAcc);
    o.subDenState.a = p.accumulate(ds, denAcc, true);
    o.denToW.c = p.convert(ad, multiplicand);
    o.prodToNum.c = p.convert(Planner::result(o.numW.m), numAcc);
    o.addNumState.a = p.accumulate(ns, numAcc, false);
    o.numToOut.c = p.convert(an, output);
    o.numStateToNum.c = p.convert(ns, numAcc);
    o.addNumW.a = p.accumulate(Planner::result(o.numW.m), numAcc, false);
    o.numToNumState.c = p.convert(an, numStates);
    o.denStateToDen.c = p.convert(ds, denAcc);
    o.addDenW.a = p.accumulate(Planner::result(o.denW.m), denAcc, false);
    o.denToDenState.c = p.convert(ad, denStates);
    valid_ = p.ok() && Nb >= 1 && Na >= 1 && C >= 1 && L >= 1;
    if (!valid_) return;
    x_.bind(input, 2 * samples);
    y_.bind(output, 2 * samples);
    ns_.bind(numStates, 2 * int64_t{C} * Nb);
    ds_.bind(denStates, 2 * int64_t{C} * Na);
    b_.bind(num, Nb * sets);
    a_.bind(den, Na * sets);
  }
  bool valid() const { return valid_; }

  bool run() override {
    const int Nb = Nb_, Na = Na_, common = std::min(Nb, Na), L = shape_.frameLength;
    x_.load();
    ns_.load();
    ds_.load();
    b_.load();
    a_.load();
    Ops o = ops_;  // local copies, as in direct form II transposed
    for (int c = 0; c < shape_.numChannels; ++c) {
      const int64_t numBase = int64_t{c} * Nb, denBase = int64_t{c} * Na;
      for (int j = 0; j < L; ++j) {
        const int64_t n = int64_t{c} * L + j;
        const int64_t *b = &b_[shape_.singleCoeffSet ? 0 : int64_t{j} * Nb];
        const int64_t *a = &a_[shape_.singleCoeffSet ? 0 : int64_t{j} * Na];
        const Pair w = o.denToW(o.subDenState(o.inToDen(x_.pair(n)), ds_.pair(denBase)));
        y_.setPair(n, o.numToOut(o.addNumState(o.prodToNum(o.numW(w, b[0])), ns_.pair(numBase))));
        const auto numeratorStage = [&](int m) {
          ns_.setPair(numBase + m - 1,
              o.numToNumState(o.addNumW(o.numStateToNum(ns_.pair(numBase + m)), o.numW(w, b[m]))));
        };
        const auto denominatorStage = [&](int m) {
          ds_.setPair(denBase + m - 1,
              o.denToDenState(o.addDenW(o.denStateToDen(ds_.pair(denBase + m)), o.denW(w, a[m]))));
        };
        for (int m = 1; m < common; ++m) {
          numeratorStage(m);
          denominatorStage(m);
        }
        for (int m = common; m < Nb; ++m) numeratorStage(m);
        for (int m = common; m < Na; ++m) denominatorStage(m);
      }
    }
    ops_ = o;
    y_.store();
    ns_.store();
    ds_.store();
    flushOps(ops_.numW, ops_.denW, ops_.inToDen, ops_.subDenState, ops_.denToW, ops_.prodToNum,
             ops_.addNumState, ops_.numToOut, ops_.numStateToNum, ops_.addNumW,
             ops_.numToNumState, ops_.denStateToDen, ops_.addDenW, ops_.denToDenState);
    planner_.flush();
    return true;
  }

 private:
  // The products take a real coefficient as their left operand, the multiplicand as the right.
  struct Ops {
    ComplexScale numW, denW;
    ComplexConvert inToDen, denToW, prodToNum, numToOut, numStateToNum, numToNumState,
        denStateToDen, denToDenState;
    ComplexAccumulate subDenState, addNumState, addNumW, addDenW;
  };
  int Nb_, Na_;
  Shape shape_;
  Planner planner_;
  Ops ops_;
  bool valid_ = false;
  Elements x_, y_, ns_, ds_, b_, a_;
};

}  // namespace

KernelPtr makeIirDF1TComplex(const Fixpt &input, const Fixpt &numCoeffs, const Fixpt &denCoeffs,
                             const Fixpt &numStates, const Fixpt &denStates, const Fixpt &output,
                             const Fixpt &multiplicand, const Fixpt &numAccumulator,
                             const Fixpt &denAccumulator, Shape shape, int numLength,
                             int denLength) {
  return keepIfValid(std::make_unique<IirDF1TComplex>(input, numCoeffs, denCoeffs, numStates,
                                                      denStates, output, multiplicand,
                                                      numAccumulator, denAccumulator, shape,
                                                      numLength, denLength));
}

KernelPtr makeIirDF2TComplex(const Fixpt &input, const Fixpt &numCoeffs, const Fixpt &denCoeffs,
                             const Fixpt &states, const Fixpt &output, const Fixpt &numAccumulator,
                             const Fixpt &denAccumulator, int statesPerChannel, Shape shape,
                             int numLength, int denLength) {
  return keepIfValid(std::make_unique<IirDF2TComplex>(input, numCoeffs, denCoeffs, states, output,
                                                      numAccumulator, denAccumulator,
                                                      statesPerChannel, shape, numLength,
                                                      denLength));
}

}  // namespace digitalfilter::fixpt::fast
