// The substitution block's floating-point run time: one cache per combination of A, B and X
// element types (eight), each with a table of the eight kernels (direction x diagonal mode); the
// kernel is chosen once, at start.
#include <DSPTesCommon.h>

#include <new>

#include "../common/linalg_build.h"
#include "../common/linalg_cache.h"
#include "../kernels/substitution_kernel.h"
#include "fbsubst_block.h"
#include "fbsubst_fixpt_cache.h"
#include "fbsubst_fixpt_rules.h"

namespace fwdbacksubst {

using namespace linalg;

namespace {

using Kernel = void (*)(const void *, const void *, void *, int, int);

template <class TA, class TB, class TX, bool Backward, Diagonal D>
void kernel(const void *a, const void *b, void *x, int m, int n) {
  substitute<Backward, D>(static_cast<const TA *>(a), static_cast<const TB *>(b), static_cast<TX *>(x), m, n);
}

template <class TA, class TB, class TX>
constexpr Kernel kKernels[8] = {
    kernel<TA, TB, TX, false, Diagonal::Unit>,     kernel<TA, TB, TX, false, Diagonal::Divide>,
    kernel<TA, TB, TX, false, Diagonal::RealPart>, kernel<TA, TB, TX, false, Diagonal::Complex>,
    kernel<TA, TB, TX, true, Diagonal::Unit>,      kernel<TA, TB, TX, true, Diagonal::Divide>,
    kernel<TA, TB, TX, true, Diagonal::RealPart>,  kernel<TA, TB, TX, true, Diagonal::Complex>,
};

class FBSubsCache final : public CacheBase {
 public:
  FBSubsCache(const void *a, const void *b, void *x, int m, int n, Kernel k) : a_(a), b_(b), x_(x), m_(m), n_(n), kernel_(k) {}
  void run() override { kernel_(a_, b_, x_, m_, n_); }

 private:
  const void *a_;
  const void *b_;
  void *x_;
  int m_;
  int n_;
  Kernel kernel_;
};

template <class TA, class TB, class TX>
CacheBase *create(TesStruct *S, int m, int n, int type) {
  return new (std::nothrow) FBSubsCache(tqGetInputPortSignal(S, 0), tqGetInputPortSignal(S, 1),
                                        tqGetOutputPortSignal(S, 0), m, n, kKernels<TA, TB, TX>[type]);
}

using Creator = CacheBase *(*)(TesStruct *, int, int, int);
using CD = Cplx<double>;
using CF = Cplx<float>;
// Indexed by 4 (A complex) + 2 (A single) + (B complex).
constexpr Creator kCreators[8] = {
    create<double, double, double>, create<double, CD, CD>, create<float, float, float>, create<float, CF, CF>,
    create<CD, double, CD>,         create<CD, CD, CD>,     create<CF, float, CF>,       create<CF, CF, CF>,
};

}  // namespace

void mdlStart(TesStruct *S) {
  using namespace DSPTesCommon;
  if (!useFBSubFloatingPointPath(S)) return startFixptCache(S);
  const int m = tqGetInputPortDimensions(S, 0)[0];
  const int n = tqGetInputPortNumDimensions(S, 1) > 1 ? tqGetInputPortDimensions(S, 1)[1] : 1;
  const bool aComplex = isInputComplex(S, 0);
  int diagonal = 3;
  if (paramInt(S, param::kUnitDiagonal) == 1)
    diagonal = 0;
  else if (!aComplex)
    diagonal = 1;
  else if (paramInt(S, param::kRealDiagonal) == 1)
    diagonal = 2;
  // Any non-zero direction is backward substitution.
  const int type = 4 * (paramDouble(S, param::kDirection) != 0.0 ? 1 : 0) + diagonal;
  const int index = 4 * (aComplex ? 1 : 0) + 2 * (isInputSingle(S, 0) ? 1 : 0) + (isInputComplex(S, 1) ? 1 : 0);
  CacheBase *cache = kCreators[index](S, m, n, type);
  tqSetUserData(S, cache);
  if (!cache) raiseSharedError(S, "memoryAllocationFailed");
}

void mdlOutputs(TesStruct *S, int) {
  if (CacheBase *cache = cacheOf(S)) cache->run();
}

void mdlTerminate(TesStruct *S) { deleteCache(S); }

}  // namespace fwdbacksubst
