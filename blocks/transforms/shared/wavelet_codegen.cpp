#include "wavelet_codegen.h"

#include <cg/dspcg.h>

#include <cstdint>
#include <vector>

namespace wavelet {

namespace {

using CG::IdxRef;
using CG::IdxVal;
using CG::NumRef;
using CG::NumVal;

const char *const kFile = "wavelet_codegen";

// A run of elements of one storage, from an element offset. Assigning a span rebinds it (an
// assignment of the reference itself would build a statement).
struct Span {
  Span(const NumRef &r, int64_t o = 0) : ref(r), offset(o) {}
  Span(const Span &) = default;
  Span &operator=(const Span &o) {
    ref.rebind(o.ref);
    offset = o.offset;
    return *this;
  }
  Span at(int64_t more) const { return Span(ref, offset + more); }
  NumRef ref;
  int64_t offset = 0;
};

class WaveletCG : public DSPCG::CoreCtx {
 public:
  WaveletCG(void *handle, const TreeLayout &t) : CoreCtx(handle, 3, 0), t_(t) {}
  // Both transforms write an output and an initialize function.
  void config() override {
    hasOutputFcn(true);
    hasInitializeFcn(true);
  }

 protected:
  NumRef flat(const NumRef &r) { return toStaticSingletonMatrix(r, 1); }
  IdxRef flat(const IdxRef &r) { return toStaticSingletonMatrix(r, 1); }
  NumRef element(const Span &s, const IdxVal &i) { return s.offset == 0 ? s.ref[i] : s.ref[i + s.offset]; }

  // The locals every bank and copy shares, made once per function.
  void makeLocals() {
    c_.rebind(localIdxVar(sint32T(), "c", kFile, __LINE__));
    i_.rebind(localIdxVar(sint32T(), "i", kFile, __LINE__));
    k_.rebind(localIdxVar(sint32T(), "k", kFile, __LINE__));
    j_.rebind(localIdxVar(sint32T(), "j", kFile, __LINE__));
    CG::Type real = matrixBaseT(flat(getOutputNumRef(0)));
    if (real.isComplex()) real = real.base();
    accRe_.rebind(localNumVar(real, "accRe", kFile, __LINE__));
    if (t_.dataComplex) accIm_.rebind(localNumVar(real, "accIm", kFile, __LINE__));
  }

  // dst[0 .. n) = src[0 .. n); a real source into complex storage gets zero imaginary parts.
  void copy(const Span &dst, const Span &src, int64_t n) {
    if (n <= 0) return;
    beginCFor(i_ = int64_t(0), i_ < idxConst(n), ++i_, kFile, __LINE__);
    append(element(dst, i_) = element(src, i_), kFile, __LINE__);
    endCFor(kFile, __LINE__);
  }

  // Channel c's rows [first, first + rows) of a channel-major block of `frame` rows per
  // channel, to dst as channel-major blocks of `rows`.
  void gather(const Span &dst, const Span &src, int64_t frame, int64_t first, int64_t rows) {
    if (rows <= 0) return;
    beginCFor(c_ = int64_t(0), c_ < idxConst(t_.channels), ++c_, kFile, __LINE__);
    beginCFor(i_ = int64_t(0), i_ < idxConst(rows), ++i_, kFile, __LINE__);
    append(element(dst, c_ * rows + i_) = element(src, c_ * frame + first + i_), kFile, __LINE__);
    endCFor(kFile, __LINE__);
    endCFor(kFile, __LINE__);
  }

  void clearAccumulator() {
    append(accRe_ = 0.0, kFile, __LINE__);
    if (t_.dataComplex) append(accIm_ = 0.0, kFile, __LINE__);
  }

  // acc += h x, as the bank routines form it for real data, complex data with real
  // coefficients, and complex coefficients.
  void multiplyAdd(const NumVal &h, const NumVal &x) {
    if (!t_.dataComplex) {
      append(accRe_ += h * x, kFile, __LINE__);
    } else if (!t_.coeffComplex) {
      append(accRe_ += h * complexReal(x), kFile, __LINE__);
      append(accIm_ += h * complexImag(x), kFile, __LINE__);
    } else {
      append(accRe_ += complexReal(h) * complexReal(x) - complexImag(h) * complexImag(x), kFile, __LINE__);
      append(accIm_ += complexReal(h) * complexImag(x) + complexImag(h) * complexReal(x), kFile, __LINE__);
    }
  }

  void storeAccumulator(const NumRef &y) {
    if (!t_.dataComplex) {
      append(y = accRe_, kFile, __LINE__);
      return;
    }
    append(y = complex(accRe_, accIm_, matrixBaseT(y)), kFile, __LINE__);
  }

  // The history of H elements after a frame of n inputs: the last H of (history, input).
  void advanceHistory(const Span &hist, int64_t H, const Span &x, int64_t n) {
    if (H <= 0) return;
    if (n >= H) {
      copy(hist, x.at(n - H), H);
      return;
    }
    copy(hist, hist.at(n), H - n);
    copy(hist.at(H - n), x, n);
  }

  TreeLayout t_;
  IdxRef c_, i_, k_, j_;
  NumRef accRe_, accIm_;
};

class SynthesisCG : public WaveletCG {
 public:
  using WaveletCG::WaveletCG;

  void generateInitializeFcn() override {
    i_.rebind(localIdxVar(sint32T(), "i", kFile, __LINE__));
    const int B = banks();
    clear(Span{flat(getDWorkNumRef(kLongTapBuf))}, int64_t(t_.longHalfLength) * B * t_.channels);
    clear(Span{flat(getDWorkNumRef(kShortTapBuf))}, int64_t(t_.shortHalfLength) * B * t_.channels);
    for (int w : {kLongTapIdx, kShortTapIdx}) {
      IdxRef idx = flat(getDWorkIdxRef(w));
      beginCFor(i_ = int64_t(0), i_ < idxConst(B), ++i_, kFile, __LINE__);
      append(idx[i_] = int64_t(0), kFile, __LINE__);
      endCFor(kFile, __LINE__);
    }
  }

  void generateOutputFcn() override {
    makeLocals();
    t_.symmetric ? symmetricTree() : asymmetricTree();
  }

 private:
  static constexpr int kLongTapIdx = 0, kShortTapIdx = 1, kLongTapBuf = 2, kShortTapBuf = 3, kWorkBuff = 4,
                       kInportBuff = 5;

  int banks() const { return t_.symmetric ? (1 << t_.levels) - 1 : t_.levels; }
  Span input(int port) { return Span{flat(getInputNumRef(port))}; }
  Span work() { return Span{flat(getDWorkNumRef(kWorkBuff))}; }
  Span inport() { return Span{flat(getDWorkNumRef(kInportBuff))}; }
  Span outputSpan() { return Span{flat(getOutputNumRef(0))}; }

  void clear(const Span &s, int64_t n) {
    if (n <= 0) return;
    beginCFor(i_ = int64_t(0), i_ < idxConst(n), ++i_, kFile, __LINE__);
    append(element(s, i_) = 0.0, kFile, __LINE__);
    endCFor(kFile, __LINE__);
  }

  // One branch's terms of output 2i + p: h[2k + p] x[i - k] for k ascending, the inputs before
  // the frame from the branch's history of K - 1 elements.
  void branchTerms(const NumRef &h, const Span &x, const Span &hist, int K, int p) {
    if (K <= 0) return;
    beginCFor(k_ = int64_t(0), k_ < idxConst(K), ++k_, kFile, __LINE__);
    append(j_ = i_ - k_, kFile, __LINE__);
    beginIf(j_ >= int64_t(0), kFile, __LINE__);
    multiplyAdd(h[2 * k_ + p], element(x, j_));
    beginElse(kFile, __LINE__);
    multiplyAdd(h[2 * k_ + p], element(hist, j_ + (K - 1)));
    endIf(kFile, __LINE__);
    endCFor(kFile, __LINE__);
  }

  // Bank b: both branches upsampled by 2, filtered and added, 2 inLen outputs per channel.
  void bank(int b, const Span &longIn, const Span &shortIn, const Span &out, int64_t inLen) {
    const int Kl = t_.longHalfLength, Ks = t_.shortHalfLength, C = t_.channels;
    const NumRef hl = flat(getParamNumRef(t_.lowpassIsLonger ? 0 : 1));
    const NumRef hs = flat(getParamNumRef(t_.lowpassIsLonger ? 1 : 0));
    const Span longStates = Span(flat(getDWorkNumRef(kLongTapBuf)), int64_t(b) * Kl * C);
    const Span shortStates = Span(flat(getDWorkNumRef(kShortTapBuf)), int64_t(b) * Ks * C);
    for (int c = 0; c < C; ++c) {
      const Span xl = longIn.at(c * inLen), xs = shortIn.at(c * inLen), yc = out.at(2 * c * inLen);
      const Span sl = longStates.at(int64_t(c) * Kl), ss = shortStates.at(int64_t(c) * Ks);
      beginCFor(i_ = int64_t(0), i_ < idxConst(inLen), ++i_, kFile, __LINE__);
      for (int p = 0; p < 2; ++p) {
        clearAccumulator();
        branchTerms(hl, xl, sl, Kl, p);
        branchTerms(hs, xs, ss, Ks, p);
        storeAccumulator(element(yc, 2 * i_ + p));
      }
      endCFor(kFile, __LINE__);
      advanceHistory(sl, Kl - 1, xl, inLen);
      advanceHistory(ss, Ks - 1, xs, inLen);
    }
    append(flat(getDWorkIdxRef(kLongTapIdx))[int64_t(b)] = int64_t(0), kFile, __LINE__);
    append(flat(getDWorkIdxRef(kShortTapIdx))[int64_t(b)] = int64_t(0), kFile, __LINE__);
  }

  void callBank(int b, const Span &approx, const Span &detail, const Span &out, int64_t inLen) {
    bank(b, t_.lowpassIsLonger ? approx : detail, t_.lowpassIsLonger ? detail : approx, out, inLen);
  }

  // The subbands of the single port, or the real subband ports widened, gathered into InportBuff.
  void asymmetricTree() {
    const int L = t_.levels;
    const int64_t N = t_.frameLength, v = N * t_.channels >> L;
    if (t_.useInportBuff) {
      if (!t_.multiPort) {
        gather(inport(), input(0), N, N - (N >> L), N >> L);
        for (int k = L; k >= 1; --k) gather(inport().at(v << (L - k)), input(0), N, N - (N >> (k - 1)), N >> k);
      } else {
        copy(inport(), input(L), v);
        for (int k = L; k >= 1; --k) copy(inport().at(v << (L - k)), input(k - 1), v << (L - k));
      }
    }
    Span approx = t_.useInportBuff ? inport() : input(L);
    for (int i = 0; i < L; ++i) {
      const int64_t inLen = (N >> L) << i;
      const Span detail = t_.useInportBuff ? inport().at(v << i) : input(L - 1 - i);
      const Span out = i == L - 1 ? outputSpan() : work().at(i == 0 ? 0 : v << (i + 1));
      callBank(i, approx, detail, out, inLen);
      approx = out;
    }
  }

  void symmetricTree() {
    const int L = t_.levels;
    const int64_t N = t_.frameLength, v = N * t_.channels >> L, half = N * t_.channels;
    const int64_t segments = int64_t(1) << L;
    if (t_.useInportBuff)
      for (int64_t k = 0; k < segments; ++k) {
        if (!t_.multiPort) gather(inport().at(k * v), input(0), N, k * (N >> L), N >> L);
        else copy(inport().at(k * v), input(static_cast<int>(k)), v);
      }
    int b = 0;
    bool fromPorts = !t_.useInportBuff;
    Span source = t_.useInportBuff ? inport() : input(0);
    for (int i = 0; i < L; ++i) {
      const int64_t banksHere = int64_t(1) << (L - 1 - i), block = v << i;
      const int64_t inLen = (N >> L) << i;
      const Span dest = i == L - 1 ? outputSpan() : work().at((i % 2) * half);
      for (int64_t j = 0; j < banksHere; ++j, ++b) {
        const Span high = fromPorts ? input(static_cast<int>(2 * j)) : source.at(2 * j * block);
        const Span low = fromPorts ? input(static_cast<int>(2 * j + 1)) : source.at((2 * j + 1) * block);
        callBank(b, low, high, dest.at(2 * j * block), inLen);
      }
      source = dest;
      fromPorts = false;
    }
  }
};

class AnalysisCG : public WaveletCG {
 public:
  using WaveletCG::WaveletCG;

  void generateInitializeFcn() override {
    i_.rebind(localIdxVar(sint32T(), "i", kFile, __LINE__));
    const int B = banks(), C = t_.channels;
    clear(Span{flat(getDWorkNumRef(kSums))}, 2 * int64_t(B) * C);
    clear(Span{flat(getDWorkNumRef(kTapDelayBuff))}, int64_t(maxFilterLength()) * B * C);
    IdxRef phase = flat(getDWorkIdxRef(kPhaseIdx)), tap = flat(getDWorkIdxRef(kTapDelayIndex));
    beginCFor(i_ = int64_t(0), i_ < idxConst(B), ++i_, kFile, __LINE__);
    append(phase[i_] = int64_t(1), kFile, __LINE__);
    append(tap[i_] = int64_t(0), kFile, __LINE__);
    endCFor(kFile, __LINE__);
  }

  void generateOutputFcn() override {
    makeLocals();
    first_.rebind(localIdxVar(sint32T(), "first", kFile, __LINE__));
    t_.symmetric ? symmetricTree() : asymmetricTree();
    if (t_.symmetric) t_.multiPort ? copySymmetricToPorts() : copySymmetricToColumn();
    else t_.multiPort ? copyAsymmetricToPorts() : copyAsymmetricToColumn();
  }

 private:
  static constexpr int kPhaseIdx = 0, kTapDelayIndex = 1, kSums = 2, kTapDelayBuff = 3, kWorkBuff = 4,
                       kInportBuff = 5;

  int banks() const { return t_.symmetric ? (1 << t_.levels) - 1 : t_.levels; }
  int maxFilterLength() const { return 2 * t_.longHalfLength; }
  int64_t nc() const { return int64_t(t_.frameLength) * t_.channels; }
  Span work() { return Span{flat(getDWorkNumRef(kWorkBuff))}; }
  Span output(int port) { return Span{flat(getOutputNumRef(port))}; }

  void clear(const Span &s, int64_t n) {
    if (n <= 0) return;
    beginCFor(i_ = int64_t(0), i_ < idxConst(n), ++i_, kFile, __LINE__);
    append(element(s, i_) = 0.0, kFile, __LINE__);
    endCFor(kFile, __LINE__);
  }

  Span stageZeroInput() {
    const Span in{flat(getInputNumRef(0))};
    if (!t_.useInportBuff) return in;
    const Span buffer{flat(getDWorkNumRef(kInportBuff))};
    copy(buffer, in, nc());
    return buffer;
  }

  // One branch's output m: h[k] x[first + 2m - k] for k < 2K ascending, the inputs before the
  // frame from the delay line's last H elements.
  void branch(const NumRef &h, int K, const Span &x, const Span &hist, int64_t H, const Span &out, int64_t outLen) {
    beginCFor(i_ = int64_t(0), i_ < idxConst(outLen), ++i_, kFile, __LINE__);
    clearAccumulator();
    if (K > 0) {
      beginCFor(k_ = int64_t(0), k_ < idxConst(2 * K), ++k_, kFile, __LINE__);
      append(j_ = first_ + 2 * i_ - k_, kFile, __LINE__);
      beginIf(j_ >= int64_t(0), kFile, __LINE__);
      multiplyAdd(h[k_], element(x, j_));
      beginElse(kFile, __LINE__);
      multiplyAdd(h[k_], element(hist, j_ + H));
      endIf(kFile, __LINE__);
      endCFor(kFile, __LINE__);
    }
    storeAccumulator(element(out, i_));
    endCFor(kFile, __LINE__);
  }

  // Bank b: the input filtered by both filters and kept at every second sample of the stream.
  void bank(int b, const Span &in, const Span &longOut, const Span &shortOut, int64_t inLen) {
    const int Kl = t_.longHalfLength, Ks = t_.shortHalfLength, C = t_.channels, Lmax = maxFilterLength();
    const int64_t H = Lmax - 1, outLen = inLen / 2;
    const NumRef hl = flat(getParamNumRef(t_.lowpassIsLonger ? 0 : 1));
    const NumRef hs = flat(getParamNumRef(t_.lowpassIsLonger ? 1 : 0));
    const Span delay(flat(getDWorkNumRef(kTapDelayBuff)), int64_t(b) * Lmax * C);
    IdxRef phase = flat(getDWorkIdxRef(kPhaseIdx));
    beginIf(phase[int64_t(b)] == int64_t(1), kFile, __LINE__);
    append(first_ = int64_t(0), kFile, __LINE__);
    beginElse(kFile, __LINE__);
    append(first_ = int64_t(1), kFile, __LINE__);
    endIf(kFile, __LINE__);
    for (int c = 0; c < C; ++c) {
      const Span xc = in.at(c * inLen), dc = delay.at(int64_t(c) * Lmax);
      branch(hl, Kl, xc, dc, H, longOut.at(c * outLen), outLen);
      branch(hs, Ks, xc, dc, H, shortOut.at(c * outLen), outLen);
      advanceHistory(dc, H, xc, inLen);
    }
    if (inLen % 2) {
      beginIf(phase[int64_t(b)] == int64_t(1), kFile, __LINE__);
      append(phase[int64_t(b)] = int64_t(0), kFile, __LINE__);
      beginElse(kFile, __LINE__);
      append(phase[int64_t(b)] = int64_t(1), kFile, __LINE__);
      endIf(kFile, __LINE__);
    }
    append(flat(getDWorkIdxRef(kTapDelayIndex))[int64_t(b)] = int64_t(0), kFile, __LINE__);
  }

  void callBank(int b, const Span &in, const Span &high, const Span &low, int64_t inLen) {
    bank(b, in, t_.lowpassIsLonger ? low : high, t_.lowpassIsLonger ? high : low, inLen);
  }

  void asymmetricTree() {
    Span in = stageZeroInput();
    const int64_t n = nc();
    for (int i = 0; i < t_.levels; ++i) {
      const int64_t block = n >> (i + 1);
      const Span high = work().at(2 * n - (n >> i)), low = high.at(block);
      callBank(i, in, high, low, t_.frameLength >> i);
      copy(work(), low, block);
      in = work();
    }
  }

  void symmetricTree() {
    Span source = stageZeroInput();
    const int64_t n = nc();
    int b = 0;
    for (int i = 0; i < t_.levels; ++i) {
      const int64_t inLen = t_.frameLength >> i, block = int64_t(t_.channels) * inLen;
      const Span dest = work().at(((i + 1) % 2) * n);
      for (int64_t j = 0; j < (int64_t(1) << i); ++j, ++b) {
        const Span high = dest.at(j * block);
        callBank(b, source.at(j * block), high, high.at(block / 2), inLen);
      }
      source = dest;
    }
    if (t_.levels % 2 == 1) copy(work(), work().at(n), n);
  }

  // Start of D(k) (k = 1 .. L) in WorkBuff, and of AL at k = L + 1.
  int64_t asymmetricOffset(int k) const {
    const int64_t n = nc();
    return k > t_.levels ? 2 * n - (n >> t_.levels) : 2 * n - (n >> (k - 1));
  }

  void copyAsymmetricToPorts() {
    const int L = t_.levels;
    for (int i = 0; i <= L; ++i) copy(output(i), work().at(asymmetricOffset(i + 1)), nc() >> (i < L ? i + 1 : L));
  }

  void copyAsymmetricToColumn() {
    const int L = t_.levels;
    int64_t at = 0;
    for (int c = 0; c < t_.channels; ++c)
      for (int k = 1; k <= L + 1; ++k) {
        const int64_t rows = t_.frameLength >> (k <= L ? k : L);
        copy(output(0).at(at), work().at(asymmetricOffset(k) + c * rows), rows);
        at += rows;
      }
  }

  void copySymmetricToPorts() {
    const int64_t size = nc() >> t_.levels;
    for (int64_t k = 0; k < (int64_t(1) << t_.levels); ++k)
      copy(output(static_cast<int>(k)), work().at(k * size), size);
  }

  void copySymmetricToColumn() {
    const int64_t rows = t_.frameLength >> t_.levels, size = nc() >> t_.levels;
    int64_t at = 0;
    for (int c = 0; c < t_.channels; ++c)
      for (int64_t k = 0; k < (int64_t(1) << t_.levels); ++k) {
        copy(output(0).at(at), work().at(k * size + c * rows), rows);
        at += rows;
      }
  }

  IdxRef first_;
};

}  // namespace

void generateSynthesisCode(void *cgHandle, const TreeLayout &layout) {
  SynthesisCG g(cgHandle, layout);
  g.constructCode();
}

void generateAnalysisCode(void *cgHandle, const TreeLayout &layout) {
  AnalysisCG g(cgHandle, layout);
  g.constructCode();
}

}  // namespace wavelet
