// The multiphase clock's generated initialize and output functions: the waveform of one period
// written into Circbuffer as the initial conditions write it (two loops, so that the code stays
// small whatever N), then each hit outputs the buffer rotated right by Clkphase + 1 and advances
// Clkphase modulo N. One phase toggles its single element instead.
#include <cg/dspcg.h>
#include <tes.h>

#include <cstdint>

namespace multiphaseclock {

namespace {

using CG::IdxRef;
using CG::NumRef;

const char *const kFile = "dsp/blocks/blk_multiphaseclock";

class VELCGMultiphaseClock : public DSPCG::CoreCtx {
 public:
  VELCGMultiphaseClock(void *handle, int64_t N, int64_t K, int64_t P, bool high, bool boolean)
      : CoreCtx(handle, 3, 0), N_(N), K_(K), P_(P), high_(high), boolean_(boolean) {}

  void config() override {
    hasInitializeFcn(true);
    hasOutputFcn(true);
  }

  // Every entry inactive, then the K entries at P - 2 - i (modulo N) active.
  void generateInitializeFcn() override {
    NumRef buffer = flat(getDWorkNumRef(0));
    IdxRef j = localIdxVar(sint32T(), "j", kFile, __LINE__);
    IdxRef at = localIdxVar(sint32T(), "at", kFile, __LINE__);
    beginCFor(j = int64_t(0), j < idxConst(N_), ++j, kFile, __LINE__);
    append(buffer[j] = high_ ? 0.0 : 1.0, kFile, __LINE__);
    endCFor(kFile, __LINE__);
    beginCFor(j = int64_t(0), j < idxConst(K_), ++j, kFile, __LINE__);
    append(at = idxConst(P_ - 2) - j, kFile, __LINE__);
    beginIf(at < int64_t(0), kFile, __LINE__);
    append(at = at + idxConst(N_), kFile, __LINE__);
    endIf(kFile, __LINE__);
    append(buffer[at] = high_ ? 1.0 : 0.0, kFile, __LINE__);
    endCFor(kFile, __LINE__);
    append(flat(getDWorkIdxRef(1))[int64_t(0)] = int64_t(0), kFile, __LINE__);
  }

  void generateOutputFcn() override {
    const int64_t N = N_;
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

  int64_t N_, K_, P_;
  bool high_, boolean_;
};

}  // namespace

// K active phases ending at phase P - 1 (modulo N), the others inactive; the active level is 1
// when the clock is active high.
void generateClockCode(TesStruct *S, void *cgHandle, int K, int P, bool high, bool boolean) {
  const int N = tqGetDWorkWidth(S, 0);
  if (N < 1) return;
  VELCGMultiphaseClock generator(cgHandle, N, K, P, high, boolean);
  generator.constructCode();
}

}  // namespace multiphaseclock
