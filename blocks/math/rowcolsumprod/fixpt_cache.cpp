// The fixed-point cache (also the floating-point path under range logging): the reductions of
// kernels/rowcol_kernels.h on the fixed-point library's values. An assignment converts into its
// target's type with the block's rounding and overflow; a running sum adds in the accumulator; a
// product is formed in the left operand's product type and then stored.
#include <DSPTesCommon.h>
#include <entry/data_attributes.h>
#include <entry/integer_as_fixpt.h>
#include <fixpt.h>
#include <mathshared/messages.h>

#include <memory>

#include "rowcol_cache.h"
#include "rowcol_params.h"

namespace rowcolsumprod {

namespace {

using namespace DSPTesCommon;
using DSPFixpt::DSPDataAttributesHandle;
using DSPFixpt::Fixpt;
using DSPFixpt::FixptFactory;
using kernels::MSumProdKernelKind;

constexpr int kOverride = 2;

// A scaled-double port holds doubles; a view with its fixed type would read the fixed type's
// (wider) containers, so it is viewed as double.
bool viewAsDouble(TesStruct *S, int type) { return isDataTypeScaledDouble(S, type); }

class MSumProdFixptYFcnCache final : public mathshared::DynDimYFcnCache {
 public:
  MSumProdFixptYFcnCache(TesStruct *S, const CacheGeometry &g, std::unique_ptr<Fixpt> input,
                         std::unique_ptr<Fixpt> alias, std::unique_ptr<Fixpt> work, std::unique_ptr<Fixpt> output)
      : DynDimYFcnCache(S), g_(g), in_(std::move(input)), in2_(std::move(alias)), w_(std::move(work)),
        out_(std::move(output)) {}

  ~MSumProdFixptYFcnCache() override {
    entry::MinMaxLogMap logs;
    entry::logDataAttributesMinMax(in_.get(), logs, false);
    entry::logDataAttributesMinMax(in2_.get(), logs, false);
    entry::logDataAttributesMinMax(w_.get(), logs, true);
    entry::logDataAttributesMinMax(out_.get(), logs, true);
    entry::saveMinMaxLogs(logs);
  }

  void run() override {
    followCurrentDims(block_, g_);
    runKind(g_.kind);
  }

 private:
  Fixpt &in(int32_t r, int32_t c) { return (*in_)[c * g_.rows + r]; }
  Fixpt &in(int32_t i) { return (*in_)[i]; }
  Fixpt &in2(int32_t r, int32_t c) { return (*in2_)[c * g_.rows + r]; }
  Fixpt &w(int32_t i) { return (*w_)[i]; }
  Fixpt &out(int32_t i) { return (*out_)[i]; }

  void runKind(MSumProdKernelKind kind) {
    const int32_t rows = g_.rows, cols = g_.cols, n = rows * cols;
    // The sum of no element is 0 and their product 1, in the output's type.
    if (const int64_t empty = kernels::emptyReductionOutputs(kind, rows, cols); empty >= 0) {
      for (int64_t i = 0; i < empty; ++i) out(static_cast<int32_t>(i)) = int64_t(kernels::isProductKind(kind) ? 1 : 0);
      return;
    }
    switch (kind) {
      case kernels::SumPerRow:
        if (cols < 2) return runKind(kernels::Copy);
        for (int32_t r = 0; r < rows; ++r) w(r) = in(r, 0);
        for (int32_t c = 1; c < cols; ++c)
          for (int32_t r = 0; r < rows; ++r) w(r) += in(r, c);
        for (int32_t r = 0; r < rows; ++r) out(r) = w(r);
        return;
      case kernels::SumPerColumn:
        if (rows < 2) return runKind(kernels::Copy);
        for (int32_t c = 0; c < cols; ++c) {
          w(0) = in(0, c);
          for (int32_t r = 1; r < rows; ++r) w(0) += in(r, c);
          out(c) = w(0);
        }
        return;
      case kernels::SumAll:
        if (n < 2) return runKind(kernels::Copy);
        w(0) = int64_t(0);
        for (int32_t i = 0; i < n; ++i) w(0) += in(i);
        out(0) = w(0);
        return;
      case kernels::ProdPerRowTwo:
        for (int32_t r = 0; r < rows; ++r) out(r) = in(r, 0) * in2(r, 1);
        return;
      case kernels::ProdPerRow:
        if (cols == 2) return runKind(kernels::ProdPerRowTwo);
        if (cols < 2) return runKind(kernels::Copy);
        for (int32_t r = 0; r < rows; ++r) w(r) = in2(r, 0) * in(r, 1);
        for (int32_t c = 2; c < cols - 1; ++c)
          for (int32_t r = 0; r < rows; ++r) w(r) = w(r) * in(r, c);
        for (int32_t r = 0; r < rows; ++r) out(r) = w(r) * in(r, cols - 1);
        return;
      case kernels::ProdPerColumnTwo:
        for (int32_t c = 0; c < cols; ++c) out(c) = in(0, c) * in2(1, c);
        return;
      case kernels::ProdPerColumn:
        if (rows == 2) return runKind(kernels::ProdPerColumnTwo);
        if (rows < 2) return runKind(kernels::Copy);
        for (int32_t c = 0; c < cols; ++c) {
          w(0) = in(0, c) * in2(1, c);
          for (int32_t k = 2; k < rows - 1; ++k) w(0) = w(0) * in(k, c);
          out(c) = w(0) * in(rows - 1, c);
        }
        return;
      case kernels::ProdAll:
        if (n == 2) return runKind(kernels::ProdAllTwo);
        if (n < 2) return runKind(kernels::Copy);
        w(0) = in(0) * (*in2_)[1];
        for (int32_t i = 2; i < n - 1; ++i) w(0) = w(0) * in(i);
        out(0) = w(0) * in(n - 1);
        return;
      case kernels::ProdAllTwo:
        out(0) = in(0) * (*in2_)[1];
        return;
      case kernels::Copy:
        for (int32_t i = 0; i < n; ++i) out(i) = in(i);
        return;
      case kernels::InPlace:
        return;
    }
  }

  CacheGeometry g_;
  std::unique_ptr<Fixpt> in_, in2_, w_, out_;
};

}  // namespace

DSPYFcnCache *makeFixptCache(TesStruct *S, const CacheGeometry &g) {
  const bool product = isProduct(S), complex = tqGetInputPortComplexSignal(S, 0) == 1;
  WordFrac I{32, 0}, P, A;
  if (product) {
    I = intermediateProductSetting(S);
    if (mathshared::hasError(S)) return nullptr;
    P = productOutputSetting(S);
    if (mathshared::hasError(S)) return nullptr;
    A = complex ? accumulatorSetting(S) : P;
  } else {
    A = accumulatorSetting(S);
    P = A;
  }
  if (mathshared::hasError(S)) return nullptr;
  // A fixed-point input needs real types for the quantities the reduction forms.
  if (!isInputFloat(S, 0)) {
    if ((!product || complex) && A.wordLength <= 0) {
      mathshared::raiseError(S, "fixedPtAccErr", "the accumulator setting gives no word length");
      return nullptr;
    }
    if (product && (I.wordLength <= 0 || P.wordLength <= 0)) {
      mathshared::raiseError(S, "fixedPtIntermediateProdErr", "the product settings give no word length");
      return nullptr;
    }
  }
  const bool isSigned = dspGetInputPortSignedStatus(S, 0) == 1;
  const int rounding = roundingCode(S), overflow = overflowCode(S);
  // Views over the ports take the ports' types as the host registers them (scaled doubles and
  // wide types included), with the block's settings where a port type leaves them open. A
  // built-in integer port is fixed point of its width with fraction length 0: the products its
  // values form round and overflow by the block's modes.
  static const entry::FixptSettingsLayout layout{{4, 5, 6, "intermediate product"}, {7, 8, 9, "product output"},
                                                 {10, 11, 12, "accumulator"}, {4, 5, 6, "intermediate product"},
                                                 {13, 14, 15, "output"}, param::kRounding, param::kOverflow, 0};
  auto portHandle = [&](int type, int cx, const char *label) {
    DSPDataAttributesHandle h;
    const bool floating = type == 0 || type == 1;
    const entry::HandleModes m = entry::integerHandleModes(type, overflow, rounding);
    entry::makeDataAttributesHandle(h, S, type, cx, label, floating ? 0 : P.wordLength, P.fracLength,
                                    floating ? 0 : A.wordLength, A.fracLength, "Product output", "Accumulator",
                                    m.overflow, m.rounding, kOverride, layout);
    if (viewAsDouble(S, type))
      entry::makeDataAttributesHandle(h, S, 0, cx, label, 0, 0, 0, 0, "Product output", "Accumulator", 0, 3, kOverride,
                                      layout);
    return h;
  };
  const int inType = tqGetInputPortDataType(S, 0);
  const DSPDataAttributesHandle inA = portHandle(inType, complex ? 1 : 0, "Input");
  const DSPDataAttributesHandle outA =
      portHandle(tqGetOutputPortDataType(S, 0), tqGetOutputPortComplexSignal(S, 0) == 1 ? 1 : 0, "Output");
  auto quantity = [&](WordFrac q, const char *label, const char *errorKey, bool *ok) {
    DSPFixpt::FixptYFcnTesObj errors(S);
    DSPDataAttributesHandle h(static_cast<unsigned>(q.wordLength), q.fracLength, static_cast<unsigned>(A.wordLength),
                              A.fracLength, static_cast<unsigned>(P.wordLength), P.fracLength, &errors, overflow,
                              rounding, complex, isSigned, label, "Product output", "Accumulator", kOverride, true);
    *ok = errors.getErrMsg().empty();
    if (!*ok) mathshared::raiseError(S, errorKey, errors.getErrMsg());
    return h;
  };
  bool ok = true;
  const DSPDataAttributesHandle accA = quantity(A, "Accumulator", "fixedPtAccErr", &ok);
  if (!ok) return nullptr;
  const DSPDataAttributesHandle interA = quantity(I, "Intermediate product", "fixedPtIntermediateProdErr", &ok);
  if (!ok) return nullptr;
  const int32_t n = g.rows * g.cols;
  std::unique_ptr<Fixpt> work(FixptFactory::createFixpt(product ? interA : accA, g.workCount, int64_t(0)));
  std::unique_ptr<Fixpt> input(FixptFactory::createFixpt(inA, tqGetInputPortSignal(S, 0), n));
  std::unique_ptr<Fixpt> alias(FixptFactory::createFixpt(*input, DSPFixpt::SHARED_BINDING));
  std::unique_ptr<Fixpt> output(FixptFactory::createFixpt(outA, tqGetOutputPortSignal(S, 0), tqGetOutputPortWidth(S, 0)));
  if (mathshared::hasError(S)) return nullptr;
  return new MSumProdFixptYFcnCache(S, g, std::move(input), std::move(alias), std::move(work), std::move(output));
}

}  // namespace rowcolsumprod
