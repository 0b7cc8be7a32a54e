// The floating-point caches: one template over the element type (single, double, complex single,
// complex double), the kernels of kernels/cumsum_kernels.h and the reset logic of the running
// kernels.
#include <cstring>
#include <memory>

#include "cumsum_cache.h"
#include "kernels/cumsum_kernels.h"

namespace cumsumprod {

namespace {

using kernels::Add;
using kernels::Complex;
using kernels::Mul;

template <class X>
class CSumProdYFcnCache final : public ResettableDSPYFcnCache {
 public:
  explicit CSumProdYFcnCache(const CacheSetup &s)
      : ResettableDSPYFcnCache(s), kernel_(s.kernel), rows_(s.rows), cols_(s.cols), elements_(s.elements),
        x_(static_cast<const X *>(s.input)), y_(static_cast<X *>(s.output)),
        r_(static_cast<X *>(s.runningValue)), c_(static_cast<X *>(s.inputCache)) {}

  void run() override {
    switch (kernel_) {
      case kSumColumns: kernels::runColumns(x_, y_, rows_, cols_, static_cast<X *>(nullptr), 1, Add{}); break;
      case kSumRows: kernels::runRows(x_, y_, rows_, cols_, Add{}); break;
      case kProdColumns:
      case kProdColumnsTwo: kernels::runColumns(x_, y_, rows_, cols_, static_cast<X *>(nullptr), 1, Mul{}); break;
      case kProdRows:
      case kProdRowsTwo: kernels::runRows(x_, y_, rows_, cols_, Mul{}); break;
      case kRunSumColumns: runResettable([&](bool restart) { kernels::runColumns(x_, y_, rows_, cols_, r_, restart ? 1 : 0, Add{}); }); break;
      case kRunSumElements: runResettable([&](bool restart) { kernels::runElements(x_, y_, r_, elements_, restart, Add{}); }); break;
      case kRunProdColumns: runResettable([&](bool restart) { kernels::runColumns(x_, y_, rows_, cols_, r_, restart ? 1 : 0, Mul{}); }); break;
      case kRunProdElements: runResettable([&](bool restart) { runProductPerElement(restart); }); break;
      case kCopy:
        if (y_ != x_) std::memmove(y_, x_, sizeof(X) * static_cast<size_t>(elements_));
        break;
    }
  }

 private:
  // One sample per channel: after a restart the next product is input times the cached first
  // input, so that a fixed-point run forms it in full precision; in floating point the results
  // are those of the running product.
  void runProductPerElement(bool restart) {
    if (restart) {
      for (int32_t i = 0; i < elements_; ++i) {
        c_[i] = x_[i];
        y_[i] = x_[i];
        r_[i] = x_[i];
      }
      if (storedFlag_) *storedFlag_ = 1;
      return;
    }
    if (storedFlag_ && *storedFlag_ != 0) {
      for (int32_t i = 0; i < elements_; ++i) {
        const X p = kernels::mul(x_[i], c_[i]);
        r_[i] = p;
        y_[i] = p;
      }
      *storedFlag_ = 0;
      return;
    }
    for (int32_t i = 0; i < elements_; ++i) {
      c_[i] = x_[i];
      const X p = kernels::mul(r_[i], x_[i]);
      y_[i] = p;
      r_[i] = p;
    }
  }

  Kernel kernel_;
  int32_t rows_, cols_, elements_;
  const X *x_;
  X *y_;
  X *r_;
  X *c_;
};

}  // namespace

ResettableDSPYFcnCache *makeFltptCache(TesStruct *S, const CacheSetup &setup) {
  const bool complex = tqGetInputPortComplexSignal(S, 0) == 1;
  const bool dbl = tqGetInputPortDataType(S, 0) == 0;
  switch (2 * (complex ? 1 : 0) + (dbl ? 1 : 0)) {
    case 0: return new CSumProdYFcnCache<float>(setup);
    case 1: return new CSumProdYFcnCache<double>(setup);
    case 2: return new CSumProdYFcnCache<Complex<float>>(setup);
    default: return new CSumProdYFcnCache<Complex<double>>(setup);
  }
}

}  // namespace cumsumprod
