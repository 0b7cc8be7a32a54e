// The four floating-point caches over the kernels.
#include <DSPTesCommon.h>

#include <memory>
#include <vector>

#include "kernels/vfd_kernels.h"
#include "vfd_cache.h"
#include "vfd_messages.h"
#include "vfd_params.h"

namespace vardelay {

namespace {

using kernels::Complex;
using kernels::Interp;
using kernels::VfdState;

void reportNaN(void *ctx) { raiseError(static_cast<TesStruct *>(ctx), "delayInputIsNaN"); }

template <class T, class R>
class VFDlyYFcnCache final : public ProgramableVFDlyYFcnCache {
 public:
  VFDlyYFcnCache(const VFDlyArgs &a, TesStruct *S) : mode_(a.cacheMode) {
    s_.input = static_cast<const T *>(a.input);
    s_.output = static_cast<T *>(a.output);
    s_.delay = static_cast<const R *>(a.delayInput);
    s_.buff = static_cast<T *>(a.buff);
    s_.buffOffset = a.buffOffset;
    s_.coeffs = static_cast<const R *>(a.coeffs);
    s_.polyCoeffs = static_cast<T *>(a.polyCoeffs);
    s_.filtLen = a.filtLen;
    s_.phases = a.phases;
    s_.minDelay = a.minDelay;
    s_.maxDelay = a.maxDelay;
    s_.directFeed = a.directFeed;
    s_.option2 = usesModeOption2(S);
    // The system-object build reads the current frame from the input and leaves the buffer
    // write to its update.
    direct_ = kSystemObject && a.directFeed && isFrameBased(S);
    s_.onNaN = reportNaN;
    s_.nanCtx = S;
    fracs_.assign(a.numTaps > 0 ? a.numTaps : 1, R(0));
    list_.assign(fracs_.size(), 0);
    s_.fracVect = fracs_.data();
    // The FIR step with delays shared by every channel reads a slot-major mirror of the buffer.
    mirror_ = !kernels::isComplex<T> && mode_ == 1 && !direct_ && a.numChans > 1;
    setup(a.frameLen, a.numChans, a.numTaps, a.buffLen, a.numDelayElems, a.delayPerSample, a.delayPerChan);
  }

  int32_t setup(int32_t frameLen, int32_t numChans, int32_t numTaps, int32_t buffLen, int32_t numDelayElems,
                bool perSample, bool perChan) override {
    s_.frameLen = frameLen;
    s_.numChans = numChans;
    s_.numTaps = numTaps;
    s_.buffLen = buffLen;
    s_.delayPerSample = perSample;
    s_.delayPerChan = perChan;
    s_.delayStride = numTaps > 0 ? numDelayElems / numTaps : 0;
    // The mirror is rebuilt from the whole buffer every step, so it pays only when the frame's
    // sums outweigh that move: measured, about when frame length times filter length reaches five
    // buffer lengths (short frames over long buffers run the channel segments directly).
    s_.slotMajor = nullptr;
    if (mirror_ && static_cast<int64_t>(frameLen) * s_.filtLen >= 5 * static_cast<int64_t>(buffLen)) {
      const size_t need = kernels::timelineScratchSize(numChans, buffLen, frameLen);
      if (slots_.size() < need) slots_.resize(need);
      s_.slotMajor = slots_.data();
    }
    if (static_cast<size_t>(numTaps) > fracs_.size()) {
      fracs_.resize(numTaps, R(0));
      list_.resize(numTaps, 0);
      s_.fracVect = fracs_.data();
    }
    return s_.delayStride;
  }

  void outputs() override {
    if (direct_) {
      switch (mode_) {
        case 0: kernels::runStepDirect<Interp::kLinear>(s_); break;
        case 1: kernels::runStepDirect<Interp::kFir>(s_); break;
        case 2: kernels::runStepDirect<Interp::kFarrow>(s_); break;
        default: break;
      }
      return;
    }
    switch (mode_) {
      case 0: kernels::runStep<Interp::kLinear>(s_, list_.data()); break;
      case 1: kernels::runStep<Interp::kFir>(s_, list_.data()); break;
      case 2: kernels::runStep<Interp::kFarrow>(s_, list_.data()); break;
      default: break;
    }
  }

  void update() override {
    const int F = s_.frameLen, L = s_.buffLen, N = s_.numChans;
    int P = *s_.buffOffset;
    if (F < L) {
      int i = P;
      for (int c = 0; c < N; ++c) {
        i = P;
        for (int k = 0; k < F; ++k) {
          s_.buff[static_cast<size_t>(c) * L + i] = s_.input[static_cast<size_t>(c) * F + k];
          i = i == L - 1 ? 0 : i + 1;
        }
      }
      *s_.buffOffset = N > 0 ? i : P;
      return;
    }
    if (L < 2) return;
    for (int c = 0; c < N; ++c)
      for (int j = 0; j <= L - 2; ++j)
        s_.buff[static_cast<size_t>(c) * L + j] = s_.input[static_cast<size_t>(c + 1) * F - (L - 1) + j];
    *s_.buffOffset = L - 1;
  }

 private:
  int mode_;
  bool direct_ = false;
  VfdState<T, R> s_;
  std::vector<R> fracs_;
  std::vector<uint16_t> list_;
  std::vector<T> slots_;
  bool mirror_ = false;
};

}  // namespace

ProgramableVFDlyYFcnCache *createFltptCache(const VFDlyArgs &a, TesStruct *S) {
  const int type = tqGetInputPortDataType(S, 0);
  const bool cplx = tqGetInputPortComplexSignal(S, 0) == 1;
  if (type == tes::kTypeDouble)
    return cplx ? static_cast<ProgramableVFDlyYFcnCache *>(new VFDlyYFcnCache<Complex<double>, double>(a, S))
                : new VFDlyYFcnCache<double, double>(a, S);
  if (type == tes::kTypeSingle)
    return cplx ? static_cast<ProgramableVFDlyYFcnCache *>(new VFDlyYFcnCache<Complex<float>, float>(a, S))
                : new VFDlyYFcnCache<float, float>(a, S);
  return nullptr;
}

}  // namespace vardelay
