// The window block's fixed-point cache: views on the input, the applied output and the window
// values ("Input", "Output", "Coefficients"); each element's product formed in the product-output
// type (the input's product record logs it) and assigned to the output with the block's rounding
// and overflow modes. Real types of at most 62 bits run on stored integers through plans made once
// (same results and logs); complex data, floating values under logging and wider types run the
// value objects' operators. At destruction the logs are merged per label and saved.
#include <DSPTesCommon.h>
#include <entry/data_attributes.h>
#include <fixpt_fast_ops.h>
#include <fixpt_value.h>

#include <memory>
#include <utility>
#include <new>
#include <vector>

#include "wavelet_build.h"
#include "window_block.h"

namespace window {

using namespace DSPTesCommon;
using DSPFixpt::DSPDataAttributesHandle;
using DSPFixpt::Fixpt;
using DSPFixpt::FixptFactory;
using namespace DSPFixpt::fast;
using wavelet::CacheBase;
using wavelet::hasError;
using wavelet::raiseError;
using wavelet::raiseSharedError;

namespace {

constexpr int kOverride = 2;
// Window setting 18 .. 20, product output 21 .. 23 (also the accumulator), output 24 .. 26,
// rounding 27, overflow 28.
constexpr entry::FixptSettingsLayout kSettings{{18, 19, 20, "first coefficient"}, {21, 22, 23, "product output"},
                                               {21, 22, 23, "product output"},    {24, 25, 26, "output"},
                                               {24, 25, 26, "output"},            param::kRounding,
                                               param::kOverflow,                  -1};

// The stored-integer form of the run: planned once from the three views.
class PlannedWindow {
 public:
  PlannedWindow(const Fixpt &input, const Fixpt &window, const Fixpt &output, int64_t width, int64_t windowLength)
      : input_(input), window_(window), output_(output) {
    Planner &p = planner_;
    const Operand x = p.operand(input, width, false);
    const Operand w = p.operand(window, windowLength, false);
    p.operand(output, width, true);
    product_ = p.multiply(input, x, window, w);
    toOutput_ = p.convert(Planner::result(product_), output);
    passThrough_ = p.convert(x, output);
    valid_ = p.ok() && width > 0 && windowLength > 0;
    if (!valid_) return;
    x_.assign(static_cast<size_t>(width), 0);
    y_.assign(static_cast<size_t>(width), 0);
    w_.assign(static_cast<size_t>(windowLength), 0);
  }
  bool valid() const { return valid_; }

  // Channels of `rows` elements, window element j * step for row j; or every element passed
  // through (assigned to the output's type).
  void run(int rows, int64_t channels, int step, bool passThrough) {
    const int64_t n = rows * channels;
    loadStored(input_.getValPtr(), 0, n, input_.getAttributes().type(), x_.data());
    if (passThrough) {
      Convert pass = passThrough_;
      for (int64_t e = 0; e < n; ++e) y_[e] = pass(x_[e]);
      passThrough_ = pass;
    } else {
      loadStored(window_.getValPtr(), 0, static_cast<int64_t>(w_.size()), window_.getAttributes().type(), w_.data());
      switch (product_.q.cls) {
        case PlanClass::Exact: applyWindow<PlanClass::Exact>(rows, channels, step); break;
        case PlanClass::Checked: applyWindow<PlanClass::Checked>(rows, channels, step); break;
        default: applyWindow<PlanClass::General>(rows, channels, step); break;
      }
    }
    storeStored(writable(output_), 0, n, output_.getAttributes().type(), y_.data());
    flushOps(product_, toOutput_, passThrough_);
    planner_.flush();
  }

 private:
  // The operations run on local copies (their logs stay in registers) and are put back after.
  template <PlanClass P>
  void applyWindow(int rows, int64_t channels, int step) {
    switch (toOutput_.q.cls) {
      case PlanClass::Exact: return applyWindow<P, PlanClass::Exact>(rows, channels, step);
      case PlanClass::Checked: return applyWindow<P, PlanClass::Checked>(rows, channels, step);
      default: return applyWindow<P, PlanClass::General>(rows, channels, step);
    }
  }
  template <PlanClass P, PlanClass O>
  void applyWindow(int rows, int64_t channels, int step) {
    Multiply product = product_;
    Convert toOutput = toOutput_;
    const int64_t *w = w_.data();
    for (int64_t c = 0; c < channels; ++c) {
      const int64_t *x = x_.data() + c * rows;
      int64_t *y = y_.data() + c * rows;
      for (int j = 0; j < rows; ++j) {
        int64_t o = 0;
        const int64_t p = quantize<P>(x[j] * w[static_cast<int64_t>(j) * step], product.q, o);
        product.record(p, o);
        o = 0;
        const int64_t v = quantize<O>(p, toOutput.q, o);
        toOutput.record(v, o);
        y[j] = v;
      }
    }
    product_ = product;
    toOutput_ = toOutput;
  }

  const Fixpt &input_, &window_, &output_;
  Planner planner_;
  Multiply product_;
  Convert toOutput_, passThrough_;
  bool valid_ = false;
  std::vector<int64_t> x_, y_, w_;
};

class WindowFixptCache final : public CacheBase {
 public:
  WindowFixptCache(TesStruct *S, std::unique_ptr<Fixpt> input, std::unique_ptr<Fixpt> output,
                   std::unique_ptr<Fixpt> window, int rows, int channels, bool variableSize)
      : S_(S), input_(std::move(input)), output_(std::move(output)), window_(std::move(window)), rows_(rows),
        channels_(channels), variableSize_(variableSize) {
    const int64_t width = static_cast<int64_t>(rows) * channels;
    auto planned = std::make_unique<PlannedWindow>(*input_, *window_, *output_, width, rows);
    if (planned->valid()) planned_ = std::move(planned);
  }
  ~WindowFixptCache() override {
    // The input and the window log only what is formed from them (their products).
    entry::MinMaxLogMap logs;
    entry::logDataAttributesMinMax(input_.get(), logs, false);
    entry::logDataAttributesMinMax(window_.get(), logs, false);
    entry::logDataAttributesMinMax(output_.get(), logs, true);
    entry::saveMinMaxLogs(logs);
  }

  void run() override {
    // A tuning stores the new window in the run-time parameter, wherever its data now lives.
    const void *windowData = GetRTPDataPtr(S_, 0);
    if (windowData != window_->getValPtr()) window_->rebindValuePointer(windowData);
    if (!variableSize_) return apply(rows_, channels_, 1, false);
    // The window of the largest row count, decimated to the current one.
    const int a = tqGetCurrentInputPortDimensions(S_, 0, 0);
    if (a <= 0) return;
    if (rows_ % a != 0) return raiseError(S_, "varRowDimNotFracMax");
    int64_t count = 1;
    for (int d = 1; d < tqGetInputPortNumDimensions(S_, 0); ++d) count *= tqGetCurrentInputPortDimensions(S_, 0, d);
    if (count < 0 || count * a > static_cast<int64_t>(rows_) * channels_) return;
    // A single row passes through unchanged (in the output's type).
    apply(a, count, rows_ / a, a == 1);
  }

 private:
  void apply(int rows, int64_t channels, int step, bool passThrough) {
    if (planned_ && kernelsEnabled().load(std::memory_order_relaxed))
      return planned_->run(rows, channels, step, passThrough);
    Fixpt &x = *input_, &y = *output_, &w = *window_;
    for (int64_t c = 0; c < channels; ++c)
      for (int j = 0; j < rows; ++j) {
        const int e = static_cast<int>(c * rows + j);
        if (passThrough)
          y[e] = x[e];
        else
          y[e] = x[e] * w[j * step];
      }
  }

  TesStruct *S_;
  std::unique_ptr<Fixpt> input_, output_, window_;
  int rows_, channels_;
  bool variableSize_;
  std::unique_ptr<PlannedWindow> planned_;
};

}  // namespace

CacheBase *createWindowFixptCache(TesStruct *S, int rows, int channels, bool variableSize) {
  int pw = 0, pf = 0;
  productWordFracLength(S, &pw, &pf);
  if (hasError(S)) return nullptr;
  DSPTesCommon::dspGetFixPtDataTypeIDFromAttribs(S, 1, pw, pf, kOverride);
  if (hasError(S)) return nullptr;
  // A fixed-point type takes the block's rounding and overflow modes; so does a built-in integer
  // type here, which the helpers would leave at floor and wrap.
  const int rounding = entry::mapRoundingModeParam(S, kSettings), overflow = entry::mapOverflowModeParam(S, kSettings);
  const auto overflowFor = [&](int type) { return type >= 2 && type <= 7 ? overflow : 0; };
  const auto roundingFor = [&](int type) { return type >= 2 && type <= 7 ? rounding : 3; };
  const int inType = tqGetInputPortDataType(S, 0), winType = GetRTPDTypeId(S, 0), outType = tqGetOutputPortDataType(S, 0);
  DSPDataAttributesHandle inputH, windowH, outputH;
  entry::makeInputPortDataAttributes(inputH, S, 0, "Input", pw, pf, pw, pf, "Product output", "Accumulator",
                                     overflowFor(inType), roundingFor(inType), kSettings);
  entry::makeRTPDataAttributes(windowH, S, 0, "Coefficients", pw, pf, pw, pf, "Product output", "Accumulator",
                               overflowFor(winType), roundingFor(winType), kOverride, kSettings);
  entry::makeOutputPortDataAttributes(outputH, S, 0, "Output", pw, pf, pw, pf, "Product output", "Accumulator",
                                      overflowFor(outType), roundingFor(outType), kOverride, kSettings);
  if (hasError(S)) return nullptr;
  std::unique_ptr<Fixpt> input(FixptFactory::createFixpt(inputH, static_cast<const void *>(tqGetInputPortSignal(S, 0)),
                                                         tqGetInputPortWidth(S, 0)));
  std::unique_ptr<Fixpt> output(FixptFactory::createFixpt(outputH, tqGetOutputPortSignal(S, 0), tqGetOutputPortWidth(S, 0)));
  std::unique_ptr<Fixpt> window(
      FixptFactory::createFixpt(windowH, static_cast<const void *>(GetRTPDataPtr(S, 0)), GetRTPNumElements(S, 0)));
  if (!input || !output || !window) {
    raiseSharedError(S, "memoryAllocationFailed");
    return nullptr;
  }
  auto *cache = new (std::nothrow)
      WindowFixptCache(S, std::move(input), std::move(output), std::move(window), rows, channels, variableSize);
  if (!cache) raiseSharedError(S, "memoryAllocationFailed");
  return cache;
}

}  // namespace window
