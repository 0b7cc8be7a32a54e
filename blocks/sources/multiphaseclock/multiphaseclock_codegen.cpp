// The multiphase clock's generated initialize and output functions: the waveform of one period
// written into Circbuffer as the initial conditions write it, then each hit outputs the buffer
// rotated right by Clkphase + 1 and advances Clkphase modulo N. One phase toggles its single
// element instead.
#include <cg/dspcg.h>
#include <tes.h>

#include <cstdint>
#include <vector>

namespace multiphaseclock {

namespace {

using CG::IdxRef;
using CG::NumRef;

const char *const kFile = "dsp/blocks/blk_multiphaseclock";

class VELCGMultiphaseClock : public DSPCG::CoreCtx {
 public:
  VELCGMultiphaseClock(void *handle, std::vector<bool> waveform, bool boolean)
      : CoreCtx(handle, 3, 0), waveform_(std::move(waveform)), boolean_(boolean) {}

  void config() override {
    hasInitializeFcn(true);
    hasOutputFcn(true);
  }

  void generateInitializeFcn() override {
    NumRef buffer = flat(getDWorkNumRef(0));
    for (size_t i = 0; i < waveform_.size(); ++i)
      append(buffer[static_cast<int64_t>(i)] = waveform_[i] ? 1.0 : 0.0, kFile, __LINE__);
    append(flat(getDWorkIdxRef(1))[int64_t(0)] = int64_t(0), kFile, __LINE__);
  }

  void generateOutputFcn() override {
    const int64_t N = static_cast<int64_t>(waveform_.size());
    NumRef buffer = flat(getDWorkNumRef(0)), y = flat(getOutputNumRef(0));
    if (N == 1) {
      append(y[int64_t(0)] = buffer[int64_t(0)], kFile, __LINE__);
      if (boolean_) {
        beginIf(buffer[int64_t(0)] != 0.0, kFile, __LINE__);
        append(buffer[int64_t(0)] = 0.0, kFile, __LINE__);
        beginElse(kFile, __LINE__);
        append(buffer[int64_t(0)] = 1.0, kFile, __LINE__);
        endIf(kFile, __LINE__);
      } else {
        append(buffer[int64_t(0)] = numConst(1.0, doubleT()) - buffer[int64_t(0)], kFile, __LINE__);
      }
      return;
    }
    IdxRef phase = flat(getDWorkIdxRef(1));
    IdxRef s = localIdxVar(sint32T(), "s", kFile, __LINE__);
    IdxRef k = localIdxVar(sint32T(), "k", kFile, __LINE__);
    IdxRef j = localIdxVar(sint32T(), "j", kFile, __LINE__);
    beginIf(phase[int64_t(0)] >= int64_t(0) && phase[int64_t(0)] < idxConst(N), kFile, __LINE__);
    append(s = phase[int64_t(0)], kFile, __LINE__);
    beginElse(kFile, __LINE__);
    append(s = int64_t(0), kFile, __LINE__);
    endIf(kFile, __LINE__);
    // Output j reads the buffer at j + N - s - 1, modulo N.
    append(k = idxConst(N - 1) - s, kFile, __LINE__);
    beginCFor(j = int64_t(0), j < idxConst(N), ++j, kFile, __LINE__);
    append(y[j] = buffer[k], kFile, __LINE__);
    append(++k, kFile, __LINE__);
    beginIf(k == idxConst(N), kFile, __LINE__);
    append(k = int64_t(0), kFile, __LINE__);
    endIf(kFile, __LINE__);
    endCFor(kFile, __LINE__);
    beginIf(s == idxConst(N - 1), kFile, __LINE__);
    append(phase[int64_t(0)] = int64_t(0), kFile, __LINE__);
    beginElse(kFile, __LINE__);
    append(phase[int64_t(0)] = s + int64_t(1), kFile, __LINE__);
    endIf(kFile, __LINE__);
  }

 private:
  NumRef flat(const NumRef &r) { return toStaticSingletonMatrix(r, 1); }
  IdxRef flat(const IdxRef &r) { return toStaticSingletonMatrix(r, 1); }

  std::vector<bool> waveform_;
  bool boolean_;
};

}  // namespace

// K active phases ending at phase P - 1 (modulo N), the others inactive; the active level is 1
// when the clock is active high.
void generateClockCode(TesStruct *S, void *cgHandle, int K, int P, bool high, bool boolean) {
  const int N = tqGetDWorkWidth(S, 0);
  if (N < 1) return;
  std::vector<bool> waveform(static_cast<size_t>(N), !high);
  for (int i = 0; i < K; ++i) {
    int at = (P - 2 - i) % N;
    if (at < 0) at += N;
    waveform[static_cast<size_t>(at)] = high;
  }
  VELCGMultiphaseClock generator(cgHandle, std::move(waveform), boolean);
  generator.constructCode();
}

}  // namespace multiphaseclock
