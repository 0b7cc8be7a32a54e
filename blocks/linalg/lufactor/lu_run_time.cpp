// The LU block's floating-point run time: one cache per element type that factors output 0 in
// place, writes the pivot vector and the singular flag.
#include <DSPTesCommon.h>

#include <new>

#include "../common/linalg_build.h"
#include "../common/linalg_cache.h"
#include "../kernels/lu_kernel.h"
#include "lu_block.h"
#include "lu_fixpt_cache.h"
#include "lu_fixpt_rules.h"

namespace lufactor {

using namespace linalg;

namespace {

template <class T>
class LUFltCache final : public CacheBase {
 public:
  LUFltCache(T *lu, RealOf_t<T> *pivots, int n, bool *singular)
      : lu_(lu), pivots_(pivots), n_(n), singular_(singular) {}

  void run() override {
    const bool s = luFactor(lu_, pivots_, n_);
    if (singular_) *singular_ = s;
  }

 private:
  T *lu_;
  RealOf_t<T> *pivots_;
  int n_;
  bool *singular_;
};

template <class T>
CacheBase *make(TesStruct *S) {
  bool *singular = tqGetNumOutputPorts(S) > 2 ? static_cast<bool *>(tqGetOutputPortSignal(S, 2)) : nullptr;
  return new (std::nothrow) LUFltCache<T>(static_cast<T *>(tqGetOutputPortSignal(S, 0)),
                                          static_cast<RealOf_t<T> *>(tqGetOutputPortSignal(S, 1)),
                                          tqGetOutputPortWidth(S, 1), singular);
}

}  // namespace

void mdlStart(TesStruct *S) {
  if (!useLUFloatingPointPath(S)) return createLUFixptCache(S);
  startFloatCache(S, [S](auto element) { return make<decltype(element)>(S); });
}

void mdlOutputs(TesStruct *S, int) {
  CacheBase *cache = cacheOf(S);
  if (!cache) return;
  // The fixed-point cache converts the input into the output itself.
  if (!useLUFloatingPointPath(S)) return cache->run();
  const int n = tqGetOutputPortWidth(S, 1);
  copyInputUnlessShared(S, 0, 0, n * n,
                        floatElementSize(DSPTesCommon::isInputSingle(S, 0), DSPTesCommon::isInputComplex(S, 0)));
  cache->run();
}

void mdlTerminate(TesStruct *S) { deleteCache(S); }

}  // namespace lufactor
