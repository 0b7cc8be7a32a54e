#include "levinson_fixpt.h"

#include <DSPTesCommon.h>
#include <fixpt.h>

#include <memory>
#include <vector>

#include "common/lpc_cache.h"
#include "common/lpc_messages.h"
#include "kernels/levinson_fixpt_kernel.h"
#include "levinson_params.h"

#ifdef LPC_SYSTEM_OBJECT
#include <sysobj/adaptor.h>
#include <sysobj_entry/fixpt_settings.h>
#else
#include <entry/data_attributes.h>
#include <entry/fixpt_settings.h>
#endif

namespace lpc::levinson {

namespace {

using namespace DSPTesCommon;
using DSPFixpt::DSPDataAttributesHandle;
using DSPFixpt::Fixpt;
using DSPFixpt::FixptFactory;

constexpr int kOverride = 2;

#ifdef LPC_SYSTEM_OBJECT
// The system-object build reaches the settings through the adaptor: the same popups and
// fallback settings (product output, accumulator) as the block's.
using sysobj_entry::logDataAttributesMinMax;
using sysobj_entry::MinMaxLogMap;
using sysobj_entry::saveMinMaxLogs;

bool useFloatingPointPath(TesStruct *S) {
  return sysobj_entry::useFloatingPointPath(sysobj::SysObjAdaptorYFun::ofRecord(S), 0);
}

DSPDataAttributesHandle floatingView(TesStruct *S, int inputType, const char *label) {
  static const sysobj_entry::AttributeSettings settings{param::kOverflow, param::kRounding, param::kProductMode,
                                                        param::kAccumulatorMode};
  return sysobj_entry::makeDataAttributesHandle(sysobj::SysObjAdaptorYFun::ofRecord(S), settings, inputType, false,
                                                label, 0, 0, 0, 0, "Product output", "Accumulator", 0, 3, kOverride);
}
#else
using entry::logDataAttributesMinMax;
using entry::MinMaxLogMap;
using entry::saveMinMaxLogs;

bool useFloatingPointPath(TesStruct *S) { return entry::useFloatingPointPath(S, 0); }

DSPDataAttributesHandle floatingView(TesStruct *S, int inputType, const char *label) {
  DSPDataAttributesHandle h;
  return entry::makeDataAttributesHandle(h, S, inputType, 0, label, 0, 0, 0, 0, "Product output", "Accumulator", 0,
                                         3, kOverride);
}
#endif

// Any input that is not double or single runs the fixed-point recursion with its own word and
// fraction length: fixed point, a scaled double (data-type override, on doubles) and a built-in
// integer, which is fixed point of its width with fraction length 0.
WordFrac inputWordFrac(TesStruct *S) {
  if (isInputFloat(S, 0)) return {};
  return {dspGetInputPortWordLength(S, 0), dspGetInputPortFracLength(S, 0)};
}

WordFrac given(TesStruct *S, int mode) { return {paramInt(S, mode + 1), paramInt(S, mode + 2)}; }

WordFrac coefficientSetting(TesStruct *S, int modeIndex, const char *errorKey) {
  const int mode = paramInt(S, modeIndex);
  if (mode == 0) return given(S, modeIndex);
  if (mode == 2) return inputWordFrac(S);
  raiseError(S, errorKey);
  return {};
}

class LevDurbRealFixptYFcnCache final : public CacheBase {
 public:
  LevDurbRealFixptYFcnCache(std::vector<Fixpt *> owned, kernels::LevinsonFixptViews views, int32_t n,
                            int32_t channels, bool aIsOutput, bool zeroPowerCheck)
      : owned_(std::move(owned)), views_(views), n_(n), channels_(channels), aIsOutput_(aIsOutput),
        zeroPowerCheck_(zeroPowerCheck) {}
  ~LevDurbRealFixptYFcnCache() override {
    // The ranges of every value, by label, saved as the cache goes; AZero is not logged.
    MinMaxLogMap logs;
    for (Fixpt *v : {views_.in, views_.a, views_.k, views_.p, views_.acc, views_.saved, views_.kj, views_.e})
      if (v) logDataAttributesMinMax(v, logs, true);
    saveMinMaxLogs(logs);
    for (Fixpt *v : owned_) delete v;
  }
  void run() override { kernels::levinsonFixptChannels(views_, n_, channels_, aIsOutput_, zeroPowerCheck_); }

 private:
  std::vector<Fixpt *> owned_;
  kernels::LevinsonFixptViews views_;
  int32_t n_, channels_;
  bool aIsOutput_, zeroPowerCheck_;
};

// AZero's type: A's fixed-point type, or the input's floating type when A inherits it from a
// floating-point input (range logging).
int aZeroTypeId(TesStruct *S) {
  if (!isInputFloat(S, 0)) return aFixptTypeId(S);
  const WordFrac w = aSetting(S);
  if (w.wordLength == 0) return tqGetInputPortDataType(S, 0);
  return dspGetFixPtDataTypeIDFromAttribs(S, 1, w.wordLength, w.fracLength, kOverride);
}

}  // namespace

bool usesFixptRunTime(TesStruct *S) {
  if (!isInputFloat(S, 0)) return true;
  // The fixed-point recursion is real only: a complex input keeps the floating-point run time.
  return !isInputComplex(S, 0) && !useFloatingPointPath(S);
}

WordFrac aSetting(TesStruct *S) { return coefficientSetting(S, param::kAMode, "outKFixptTypeError"); }
WordFrac kSetting(TesStruct *S) { return coefficientSetting(S, param::kKMode, "outKFixptTypeError"); }
WordFrac pSetting(TesStruct *S) { return coefficientSetting(S, param::kPMode, "outPFixptTypeError"); }

WordFrac productSetting(TesStruct *S) {
  const int mode = paramInt(S, param::kProductMode);
  if (mode == 0) return given(S, param::kProductMode);
  if (mode == 2) return inputWordFrac(S);
  return {};
}

WordFrac accumulatorSetting(TesStruct *S) {
  const int mode = paramInt(S, param::kAccumulatorMode);
  if (mode == 0) return given(S, param::kAccumulatorMode);
  if (mode == 2) return inputWordFrac(S);
  if (mode == 3) return productSetting(S);
  return {};
}

int roundingCode(TesStruct *S) {
  static const int table[] = {2, 6, 3, 1, 5, 4, 0};
  const int v = paramInt(S, param::kRounding);
  return v >= 1 && v <= 7 ? table[v - 1] : 3;
}

int overflowCode(TesStruct *S) { return paramInt(S, param::kOverflow) - 1; }

void setOutputFixptTypes(TesStruct *S) {
  const int code = outputCode(S);
  const int a = aPortIndex(code), k = kPortIndex(code), p = pPortIndex(code);
  if (a >= 0) {
    const WordFrac w = aSetting(S);
    if (hasError(S)) return;  // an invalid mode: no type of word length 0 on the port
    dspSetOutputPortFixpt(S, a, w.wordLength, w.fracLength, 1, kOverride, 0);
  }
  if (k >= 0) {
    const WordFrac w = kSetting(S);
    if (hasError(S)) return;  // an invalid mode: no type of word length 0 on the port
    dspSetOutputPortFixpt(S, k, w.wordLength, w.fracLength, 1, kOverride, 0);
  }
  if (p >= 0) {
    const WordFrac w = pSetting(S);
    if (hasError(S)) return;  // an invalid mode: no type of word length 0 on the port
    dspSetOutputPortFixpt(S, p, w.wordLength, w.fracLength, 1, kOverride, 0);
  }
}

int aFixptTypeId(TesStruct *S) {
  const WordFrac w = aSetting(S);
  return dspGetFixPtDataTypeIDFromAttribs(S, 1, w.wordLength, w.fracLength, kOverride);
}

bool declareAZero(TesStruct *S) {
  if (!tqSetNumRunTimeParams(S, 1)) {
    raiseSharedError(S, "rtpAllocFailed");
    return false;
  }
  const double one = 1.0;
  const int dims[] = {1};
  return ConvertDTypeAndCreateRTP(S, &one, 1, dims, 0, 0, 0, "AZero", aZeroTypeId(S), 0, false, 0, nullptr);
}

void startFixpt(TesStruct *S, int n, int channels) {
  const int code = outputCode(S);
  const int ap = aPortIndex(code), kp = kPortIndex(code), pp = pPortIndex(code);
  const int rounding = roundingCode(S), overflow = overflowCode(S);
  const WordFrac prod = productSetting(S), acc = accumulatorSetting(S);
  const WordFrac in = inputWordFrac(S);
  const WordFrac aw = aSetting(S), kw = kSetting(S), pw = pSetting(S);
  if (in.wordLength > 0 && pw.wordLength < in.wordLength) return raiseError(S, "outPWordLenError");
  // A floating-point input (range logging): a quantity whose setting inherits the input's type
  // is floating point of that type.
  const bool floatInput = isInputFloat(S, 0);
  const int inputType = tqGetInputPortDataType(S, 0);
  auto attrs = [&](WordFrac w, const char *label, int overrideCode = kOverride) {
    DSPDataAttributesHandle h(static_cast<unsigned>(w.wordLength), w.fracLength, static_cast<unsigned>(acc.wordLength),
                              acc.fracLength, static_cast<unsigned>(prod.wordLength), prod.fracLength, S, overflow,
                              rounding, false, true, label, "Product output", "Accumulator", overrideCode, true);
    if (floatInput && w.wordLength == 0) h.setFloatingDataType(inputType);
    return h;
  };
  const DSPDataAttributesHandle aA = attrs(aw, "A"), kA = attrs(kw, "K"), accA = attrs(acc, "Accumulator"),
                                pA = attrs(pw, "P");
  // Views over ports and the work vector read their buffers as they are: on a floating-point
  // input every buffer holds the input's type, whatever the dialog's types.
  auto view = [&](const DSPDataAttributesHandle &fixed, const char *label) {
    if (!floatInput) return fixed;
    return floatingView(S, inputType, label);
  };
  // A built-in integer input is viewed as the integers it stores, whatever the model's override
  // (a handle without a word length would read its bytes as doubles, past the buffer).
  const bool integerInput = inputType >= 2 && inputType <= 8;
  const WordFrac inView = integerInput ? WordFrac{dspGetInputPortWordLength(S, 0), 0} : in;
  const DSPDataAttributesHandle inA = view(attrs(inView, "Input", integerInput ? 1 : kOverride), "Input"),
                                aView = view(aA, "A"),
                                kView = view(kA, "K"), pView = view(pA, "P");
  std::vector<Fixpt *> owned;
  auto own = [&](Fixpt *v) {
    owned.push_back(v);
    return v;
  };
  kernels::LevinsonFixptViews v;
  v.in = own(FixptFactory::createFixpt(inA, tqGetInputPortSignal(S, 0), n * channels));
  v.a = own(FixptFactory::createFixpt(aView, ap >= 0 ? tqGetOutputPortSignal(S, ap) : tqGetDWork(S, 0),
                                      ap >= 0 ? n * channels : n));
  if (kp >= 0) v.k = own(FixptFactory::createFixpt(kView, tqGetOutputPortSignal(S, kp), (n - 1) * channels));
  if (pp >= 0) v.p = own(FixptFactory::createFixpt(pView, tqGetOutputPortSignal(S, pp), channels));
  v.acc = own(FixptFactory::createFixpt(accA, 1, 0));
  v.e = own(FixptFactory::createFixpt(pA, 1, 0));
  v.saved = own(FixptFactory::createFixpt(*v.a, 0));
  v.kj = own(FixptFactory::createFixpt(kA, 1, 0));
  v.aZero = own(FixptFactory::createFixpt(aA, static_cast<const void *>(GetRTPDataPtr(S, 0)), 1));
  tqSetUserData(S, static_cast<CacheBase *>(new LevDurbRealFixptYFcnCache(
                       std::move(owned), v, n, channels, ap >= 0, paramInt(S, param::kZeroPowerCheck) != 0)));
}

}  // namespace lpc::levinson
