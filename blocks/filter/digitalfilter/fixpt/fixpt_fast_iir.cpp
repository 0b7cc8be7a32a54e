// IIR kernels on stored integers: the caches' run() operation by operation,
// each planned once, in int64 words or, for designs whose sums need more than 62 bits, in
// 128-bit words.
#include <algorithm>
#include <type_traits>
#include <vector>

#include "fixpt_fast_kernels.h"

namespace digitalfilter::fixpt::fast {

namespace {

namespace dfx = DSPFixpt::fast;

// What the IIR kernels share: the planner, the shape and polynomial lengths, the operands and
// int64 copies of the input, the output and both coefficient sets.
template <class Word>
class IirKernel : public Kernel {
 public:
  using Planner = dfx::BasicPlanner<Word>;
  using Operand = dfx::BasicOperand<Word>;
  using Multiply = dfx::BasicMultiply<Word>;
  using Convert = dfx::BasicConvert<Word>;
  using Accumulate = dfx::BasicAccumulate<Word>;
  using Elements = dfx::BasicElements<Word>;
  using Quantizer = dfx::BasicQuantizer<Word>;

  bool valid() const { return valid_; }

 protected:
  IirKernel(const Fixpt &input, const Fixpt &num, const Fixpt &den, const Fixpt &output,
            Shape shape, int Nb, int Na)
      : shape_(shape), Nb_(Nb), Na_(Na) {
    const int64_t samples = int64_t{shape.numChannels} * shape.frameLength;
    const int64_t sets = shape.singleCoeffSet ? 1 : shape.frameLength;
    opX_ = planner_.operand(input, samples, false);
    opB_ = planner_.operand(num, Nb * sets, false);
    opA_ = planner_.operand(den, Na * sets, false);
    opY_ = planner_.operand(output, samples, true);
    x_.bind(input, samples);
    y_.bind(output, samples);
    b_.bind(num, Nb * sets);
    a_.bind(den, Na * sets);
  }
  // Valid when every operation was planned and the form's own conditions hold.
  void finish(bool fits) {
    valid_ = planner_.ok() && fits && shape_.numChannels >= 1 && shape_.frameLength >= 1;
  }
  void loadCommon() {
    x_.load();
    b_.load();
    a_.load();
  }
  // Coefficients of sample j.
  const Word *numSet(int j) const {
    return b_.data.data() + (shape_.singleCoeffSet ? 0 : static_cast<size_t>(j) * Nb_);
  }
  const Word *denSet(int j) const {
    return a_.data.data() + (shape_.singleCoeffSet ? 0 : static_cast<size_t>(j) * Na_);
  }

  Shape shape_;
  int Nb_, Na_;
  Planner planner_;
  Operand opX_, opB_, opA_, opY_;
  Elements x_, y_, b_, a_;

 private:
  bool valid_ = false;
};

// The names each form takes from its base, a dependent class (found only when named).
#define FIXPT_IIR_BASE_NAMES \
  using typename Base::Planner; \
  using typename Base::Operand; \
  using typename Base::Multiply; \
  using typename Base::Convert; \
  using typename Base::Accumulate; \
  using typename Base::Elements; \
  using typename Base::Quantizer; \
  using Base::shape_; \
  using Base::Nb_; \
  using Base::Na_; \
  using Base::planner_; \
  using Base::opX_; \
  using Base::opB_; \
  using Base::opA_; \
  using Base::opY_; \
  using Base::x_; \
  using Base::y_; \
  using Base::b_; \
  using Base::a_; \
  using Base::numSet; \
  using Base::denSet; \
  using Base::finish; \
  using Base::loadCommon;

template <class Word>
class IirDF2T final : public IirKernel<Word> {
  using Base = IirKernel<Word>;
  FIXPT_IIR_BASE_NAMES
 public:
  using Base::valid;

 private:

  // The operations; a single channel runs on a local copy (see channelAlone).
  struct Ops {
    Multiply numX, denY;
    Convert prodToNum, stateToNum, stateToDen, numToOut, numToDen, denToState, numToState;
    Accumulate addState, addNumX, subDenY;
  };

 public:
  IirDF2T(const Fixpt &input, const Fixpt &num, const Fixpt &den, const Fixpt &states,
          const Fixpt &output, const Fixpt &numAcc, const Fixpt &denAcc, int W, Shape shape, int Nb,
          int Na)
      : IirKernel<Word>(input, num, den, output, shape, Nb, Na), W_(W) {
    const int C = shape.numChannels;
    Planner &p = planner_;
    const Operand &x = opX_, &b = opB_, &a = opA_;
    const Operand s = p.operand(states, int64_t{C} * W, true);
    const Operand &y = opY_;
    const Operand an = p.operand(numAcc, 1, true), ad = p.operand(denAcc, 1, true);
    o_.numX = p.multiply(num, b, input, x);
    o_.denY = p.multiply(den, a, output, y);
    o_.prodToNum = p.convert(Planner::result(o_.numX), numAcc);
    o_.stateToNum = p.convert(s, numAcc);
    o_.stateToDen = p.convert(s, denAcc);
    o_.addState = p.accumulate(s, numAcc, false);
    o_.addNumX = p.accumulate(Planner::result(o_.numX), numAcc, false);
    o_.subDenY = p.accumulate(Planner::result(o_.denY), denAcc, true);
    o_.numToOut = p.convert(an, output);
    o_.numToDen = p.convert(an, denAcc);
    o_.denToState = p.convert(ad, states);
    o_.numToState = p.convert(an, states);
    finish(Nb >= 1 && Na >= 1 && W >= std::max(Nb, Na));
    if (!valid()) return;
    plainProducts_ = admits(Known::Identity, o_.numX.q) && admits(Known::Identity, o_.denY.q);
    plainToAccumulators_ = true;
    for (const Quantizer *q : {&o_.prodToNum.q, &o_.stateToNum.q, &o_.stateToDen.q, &o_.numToDen.q,
                               &o_.addState.convert, &o_.addNumX.convert, &o_.subDenY.convert})
      plainToAccumulators_ = plainToAccumulators_ && admits(Known::Identity, *q);
    plainToStates_ =
        admits(Known::Identity, o_.denToState.q) && admits(Known::Identity, o_.numToState.q);
    roundedOutput_ = admits(Known::General, o_.numToOut.q);
    sumsUnrounded_ = admits(Known::Checked, o_.addState.sum) &&
                     admits(Known::Checked, o_.addNumX.sum) &&
                     admits(Known::Checked, o_.subDenY.sum);
    s_.bind(states, int64_t{C} * W);
    if (C >= 2 && W <= kMaxLaneStates) {
      laneIn_.assign(static_cast<size_t>(shape.frameLength) * dfx::kLanes, 0);
      laneOut_.assign(laneIn_.size(), 0);
      laneStates_.assign(static_cast<size_t>(W) * dfx::kLanes, 0);
    }
  }
  bool run() override {
    const int C = shape_.numChannels, L = shape_.frameLength;
    loadCommon();
    s_.load();
    int c = 0;
    // Eight channels at a time while two or more remain; a last single channel alone.
    for (; !laneIn_.empty() && lanesNow<Word>() && C - c >= 2; c += dfx::kLanes) {
      const int count = std::min(dfx::kLanes, C - c);
      gatherChannels(x_.data.data(), L, L, c, count, laneIn_.data());
      gatherChannels(s_.data.data(), W_, W_, c, count, laneStates_.data());
      runLaneFrames<Word>(*this);
      scatterChannels(laneOut_.data(), L, L, c, count, y_.data.data());
      scatterChannels(laneStates_.data(), W_, W_, c, count, s_.data.data());
      mergeLanes(count, o_.numX, o_.denY, o_.prodToNum, o_.stateToNum, o_.stateToDen,
                 o_.numToOut, o_.numToDen, o_.denToState, o_.numToState, o_.addState, o_.addNumX,
                 o_.subDenY);
    }
    for (; c < C; ++c) channelAlone(c);
    y_.store();
    s_.store();
    flushOps(o_.numX, o_.denY, o_.prodToNum, o_.stateToNum, o_.stateToDen, o_.numToOut,
             o_.numToDen, o_.denToState, o_.numToState, o_.addState, o_.addNumX, o_.subDenY);
    planner_.flush();
    return true;
  }

  // One channel sample by sample. The partial sums and the operations (plans and logs) are
  // local copies while the frame runs: stores into the channel's buffers could otherwise alias
  // them and force them back to memory around every store. The loop is instantiated for what
  // the plans are: products and conversions into the accumulators and the states leaving values
  // as they are (exact, no shift) or not, the output's conversion rounding or not (read at run
  // time), the sums never rounded.
  void channelAlone(int c) {
    const int L = shape_.frameLength;
    Word *states = s_.data.data() + static_cast<size_t>(c) * W_;
    const Word *x = x_.data.data() + static_cast<size_t>(c) * L;
    Word *y = y_.data.data() + static_cast<size_t>(c) * L;
    if (W_ > kMaxLaneStates || !sumsUnrounded_) {
      for (int j = 0; j < L; ++j) y[j] = sample(o_, j, x[j], states);
      return;
    }
    withKnown(
        [&]<Known P, Known A, Known W, Known Y>() {
          Word s[kMaxLaneStates];
          std::copy(states, states + W_, s);
          Ops ops = o_;
          for (int j = 0; j < L; ++j) y[j] = sample<P, A, Known::Checked, W, Y>(ops, j, x[j], s);
          o_ = ops;
          std::copy(s, s + W_, states);
        },
        When<Known::Identity>{plainProducts_}, When<Known::Identity>{plainToAccumulators_},
        When<Known::Identity>{plainToStates_}, When<Known::General>{roundedOutput_});
  }

  // The lane loop (the targets' entry points call it): every sample of eight channels.
  [[gnu::always_inline]] void laneFrames() {
    typename dfx::LanesOf<Word>::type s[kMaxLaneStates];
    for (int m = 0; m < W_; ++m)
      s[m] = dfx::load8(&laneStates_[static_cast<size_t>(m) * dfx::kLanes]);
    for (int j = 0; j < shape_.frameLength; ++j) {
      const size_t at = static_cast<size_t>(j) * dfx::kLanes;
      dfx::store8(&laneOut_[at], sample(o_, j, dfx::load8(&laneIn_[at]), s));
    }
    for (int m = 0; m < W_; ++m)
      dfx::store8(&laneStates_[static_cast<size_t>(m) * dfx::kLanes], s[m]);
  }

 private:
  // Sample j of one channel (or of eight, as lanes) with its partial sums s; returns the output.
  // P: the products' plans, A: the conversions into the accumulators, S: the sums, W: the
  // conversions into the states, Y: the conversion into the output.
  template <Known P = Known::Any, Known A = Known::Any, Known S = Known::Any,
            Known W = Known::Any, Known Y = Known::Any, class T>
  [[gnu::always_inline]] T sample(Ops &o, int j, T x, T *s) {
    const int Nb = Nb_, Na = Na_, common = std::min(Nb, Na);
    const Word *b = numSet(j);
    const Word *a = denSet(j);
    T acc = o.addState.template apply<A, S>(
        o.prodToNum.template apply<A>(o.numX.template apply<P>(dfx::splat<T>(b[0]), x)), s[0]);
    const T y = o.numToOut.template apply<Y>(acc);
    for (int m = 1; m < common; ++m) {
      acc = o.addNumX.template apply<A, S>(o.stateToNum.template apply<A>(s[m]),
                                           o.numX.template apply<P>(dfx::splat<T>(b[m]), x));
      s[m - 1] = o.denToState.template apply<W>(o.subDenY.template apply<A, S>(
          o.numToDen.template apply<A>(acc), o.denY.template apply<P>(dfx::splat<T>(a[m]), y)));
    }
    for (int m = common; m < Na; ++m)
      s[m - 1] = o.denToState.template apply<W>(o.subDenY.template apply<A, S>(
          o.stateToDen.template apply<A>(s[m]), o.denY.template apply<P>(dfx::splat<T>(a[m]), y)));
    for (int m = common; m < Nb; ++m)
      s[m - 1] = o.numToState.template apply<W>(o.addNumX.template apply<A, S>(
          o.stateToNum.template apply<A>(s[m]), o.numX.template apply<P>(dfx::splat<T>(b[m]), x)));
    return y;
  }

  // Partial sums kept in registers by the lane loop.
  static constexpr int kMaxLaneStates = 32;

  int W_;
  // What the plans are, for the single-channel loop.
  bool plainProducts_ = false, plainToAccumulators_ = false, plainToStates_ = false,
       roundedOutput_ = false, sumsUnrounded_ = false;
  Ops o_;
  Elements s_;
  std::vector<Word> laneIn_, laneOut_, laneStates_;
};

template <class Word>
class IirDF1 final : public IirKernel<Word> {
  using Base = IirKernel<Word>;
  FIXPT_IIR_BASE_NAMES
 public:
  using Base::valid;

 private:

 public:
  IirDF1(const Fixpt &input, const Fixpt &num, const Fixpt &den, const Fixpt &inStates,
         const Fixpt &outStates, const Fixpt &output, const Fixpt &numAcc, const Fixpt &denAcc,
         Shape shape, int Nb, int Na, int32_t *position)
      : IirKernel<Word>(input, num, den, output, shape, Nb, Na), position_(position) {
    const int C = shape.numChannels;
    Planner &p = planner_;
    const Operand &x = opX_, &b = opB_, &a = opA_;
    const Operand xs = p.operand(inStates, int64_t{C} * (Nb - 1), true);
    const Operand ys = p.operand(outStates, int64_t{C} * (Na - 1), true);
    const Operand &y = opY_;
    const Operand an = p.operand(numAcc, 1, true), ad = p.operand(denAcc, 1, true);
    numX_ = p.multiply(num, b, input, x);
    numXs_ = p.multiply(num, b, inStates, xs);
    denYs_ = p.multiply(den, a, outStates, ys);
    first_ = p.convert(Planner::result(numX_), numAcc);
    addNum_ = p.accumulate(Planner::result(numXs_), numAcc, false);
    numToDen_ = p.convert(an, denAcc);
    subDen_ = p.accumulate(Planner::result(denYs_), denAcc, true);
    denToOut_ = p.convert(ad, output);
    inToState_ = p.convert(x, inStates);
    outToState_ = p.convert(y, outStates);
    finish(Nb >= 2 && Na >= 2);
    if (!valid()) return;
    xs_.bind(inStates, int64_t{C} * (Nb - 1));
    ys_.bind(outStates, int64_t{C} * (Na - 1));
  }
  bool run() override {
    const int nb = Nb_ - 1, na = Na_ - 1, C = shape_.numChannels, L = shape_.frameLength;
    const int start1 = position_[0], start2 = position_[1];
    if (start1 < 0 || start1 >= nb || start2 < 0 || start2 >= na) return false;
    loadCommon();
    xs_.load();
    ys_.load();
    int p1 = start1, p2 = start2;
    for (int c = 0; c < C; ++c) {
      p1 = start1;
      p2 = start2;
      Word *xs = xs_.data.data() + static_cast<size_t>(c) * nb;
      Word *ys = ys_.data.data() + static_cast<size_t>(c) * na;
      for (int j = 0; j < L; ++j) {
        const int64_t n = int64_t{c} * L + j;
        const Word *b = numSet(j);
        const Word *a = denSet(j);
        Word acc = first_(numX_(b[0], x_[n]));
        int m = 1;
        for (int q = p1; q < nb; ++q) acc = addNum_(acc, numXs_(b[m++], xs[q]));
        for (int q = 0; q < p1; ++q) acc = addNum_(acc, numXs_(b[m++], xs[q]));
        Word d = numToDen_(acc);
        m = 1;
        for (int q = p2; q < na; ++q) d = subDen_(d, denYs_(a[m++], ys[q]));
        for (int q = 0; q < p2; ++q) d = subDen_(d, denYs_(a[m++], ys[q]));
        const Word y = denToOut_(d);
        y_[n] = y;
        p1 = p1 - 1 < 0 ? nb - 1 : p1 - 1;
        p2 = p2 - 1 < 0 ? na - 1 : p2 - 1;
        xs[p1] = inToState_(x_[n]);
        ys[p2] = outToState_(y);
      }
    }
    y_.store();
    xs_.store();
    ys_.store();
    position_[0] = p1;
    position_[1] = p2;
    flushOps(numX_, numXs_, denYs_, first_, numToDen_, denToOut_, inToState_, outToState_, addNum_,
             subDen_);
    planner_.flush();
    return true;
  }

 private:
  int32_t *position_;
  Multiply numX_, numXs_, denYs_;
  Convert first_, numToDen_, denToOut_, inToState_, outToState_;
  Accumulate addNum_, subDen_;
  Elements xs_, ys_;
};

// ---- Direct form I transposed and direct form II ------------------------------------------------

template <class Word>
class IirDF1T final : public IirKernel<Word> {
  using Base = IirKernel<Word>;
  FIXPT_IIR_BASE_NAMES
 public:
  using Base::valid;

 private:

 public:
  IirDF1T(const Fixpt &input, const Fixpt &num, const Fixpt &den, const Fixpt &numStates,
          const Fixpt &denStates, const Fixpt &output, const Fixpt &multiplicand,
          const Fixpt &numAcc, const Fixpt &denAcc, Shape shape, int Nb, int Na)
      : IirKernel<Word>(input, num, den, output, shape, Nb, Na) {
    const int C = shape.numChannels;
    Planner &p = planner_;
    const Operand &x = opX_, &b = opB_, &a = opA_;
    const Operand ns = p.operand(numStates, int64_t{C} * Nb, true);
    const Operand ds = p.operand(denStates, int64_t{C} * Na, true);
    const Operand w = p.operand(multiplicand, 1, true);
    const Operand an = p.operand(numAcc, 1, true), ad = p.operand(denAcc, 1, true);
    numW_ = p.multiply(num, b, multiplicand, w);
    denW_ = p.multiply(den, a, multiplicand, w);
    inToDen_ = p.convert(x, denAcc);
    subDenState_ = p.accumulate(ds, denAcc, true);
    denToW_ = p.convert(ad, multiplicand);
    prodToNum_ = p.convert(Planner::result(numW_), numAcc);
    addNumState_ = p.accumulate(ns, numAcc, false);
    numToOut_ = p.convert(an, output);
    numStateToNum_ = p.convert(ns, numAcc);
    addNumW_ = p.accumulate(Planner::result(numW_), numAcc, false);
    numToNumState_ = p.convert(an, numStates);
    denStateToDen_ = p.convert(ds, denAcc);
    addDenW_ = p.accumulate(Planner::result(denW_), denAcc, false);
    denToDenState_ = p.convert(ad, denStates);
    finish(Nb >= 1 && Na >= 1);
    if (!valid()) return;
    ns_.bind(numStates, int64_t{C} * Nb);
    ds_.bind(denStates, int64_t{C} * Na);
  }
  bool run() override {
    const int C = shape_.numChannels, L = shape_.frameLength, Nb = Nb_, Na = Na_;
    const int common = std::min(Nb, Na);
    loadCommon();
    ns_.load();
    ds_.load();
    for (int c = 0; c < C; ++c) {
      Word *ns = ns_.data.data() + static_cast<size_t>(c) * Nb;
      Word *ds = ds_.data.data() + static_cast<size_t>(c) * Na;
      for (int j = 0; j < L; ++j) {
        const int64_t n = int64_t{c} * L + j;
        const Word *b = numSet(j);
        const Word *a = denSet(j);
        const Word w = denToW_(subDenState_(inToDen_(x_[n]), ds[0]));
        y_[n] = numToOut_(addNumState_(prodToNum_(numW_(b[0], w)), ns[0]));
        auto numeratorStage = [&](int m) {
          ns[m - 1] = numToNumState_(addNumW_(numStateToNum_(ns[m]), numW_(b[m], w)));
        };
        auto denominatorStage = [&](int m) {
          ds[m - 1] = denToDenState_(addDenW_(denStateToDen_(ds[m]), denW_(a[m], w)));
        };
        for (int m = 1; m < common; ++m) {
          numeratorStage(m);
          denominatorStage(m);
        }
        for (int m = common; m < Nb; ++m) numeratorStage(m);
        for (int m = common; m < Na; ++m) denominatorStage(m);
      }
    }
    y_.store();
    ns_.store();
    ds_.store();
    flushOps(numW_, denW_, inToDen_, subDenState_, denToW_, prodToNum_, addNumState_, numToOut_,
             numStateToNum_, addNumW_, numToNumState_, denStateToDen_, addDenW_, denToDenState_);
    planner_.flush();
    return true;
  }

 private:
  Multiply numW_, denW_;
  Convert inToDen_, denToW_, prodToNum_, numToOut_, numStateToNum_, numToNumState_, denStateToDen_,
      denToDenState_;
  Accumulate subDenState_, addNumState_, addNumW_, addDenW_;
  Elements ns_, ds_;
};

template <class Word>
class IirDF2 final : public IirKernel<Word> {
  using Base = IirKernel<Word>;
  FIXPT_IIR_BASE_NAMES
 public:
  using Base::valid;

 private:

 public:
  IirDF2(const Fixpt &input, const Fixpt &num, const Fixpt &den, const Fixpt &states,
         const Fixpt &output, const Fixpt &numAcc, const Fixpt &denAcc, int W, Shape shape, int Nb,
         int Na, int32_t *position)
      : IirKernel<Word>(input, num, den, output, shape, Nb, Na), W_(W), position_(position) {
    const int C = shape.numChannels;
    Planner &p = planner_;
    const Operand &x = opX_, &b = opB_, &a = opA_;
    const Operand s = p.operand(states, int64_t{C} * W, true);
    const Operand an = p.operand(numAcc, 1, true), ad = p.operand(denAcc, 1, true);
    denS_ = p.multiply(den, a, states, s);
    numS_ = p.multiply(num, b, states, s);
    inToDen_ = p.convert(x, denAcc);
    subDen_ = p.accumulate(Planner::result(denS_), denAcc, true);
    denToState_ = p.convert(ad, states);
    prodToNum_ = p.convert(Planner::result(numS_), numAcc);
    addNum_ = p.accumulate(Planner::result(numS_), numAcc, false);
    numToOut_ = p.convert(an, output);
    finish(Nb >= 1 && Na >= 1 && W >= std::max(Nb, Na));
    if (!valid()) return;
    s_.bind(states, int64_t{C} * W);
  }
  bool run() override {
    const int C = shape_.numChannels, L = shape_.frameLength, W = W_;
    const int start = *position_;
    if (start < 0 || start >= W) return false;
    auto next = [W](int q) { return q + 1 > W - 1 ? 0 : q + 1; };
    loadCommon();
    s_.load();
    int p = start;
    for (int c = 0; c < C; ++c) {
      p = start;
      Word *s = s_.data.data() + static_cast<size_t>(c) * W;
      for (int j = 0; j < L; ++j) {
        const int64_t n = int64_t{c} * L + j;
        const Word *b = numSet(j);
        const Word *a = denSet(j);
        Word d = inToDen_(x_[n]);
        int q = p;
        for (int m = 1; m < Na_; ++m) {
          q = next(q);
          d = subDen_(d, denS_(a[m], s[q]));
        }
        s[p] = denToState_(d);
        Word acc = prodToNum_(numS_(b[0], s[p]));
        q = p;
        for (int m = 1; m < Nb_; ++m) {
          q = next(q);
          acc = addNum_(acc, numS_(b[m], s[q]));
        }
        y_[n] = numToOut_(acc);
        p = p - 1 < 0 ? W - 1 : p - 1;
      }
    }
    y_.store();
    s_.store();
    *position_ = p;
    flushOps(denS_, numS_, inToDen_, subDen_, denToState_, prodToNum_, addNum_, numToOut_);
    planner_.flush();
    return true;
  }

 private:
  int W_;
  int32_t *position_;
  Multiply denS_, numS_;
  Convert inToDen_, denToState_, prodToNum_, numToOut_;
  Accumulate subDen_, addNum_;
  Elements s_;
};

}  // namespace

KernelPtr makeIirDF2T(const Fixpt &input, const Fixpt &numCoeffs, const Fixpt &denCoeffs,
                      const Fixpt &states, const Fixpt &output, const Fixpt &numAccumulator,
                      const Fixpt &denAccumulator, int statesPerChannel, Shape shape, int numLength,
                      int denLength) {
  return inEitherWord<IirDF2T>(input, numCoeffs, denCoeffs, states, output,
                                               numAccumulator, denAccumulator, statesPerChannel,
                                               shape, numLength, denLength);
}

KernelPtr makeIirDF1(const Fixpt &input, const Fixpt &numCoeffs, const Fixpt &denCoeffs,
                     const Fixpt &inputStates, const Fixpt &outputStates, const Fixpt &output,
                     const Fixpt &numAccumulator, const Fixpt &denAccumulator, Shape shape,
                     int numLength, int denLength, int32_t *circBuffIdx) {
  return inEitherWord<IirDF1>(input, numCoeffs, denCoeffs, inputStates,
                                              outputStates, output, numAccumulator, denAccumulator,
                                              shape, numLength, denLength, circBuffIdx);
}

KernelPtr makeIirDF1T(const Fixpt &input, const Fixpt &numCoeffs, const Fixpt &denCoeffs,
                      const Fixpt &numStates, const Fixpt &denStates, const Fixpt &output,
                      const Fixpt &multiplicand, const Fixpt &numAccumulator,
                      const Fixpt &denAccumulator, Shape shape, int numLength, int denLength) {
  return inEitherWord<IirDF1T>(input, numCoeffs, denCoeffs, numStates, denStates,
                                               output, multiplicand, numAccumulator, denAccumulator,
                                               shape, numLength, denLength);
}

KernelPtr makeIirDF2(const Fixpt &input, const Fixpt &numCoeffs, const Fixpt &denCoeffs,
                     const Fixpt &states, const Fixpt &output, const Fixpt &numAccumulator,
                     const Fixpt &denAccumulator, int statesPerChannel, Shape shape, int numLength,
                     int denLength, int32_t *circBuffIdx) {
  return inEitherWord<IirDF2>(input, numCoeffs, denCoeffs, states, output,
                                              numAccumulator, denAccumulator, statesPerChannel,
                                              shape, numLength, denLength, circBuffIdx);
}

}  // namespace digitalfilter::fixpt::fast

#undef FIXPT_IIR_BASE_NAMES
