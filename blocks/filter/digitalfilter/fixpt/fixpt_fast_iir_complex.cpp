// IIR direct forms I, I transposed, II and II transposed on stored integers where data or
// coefficients are complex: the caches' run() operation by operation, one channel and sample at
// a time, with Fixpt's rules for real and complex operands (fixpt_complex_ops.h), compiled for
// each combination of data (D) and coefficient (K) complexity. Products take the coefficient as
// their left operand. States, accumulators, multiplicand and output have the output's
// complexity, the input states of direct form I the input's. Complex values take two slots
// (real, imaginary) per element.
#include <algorithm>

#include "fixpt_complex_ops.h"
#include "fixpt_fast_complex_kernels.h"

namespace digitalfilter::fixpt::fast {

namespace {

// What every form plans and loads: input, coefficients (sample j's sets at j Nb and j Na when
// sets change per sample) and output.
template <bool D, bool K>
class IirComplexBase : public Kernel {
 protected:
  static constexpr bool O = D || K;

 public:
  bool valid() const { return valid_; }

 protected:
  IirComplexBase(const Fixpt &input, const Fixpt &num, const Fixpt &den, const Fixpt &output,
                 Shape shape, int Nb, int Na)
      : Nb_(Nb), Na_(Na), shape_(shape) {
    const int64_t samples = int64_t{shape.numChannels} * shape.frameLength;
    const int64_t sets = shape.singleCoeffSet ? 1 : shape.frameLength;
    x = planner_.operand(input, samples, false, D);
    b = planner_.operand(num, Nb * sets, false, K);
    a = planner_.operand(den, Na * sets, false, K);
    y = planner_.operand(output, samples, true, O);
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
  ElementsOf<D> x_;
  ElementsOf<O> y_;
  ElementsOf<K> b_, a_;

 private:
  bool valid_ = false;
};

template <bool D, bool K>
class IirDF2TComplex final : public IirComplexBase<D, K> {
  using Base = IirComplexBase<D, K>;
  using Base::O, Base::Nb_, Base::Na_, Base::shape_, Base::planner_, Base::x, Base::b, Base::a,
      Base::y, Base::x_, Base::y_, Base::b_, Base::a_;

 public:
  IirDF2TComplex(const Fixpt &input, const Fixpt &num, const Fixpt &den, const Fixpt &states,
                 const Fixpt &output, const Fixpt &numAcc, const Fixpt &denAcc, int W,
                 Shape shape, int Nb, int Na)
      : Base(input, num, den, output, shape, Nb, Na), W_(W) {
    MixedPlanner &p = planner_;
    const MixedOperand s = p.operand(states, int64_t{shape.numChannels} * W, true, O);
    const MixedOperand an = p.operand(numAcc, 1, true, O), ad = p.operand(denAcc, 1, true, O);
    Ops &o = ops_;
    o.numX = p.template multiply<K, D>(num, b, input, x);
    o.denY = p.template multiply<K, O>(den, a, output, y);
    o.prodToNum = p.template convert<O>(Base::planner_.result(o.numX), numAcc);
    o.stateToNum = p.template convert<O>(s, numAcc);
    o.stateToDen = p.template convert<O>(s, denAcc);
    o.addState = p.template accumulate<O>(s, numAcc, false);
    o.addNumX = p.template accumulate<O>(Base::planner_.result(o.numX), numAcc, false);
    o.subDenY = p.template accumulate<O>(Base::planner_.result(o.denY), denAcc, true);
    o.numToOut = p.template convert<O>(an, output);
    o.numToDen = p.template convert<O>(an, denAcc);
    o.denToState = p.template convert<O>(ad, states);
    o.numToState = p.template convert<O>(an, states);
    s_.bind(states, int64_t{shape.numChannels} * W);
    this->finish(W >= std::max(Nb, Na));
  }

  bool run() override {
    const int Nb = Nb_, Na = Na_, common = std::min(Nb, Na), L = shape_.frameLength;
    this->loadCommon();
    s_.load();
    // The operations run on local copies: stores into the buffers could otherwise alias their
    // plans and logs and force them back to memory around every store.
    Ops o = ops_;
    for (int c = 0; c < shape_.numChannels; ++c) {
      const int64_t base = int64_t{c} * W_;
      for (int j = 0; j < L; ++j) {
        const int64_t n = int64_t{c} * L + j, nb = this->numSet(j), na = this->denSet(j);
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
    ProductOf<K, D> numX;
    ProductOf<K, O> denY;
    ConvertOf<O> prodToNum, stateToNum, stateToDen, numToOut, numToDen, denToState, numToState;
    AccumulateOf<O> addState, addNumX, subDenY;
  };
  int W_;
  Ops ops_;
  ElementsOf<O> s_;
};

template <bool D, bool K>
class IirDF1TComplex final : public IirComplexBase<D, K> {
  using Base = IirComplexBase<D, K>;
  using Base::O, Base::Nb_, Base::Na_, Base::shape_, Base::planner_, Base::x, Base::b, Base::a,
      Base::y, Base::x_, Base::y_, Base::b_, Base::a_;

 public:
  IirDF1TComplex(const Fixpt &input, const Fixpt &num, const Fixpt &den, const Fixpt &numStates,
                 const Fixpt &denStates, const Fixpt &output, const Fixpt &multiplicand,
                 const Fixpt &numAcc, const Fixpt &denAcc, Shape shape, int Nb, int Na)
      : Base(input, num, den, output, shape, Nb, Na) {
    const int C = shape.numChannels;
    MixedPlanner &p = planner_;
    const MixedOperand ns = p.operand(numStates, int64_t{C} * Nb, true, O);
    const MixedOperand ds = p.operand(denStates, int64_t{C} * Na, true, O);
    const MixedOperand w = p.operand(multiplicand, 1, true, O);
    const MixedOperand an = p.operand(numAcc, 1, true, O), ad = p.operand(denAcc, 1, true, O);
    Ops &o = ops_;
    o.numW = p.template multiply<K, O>(num, b, multiplicand, w);
    o.denW = p.template multiply<K, O>(den, a, multiplicand, w);
    o.inToDen = p.template convert<O>(x, denAcc);
    o.subDenState = p.template accumulate<O>(ds, denAcc, true);
    o.denToW = p.template convert<O>(ad, multiplicand);
    o.prodToNum = p.template convert<O>(Base::planner_.result(o.numW), numAcc);
    o.addNumState = p.template accumulate<O>(ns, numAcc, false);
    o.numToOut = p.template convert<O>(an, output);
    o.numStateToNum = p.template convert<O>(ns, numAcc);
    o.addNumW = p.template accumulate<O>(Base::planner_.result(o.numW), numAcc, false);
    o.numToNumState = p.template convert<O>(an, numStates);
    o.denStateToDen = p.template convert<O>(ds, denAcc);
    o.addDenW = p.template accumulate<O>(Base::planner_.result(o.denW), denAcc, false);
    o.denToDenState = p.template convert<O>(ad, denStates);
    ns_.bind(numStates, int64_t{C} * Nb);
    ds_.bind(denStates, int64_t{C} * Na);
    this->finish(true);
  }

  bool run() override {
    const int Nb = Nb_, Na = Na_, common = std::min(Nb, Na), L = shape_.frameLength;
    this->loadCommon();
    ns_.load();
    ds_.load();
    Ops o = ops_;  // local copies, as in direct form II transposed
    for (int c = 0; c < shape_.numChannels; ++c) {
      const int64_t numBase = int64_t{c} * Nb, denBase = int64_t{c} * Na;
      for (int j = 0; j < L; ++j) {
        const int64_t n = int64_t{c} * L + j, nb = this->numSet(j), na = this->denSet(j);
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
    ProductOf<K, O> numW, denW;
    ConvertOf<O> inToDen, denToW, prodToNum, numToOut, numStateToNum, numToNumState,
        denStateToDen, denToDenState;
    AccumulateOf<O> subDenState, addNumState, addNumW, addDenW;
  };
  Ops ops_;
  ElementsOf<O> ns_, ds_;
};

// Direct form I: circular lines of Nb - 1 inputs and Na - 1 outputs per channel, positions
// shared by all channels.
template <bool D, bool K>
class IirDF1Complex final : public IirComplexBase<D, K> {
  using Base = IirComplexBase<D, K>;
  using Base::O, Base::Nb_, Base::Na_, Base::shape_, Base::planner_, Base::x, Base::b, Base::a,
      Base::y, Base::x_, Base::y_, Base::b_, Base::a_;

 public:
  IirDF1Complex(const Fixpt &input, const Fixpt &num, const Fixpt &den, const Fixpt &inputStates,
                const Fixpt &outputStates, const Fixpt &output, const Fixpt &numAcc,
                const Fixpt &denAcc, Shape shape, int Nb, int Na, int32_t *position)
      : Base(input, num, den, output, shape, Nb, Na), position_(position) {
    const int C = shape.numChannels;
    MixedPlanner &p = planner_;
    const MixedOperand xs = p.operand(inputStates, int64_t{C} * (Nb - 1), true, D);
    const MixedOperand ys = p.operand(outputStates, int64_t{C} * (Na - 1), true, O);
    const MixedOperand an = p.operand(numAcc, 1, true, O), ad = p.operand(denAcc, 1, true, O);
    Ops &o = ops_;
    o.numX = p.template multiply<K, D>(num, b, input, x);
    o.numS = p.template multiply<K, D>(num, b, inputStates, xs);
    o.denS = p.template multiply<K, O>(den, a, outputStates, ys);
    o.first = p.template convert<O>(Base::planner_.result(o.numX), numAcc);
    o.addNumS = p.template accumulate<O>(Base::planner_.result(o.numS), numAcc, false);
    o.numToDen = p.template convert<O>(an, denAcc);
    o.subDenS = p.template accumulate<O>(Base::planner_.result(o.denS), denAcc, true);
    o.denToOut = p.template convert<O>(ad, output);
    o.inToState = p.template convert<D>(x, inputStates);
    o.outToState = p.template convert<O>(y, outputStates);
    xs_.bind(inputStates, int64_t{C} * (Nb - 1));
    ys_.bind(outputStates, int64_t{C} * (Na - 1));
    this->finish(Nb >= 2 && Na >= 2);
  }

  bool run() override {
    const int nb = Nb_ - 1, na = Na_ - 1, L = shape_.frameLength;
    const int start1 = position_[0], start2 = position_[1];
    if (start1 < 0 || start1 >= nb || start2 < 0 || start2 >= na) return false;
    this->loadCommon();
    xs_.load();
    ys_.load();
    Ops o = ops_;  // local copies, as in direct form II transposed
    int p1 = start1, p2 = start2;
    for (int c = 0; c < shape_.numChannels; ++c) {
      p1 = start1;
      p2 = start2;
      const int64_t inBase = int64_t{c} * nb, outBase = int64_t{c} * na;
      for (int j = 0; j < L; ++j) {
        const int64_t n = int64_t{c} * L + j, sb = this->numSet(j), sa = this->denSet(j);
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
    ProductOf<K, D> numX, numS;
    ProductOf<K, O> denS;
    ConvertOf<O> first, numToDen, denToOut, outToState;
    ConvertOf<D> inToState;
    AccumulateOf<O> addNumS, subDenS;
  };
  int32_t *position_;
  Ops ops_;
  ElementsOf<D> xs_;
  ElementsOf<O> ys_;
};

// Direct form II: a circular buffer of W values w per channel, one position shared by all
// channels.
template <bool D, bool K>
class IirDF2Complex final : public IirComplexBase<D, K> {
  using Base = IirComplexBase<D, K>;
  using Base::O, Base::Nb_, Base::Na_, Base::shape_, Base::planner_, Base::x, Base::b, Base::a,
      Base::y, Base::x_, Base::y_, Base::b_, Base::a_;

 public:
  IirDF2Complex(const Fixpt &input, const Fixpt &num, const Fixpt &den, const Fixpt &states,
                const Fixpt &output, const Fixpt &numAcc, const Fixpt &denAcc, int W, Shape shape,
                int Nb, int Na, int32_t *position)
      : Base(input, num, den, output, shape, Nb, Na), W_(W), position_(position) {
    MixedPlanner &p = planner_;
    const MixedOperand s = p.operand(states, int64_t{shape.numChannels} * W, true, O);
    const MixedOperand an = p.operand(numAcc, 1, true, O), ad = p.operand(denAcc, 1, true, O);
    Ops &o = ops_;
    o.inToDen = p.template convert<O>(x, denAcc);
    o.denS = p.template multiply<K, O>(den, a, states, s);
    o.subDenS = p.template accumulate<O>(Base::planner_.result(o.denS), denAcc, true);
    o.denToState = p.template convert<O>(ad, states);
    o.numS = p.template multiply<K, O>(num, b, states, s);
    o.first = p.template convert<O>(Base::planner_.result(o.numS), numAcc);
    o.addNumS = p.template accumulate<O>(Base::planner_.result(o.numS), numAcc, false);
    o.numToOut = p.template convert<O>(an, output);
    s_.bind(states, int64_t{shape.numChannels} * W);
    this->finish(W >= std::max(Nb, Na));
  }

  bool run() override {
    const int W = W_, L = shape_.frameLength;
    const int start = *position_;
    if (start < 0 || start >= W) return false;
    this->loadCommon();
    s_.load();
    Ops o = ops_;  // local copies, as in direct form II transposed
    auto next = [W](int q) { return q + 1 > W - 1 ? 0 : q + 1; };
    int p = start;
    for (int c = 0; c < shape_.numChannels; ++c) {
      p = start;
      const int64_t base = int64_t{c} * W;
      for (int j = 0; j < L; ++j) {
        const int64_t n = int64_t{c} * L + j, sb = this->numSet(j), sa = this->denSet(j);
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
    ProductOf<K, O> denS, numS;
    ConvertOf<O> inToDen, denToState, first, numToOut;
    AccumulateOf<O> subDenS, addNumS;
  };
  int W_;
  int32_t *position_;
  Ops ops_;
  ElementsOf<O> s_;
};

}  // namespace

KernelPtr makeIirDF1TComplex(const Fixpt &input, const Fixpt &numCoeffs, const Fixpt &denCoeffs,
                             const Fixpt &numStates, const Fixpt &denStates, const Fixpt &output,
                             const Fixpt &multiplicand, const Fixpt &numAccumulator,
                             const Fixpt &denAccumulator, Shape shape, int numLength,
                             int denLength) {
  return makeForComplexity<IirDF1TComplex>(input.isComplex(), numCoeffs.isComplex(), input,
                                           numCoeffs, denCoeffs, numStates, denStates, output,
                                           multiplicand, numAccumulator, denAccumulator, shape,
                                           numLength, denLength);
}

KernelPtr makeIirDF2TComplex(const Fixpt &input, const Fixpt &numCoeffs, const Fixpt &denCoeffs,
                             const Fixpt &states, const Fixpt &output, const Fixpt &numAccumulator,
                             const Fixpt &denAccumulator, int statesPerChannel, Shape shape,
                             int numLength, int denLength) {
  return makeForComplexity<IirDF2TComplex>(input.isComplex(), numCoeffs.isComplex(), input,
                                           numCoeffs, denCoeffs, states, output, numAccumulator,
                                           denAccumulator, statesPerChannel, shape, numLength,
                                           denLength);
}

KernelPtr makeIirDF1Complex(const Fixpt &input, const Fixpt &numCoeffs, const Fixpt &denCoeffs,
                            const Fixpt &inputStates, const Fixpt &outputStates,
                            const Fixpt &output, const Fixpt &numAccumulator,
                            const Fixpt &denAccumulator, Shape shape, int numLength,
                            int denLength, int32_t *circBuffIdx) {
  return makeForComplexity<IirDF1Complex>(input.isComplex(), numCoeffs.isComplex(), input,
                                          numCoeffs, denCoeffs, inputStates, outputStates, output,
                                          numAccumulator, denAccumulator, shape, numLength,
                                          denLength, circBuffIdx);
}

KernelPtr makeIirDF2Complex(const Fixpt &input, const Fixpt &numCoeffs, const Fixpt &denCoeffs,
                            const Fixpt &states, const Fixpt &output, const Fixpt &numAccumulator,
                            const Fixpt &denAccumulator, int statesPerChannel, Shape shape,
                            int numLength, int denLength, int32_t *circBuffIdx) {
  return makeForComplexity<IirDF2Complex>(input.isComplex(), numCoeffs.isComplex(), input,
                                          numCoeffs, denCoeffs, states, output, numAccumulator,
                                          denAccumulator, statesPerChannel, shape, numLength,
                                          denLength, circBuffIdx);
}

}  // namespace digitalfilter::fixpt::fast
