// The impulse generator's generated initialize and output functions: the per-channel down-counters
// COUNT start at DELAY + 1 (a delay of the largest int32 never fires), and each sample takes the one
// value when its counter reads 1, the zero value otherwise, the counter stopping at 0.
#include <cg/dspcg.h>
#include <tes.h>
#include <qy.h>

#include <climits>
#include <cstdint>

namespace impulse {

namespace {

using CG::IdxRef;
using CG::NumRef;

const char *const kFile = "dsp/blocks/blk_impulse";

class VELCGImpulse : public DSPCG::CoreCtx {
 public:
  VELCGImpulse(void *handle, int channels, int frame, bool rows)
      : CoreCtx(handle, 3, 0), C_(channels), N_(frame), rows_(rows) {}

  void config() override {
    hasInitializeFcn(true);
    hasOutputFcn(true);
  }

  void generateInitializeFcn() override {
    IdxRef count = flat(getDWorkIdxRef(0), C_), delay = flat(getParamIdxRef(1), C_);
    IdxRef c = localIdxVar(sint32T(), "c", kFile, __LINE__);
    beginCFor(c = int64_t(0), c < idxConst(C_), ++c, kFile, __LINE__);
    beginIf(delay[c] == idxConst(INT32_MAX), kFile, __LINE__);
    append(count[c] = int64_t(INT32_MAX), kFile, __LINE__);
    beginElse(kFile, __LINE__);
    append(count[c] = delay[c] + int64_t(1), kFile, __LINE__);
    endIf(kFile, __LINE__);
    endCFor(kFile, __LINE__);
  }

  void generateOutputFcn() override {
    IdxRef count = flat(getDWorkIdxRef(0), C_);
    NumRef values = flat(getParamNumRef(0), 2);
    NumRef y = flat(getOutputNumRef(0), static_cast<int64_t>(C_) * N_);
    IdxRef c = localIdxVar(sint32T(), "c", kFile, __LINE__);
    IdxRef n = localIdxVar(sint32T(), "n", kFile, __LINE__);
    beginCFor(c = int64_t(0), c < idxConst(C_), ++c, kFile, __LINE__);
    beginCFor(n = int64_t(0), n < idxConst(N_), ++n, kFile, __LINE__);
    const CG::IdxVal element = rows_ ? c + n * idxConst(C_) : c * idxConst(N_) + n;
    beginIf(count[c] == int64_t(1), kFile, __LINE__);
    append(y[element] = values[int64_t(1)], kFile, __LINE__);
    beginElse(kFile, __LINE__);
    append(y[element] = values[int64_t(0)], kFile, __LINE__);
    endIf(kFile, __LINE__);
    beginIf(count[c] >= int64_t(1), kFile, __LINE__);
    append(--count[c], kFile, __LINE__);
    endIf(kFile, __LINE__);
    endCFor(kFile, __LINE__);
    endCFor(kFile, __LINE__);
  }

 private:
  NumRef flat(const NumRef &r, int64_t n) { return toStaticSingletonMatrix(r, n); }
  IdxRef flat(const IdxRef &r, int64_t n) { return toStaticSingletonMatrix(r, n); }

  int C_, N_;
  bool rows_;
};

}  // namespace

void mdlVELCG(TesStruct *S, void *cgHandle) {
  const int C = tqGetDWorkWidth(S, 0);
  if (C <= 0) return;
  const int N = tqGetOutputPortWidth(S, 0) / C;
  // Channels as rows (a column delay vector) lay sample n of channel c at c + n C.
  const qyArray *delays = tqGetYFcnParam(S, 0);
  const bool rows = C > 1 && delays && qyGetN(delays) == 1;
  VELCGImpulse generator(cgHandle, C, N, rows);
  generator.constructCode();
}

}  // namespace impulse
