// The sort block (blk_sort): every channel of the input sorted by value (complex by magnitude),
// ascending or descending, by quicksort or a stable insertion sort; the sorted values, their
// one-based positions in the input channel, or both. Floating and fixed point.
#include <DSPTesCommon.h>
#include <entry/block_definition.h>
#include <entry/cache_bases.h>
#include <entry/data_attributes.h>
#include <entry/fixpt_settings.h>
#include <entry/stock_methods.h>
#include <entry/vel_records.h>
#include <fixpt_minmax_log.h>
#include <inherited_ports/inherited_ports.h>

#include <complex>
#include <memory>
#include <vector>

#include "elementary/fixpt_checks.h"
#include "elementary/fixpt_views.h"
#include "elementary/math_messages.h"
#include "sort_kernels.h"

namespace sortblk {

namespace {

using namespace DSPTesCommon;
using DSPFixpt::Fixpt;
using DSPFixpt::FixptFactory;
using mathblk::hasError;
using mathblk::paramInt;

constexpr int kDirection = 0;   // 1 ascending, 2 descending
constexpr int kOutputType = 1;  // 1 values and indices, 2 values, 3 indices
constexpr int kSortType = 2;    // 1 quicksort, 2 insertion sort
constexpr int kOverride = 2;
// Product output 3-5, accumulator 6-8, rounding 9, overflow 10 (the others are not used).
constexpr entry::FixptSettingsLayout kSettings{{3, 4, 5, "first coefficient"}, {3, 4, 5, "product output"},
                                               {6, 7, 8, "accumulator"},       {6, 7, 8, "state"},
                                               {6, 7, 8, "output"},            9,
                                               10,                             -1};

int outputType(const TesStruct *S) { return paramInt(S, kOutputType); }

// Modes 0..8: values / indices / both, ascending or descending; 6..8 one sample per channel.
int sortMode(int type, int direction, int n) {
  static const int table[3][3] = {{8, 4, 5}, {6, 0, 1}, {7, 2, 3}};
  return table[type - 1][n == 1 ? 0 : (direction == 1 ? 1 : 2)];
}

struct Plan {
  int mode = 0, n = 0, channels = 0;
  bool quick = true, inPlace = false;
  void *values = nullptr;
  int32_t *indices = nullptr;
  bool descending() const { return mode == 1 || mode == 3 || mode == 5; }
  bool indexed() const { return mode >= 2 && mode <= 5; }
};

template <class T>
class FltSortCache : public DSPYFcnCache {
 public:
  FltSortCache(const void *in, const Plan &p) : in_(static_cast<const T *>(in)), p_(p) {
    if (p_.mode <= 1 && p_.n > 64) scratch_.resize(static_cast<size_t>(p_.n));
    if constexpr (std::is_floating_point_v<T>) {
      if (p_.indexed() && p_.n > 64) {
        keys_.resize(2 * static_cast<size_t>(p_.n));
        idx2_.resize(static_cast<size_t>(p_.n));
        radix_ = {keys_.data(), keys_.data() + p_.n, idx2_.data()};
      }
    }
  }
  void run() override {
    T *values = static_cast<T *>(p_.values);
    if (p_.mode >= 6)
      singleSampleKernel(in_, values, p_.indices, p_.channels, p_.inPlace);
    else if (p_.indexed())
      indexSortKernel(in_, values, p_.indices, p_.n, p_.channels, p_.descending(), p_.quick,
                      keys_.empty() ? nullptr : &radix_);
    else
      valueSortKernel(in_, values, p_.n, p_.channels, p_.inPlace, p_.descending(), p_.quick,
                      scratch_.empty() ? nullptr : scratch_.data());
  }

 private:
  const T *in_;
  Plan p_;
  // Room for one channel, allocated once.
  std::vector<T> scratch_;
  std::vector<RadixKey<T>> keys_;
  std::vector<int32_t> idx2_;
  RadixIndexScratch<T> radix_;
};

class FixSortCache : public DSPYFcnCache {
 public:
  FixSortCache(std::unique_ptr<Fixpt> in, std::unique_ptr<Fixpt> values, std::unique_ptr<Fixpt> t[4],
               const Plan &p, FixKeys keys)
      : in_(std::move(in)), values_(std::move(values)), p_(p), keys_(keys) {
    for (int i = 0; i < 4; ++i) t_[i] = std::move(t[i]);
  }
  ~FixSortCache() override {
    entry::MinMaxLogMap logs;
    for (const Fixpt *v : {in_.get(), values_.get(), t_[0].get(), t_[1].get(), t_[2].get(), t_[3].get()})
      if (v) entry::logDataAttributesMinMax(v, logs, true);
    entry::saveMinMaxLogs(logs);
  }
  void run() override;

 private:
  void copy(int32_t to, int32_t from) { (*values_)[to] = (*in_)[from]; }
  std::unique_ptr<Fixpt> in_, values_, t_[4];
  Plan p_;
  FixKeys keys_;
};

void FixSortCache::run() {
  const int32_t n = p_.n;
  int32_t *idx = p_.indices;
  if (p_.mode >= 6) {
    for (int32_t c = 0; c < p_.channels; ++c) {
      if (p_.values && (!p_.inPlace || idx)) copy(c, c);
      if (idx) idx[c] = 1;
    }
    return;
  }
  FixAccess x{in_.get(), values_.get(), idx, p_.indexed(), t_[0].get(), t_[1].get(), t_[2].get(), t_[3].get(), keys_};
  for (int32_t c = 0; c < p_.channels; ++c) {
    const int32_t off = c * n;
    if (p_.indexed()) {
      for (int32_t j = 0; j < n; ++j) idx[off + j] = off + j;
    } else if (!p_.inPlace) {
      for (int32_t j = 0; j < n; ++j) copy(off + j, off + j);
    }
    sortRange(x, off, n, p_.quick);
    if (p_.descending() && n >= 2) reverseRange(x, off, n);
    if (!p_.indexed()) continue;
    if (p_.values)
      for (int32_t j = 0; j < n; ++j) copy(off + j, idx[off + j]);
    for (int32_t j = 0; j < n; ++j) idx[off + j] = idx[off + j] - off + 1;
  }
}

void mdlInitializeSizes(TesStruct *S) {
  if (!inherited_ports::registerNonTunableParams(S, 11)) return;
  const int type = outputType(S);
  if (!tqSetNumInputPorts(S, 1) || !inherited_ports::setInputPort(S, 0, {})) return;
  // Output type 3 gives the indices alone (real uint32); type 1 gives them on a second port.
  const bool indicesOnly = type == 3;
  const inherited_ports::OutputPortSettings first{
      .frameData = indicesOnly ? 0 : -1, .complexity = indicesOnly ? 0 : -1, .dataType = indicesOnly ? 7 : -1};
  if (!tqSetNumOutputPorts(S, type == 1 ? 2 : 1) || !inherited_ports::setOutputPort(S, 0, first)) return;
  if (type == 1 && !inherited_ports::setOutputPort(S, 1, {.frameData = 0, .complexity = 0, .dataType = 7})) return;
  // Each channel sorted is a run of the compiled channel length.
  inherited_ports::takeFixedSizeSignalsOnly(S);
  tqSetModelReferenceNormalModeSupport(S, 2);
  tqSetArrayLayoutForCodeGen(S, 1);
  tqSetUserData(S, nullptr);
  tqSetNumSampleTimes(S, 1);
  tqSetOptions(S, 0x23280002);
}

// The rounding and overflow popups index the host's tables, so they are checked too.
void mdlCheckParameters(TesStruct *S) {
  if (!dspIsPopupParamValid(S, kDirection, 1, 2)) return;
  if (!dspIsPopupParamValid(S, kOutputType, 1, 3)) return;
  if (!dspIsPopupParamValid(S, kSortType, 1, 2)) return;
  if (!dspIsPopupParamValid(S, kSettings.roundingMode, 1, 7)) return;
  dspIsPopupParamValid(S, kSettings.overflowMode, 1, 2);
}

void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetInputPortDimensionInfo(S, port, info)) return;
  if (isOutputDynamicallySized(S, 0) && !tqSetOutputPortDimensionInfo(S, 0, info)) return;
  if (tqGetNumOutputPorts(S) == 2 && isOutputDynamicallySized(S, 1)) tqSetOutputPortDimensionInfo(S, 1, info);
}

void mdlSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetOutputPortDimensionInfo(S, port, info)) return;
  if (tqGetNumOutputPorts(S) == 2 && isOutputDynamicallySized(S, 1 - port)) tqSetOutputPortDimensionInfo(S, 1 - port, info);
}

void mdlSetInputPortDataType(TesStruct *S, int, int id) {
  if (!dspIsDataTypeSupported(S, id, PRODUCT_PREFIX_DSP, 0, nullptr, 28415, 0)) return;
  tqSetInputPortDataType(S, 0, id);
  if (outputType(S) != 3) tqSetOutputPortDataType(S, 0, id);
}

void mdlSetOutputPortDataType(TesStruct *S, int, int id) {
  if (!dspIsDataTypeSupported(S, id, PRODUCT_PREFIX_DSP, 1, nullptr, 28415, 0)) return;
  tqSetOutputPortDataType(S, 0, id);
  tqSetInputPortDataType(S, 0, id);
}

void mdlSetInputPortComplexSignal(TesStruct *S, int port, int c) {
  if (c == 1 && dspGetInputPortSignedStatus(S, port) == 0) return mathblk::raiseError(S, "unsignedCmplxDataTp");
  tqSetInputPortComplexSignal(S, port, c);
  if (tqGetOutputPortComplexSignal(S, 0) == -1) tqSetOutputPortComplexSignal(S, 0, c);
}

void mdlSetOutputPortComplexSignal(TesStruct *S, int port, int c) {
  if (c == 1 && dspGetOutputPortSignedStatus(S, port) == 0) return mathblk::raiseError(S, "unsignedCmplxDataTp");
  tqSetOutputPortComplexSignal(S, port, c);
  if (tqGetInputPortComplexSignal(S, 0) == -1) tqSetInputPortComplexSignal(S, 0, c);
}

void mdlSetInputPortFrameData(TesStruct *S, int port, int frame) {
  const int f = frame == -1 ? -1 : (frame & 1);
  tqSetInputPortFrameData(S, port, f);
  if (outputType(S) != 3) tqSetOutputPortFrameData(S, 0, f);
}

void mdlSetWorkWidths(TesStruct *S) {
  tqSetInputPortOverWritable(S, 0, outputType(S) == 2 && tqGetInputPortComplexSignal(S, 0) == 0);
  if (!tqIsStandaloneRecord(S)) tqSupportsMultipleExecInstances(S, true);
}

template <class T>
DSPYFcnCache *makeFlt(TesStruct *S, const Plan &p) {
  return new FltSortCache<T>(tqGetInputPortSignal(S, 0), p);
}

DSPYFcnCache *makeFix(TesStruct *S, const Plan &p) {
  int prodWl = 0, prodFl = 0, accWl = 0, accFl = 0;
  entry::getProductOutputWordFracLength(S, &prodWl, &prodFl, kSettings);
  entry::getAccumulatorWordFracLength(S, &accWl, &accFl, kSettings);
  if (hasError(S)) return nullptr;
  DSPFixpt::DSPDataAttributesHandle h;
  const int inType = tqGetInputPortDataType(S, 0);
  entry::makeDataAttributesHandle(h, S, inType, tqGetInputPortComplexSignal(S, 0) == 1, "Input", prodWl, prodFl, accWl,
                                  accFl, "Product output", "Accumulator", 0, 3, mathblk::portOverride(inType), kSettings);
  if (hasError(S)) return nullptr;
  const int count = p.n * p.channels;
  std::unique_ptr<Fixpt> in(FixptFactory::createFixpt(h, static_cast<const void *>(tqGetInputPortSignal(S, 0)), count));
  std::unique_ptr<Fixpt> values(FixptFactory::createFixpt(h, p.values, p.values ? count : 0));
  std::unique_ptr<Fixpt> t[4];
  for (auto &v : t) v.reset(FixptFactory::createFixpt(h, 1, 0));
  if (!mathblk::viewsFitBuffers(S, {{in.get(), inType}, {values.get(), inType}})) return nullptr;
  FixKeys keys = FixKeys::Value;
  if (isInputFloat(S, 0) && isInputComplex(S, 0)) keys = isInputDouble(S, 0) ? FixKeys::MagnitudeDouble : FixKeys::MagnitudeSingle;
  return new FixSortCache(std::move(in), std::move(values), t, p, keys);
}

// Builds the cache for the current settings; a cache held before is deleted first.
void createSortCache(TesStruct *S) {
  entry::terminateDeleteCache(S);
  const int type = outputType(S);
  if (type < 1 || type > 3) return mathblk::raiseError(S, "invalidMode");
  Plan p;
  getInportSamplesAndChannels(S, 0, &p.n, &p.channels);
  p.mode = sortMode(type, paramInt(S, kDirection), p.n);
  p.quick = paramInt(S, kSortType) == 1;
  p.values = type == 3 ? nullptr : tqGetOutputPortSignal(S, 0);
  p.indices = static_cast<int32_t *>(type == 1 ? tqGetOutputPortSignal(S, 1) : type == 3 ? tqGetOutputPortSignal(S, 0) : nullptr);
  p.inPlace = p.values && p.values == tqGetInputPortSignal(S, 0);
  DSPYFcnCache *cache = nullptr;
  if (entry::useFloatingPointPath(S, 0)) {
    const bool complex = isInputComplex(S, 0), dbl = isInputDouble(S, 0);
    if (complex)
      cache = dbl ? makeFlt<std::complex<double>>(S, p) : makeFlt<std::complex<float>>(S, p);
    else
      cache = dbl ? makeFlt<double>(S, p) : makeFlt<float>(S, p);
  } else {
    cache = makeFix(S, p);
  }
  tqSetUserData(S, cache);
}

// Settings for the host's code template of this block.
void mdlVEL(TesStruct *S) {
  const int direction = paramInt(S, kDirection), type = outputType(S), sort = paramInt(S, kSortType);
  const bool inPlace = tqGetInputPortSignal(S, 0) != nullptr && tqGetInputPortSignal(S, 0) == tqGetOutputPortSignal(S, 0);
  if (!entry::tqWriteVELParamSettings(S, {entry::vel::scalar("Direction", &direction, 7),
                                          entry::vel::scalar("Output_Type", &type, 7),
                                          entry::vel::scalar("Sort_Type", &sort, 7),
                                          entry::vel::scalar("In_Place", &inPlace, 8)}))
    return;
  if (!isInputPortFixpt(S, 0)) return;
  if (tqGetDataTypeSize(S, tqGetInputPortDataType(S, 0)) > 4 && !isInputPortScaledDouble(S, 0))
    return mathblk::raiseError(S, "notFPDataTpOrGT32");
  if (tqGetInputPortComplexSignal(S, 0) != 1) return;
  const double rounding = entry::mapRoundingModeParam(S, kSettings), overflow = entry::mapOverflowModeParam(S, kSettings);
  if (!entry::writeVELNameValuePair(S, 3, "FixPtRoundingMode", &rounding, 0) ||
      !entry::writeVELNameValuePair(S, 3, "FixPtSaturationMode", &overflow, 0)) {
    fxpBlockProperties props;
    fxpBlockProp_SetYFun(&props, S, true);
    fxpErrorForLegacyYfuns(&props, 0);
  }
  int accWl = 0, accFl = 0, prodWl = 0, prodFl = 0;
  entry::getAccumulatorWordFracLength(S, &accWl, &accFl, kSettings);
  entry::getProductOutputWordFracLength(S, &prodWl, &prodFl, kSettings);
  if (hasError(S)) return;
  const int isSigned = isInputPortSigned(S, 0);
  const int accId = dspGetFixPtDataTypeIDFromAttribs(S, isSigned, accWl, accFl, kOverride);
  const int prodId = dspGetFixPtDataTypeIDFromAttribs(S, isSigned, prodWl, prodFl, kOverride);
  if (!isInputPortScaledDouble(S, 0) && (accWl > 32 || prodWl > 32)) return mathblk::raiseError(S, "notFPDataTpOrGT32");
  if (!entry::writeVELNameValuePair(S, 8, "ACC_DATA_TYPE", &accId, 6, 1, 1) ||
      !entry::writeVELNameValuePair(S, 8, "PROD_DATA_TYPE", &prodId, 6, 1, 1))
    mathblk::raiseError(S, "errWritingBlkParam");
}

}  // namespace

void generateSortCode(TesStruct *S, void *cgHandle, int outputType, bool descending, bool quick, int n, int channels);

void mdlVELCG(TesStruct *S, void *cgHandle) {
  int n = 0, channels = 0;
  getInportSamplesAndChannels(S, 0, &n, &channels);
  generateSortCode(S, cgHandle, outputType(S), paramInt(S, kDirection) == 2, paramInt(S, kSortType) == 1, n, channels);
}

}  // namespace sortblk

const entry::BlockDefinition &entry::thisBlock() {
  using namespace sortblk;
  static const BlockDefinition block{
      "blk_sort",
      {.mdlInitializeSizes = mdlInitializeSizes,
       .mdlSetInputPortDimensionInfo = mdlSetInputPortDimensionInfo,
       .mdlSetOutputPortDimensionInfo = mdlSetOutputPortDimensionInfo,
       .mdlSetInputPortDataType = mdlSetInputPortDataType,
       .mdlSetOutputPortDataType = mdlSetOutputPortDataType,
       .mdlInitializeSampleTimes = entry::initializeSampleTimesInherited,
       .mdlSetWorkWidths = mdlSetWorkWidths,
       .mdlVEL = mdlVEL,
       .mdlStart = createSortCache,
       .mdlCheckParameters = mdlCheckParameters,
       .mdlProcessParameters = createSortCache,
       .mdlSetInputPortComplexSignal = mdlSetInputPortComplexSignal,
       .mdlSetOutputPortComplexSignal = mdlSetOutputPortComplexSignal,
       .mdlSetInputPortFrameData = mdlSetInputPortFrameData,
       .mdlVELCG = mdlVELCG}};
  return block;
}
