// The fixed-point cache (also the floating-point path under range logging): the kernels on the
// fixed-point library's values, each assignment converting into its target's type with the
// block's rounding and overflow, each product formed in the left operand's product type.
#include <DSPTesCommon.h>
#include <fixpt.h>

#ifdef CUMSUMPROD_SYSTEM_OBJECT
#include <sysobj/adaptor.h>
#include <sysobj_entry/fixpt_settings.h>
#else
#include <entry/data_attributes.h>
#endif

#include <entry/integer_as_fixpt.h>

#include <memory>
#include <vector>

#include "cumsum_cache.h"
#include "cumsum_messages.h"
#include "cumsum_params.h"

namespace cumsumprod {

namespace {

using namespace DSPTesCommon;
using DSPFixpt::DSPDataAttributesHandle;
using DSPFixpt::Fixpt;
using DSPFixpt::FixptFactory;

constexpr int kOverride = 2;

#ifdef CUMSUMPROD_SYSTEM_OBJECT
// The system-object build reaches the settings through the adaptor (the same popups and
// fallback settings as the block's layout).
using sysobj_entry::logDataAttributesMinMax;
using sysobj_entry::MinMaxLogMap;
using sysobj_entry::saveMinMaxLogs;

DSPDataAttributesHandle &makePortHandle(DSPDataAttributesHandle &h, TesStruct *S, int type, bool complex,
                                        const char *label, int prodWordLength, int prodFracLength,
                                        int accWordLength, int accFracLength) {
  static const sysobj_entry::AttributeSettings settings{param::kOverflow, param::kRounding, 9, 12};
  const entry::HandleModes m = entry::integerHandleModes(type, overflowCode(S), roundingCode(S));
  h = sysobj_entry::makeDataAttributesHandle(sysobj::SysObjAdaptorYFun::ofRecord(S), settings, type, complex, label,
                                             prodWordLength, prodFracLength, accWordLength, accFracLength,
                                             "Product output", "Accumulator", m.overflow, m.rounding, kOverride);
  return h;
}
#else
using entry::logDataAttributesMinMax;
using entry::MinMaxLogMap;
using entry::saveMinMaxLogs;

DSPDataAttributesHandle &makePortHandle(DSPDataAttributesHandle &h, TesStruct *S, int type, bool complex,
                                        const char *label, int prodWordLength, int prodFracLength,
                                        int accWordLength, int accFracLength) {
  static const entry::FixptSettingsLayout layout{{6, 7, 8, "intermediate product"}, {9, 10, 11, "product output"},
                                                 {12, 13, 14, "accumulator"}, {6, 7, 8, "intermediate product"},
                                                 {15, 16, 17, "output"}, param::kRounding, param::kOverflow,
                                                 param::kChannelLayout};
  const entry::HandleModes m = entry::integerHandleModes(type, overflowCode(S), roundingCode(S));
  return entry::makeDataAttributesHandle(h, S, type, complex ? 1 : 0, label, prodWordLength, prodFracLength,
                                         accWordLength, accFracLength, "Product output", "Accumulator", m.overflow,
                                         m.rounding, kOverride, layout);
}
#endif

struct Views {
  Fixpt *x = nullptr;   // input
  Fixpt *x2 = nullptr;  // second view of the input: the other operand of a first product
  Fixpt *y = nullptr;   // output
  Fixpt *r = nullptr;   // running value(s)
  Fixpt *p = nullptr;   // product temporary
  Fixpt *c = nullptr;   // input cache
};

class CSumProdFixptYFcnCache final : public ResettableDSPYFcnCache {
 public:
  CSumProdFixptYFcnCache(const CacheSetup &s, Views v, std::vector<std::unique_ptr<Fixpt>> owned)
      : ResettableDSPYFcnCache(s), kernel_(s.kernel), rows_(s.rows), cols_(s.cols), elements_(s.elements), v_(v),
        owned_(std::move(owned)) {}

  ~CSumProdFixptYFcnCache() override {
    MinMaxLogMap logs;
    logDataAttributesMinMax(v_.x, logs, false);
    logDataAttributesMinMax(v_.x2, logs, false);
    if (v_.p) logDataAttributesMinMax(v_.p, logs, false);
    logDataAttributesMinMax(v_.r, logs, true);
    logDataAttributesMinMax(v_.y, logs, true);
    saveMinMaxLogs(logs);
  }

  void run() override {
    switch (kernel_) {
      case kSumColumns: for (int32_t j = 0; j < cols_; ++j) sumDown(j * rows_, 1, rows_, 0, true); break;
      case kSumRows: for (int32_t i = 0; i < rows_; ++i) sumDown(i, rows_, cols_, 0, true); break;
      case kProdColumns: for (int32_t j = 0; j < cols_; ++j) productLong(j * rows_, 1, rows_); break;
      case kProdColumnsTwo: for (int32_t j = 0; j < cols_; ++j) productTwo(j * rows_, 1); break;
      case kProdRows: for (int32_t i = 0; i < rows_; ++i) productLong(i, rows_, cols_); break;
      case kProdRowsTwo: for (int32_t i = 0; i < rows_; ++i) productTwo(i, rows_); break;
      case kRunSumColumns:
        runResettable([&](bool restart) {
          for (int32_t j = 0; j < cols_; ++j) sumDown(j * rows_, 1, rows_, j, restart);
        });
        break;
      case kRunSumElements: runResettable([&](bool restart) { sumElements(restart); }); break;
      case kRunProdColumns:
        runResettable([&](bool restart) {
          for (int32_t j = 0; j < cols_; ++j) runningProduct(j * rows_, j, restart);
        });
        break;
      case kRunProdElements: runResettable([&](bool restart) { productElements(restart); }); break;
      case kCopy:
        for (int32_t i = 0; i < elements_; ++i) (*v_.y)[i] = (*v_.x)[i];
        break;
    }
  }

 private:
  Fixpt &x(int32_t i) { return (*v_.x)[i]; }
  Fixpt &x2(int32_t i) { return (*v_.x2)[i]; }
  Fixpt &y(int32_t i) { return (*v_.y)[i]; }
  Fixpt &r(int32_t i) { return (*v_.r)[i]; }
  Fixpt &p() { return (*v_.p)[0]; }
  Fixpt &c(int32_t i) { return (*v_.c)[i]; }


  // n samples from `first` with stride `step`, accumulated in running value `k`: restarting from
  // the first sample, or continuing from what the running value holds.
  void sumDown(int32_t first, int32_t step, int32_t n, int32_t k, bool restart) {
    int32_t i = 0;
    if (restart) {
      if (n <= 0) return;
      r(k) = x(first);
      y(first) = r(k);
      i = 1;
    }
    for (; i < n; ++i) {
      const int32_t at = first + i * step;
      r(k) += x(at);
      y(at) = r(k);
    }
  }

  void sumElements(bool restart) {
    for (int32_t i = 0; i < elements_; ++i) {
      if (restart) {
        r(i) = x(i);
      } else {
        r(i) += x(i);
      }
      y(i) = r(i);
    }
  }

  // Three factors or more: the first product in full, the middle ones from the intermediate
  // value, the last straight into the output.
  void productLong(int32_t first, int32_t step, int32_t n) {
    y(first) = x(first);
    p() = x(first + step) * x2(first);
    y(first + step) = p();
    r(0) = p();
    int32_t k = 2;
    for (; k < n - 1; ++k) {
      const int32_t at = first + k * step;
      p() = r(0) * x(at);
      y(at) = p();
      r(0) = p();
    }
    const int32_t last = first + (n - 1) * step;
    y(last) = r(0) * x(last);
  }

  void productTwo(int32_t first, int32_t step) {
    y(first) = x(first);
    y(first + step) = x(first) * x2(first + step);
  }

  void runningProduct(int32_t first, int32_t k, bool restart) {
    int32_t i = 0;
    if (restart) {
      y(first) = x(first);
      p() = x(first + 1) * x2(first);
      r(k) = p();
      y(first + 1) = p();
      i = 2;
    }
    for (; i < rows_; ++i) {
      p() = r(k) * x(first + i);
      r(k) = p();
      y(first + i) = p();
    }
  }

  void productElements(bool restart) {
    if (restart) {
      for (int32_t i = 0; i < elements_; ++i) {
        c(i) = x(i);
        y(i) = x(i);
        r(i) = x(i);
      }
      if (storedFlag_) *storedFlag_ = 1;
      return;
    }
    if (storedFlag_ && *storedFlag_ != 0) {
      for (int32_t i = 0; i < elements_; ++i) {
        p() = x(i) * c(i);
        r(i) = p();
        y(i) = p();
      }
      *storedFlag_ = 0;
      return;
    }
    for (int32_t i = 0; i < elements_; ++i) {
      c(i) = x(i);
      p() = r(i) * x(i);
      y(i) = p();
      r(i) = p();
    }
  }

  Kernel kernel_;
  int32_t rows_, cols_, elements_;
  Views v_;
  std::vector<std::unique_ptr<Fixpt>> owned_;
};

bool usesProductTemporary(Kernel k) {
  return k == kProdColumns || k == kProdRows || k == kRunProdColumns || k == kRunProdElements;
}

}  // namespace

ResettableDSPYFcnCache *makeFixptCache(TesStruct *S, const CacheSetup &setup) {
  const bool product = isProductMode(S);
  const bool complex = tqGetInputPortComplexSignal(S, 0) == 1;
  const WordFrac acc = accumulatorSetting(S), prod = productOutputSetting(S);
  const WordFrac inter = product ? intermediateProductSetting(S) : WordFrac{32, 0};
  if (hasError(S)) return nullptr;
  const bool floatInput = isInputFloat(S, 0);
  // A fixed-point input needs real types for the running value and the product temporary.
  if (!floatInput) {
    if (!product && acc.wordLength <= 0) {
      raiseError(S, "fixedPtAccErr", "the accumulator setting gives no word length");
      return nullptr;
    }
    if (product && (inter.wordLength <= 0 || (complex ? acc : prod).wordLength <= 0)) {
      raiseError(S, "fixedPtIntermediateProdErr", "the product settings give no word length");
      return nullptr;
    }
  }
  const int rounding = roundingCode(S), overflow = overflowCode(S);
  const bool isSigned = dspGetInputPortSignedStatus(S, 0) == 1;
  const int inputType = tqGetInputPortDataType(S, 0);
  auto handle = [&](WordFrac w, const char *label) {
    DSPDataAttributesHandle h(static_cast<unsigned>(w.wordLength), w.fracLength, static_cast<unsigned>(acc.wordLength),
                              acc.fracLength, static_cast<unsigned>(prod.wordLength), prod.fracLength, S, overflow,
                              rounding, complex, isSigned, label, "Product output", "Accumulator", kOverride, true);
    if (floatInput && w.wordLength == 0) h.setFloatingDataType(inputType);
    return h;
  };
  // Views over the ports take the ports' types as the host registers them (scaled doubles and
  // wide types included), with the block's settings where a port type leaves them open. A
  // built-in integer port is fixed point of its width with fraction length 0: the products its
  // values form round and overflow by the block's modes.
  auto portHandle = [&](int type, const char *label) {
    DSPDataAttributesHandle h;
    const bool floating = type == 0 || type == 1;
    makePortHandle(h, S, type, complex, label, floating ? 0 : prod.wordLength, prod.fracLength,
                   floating ? 0 : acc.wordLength, acc.fracLength);
    // A scaled-double port holds doubles; a view with its fixed type would read the fixed type's
    // (wider) containers, so it is viewed as double.
    if (isDataTypeScaledDouble(S, type)) makePortHandle(h, S, 0, complex, label, 0, 0, 0, 0);
    return h;
  };
  const DSPDataAttributesHandle inA = portHandle(inputType, "Input data");
  const DSPDataAttributesHandle outA = portHandle(tqGetOutputPortDataType(S, 0), "Output");
  // RunningCumVal holds the input's floating type, or the running value's fixed type (a scaled
  // double under the model's override).
  const char *runLabel = product ? "Intermediate product" : "Accumulator";
  const bool runFloating = setup.runningValue && (floatInput || isDataTypeScaledDouble(S, setup.runningValueType));
  const DSPDataAttributesHandle runA =
      runFloating ? portHandle(floatInput ? inputType : 0, runLabel) : handle(product ? inter : acc, runLabel);
  std::vector<std::unique_ptr<Fixpt>> owned;
  auto own = [&](Fixpt *f) {
    owned.emplace_back(f);
    return f;
  };
  Views v;
  v.x = own(FixptFactory::createFixpt(inA, setup.input, setup.elements));
  v.x2 = own(FixptFactory::createFixpt(*v.x, DSPFixpt::SHARED_BINDING));
  v.y = own(FixptFactory::createFixpt(outA, setup.output, setup.elements));
  v.r = setup.runningValue ? own(FixptFactory::createFixpt(runA, setup.runningValue, numChannels(S)))
                           : own(FixptFactory::createFixpt(runA, 1, 0));
  if (usesProductTemporary(setup.kernel)) v.p = own(FixptFactory::createFixpt(handle(complex ? acc : prod, "AccumProd"), 1, 0));
  if (setup.inputCache) v.c = own(FixptFactory::createFixpt(inA, setup.inputCache, numChannels(S)));
  if (hasError(S)) return nullptr;
  return new CSumProdFixptYFcnCache(setup, v, std::move(owned));
}

}  // namespace cumsumprod
