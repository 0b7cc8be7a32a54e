// IIR direct forms I, I transposed, II and II transposed on stored integers where data or
// coefficients are complex: the caches' run() operation by operation, one channel and sample at
// a time, with Fixpt's rules for real and complex operands (fixpt_complex_ops.h). Products take
// the coefficient as their left operand. Complex values take two slots (real, imaginary) per
// element.
#include <algorithm>

#include "fixpt_complex_ops.h"
#include "fixpt_fast_complex_kernels.h"

namespace digitalfilter::fixpt::fast {

namespace {

// What every form plans and loads: input, coefficients (sample j's sets at j Nb and j Na when
// sets change per sample) and output.
class IirComplexBase : public Kernel {
 public:
  bool valid() const { return valid_; }

 protected:
  IirComplexBase(const Fixpt &input, const Fixpt &num, const Fixpt &den, const Fixpt &output,
                 Shape shape, int Nb, int Na)
      : Nb_(Nb), Na_(Na), shape_(shape) {
    const int64_t samples = int64_t{shape.numChannels} * shape.frameLength;
    const int64_t sets = shape.singleCoeffSet ? 1 : shape.frameLength;
    x = planner_.operand(input, samples, false);
    b = planner_.operand(num, Nb * sets, false);
    a = planner_.operand(den, Na * sets, false);
    y = planner_.operand(output, samples, true);
    x_.bind(input, samples);
    y_.bind(output, samples);
    b_.bind(num, Nb * sets);
    a_.bind(den, Na * sets);
  }
  // Whether the plans cover every operation and the shape is one the loops take.
  void finish(bool shapeOk) {
    valid_ = planner_.ok() && shapeOk && Nb_ >= 1 && Na_ >= 1 && shape_.numChannels >= 1 &&
             shape_.frameLength >= 1;
  }
  void loadCommon() {
    x_.load();
    b_.load();
    a_.load();
  }
  int64_t numSet(int j) const { return shape_.singleCoeffSet ? 0 : int64_t{j} * Nb_; }
  int64_t denSet(int j) const { return shape_.singleCoeffSet ? 0 : int64_t{j} * Na_; }

  int Nb_, Na_;
  Shape shape_;
  MixedPlanner planner_;
  MixedOperand x, b, a, y;
  MixedElements x_, y_, b_, a_;

 private:
  bool valid_ = false;
};

class IirDF2TComplex final : public IirComplexBase {
 public:
  IirDF2TComplex(const Fixpt &input, const Fixpt &num, const Fixpt &den, const Fixpt &states,
                 const Fixpt &output, const Fixpt &numAcc, const Fixpt &denAcc, int W,
                 Shape shape, int Nb, int Na)
      : IirComplexBase(input, num, den, output, shape, Nb, Na), W_(W) {
    MixedPlanner &p = planner_;
    const MixedOperand s = p.operand(states, int64_t{shape.numChannels} * W, true);
    const MixedOperand an = p.operand(numAcc, 1, true), ad = p.operand(denAcc, 1, true);
    Ops &o = ops_;
    o.numX = p.multiply(num, b, input, x);
    o.denY = p.multiply(den, a, output, y);
    o.prodToNum = p.convert(MixedPlanner::result(o.numX), numAcc);
    o.stateToNum = p.convert(s, numAcc);
    o.stateToDen = p.convert(s, denAcc);
    o.addState = p.accumulate(s, numAcc, false);
    o.addNumX = p.accumulate(MixedPlanner::result(o.numX), numAcc, false);
    o.subDenY = p.accumulate(MixedPlanner::result(o.denY), denAcc, true);
    o.numToOut = p.convert(an, output);
    o.numToDen = p.convert(an, denAcc);
    o.denToState = p.convert(ad, states);
    o.numToState = p.convert(an, states);
    s_.bind(states, int64_t{shape.numChannels} * W);
    finish(W >= std::max(Nb, Na));
  }

  bool run() override {
    const int Nb = Nb_, Na = Na_, common = std::min(Nb, Na), L = shape_.frameLength;
    loadCommon();
    s_.load();
    // The operations run on local copies: stores into the buffers could otherwise alias their
    // plans and logs and force them back to memory around every store.
    Ops o = ops_;
    for (int c = 0; c < shape_.numChannels; ++c) {
      const int64_t base = int64_t{c} * W_;
      for (int j = 0; j < L; ++j) {
        const int64_t n = int64_t{c} * L + j, nb = numSet(j), na = denSet(j);
        const Pair x = x_[n];
        const Pair y = o.numToOut(o.addState(o.prodToNum(o.numX(b_[nb], x)), s_[base]));
        y_.set(n, y);
        for (int m = 1; m < common; ++m) {
          const Pair acc = o.addNumX(o.stateToNum(s_[base + m]), o.numX(b_[nb + m], x));
          s_.set(base + m - 1, o.denToState(o.subDenY(o.numToDen(acc), o.denY(a_[na + m], y))));
        }
        for (int m = common; m < Na; ++m)
          s_.set(base + m - 1,
                 o.denToState(o.subDenY(o.stateToDen(s_[base + m]), o.denY(a_[na + m], y))));
        for (int m = common; m < Nb; ++m)
          s_.set(base + m - 1,
                 o.numToState(o.addNumX(o.stateToNum(s_[base + m]), o.numX(b_[nb + m], x))));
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
  struct Ops {
    MixedProduct numX, denY;
    MixedConvert prodToNum, stateToNum, stateToDen, numToOut, numToDen, denToState, numToState;
    MixedAccumulate addState, addNumX, subDenY;
  };
  int W_;
  Ops ops_;
  MixedElements s_;
};

class IirDF1TComplex final : public IirComplexBase {
 public:
  IirDF1TComplex(const Fixpt &input, const Fixpt &num, const Fixpt &den, const Fixpt &numStates,
                 const Fixpt &denStates, const Fixpt &output, const Fixpt &multiplicand,
                 const Fixpt &numAcc, const Fixpt &denAcc, Shape shape, int Nb, int Na)
      : IirComplexBase(input, num, den, output, shape, Nb, Na) {
    const int C = shape.numChannels;
    MixedPlanner &p = planner_;
    const MixedOperand ns = p.operand(numStates, int64_t{C} * Nb, true);
    const MixedOperand ds = p.operand(denStates, int64_t{C} * Na, true);
    const MixedOperand w = p.operand(multiplicand, 1, true);
    const MixedOperand an = p.operand(numAcc, 1, true), ad = p.operand(denAcc, 1, true);
    Ops &o = ops_;
    o.numW = p.multiply(num, b, multiplicand, w);
    o.denW = p.multiply(den, a, multiplicand, w);
    o.inToDen = p.convert(x, denAcc);
    o.subDenState = p.accumulate(ds, denAcc, true);
    o.denToW = p.convert(ad, multiplicand);
    o.prodToNum = p.convert(MixedPlanner::result(o.numW), numAcc);
    o.addNumState = p.accumulate(ns, numAcc, false);
    o.numToOut = p.convert(an, output);
    o.numStateToNum = p.convert(ns, numAcc);
    o.addNumW = p.accumulate(MixedPlanner::result(o.numW), numAcc, false);
    o.numToNumState = p.convert(an, numStates);
    o.denStateToDen = p.convert(ds, denAcc);
    o.addDenW = p.accumulate(MixedPlanner::result(o.denW), denAcc, false);
    o.denToDenState = p.convert(ad, denStates);
    ns_.bind(numStates, int64_t{C} * Nb);
    ds_.bind(denStates, int64_t{C} * Na);
    finish(true);
  }

  bool run() override {
    const int Nb = Nb_, Na = Na_, common = std::min(Nb, Na), L = shape_.frameLength;
    loadCommon();
    ns_.load();
    ds_.load();
    Ops o = ops_;  // local copies, as in direct form II transposed
    for (int c = 0; c < shape_.numChannels; ++c) {
      const int64_t numBase = int64_t{c} * Nb, denBase = int64_t{c} * Na;
      for (int j = 0; j < L; ++j) {
        const int64_t n = int64_t{c} * L + j, nb = numSet(j), na = denSet(j);
        const Pair w = o.denToW(o.subDenState(o.inToDen(x_[n]), ds_[denBase]));
        y_.set(n, o.numToOut(o.addNumState(o.prodToNum(o.numW(b_[nb], w)), ns_[numBase])));
        const auto numeratorStage = [&](int m) {
          ns_.set(numBase + m - 1, o.numToNumState(o.addNumW(o.numStateToNum(ns_[numBase + m]),
                                                             o.numW(b_[nb + m], w))));
        };
        const auto denominatorStage = [&](int m) {
          ds_.set(denBase + m - 1, o.denToDenState(o.addDenW(o.denStateToDen(ds_[denBase + m]),
                                                             o.denW(a_[na + m], w))));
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
    // The last partial sum of each block is read, never written.
    for (int c = 0; c < shape_.numChannels; ++c) {
      if (Nb > 1) ns_.store(int64_t{c} * Nb, Nb - 1);
      if (Na > 1) ds_.store(int64_t{c} * Na, Na - 1);
    }
    flushOps(ops_.numW, ops_.denW, ops_.inToDen, ops_.subDenState, ops_.denToW, ops_.prodToNum,
             ops_.addNumState, ops_.numToOut, ops_.numStateToNum, ops_.addNumW,
             ops_.numToNumState, ops_.denStateToDen, ops_.addDenW, ops_.denToDenState);
    planner_.flush();
    return true;
  }

 private:
  struct Ops {
    MixedProduct numW, denW;
    MixedConvert inToDen, denToW, prodToNum, numToOut, numStateToNum, numToNumState,
        denStateToDen, denToDenState;
    MixedAccumulate subDenState, addNumState, addNumW, addDenW;
  };
  Ops ops_;
  MixedElements ns_, ds_;
};

// Direct form I: circular lines of Nb - 1 inputs and Na - 1 outputs per channel, positions
// shared by all channels.
class IirDF1Complex final : public IirComplexBase {
 public:
  IirDF1Complex(const Fixpt &input, const Fixpt &num, const Fixpt &den, const Fixpt &inputStates,
                const Fixpt &outputStates, const Fixpt &output, const Fixpt &numAcc,
                const Fixpt &denAcc, Shape shape, int Nb, int Na, int32_t *position)
      : IirComplexBase(input, num, den, output, shape, Nb, Na), position_(position) {
    const int C = shape.numChannels;
    MixedPlanner &p = planner_;
    const MixedOperand xs = p.operand(inputStates, int64_t{C} * (Nb - 1), true);
    const MixedOperand ys = p.operand(outputStates, int64_t{C} * (Na - 1), true);
    const MixedOperand an = p.operand(numAcc, 1, true), ad = p.operand(denAcc, 1, true);
    Ops &o = ops_;
    o.numX = p.multiply(num, b, input, x);
    o.numS = p.multiply(num, b, inputStates, xs);
    o.denS = p.multiply(den, a, outputStates, ys);
    o.first = p.convert(MixedPlanner::result(o.numX), numAcc);
    o.addNumS = p.accumulate(MixedPlanner::result(o.numS), numAcc, false);
    o.numToDen = p.convert(an, denAcc);
    o.subDenS = p.accumulate(MixedPlanner::result(o.denS), denAcc, true);
    o.denToOut = p.convert(ad, output);
    o.inToState = p.convert(x, inputStates);
    o.outToState = p.convert(y, outputStates);
    xs_.bind(inputStates, int64_t{C} * (Nb - 1));
    ys_.bind(outputStates, int64_t{C} * (Na - 1));
    finish(Nb >= 2 && Na >= 2);
  }

  bool run() override {
    const int nb = Nb_ - 1, na = Na_ - 1, L = shape_.frameLength;
    const int start1 = position_[0], start2 = position_[1];
    if (start1 < 0 || start1 >= nb || start2 < 0 || start2 >= na) return false;
    loadCommon();
    xs_.load();
    ys_.load();
    Ops o = ops_;  // local copies, as in direct form II transposed
    int p1 = start1, p2 = start2;
    for (int c = 0; c < shape_.numChannels; ++c) {
      p1 = start1;
      p2 = start2;
      const int64_t inBase = int64_t{c} * nb, outBase = int64_t{c} * na;
      for (int j = 0; j < L; ++j) {
        const int64_t n = int64_t{c} * L + j, sb = numSet(j), sa = denSet(j);
        const Pair x = x_[n];
        Pair acc = o.first(o.numX(b_[sb], x));
        int64_t m = 1;
        for (int q = p1; q < nb; ++q) acc = o.addNumS(acc, o.numS(b_[sb + m++], xs_[inBase + q]));
        for (int q = 0; q < p1; ++q) acc = o.addNumS(acc, o.numS(b_[sb + m++], xs_[inBase + q]));
        Pair den = o.numToDen(acc);
        m = 1;
        for (int q = p2; q < na; ++q) den = o.subDenS(den, o.denS(a_[sa + m++], ys_[outBase + q]));
        for (int q = 0; q < p2; ++q) den = o.subDenS(den, o.denS(a_[sa + m++], ys_[outBase + q]));
        const Pair y = o.denToOut(den);
        y_.set(n, y);
        p1 = p1 - 1 < 0 ? nb - 1 : p1 - 1;
        p2 = p2 - 1 < 0 ? na - 1 : p2 - 1;
        xs_.set(inBase + p1, o.inToState(x));
        // The output as stored, so its rounding and saturation feed back.
        ys_.set(outBase + p2, o.outToState(y));
      }
    }
    position_[0] = p1;
    position_[1] = p2;
    ops_ = o;
    y_.store();
    xs_.store();
    ys_.store();
    flushOps(ops_.numX, ops_.numS, ops_.denS, ops_.first, ops_.addNumS, ops_.numToDen,
             ops_.subDenS, ops_.denToOut, ops_.inToState, ops_.outToState);
    planner_.flush();
    return true;
  }

 private:
  struct Ops {
    MixedProduct numX, numS, denS;
    MixedConvert first, numToDen, denToOut, inToState, outToState;
    MixedAccumulate addNumS, subDenS;
  };
  int32_t *position_;
  Ops ops_;
  MixedElements xs_, ys_;
};

// Direct form II: a circular buffer of W values w per channel, one position shared by all
// channels.
class IirDF2Complex final : public IirComplexBase {
 public:
  IirDF2Complex(const Fixpt &input, const Fixpt &num, const Fixpt &den, const Fixpt &states,
                const Fixpt &output, const Fixpt &numAcc, const Fixpt &denAcc, int W, Shape shape,
                int Nb, int Na, int32_t *position)
      : IirComplexBase(input, num, den, output, shape, Nb, Na), W_(W), position_(position) {
    MixedPlanner &p = planner_;
    const MixedOperand s = p.operand(states, int64_t{shape.numChannels} * W, true);
    const MixedOperand an = p.operand(numAcc, 1, true), ad = p.operand(denAcc, 1, true);
    Ops &o = ops_;
    o.inToDen = p.convert(x, denAcc);
    o.denS = p.multiply(den, a, states, s);
    o.subDenS = p.accumulate(MixedPlanner::result(o.denS), denAcc, true);
    o.denToState = p.convert(ad, states);
    o.numS = p.multiply(num, b, states, s);
    o.first = p.convert(MixedPlanner::result(o.numS), numAcc);
    o.addNumS = p.accumulate(MixedPlanner::result(o.numS), numAcc, false);
    o.numToOut = p.convert(an, output);
    s_.bind(states, int64_t{shape.numChannels} * W);
    finish(W >= std::max(Nb, Na));
  }

  bool run() override {
    const int W = W_, L = shape_.frameLength;
    const int start = *position_;
    if (start < 0 || start >= W) return false;
    loadCommon();
    s_.load();
    Ops o = ops_;  // local copies, as in direct form II transposed
    auto next = [W](int q) { return q + 1 > W - 1 ? 0 : q + 1; };
    int p = start;
    for (int c = 0; c < shape_.numChannels; ++c) {
      p = start;
      const int64_t base = int64_t{c} * W;
      for (int j = 0; j < L; ++j) {
        const int64_t n = int64_t{c} * L + j, sb = numSet(j), sa = denSet(j);
        Pair den = o.inToDen(x_[n]);
        int q = p;
        for (int m = 1; m < Na_; ++m) {
          q = next(q);
          den = o.subDenS(den, o.denS(a_[sa + m], s_[base + q]));
        }
        // The new w as stored in the state type.
        const Pair w = o.denToState(den);
        s_.set(base + p, w);
        Pair acc = o.first(o.numS(b_[sb], w));
        q = p;
        for (int m = 1; m < Nb_; ++m) {
          q = next(q);
          acc = o.addNumS(acc, o.numS(b_[sb + m], s_[base + q]));
        }
        y_.set(n, o.numToOut(acc));
        p = p - 1 < 0 ? W - 1 : p - 1;
      }
    }
    *position_ = p;
    ops_ = o;
    y_.store();
    s_.store();
    flushOps(ops_.denS, ops_.numS, ops_.inToDen, ops_.subDenS, ops_.denToState, ops_.first,
             ops_.addNumS, ops_.numToOut);
    planner_.flush();
    return true;
  }

 private:
  struct Ops {
    MixedProduct denS, numS;
    MixedConvert inToDen, denToState, first, numToOut;
    MixedAccumulate subDenS, addNumS;
  };
  int W_;
  int32_t *position_;
  Ops ops_;
  MixedElements s_;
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

KernelPtr makeIirDF1Complex(const Fixpt &input, const Fixpt &numCoeffs, const Fixpt &denCoeffs,
                            const Fixpt &inputStates, const Fixpt &outputStates,
                            const Fixpt &output, const Fixpt &numAccumulator,
                            const Fixpt &denAccumulator, Shape shape, int numLength,
                            int denLength, int32_t *circBuffIdx) {
  return keepIfValid(std::make_unique<IirDF1Complex>(
      input, numCoeffs, denCoeffs, inputStates, outputStates, output, numAccumulator,
      denAccumulator, shape, numLength, denLength, circBuffIdx));
}

KernelPtr makeIirDF2Complex(const Fixpt &input, const Fixpt &numCoeffs, const Fixpt &denCoeffs,
                            const Fixpt &states, const Fixpt &output, const Fixpt &numAccumulator,
                            const Fixpt &denAccumulator, int statesPerChannel, Shape shape,
                            int numLength, int denLength, int32_t *circBuffIdx) {
  return keepIfValid(std::make_unique<IirDF2Complex>(input, numCoeffs, denCoeffs, states, output,
                                                     numAccumulator, denAccumulator,
                                                     statesPerChannel, shape, numLength,
                                                     denLength, circBuffIdx));
}

}  // namespace digitalfilter::fixpt::fast
