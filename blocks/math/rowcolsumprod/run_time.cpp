// Start (the kernel kind and the cache of the input's arithmetic), the output step and the
// floating-point caches.
#include <DSPTesCommon.h>
#include <entry/fixpt_settings.h>
#include <entry/fltpt.h>
#include <mathshared/messages.h>

#include <vector>

#include "block_methods.h"
#include "rowcol_cache.h"
#include "rowcol_params.h"

namespace rowcolsumprod {

namespace {

using kernels::Complex;

template <class X>
class MSumProdYFcnCache final : public mathshared::DynDimYFcnCache {
 public:
  MSumProdYFcnCache(TesStruct *S, const CacheGeometry &g)
      : DynDimYFcnCache(S), g_(g), input_(static_cast<X *>(const_cast<void *>(tqGetInputPortSignal(S, 0))), g.rows * g.cols),
        inputAlias_(input_.data(), input_.count()), work_(g.workCount, kernels::zero<X>()),
        output_(static_cast<X *>(tqGetOutputPortSignal(S, 0)), tqGetOutputPortWidth(S, 0)) {}

  void run() override {
    followCurrentDims(block_, g_);
    kernels::runKind(g_.kind, input_.data(), output_.data(), work_.data(), g_.rows, g_.cols);
  }

 private:
  CacheGeometry g_;
  DSPFixpt::Fltpt<X> input_;
  DSPFixpt::Fltpt<X> inputAlias_;
  DSPFixpt::Fltpt<X> work_;
  DSPFixpt::Fltpt<X> output_;
};

// The output buffer holds the reduction of the largest input.
bool outputFits(TesStruct *S, const CacheGeometry &g) {
  const bool whole = isWhole(S);
  const int64_t expected = g.kind == kernels::Copy || g.kind == kernels::InPlace ? int64_t(g.rows) * g.cols
                           : whole                                              ? 1
                           : isPerRow(S)                                        ? g.rows
                                                                                : g.cols;
  return tqGetInputPortWidth(S, 0) == int64_t(g.rows) * g.cols && tqGetOutputPortWidth(S, 0) == expected;
}

}  // namespace

void followCurrentDims(TesStruct *S, CacheGeometry &g) {
  if (!g.variableSize) return;
  g.rows = tqGetCurrentInputPortDimensions(S, 0, 0);
  if (!g.input1D) g.cols = tqGetCurrentInputPortDimensions(S, 0, 1);
  int r = g.rows, c = g.cols;
  switch (g.kind) {
    case kernels::SumPerRow: case kernels::ProdPerRowTwo: case kernels::ProdPerRow: c = 1; break;
    case kernels::SumPerColumn: case kernels::ProdPerColumnTwo: case kernels::ProdPerColumn: r = 1; break;
    case kernels::SumAll: case kernels::ProdAll: case kernels::ProdAllTwo: r = c = 1; break;
    default: break;
  }
  tqSetCurrentOutputPortDimensions(S, 0, 0, r);
  if (!g.input1D) tqSetCurrentOutputPortDimensions(S, 0, 1, c);
}

void mdlStart(TesStruct *S) {
  tqSetUserData(S, nullptr);
  kernels::KindQuery q;
  q.product = isProduct(S);
  q.direction = paramInt(S, param::kDirection);
  q.input1D = isInput1D(S);
  q.rows = inputRows(S);
  q.cols = inputCols(S);
  q.sharesBuffer = tqGetInputPortBufferDstPort(S, 0) == 0 && DSPTesCommon::inportAndOutportHaveSameDataType(S, 0, 0);
  q.variableSize = tqGetInputPortDimensionsMode(S, 0) == 1;
  CacheGeometry g;
  g.kind = kernels::chooseKind(q);
  g.rows = q.rows;
  g.cols = q.cols;
  g.workCount = kernels::workCount(q);
  g.variableSize = q.variableSize;
  g.input1D = q.input1D;
  if (!outputFits(S, g)) return mathshared::raiseSharedError(S, "inputNot1D2D");
  DSPYFcnCache *cache = nullptr;
  if (entry::useFloatingPointPath(S, 0)) {
    const bool complex = tqGetInputPortComplexSignal(S, 0) == 1, dbl = tqGetInputPortDataType(S, 0) == 0;
    switch (2 * (complex ? 1 : 0) + (dbl ? 1 : 0)) {
      case 0: cache = new MSumProdYFcnCache<float>(S, g); break;
      case 1: cache = new MSumProdYFcnCache<double>(S, g); break;
      case 2: cache = new MSumProdYFcnCache<Complex<float>>(S, g); break;
      default: cache = new MSumProdYFcnCache<Complex<double>>(S, g); break;
    }
  } else {
    cache = makeFixptCache(S, g);
  }
  if (cache) tqSetUserData(S, cache);
}

}  // namespace rowcolsumprod
