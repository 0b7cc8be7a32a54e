// The planned cascades of fixpt_fast_frames.h, written once for the word they run in: included
// there in one namespace per word, after `Word` (int64_t or a 128-bit integer) is declared.

// What the kernels of this word are written with (the file is included once per word).
using Planner = BasicPlanner<Word>;
using Operand = BasicOperand<Word>;
using Multiply = BasicMultiply<Word>;
using Convert = BasicConvert<Word>;
using Accumulate = BasicAccumulate<Word>;
using Elements = BasicElements<Word>;
using Lane = typename LanesOf<Word>::type;

// Whether the lane loops run now: the 128-bit lanes are compiled for the 512-bit unit alone
// (their base-instruction-set form takes minutes to compile and runs no faster than single
// values).
inline bool lanesNow() { return std::is_same_v<Word, int64_t> || hasLaneUnit512(); }


// What every form shares: the planner, input, output, coefficients and scale values, the section
// input U and output Y, the accumulators, and the scale-value operations. Form supplies
// flush(), mergeLanes(count), firstStates(), secondStates() (null when it has one state array),
// element<Frame>(d, x, first, second, c) over a channel's states (for single values and lanes of frames; for
// int64_t sample steps, where it writes channel c's temporaries and leaves the states), and for
// sample-based caches temporaries() and update(d, c), channel c's state update from them.
template <class Data, class Form>
class Frames {
 public:
  static std::unique_ptr<Form> make(const Data &d) {
    auto k = std::unique_ptr<Form>(new Form(d));
    if (!k->valid_) return nullptr;
    return k;
  }

  // One frame of d (its frame length and scale-value flags as they are now); false, with nothing
  // done, when the frame no longer fits the views or a scale value is applied that is absent.
  bool run(const Data &d) {
    const int M = d.numSections, C = d.numChannels, L = d.frameLength;
    if (L < 1 || int64_t{C} * L > d.input->getNumElements() ||
        int64_t{C} * L > d.output->getNumElements())
      return false;
    if (sampleBased_ || !scaleValuesPresent(d)) return false;
    bindInputOutput(d, int64_t{C} * L);
    Form &form = static_cast<Form &>(*this);
    loadCoefficientsAndStates(d);
    const int64_t stride = 2 * int64_t{M};
    int c = 0;
    // Eight channels at a time while two or more remain; a last single channel alone.
    for (; 2 * M <= 2 * kMaxLaneSections && lanesNow() && C - c >= 2; c += kLanes) {
      const int count = C - c < kLanes ? C - c : kLanes;
      Elements *second = form.secondStates();
      if (static_cast<int64_t>(laneIn_.size()) != int64_t{L} * kLanes) {
        laneIn_.assign(static_cast<size_t>(L) * kLanes, 0);
        laneOut_.assign(laneIn_.size(), 0);
      }
      laneFirst_.assign(static_cast<size_t>(stride) * kLanes, 0);
      laneSecond_.assign(laneFirst_.size(), 0);
      gatherChannels(x_.data.data(), L, L, c, count, laneIn_.data());
      gatherChannels(form.firstStates().data.data(), stride, 2 * M, c, count, laneFirst_.data());
      if (second) gatherChannels(second->data.data(), stride, 2 * M, c, count, laneSecond_.data());
      if constexpr (std::is_same_v<Word, int64_t>)
        DSPFixpt::fast::runLaneFrames(*this, hasLaneUnit512());
      else
        DSPFixpt::fast::laneFrames512(*this);
      scatterChannels(laneOut_.data(), L, L, c, count, y_.data.data());
      scatterChannels(laneFirst_.data(), stride, 2 * M, c, count, form.firstStates().data.data());
      if (second) scatterChannels(laneSecond_.data(), stride, 2 * M, c, count, second->data.data());
      mergeLanes(count, gx_, gy_, yg_, gxToU_, gyToU_, ygToOut_, lastToOut_);
      form.mergeLanes(count);
    }
    for (; c < C; ++c) {
      Word *first = &form.firstStates()[stride * c];
      Word *second = form.secondStates() ? &(*form.secondStates())[stride * c] : first;
      if (2 * M <= 2 * kMaxLaneSections)
        channelAlone(first, second, x_.data.data() + int64_t{c} * L, y_.data.data() + int64_t{c} * L);
      else
        for (int n = 0; n < L; ++n) {
          const int64_t e = int64_t{c} * L + n;
          y_[e] = sample<true>(x_[e], first, second);
        }
    }
    y_.store();
    form.firstStates().store();
    if (form.secondStates()) form.secondStates()->store();
    flushAll();
    return true;
  }

  // The outputs of one sample-based step (one input per channel): the temporaries are written
  // and the states left for runUpdate(). False, with nothing done, when the kernel was made for
  // frames, the step no longer fits the views or a scale value is applied that is absent.
  bool runSample(const Data &d) {
    const int M = d.numSections, C = d.numChannels;
    if (!sampleBased_ || C > d.input->getNumElements() || C > d.output->getNumElements() ||
        !scaleValuesPresent(d))
      return false;
    bindInputOutput(d, C);
    Form &form = static_cast<Form &>(*this);
    loadCoefficientsAndStates(d);
    const int64_t stride = 2 * int64_t{M};
    for (int c = 0; c < C; ++c) {
      Word *first = &form.firstStates()[stride * c];
      Word *second = form.secondStates() ? &(*form.secondStates())[stride * c] : first;
      y_[c] = sample<false>(x_[c], first, second, c);
    }
    y_.store();
    for (Elements *t : form.temporaries())
      if (t) t->store();
    flushAll();
    return true;
  }

  // The state update of a sample-based step from the temporaries runSample() wrote.
  bool runUpdate(const Data &d) {
    if (!sampleBased_) return false;
    Form &form = static_cast<Form &>(*this);
    current_ = &d;
    b_.load();
    a_.load();
    form.firstStates().load();
    if (form.secondStates()) form.secondStates()->load();
    for (Elements *t : form.temporaries())
      if (t) t->load();
    for (int c = 0; c < d.numChannels; ++c) form.update(d, c);
    form.firstStates().store();
    if (form.secondStates()) form.secondStates()->store();
    flushAll();
    return true;
  }

  // One channel's frame on local copies of its states, its outputs gathered in a local block:
  // stores into the channel's buffers could otherwise alias the plans and logs and force them
  // back to memory around every store.
  void channelAlone(Word *first, Word *second, const Word *x, Word *y) {
    const int M = current_->numSections, L = current_->frameLength;
    const bool two = second != first;
    Word s1[2 * kMaxLaneSections], s2[2 * kMaxLaneSections];
    std::copy(first, first + 2 * M, s1);
    if (two) std::copy(second, second + 2 * M, s2);
    constexpr int kBlock = 64;
    Word out[kBlock];
    for (int n0 = 0; n0 < L; n0 += kBlock) {
      const int count = L - n0 < kBlock ? L - n0 : kBlock;
      for (int n = 0; n < count; ++n) out[n] = sample<true>(x[n0 + n], s1, two ? s2 : s1);
      std::copy(out, out + count, y + n0);
    }
    std::copy(s1, s1 + 2 * M, first);
    if (two) std::copy(s2, s2 + 2 * M, second);
  }

  // Every sample of the gathered channels as lanes (the lane entry points call it).
  [[gnu::always_inline]] void laneFrames() {
    const int M = current_->numSections, L = current_->frameLength;
    Lane first[2 * kMaxLaneSections], second[2 * kMaxLaneSections];
    for (int i = 0; i < 2 * M; ++i) {
      first[i] = load8(&laneFirst_[static_cast<size_t>(i) * kLanes]);
      second[i] = load8(&laneSecond_[static_cast<size_t>(i) * kLanes]);
    }
    for (int n = 0; n < L; ++n) {
      const size_t at = static_cast<size_t>(n) * kLanes;
      store8(&laneOut_[at], sample<true>(load8(&laneIn_[at]), first, second));
    }
    for (int i = 0; i < 2 * M; ++i) {
      store8(&laneFirst_[static_cast<size_t>(i) * kLanes], first[i]);
      store8(&laneSecond_[static_cast<size_t>(i) * kLanes], second[i]);
    }
  }

 protected:
  // The section output Y and the value the output takes where the last scale value is not
  // applied (Y or the numerator accumulator, by form).
  template <class T>
  struct Result {
    T y, last;
  };
  // One sample x of one channel (T Word) or of eight (T Lane) with the channel's states; a
  // sample-based step (Frame false) is channel c's.
  template <bool Frame, class T>
  [[gnu::always_inline]] T sample(T xv, T *first, T *second, int c = 0) {
    const Data &d = *current_;
    const int M = d.numSections;
    const Result<T> r = static_cast<Form &>(*this).template element<Frame>(d, xv, first, second, c);
    return d.applies(M) ? ygToOut_(yg_(r.y, gs<T>(M))) : lastToOut_(r.last);
  }
  // Channel c's temporary of section k.
  static Word &temporary(Elements &t, const Data &d, int c, int k) {
    return t[int64_t{c} * d.numSections + k];
  }
  // The plans of a sample-based cache's temporaries are made (the form calls it when it has them).
  void sampleBased() { sampleBased_ = true; }

  // lastIsY: the output takes Y where the last scale value is not applied, else NA.
  Frames(const Data &d, bool lastIsY) {
    const int M = d.numSections, C = d.numChannels, L = d.frameLength;
    Planner &p = planner_;
    x = p.operand(*d.input, int64_t{C} * L, false);
    b = p.operand(*d.numCoeffs, 3 * int64_t{M}, false);
    a = p.operand(*d.denCoeffs, 2 * int64_t{M}, false);
    p.operand(*d.output, int64_t{C} * L, true);
    u = p.operand(*d.sectionInFx, 1, true);
    y = p.operand(*d.sectionOutFx, 1, true);
    na = p.operand(*d.numAccFx, 1, true);
    na2 = p.operand(*d.numAcc2Fx, 1, true);
    da = p.operand(*d.denAccFx, 1, true);
    da2 = p.operand(*d.denAcc2Fx, 1, true);
    lastToOut_ = p.convert(lastIsY ? y : na, *d.output);
    if (d.scaleValues) {
      const Operand gs = p.operand(*d.scaleValues, int64_t{M} + 1, false);
      gx_ = p.multiply(*d.scaleValues, gs, *d.input, x);
      gy_ = p.multiply(*d.scaleValues, gs, *d.sectionOutFx, y);
      yg_ = p.multiply(*d.sectionOutFx, y, *d.scaleValues, gs);
      gxToU_ = p.convert(Planner::result(gx_), *d.sectionInFx);
      gyToU_ = p.convert(Planner::result(gy_), *d.sectionInFx);
      ygToOut_ = p.convert(Planner::result(yg_), *d.output);
      g_.bind(*d.scaleValues, int64_t{M} + 1);
    }
    x_.bind(*d.input, int64_t{C} * L);
    y_.bind(*d.output, int64_t{C} * L);
    b_.bind(*d.numCoeffs, 3 * int64_t{M});
    a_.bind(*d.denCoeffs, 2 * int64_t{M});
  }
  // Valid when every operation was planned and the cascade has sections.
  void finish(const Data &d) {
    valid_ = planner_.ok() && d.numSections >= 1 && d.numChannels >= 1 && d.frameLength >= 1;
  }
  // A temporary of the sample-based step, bound for every channel's sections.
  Operand temporaryOperand(const Fixpt &v, const Data &d, Elements &t) {
    const int64_t n = int64_t{d.numChannels} * d.numSections;
    t.bind(v, n);
    return planner_.operand(v, n, true);
  }
  template <class T>
  [[gnu::always_inline]] T gs(int k) const {
    return splat<T>(g_.data[static_cast<size_t>(k)]);
  }
  // U := s0 x (scale value 0 applied).
  template <class T>
  [[gnu::always_inline]] T scaledInput(T xv) {
    return gxToU_(gx_(gs<T>(0), xv));
  }
  // U := s[k] Y (scale value k applied).
  template <class T>
  [[gnu::always_inline]] T scaled(int k, T yv) {
    return gyToU_(gy_(gs<T>(k), yv));
  }
  // Sections kept in registers by the lane loop.
  static constexpr int kMaxLaneSections = 16;

  Planner planner_;
  Operand x, b, a, u, y, na, na2, da, da2;
  Elements x_, y_, b_, a_, g_;

 private:
  bool scaleValuesPresent(const Data &d) const {
    if (g_.value) return true;
    for (int k = 0; k <= d.numSections; ++k)
      if (d.applies(k)) return false;
    return true;
  }
  void bindInputOutput(const Data &d, int64_t count) {
    if (static_cast<int64_t>(x_.data.size()) == count) return;
    x_.bind(*d.input, count);
    y_.bind(*d.output, count);
  }
  void loadCoefficientsAndStates(const Data &d) {
    Form &form = static_cast<Form &>(*this);
    x_.load();
    b_.load();
    a_.load();
    if (g_.value) g_.load();
    form.firstStates().load();
    if (form.secondStates()) form.secondStates()->load();
    current_ = &d;
  }
  void flushAll() {
    flushOps(gx_, gy_, yg_, gxToU_, gyToU_, ygToOut_, lastToOut_);
    static_cast<Form &>(*this).flush();
    planner_.flush();
  }

  const Data *current_ = nullptr;
  bool sampleBased_ = false;
  // Eight channels lane by lane: inputs and outputs per sample, states per section.
  std::vector<Word> laneIn_, laneOut_, laneFirst_, laneSecond_;
  Multiply gx_, gy_, yg_;
  Convert gxToU_, gyToU_, ygToOut_, lastToOut_;
  bool valid_ = false;
};

class DF1 final : public Frames<DF1FixptData, DF1> {
 public:
  explicit DF1(const DF1FixptData &d) : Frames(d, true) {
    Planner &p = planner_;
    const int64_t n = 2 * int64_t{d.numChannels} * d.numSections;
    const Operand zs = p.operand(*d.zeroStates, n, true), ps = p.operand(*d.poleStates, n, true);
    bu_ = p.multiply(*d.numCoeffs, b, *d.sectionInFx, u);
    bz_ = p.multiply(*d.numCoeffs, b, *d.zeroStates, zs);
    ap_ = p.multiply(*d.denCoeffs, a, *d.poleStates, ps);
    xToU_ = p.convert(x, *d.sectionInFx);
    yToU_ = p.convert(y, *d.sectionInFx);
    buToNa_ = p.convert(Planner::result(bu_), *d.numAccFx);
    bzToNa2_ = p.convert(Planner::result(bz_), *d.numAcc2Fx);
    addNa2_ = p.accumulate(na2, *d.numAccFx, false);
    naToDa_ = p.convert(na, *d.denAccFx);
    apToDa2_ = p.convert(Planner::result(ap_), *d.denAcc2Fx);
    subDa2_ = p.accumulate(da2, *d.denAccFx, true);
    daToY_ = p.convert(da, *d.sectionOutFx);
    zsShift_ = p.convert(zs, *d.zeroStates);
    uToZs_ = p.convert(u, *d.zeroStates);
    psShift_ = p.convert(ps, *d.poleStates);
    yToPs_ = p.convert(y, *d.poleStates);
    zs_.bind(*d.zeroStates, n);
    ps_.bind(*d.poleStates, n);
    if (d.tempZeroStates && d.tempPoleStates) {
      const Operand tz = temporaryOperand(*d.tempZeroStates, d, tz_),
                    tp = temporaryOperand(*d.tempPoleStates, d, tp_);
      uToTz_ = p.convert(u, *d.tempZeroStates);
      yToTp_ = p.convert(y, *d.tempPoleStates);
      tzToZs_ = p.convert(tz, *d.zeroStates);
      tpToPs_ = p.convert(tp, *d.poleStates);
      sampleBased();
    }
    finish(d);
  }
  void flush() {
    flushOps(bu_, bz_, ap_, xToU_, yToU_, buToNa_, bzToNa2_, addNa2_, naToDa_, apToDa2_, subDa2_,
             daToY_, zsShift_, uToZs_, psShift_, yToPs_, uToTz_, yToTp_, tzToZs_, tpToPs_);
  }
  std::array<Elements *, 2> temporaries() { return {&tz_, &tp_}; }
  void update(const DF1FixptData &d, int c) {
    for (int k = 0; k < d.numSections; ++k) {
      Word *z = &zs_[2 * (int64_t{c} * d.numSections + k)],
           *q = &ps_[2 * (int64_t{c} * d.numSections + k)];
      z[1] = zsShift_(z[0]);
      z[0] = tzToZs_(temporary(tz_, d, c, k));
      q[1] = psShift_(q[0]);
      q[0] = tpToPs_(temporary(tp_, d, c, k));
    }
  }
  void mergeLanes(int count) {
    DSPFixpt::fast::mergeLanes(count, bu_, bz_, ap_, xToU_, yToU_, buToNa_, bzToNa2_, addNa2_,
                               naToDa_, apToDa2_, subDa2_, daToY_, zsShift_, uToZs_, psShift_,
                               yToPs_);
  }
  Elements &firstStates() { return zs_; }
  Elements *secondStates() { return &ps_; }
  template <bool Frame, class T>
  [[gnu::always_inline]] Result<T> element(const DF1FixptData &d, T xv, T *first, T *second,
                                           int c) {
    const int M = d.numSections;
    const Word *bc = b_.data.data(), *ac = a_.data.data();
    T uv = d.applies(0) ? scaledInput(xv) : xToU_(xv), yv{};
    for (int k = 0; k < M; ++k) {
      T *z = first + 2 * k, *q = second + 2 * k;
      T acc = buToNa_(bu_(splat<T>(bc[3 * k]), uv));
      acc = addNa2_(acc, bzToNa2_(bz_(splat<T>(bc[3 * k + 1]), z[0])));
      acc = addNa2_(acc, bzToNa2_(bz_(splat<T>(bc[3 * k + 2]), z[1])));
      T dv = naToDa_(acc);
      dv = subDa2_(dv, apToDa2_(ap_(splat<T>(ac[2 * k]), q[0])));
      dv = subDa2_(dv, apToDa2_(ap_(splat<T>(ac[2 * k + 1]), q[1])));
      yv = daToY_(dv);
      if constexpr (Frame) {
        z[1] = zsShift_(z[0]);
        z[0] = uToZs_(uv);
        q[1] = psShift_(q[0]);
        q[0] = yToPs_(yv);
      } else {
        temporary(tz_, d, c, k) = uToTz_(uv);
        temporary(tp_, d, c, k) = yToTp_(yv);
      }
      if (k + 1 < M) uv = d.applies(k + 1) ? scaled(k + 1, yv) : yToU_(yv);
    }
    return {yv, yv};
  }

 private:
  Multiply bu_, bz_, ap_;
  Convert xToU_, yToU_, buToNa_, bzToNa2_, naToDa_, apToDa2_, daToY_, zsShift_, uToZs_, psShift_,
      yToPs_, uToTz_, yToTp_, tzToZs_, tpToPs_;
  Accumulate addNa2_, subDa2_;
  Elements zs_, ps_, tz_, tp_;
};

class DF1T final : public Frames<DF1TFixptData, DF1T> {
 public:
  explicit DF1T(const DF1TFixptData &d) : Frames(d, false) {
    Planner &p = planner_;
    const int64_t n = 2 * int64_t{d.numChannels} * d.numSections;
    const Operand zs = p.operand(*d.zeroStates, n, true), ps = p.operand(*d.poleStates, n, true);
    const Operand mu = p.operand(*d.multiplicandFx, 1, true);
    const Operand na3 = p.operand(*d.numAcc3Fx, 1, true);
    bm_ = p.multiply(*d.numCoeffs, b, *d.multiplicandFx, mu);
    am_ = p.multiply(*d.denCoeffs, a, *d.multiplicandFx, mu);
    uToDa_ = p.convert(u, *d.denAccFx);
    naToDa_ = p.convert(na, *d.denAccFx);
    xToDa_ = p.convert(x, *d.denAccFx);
    subPs_ = p.accumulate(ps, *d.denAccFx, true);
    daToMu_ = p.convert(da, *d.multiplicandFx);
    zsToNa_ = p.convert(zs, *d.numAccFx);
    bmToNa2_ = p.convert(Planner::result(bm_), *d.numAcc2Fx);
    addNa2_ = p.accumulate(na2, *d.numAccFx, false);
    naToY_ = p.convert(na, *d.sectionOutFx);
    zsToNa2_ = p.convert(zs, *d.numAcc2Fx);
    bmToNa3_ = p.convert(Planner::result(bm_), *d.numAcc3Fx);
    addNa3_ = p.accumulate(na3, *d.numAcc2Fx, false);
    na2ToZs_ = p.convert(na2, *d.zeroStates);
    psToDa_ = p.convert(ps, *d.denAccFx);
    amToDa2_ = p.convert(Planner::result(am_), *d.denAcc2Fx);
    addDa2_ = p.accumulate(da2, *d.denAccFx, false);
    daToPs_ = p.convert(da, *d.poleStates);
    amToDa_ = p.convert(Planner::result(am_), *d.denAccFx);
    zs_.bind(*d.zeroStates, n);
    ps_.bind(*d.poleStates, n);
    if (d.tempMultiplicand) {
      const Operand tm = temporaryOperand(*d.tempMultiplicand, d, tm_);
      muToTm_ = p.convert(mu, *d.tempMultiplicand);
      tmToMu_ = p.convert(tm, *d.multiplicandFx);
      // The update takes b1 MU through NA where the frame takes it through NA3.
      bmToNa_ = p.convert(Planner::result(bm_), *d.numAccFx);
      addNa_ = p.accumulate(na, *d.numAcc2Fx, false);
      sampleBased();
    }
    finish(d);
  }
  void flush() {
    flushOps(bm_, am_, uToDa_, naToDa_, xToDa_, subPs_, daToMu_, zsToNa_, bmToNa2_, addNa2_, naToY_,
             zsToNa2_, bmToNa3_, addNa3_, na2ToZs_, psToDa_, amToDa2_, addDa2_, daToPs_, amToDa_,
             muToTm_, tmToMu_, bmToNa_, addNa_);
  }
  std::array<Elements *, 2> temporaries() { return {&tm_, nullptr}; }
  void update(const DF1TFixptData &d, int c) {
    for (int k = 0; k < d.numSections; ++k) {
      const int64_t p = 2 * (int64_t{c} * d.numSections + k);
      stateUpdate(k, tmToMu_(temporary(tm_, d, c, k)), &zs_[p], &ps_[p], bmToNa_, addNa_);
    }
  }
  void mergeLanes(int count) {
    DSPFixpt::fast::mergeLanes(count, bm_, am_, uToDa_, naToDa_, xToDa_, subPs_, daToMu_, zsToNa_,
                               bmToNa2_, addNa2_, naToY_, zsToNa2_, bmToNa3_, addNa3_, na2ToZs_,
                               psToDa_, amToDa2_, addDa2_, daToPs_, amToDa_);
  }
  Elements &firstStates() { return zs_; }
  Elements *secondStates() { return &ps_; }
  template <bool Frame, class T>
  [[gnu::always_inline]] Result<T> element(const DF1TFixptData &d, T xv, T *first, T *second,
                                           int c) {
    const int M = d.numSections;
    const Word *bc = b_.data.data();
    T uv = d.applies(0) ? scaledInput(xv) : T{}, nav{}, yv{};
    for (int k = 0; k < M; ++k) {
      T *z = first + 2 * k, *q = second + 2 * k;
      T dv = d.applies(k) ? uToDa_(uv) : k > 0 ? naToDa_(nav) : xToDa_(xv);
      dv = subPs_(dv, q[0]);
      const T mu = daToMu_(dv);
      nav = addNa2_(zsToNa_(z[0]), bmToNa2_(bm_(splat<T>(bc[3 * k]), mu)));
      if (d.applies(k + 1)) {
        yv = naToY_(nav);
        if (k + 1 < M) uv = scaled(k + 1, yv);
      }
      if constexpr (Frame)
        stateUpdate(k, mu, z, q, bmToNa3_, addNa3_);  // b1 MU through NA3
      else
        temporary(tm_, d, c, k) = muToTm_(mu);
    }
    return {yv, nav};
  }

 private:
  // Section k's states z, q from the multiplicand; b1 MU goes through `product` into NA2.
  template <class T>
  [[gnu::always_inline]] void stateUpdate(int k, T mu, T *z, T *q, Convert &toProduct,
                                          Accumulate &addProduct) {
    const Word *bc = b_.data.data(), *ac = a_.data.data();
    z[0] = na2ToZs_(addProduct(zsToNa2_(z[1]), toProduct(bm_(splat<T>(bc[3 * k + 1]), mu))));
    z[1] = na2ToZs_(bmToNa2_(bm_(splat<T>(bc[3 * k + 2]), mu)));
    q[0] = daToPs_(addDa2_(psToDa_(q[1]), amToDa2_(am_(splat<T>(ac[2 * k]), mu))));
    q[1] = daToPs_(amToDa_(am_(splat<T>(ac[2 * k + 1]), mu)));
  }

 private:
  Multiply bm_, am_;
  Convert uToDa_, naToDa_, xToDa_, daToMu_, zsToNa_, bmToNa2_, naToY_, zsToNa2_, bmToNa3_, na2ToZs_,
      psToDa_, amToDa2_, daToPs_, amToDa_, muToTm_, tmToMu_, bmToNa_;
  Accumulate subPs_, addNa2_, addNa3_, addDa2_, addNa_;
  Elements zs_, ps_, tm_;
};

class DF2 final : public Frames<DF2FixptData, DF2> {
 public:
  explicit DF2(const DF2FixptData &d) : Frames(d, false) {
    Planner &p = planner_;
    const int64_t n = 2 * int64_t{d.numChannels} * d.numSections;
    const Operand s = p.operand(*d.states, n, true), w = p.operand(*d.stateFx, 1, true);
    as_ = p.multiply(*d.denCoeffs, a, *d.states, s);
    bw_ = p.multiply(*d.numCoeffs, b, *d.stateFx, w);
    bs_ = p.multiply(*d.numCoeffs, b, *d.states, s);
    uToDa_ = p.convert(u, *d.denAccFx);
    naToDa_ = p.convert(na, *d.denAccFx);
    xToDa_ = p.convert(x, *d.denAccFx);
    asToDa2_ = p.convert(Planner::result(as_), *d.denAcc2Fx);
    subDa2_ = p.accumulate(da2, *d.denAccFx, true);
    daToW_ = p.convert(da, *d.stateFx);
    bwToNa_ = p.convert(Planner::result(bw_), *d.numAccFx);
    bsToNa2_ = p.convert(Planner::result(bs_), *d.numAcc2Fx);
    addNa2_ = p.accumulate(na2, *d.numAccFx, false);
    shift_ = p.convert(s, *d.states);
    wToS_ = p.convert(w, *d.states);
    naToY_ = p.convert(na, *d.sectionOutFx);
    s_.bind(*d.states, n);
    if (d.tempStates) {
      // A sample step's W is its temporary.
      const Operand tw = temporaryOperand(*d.tempStates, d, tw_);
      daToTw_ = p.convert(da, *d.tempStates);
      btw_ = p.multiply(*d.numCoeffs, b, *d.tempStates, tw);
      btwToNa_ = p.convert(Planner::result(btw_), *d.numAccFx);
      twToS_ = p.convert(tw, *d.states);
      sampleBased();
    }
    finish(d);
  }
  void flush() {
    flushOps(as_, bw_, bs_, uToDa_, naToDa_, xToDa_, asToDa2_, subDa2_, daToW_, bwToNa_, bsToNa2_,
             addNa2_, shift_, wToS_, naToY_, daToTw_, btw_, btwToNa_, twToS_);
  }
  std::array<Elements *, 2> temporaries() { return {&tw_, nullptr}; }
  void update(const DF2FixptData &d, int c) {
    for (int k = 0; k < d.numSections; ++k) {
      Word *s = &s_[2 * (int64_t{c} * d.numSections + k)];
      s[1] = shift_(s[0]);
      s[0] = twToS_(temporary(tw_, d, c, k));
    }
  }
  void mergeLanes(int count) {
    DSPFixpt::fast::mergeLanes(count, as_, bw_, bs_, uToDa_, naToDa_, xToDa_, asToDa2_, subDa2_,
                               daToW_, bwToNa_, bsToNa2_, addNa2_, shift_, wToS_, naToY_);
  }
  Elements &firstStates() { return s_; }
  Elements *secondStates() { return nullptr; }
  template <bool Frame, class T>
  [[gnu::always_inline]] Result<T> element(const DF2FixptData &d, T xv, T *first, T * /*second*/,
                                           int c) {
    const int M = d.numSections;
    const Word *bc = b_.data.data(), *ac = a_.data.data();
    T uv = d.applies(0) ? scaledInput(xv) : T{}, nav{}, yv{};
    for (int k = 0; k < M; ++k) {
      T *s = first + 2 * k;
      T dv = d.applies(k) ? uToDa_(uv) : k > 0 ? naToDa_(nav) : xToDa_(xv);
      dv = subDa2_(dv, asToDa2_(as_(splat<T>(ac[2 * k]), s[0])));
      dv = subDa2_(dv, asToDa2_(as_(splat<T>(ac[2 * k + 1]), s[1])));
      T w;
      if constexpr (Frame) {
        w = daToW_(dv);
        nav = bwToNa_(bw_(splat<T>(bc[3 * k]), w));
      } else {
        w = temporary(tw_, d, c, k) = daToTw_(dv);
        nav = btwToNa_(btw_(splat<T>(bc[3 * k]), w));
      }
      nav = addNa2_(nav, bsToNa2_(bs_(splat<T>(bc[3 * k + 1]), s[0])));
      nav = addNa2_(nav, bsToNa2_(bs_(splat<T>(bc[3 * k + 2]), s[1])));
      if constexpr (Frame) {
        s[1] = shift_(s[0]);
        s[0] = wToS_(w);
      }
      if (d.applies(k + 1)) {
        yv = naToY_(nav);
        if (k + 1 < M) uv = scaled(k + 1, yv);
      }
    }
    return {yv, nav};
  }

 private:
  Multiply as_, bw_, bs_, btw_;
  Convert uToDa_, naToDa_, xToDa_, asToDa2_, daToW_, bwToNa_, bsToNa2_, shift_, wToS_, naToY_,
      daToTw_, btwToNa_, twToS_;
  Accumulate subDa2_, addNa2_;
  Elements s_, tw_;
};

class DF2T final : public Frames<DF2TFixptData, DF2T> {
 public:
  explicit DF2T(const DF2TFixptData &d) : Frames(d, true) {
    Planner &p = planner_;
    const int64_t n = 2 * int64_t{d.numChannels} * d.numSections;
    const Operand s = p.operand(*d.states, n, true);
    bu_ = p.multiply(*d.numCoeffs, b, *d.sectionInFx, u);
    ay_ = p.multiply(*d.denCoeffs, a, *d.sectionOutFx, y);
    xToU_ = p.convert(x, *d.sectionInFx);
    yToU_ = p.convert(y, *d.sectionInFx);
    stateToNa_ = p.convert(s, *d.numAccFx);
    buToNa2_ = p.convert(Planner::result(bu_), *d.numAcc2Fx);
    addNa2_ = p.accumulate(na2, *d.numAccFx, false);
    naToY_ = p.convert(na, *d.sectionOutFx);
    naToDa_ = p.convert(na, *d.denAccFx);
    ayToDa2_ = p.convert(Planner::result(ay_), *d.denAcc2Fx);
    subDa2_ = p.accumulate(da2, *d.denAccFx, true);
    daToState_ = p.convert(da, *d.states);
    buToNa_ = p.convert(Planner::result(bu_), *d.numAccFx);
    s_.bind(*d.states, n);
    if (d.tempStageIn && d.tempStageOut) {
      const Operand ti = temporaryOperand(*d.tempStageIn, d, ti_),
                    to = temporaryOperand(*d.tempStageOut, d, to_);
      uToTi_ = p.convert(u, *d.tempStageIn);
      yToTo_ = p.convert(y, *d.tempStageOut);
      tiToU_ = p.convert(ti, *d.sectionInFx);
      toToY_ = p.convert(to, *d.sectionOutFx);
      sampleBased();
    }
    finish(d);
  }
  void flush() {
    flushOps(bu_, ay_, xToU_, yToU_, stateToNa_, buToNa2_, addNa2_, naToY_, naToDa_, ayToDa2_,
             subDa2_, daToState_, buToNa_, uToTi_, yToTo_, tiToU_, toToY_);
  }
  std::array<Elements *, 2> temporaries() { return {&ti_, &to_}; }
  void update(const DF2TFixptData &d, int c) {
    for (int k = 0; k < d.numSections; ++k) {
      const Word uv = tiToU_(temporary(ti_, d, c, k)), yv = toToY_(temporary(to_, d, c, k));
      stateUpdate(k, uv, yv, &s_[2 * (int64_t{c} * d.numSections + k)]);
    }
  }
  void mergeLanes(int count) {
    DSPFixpt::fast::mergeLanes(count, bu_, ay_, xToU_, yToU_, stateToNa_, buToNa2_, addNa2_, naToY_,
                               naToDa_, ayToDa2_, subDa2_, daToState_, buToNa_);
  }
  Elements &firstStates() { return s_; }
  Elements *secondStates() { return nullptr; }
  template <bool Frame, class T>
  [[gnu::always_inline]] Result<T> element(const DF2TFixptData &d, T xv, T *first, T * /*second*/,
                                           int c) {
    const int M = d.numSections;
    const Word *bc = b_.data.data();
    T uv = d.applies(0) ? scaledInput(xv) : xToU_(xv), yv{};
    for (int k = 0; k < M; ++k) {
      T *s = first + 2 * k;
      yv = naToY_(addNa2_(stateToNa_(s[0]), buToNa2_(bu_(splat<T>(bc[3 * k]), uv))));
      if constexpr (Frame) {
        stateUpdate(k, uv, yv, s);
      } else {
        temporary(ti_, d, c, k) = uToTi_(uv);
        temporary(to_, d, c, k) = yToTo_(yv);
      }
      if (k + 1 < M) uv = d.applies(k + 1) ? scaled(k + 1, yv) : yToU_(yv);
    }
    return {yv, yv};
  }

 private:
  // Section k's states s from its input U and output Y.
  template <class T>
  [[gnu::always_inline]] void stateUpdate(int k, T uv, T yv, T *s) {
    const Word *bc = b_.data.data(), *ac = a_.data.data();
    const T nav = addNa2_(stateToNa_(s[1]), buToNa2_(bu_(splat<T>(bc[3 * k + 1]), uv)));
    s[0] = daToState_(subDa2_(naToDa_(nav), ayToDa2_(ay_(splat<T>(ac[2 * k]), yv))));
    const T na3 = buToNa_(bu_(splat<T>(bc[3 * k + 2]), uv));
    s[1] = daToState_(subDa2_(naToDa_(na3), ayToDa2_(ay_(splat<T>(ac[2 * k + 1]), yv))));
  }

 private:
  Multiply bu_, ay_;
  Convert xToU_, yToU_, stateToNa_, buToNa2_, naToY_, naToDa_, ayToDa2_, daToState_, buToNa_,
      uToTi_, yToTo_, tiToU_, toToY_;
  Accumulate addNa2_, subDa2_;
  Elements s_, ti_, to_;
};
