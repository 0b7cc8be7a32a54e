// The oscillator's run-time caches: an integer accumulator of the container of W bits with any
// output element type, or a floating accumulator under the data-type override. Start builds one
// for the resolved data types; outputs run it; terminate deletes it.
#include "nco_cache.h"

#include <DSPTesCommon.h>

#include <cmath>
#include <memory>
#include <vector>

#include "kernels/nco_kernels.h"
#include "kernels/nco_vector.h"
#include "nco_block_methods.h"
#include "nco_messages.h"
#include "nco_params.h"

namespace nco {

namespace {

using namespace DSPTesCommon;
using kernels::ElementReader;
using kernels::ErrorWriter;
using kernels::Layout;
using kernels::s128;

// Element kinds of outputs and accumulators: by data type id and word length.
enum class Container { Int8, Int16, Int32, Int64, Int128, Single, Double };

Container containerOf(TesStruct *S, int dataTypeId) {
  if (dataTypeId == tes::kTypeDouble) return Container::Double;
  if (dataTypeId == tes::kTypeSingle) return Container::Single;
  const int bytes = tqGetDataTypeSize(S, dataTypeId);
  switch (bytes) {
    case 1: return Container::Int8;
    case 2: return Container::Int16;
    case 4: return Container::Int32;
    case 8: return Container::Int64;
    default: return Container::Int128;
  }
}

ElementReader readerOf(TesStruct *S, const void *data, int dataTypeId) {
  ElementReader r;
  r.data = data;
  if (dataTypeId == tes::kTypeDouble) {
    r.kind = 0;
  } else if (dataTypeId == tes::kTypeSingle) {
    r.kind = 1;
  } else {
    r.kind = 2;
    r.wordLength = dspGetDataTypeWordLength(S, dataTypeId);
    r.fracLength = dspGetDataTypeFracLength(S, dataTypeId);
    r.isSigned = dspGetDataTypeSignedStatus(S, dataTypeId) != 0;
  }
  return r;
}

class BaseNCOYFcnCache : public CacheBase {
 protected:
  explicit BaseNCOYFcnCache(TesStruct *S) {
    g_.channels = tqGetDWorkWidth(S, 0);
    g_.samples = g_.channels > 0 ? tqGetOutputPortWidth(S, 0) / g_.channels : 0;
    g_.mode = outputMode(S);
    g_.W = paramInt(S, param::kAccWordLength);
    const int P = isQuantizationEffective(S) ? paramInt(S, param::kQuantBits) : g_.W;
    g_.N = int64_t{1} << (P - 1);
    g_.Q = int64_t{1} << (P - 2);
    g_.quantize = isQuantizationEffective(S);
    g_.L = g_.quantize ? g_.W - P : 0;
    g_.qerr = hasQuantErrorOutput(S);
    g_.dither = isDitherOn(S);
    if (g_.dither) {
      g_.ditherBits = paramInt(S, param::kDitherBits);
      g_.order = paramInt(S, param::kPnOrder);
      shiftRegister_ = static_cast<uint32_t *>(tqGetDWork(S, 1));
      pattern_ = static_cast<const uint32_t *>(GetRTPDataPtr(S, polyBitPatternRtpIndex(S)));
    }
    table_ = GetRTPDataPtr(S, sineTableRtpIndex(S));
    out0_ = tqGetOutputPortSignal(S, 0);
    out1_ = isSineAndCosine(S) ? tqGetOutputPortSignal(S, 1) : nullptr;
    if (isPhaseOffsetFromPort(S)) {
      const int port = offsetPort(S);
      offset_ = readerOf(S, tqGetInputPortSignal(S, port), tqGetInputPortDataType(S, port));
    }
    if (g_.qerr) {
      const int port = quantErrorPort(S);
      const int id = tqGetOutputPortDataType(S, port);
      qerr_.data = tqGetOutputPortSignal(S, port);
      qerr_.kind = id == tes::kTypeDouble ? 0 : id == tes::kTypeSingle ? 1 : 2;
      qerr_.wordLength = dspGetDataTypeWordLength(S, id);
    }
    incFromPort_ = isPhaseIncFromPort(S);
    if (incFromPort_) increment_ = readerOf(S, tqGetInputPortSignal(S, 0), tqGetInputPortDataType(S, 0));
  }

  uint32_t pattern() const { return pattern_ ? *pattern_ : 0; }
  const ElementReader *offset() const { return offset_.data ? &offset_ : nullptr; }
  const ErrorWriter *qerr() const { return g_.qerr ? &qerr_ : nullptr; }

  Layout g_;
  uint32_t *shiftRegister_ = nullptr;
  const uint32_t *pattern_ = nullptr;
  const void *table_ = nullptr;
  void *out0_ = nullptr, *out1_ = nullptr;
  ElementReader offset_, increment_;
  ErrorWriter qerr_;
  bool incFromPort_ = false;
};

template <class Acc, class E>
class NCOYFcnCache final : public BaseNCOYFcnCache {
  using Wide = typename kernels::FixedAccumulator<Acc>::Wide;

 public:
  explicit NCOYFcnCache(TesStruct *S) : BaseNCOYFcnCache(S), accum_(static_cast<Acc *>(tqGetDWork(S, 0))),
                                        inc_(static_cast<size_t>(g_.channels)) {
    if (!incFromPort_) {
      const auto *inc = static_cast<const Acc *>(GetRTPDataPtr(S, 0));
      for (int32_t i = 0; i < g_.channels; ++i) inc_[i] = static_cast<Wide>(inc[i]);
    }
    // Table and polynomial are not tunable: what is built from them holds for the run.
    if (kernels::hasVectorFrame()) {
      pre_ = std::make_unique<kernels::FramePrecomputed<E>>();
      kernels::buildFramePrecomputed(g_, static_cast<const E *>(table_), pattern(), *pre_);
    }
  }
  void run() override {
    if (incFromPort_)
      for (int32_t i = 0; i < g_.channels; ++i) inc_[i] = static_cast<Wide>(increment_.readInteger(i));
    const E *table = static_cast<const E *>(table_);
    E *out0 = static_cast<E *>(out0_), *out1 = static_cast<E *>(out1_);
    if (!kernels::runFixedVector<Acc, E>(g_, accum_, inc_.data(), offset(), shiftRegister_, pattern(), qerr(), table,
                                         pre_.get(), out0, out1))
      kernels::runFixed<Acc, E>(g_, accum_, inc_.data(), offset(), shiftRegister_, pattern(), qerr(), table, out0,
                                out1);
  }

 private:
  Acc *accum_;
  std::vector<Wide> inc_;
  std::unique_ptr<kernels::FramePrecomputed<E>> pre_;
};

template <class T>
class FltptNCOYFcnCache final : public BaseNCOYFcnCache {
 public:
  explicit FltptNCOYFcnCache(TesStruct *S)
      : BaseNCOYFcnCache(S), accum_(static_cast<T *>(tqGetDWork(S, 0))), inc_(static_cast<size_t>(g_.channels)) {
    // Both in single precision, exact for every W up to 128.
    H_ = static_cast<T>(std::ldexp(1.0f, g_.W - 1));
    twoL_ = static_cast<T>(std::ldexp(1.0f, g_.L));
    if (!incFromPort_) {
      const T *inc = static_cast<const T *>(GetRTPDataPtr(S, 0));
      for (int32_t i = 0; i < g_.channels; ++i) inc_[i] = inc[i];
    }
  }
  void run() override {
    if (incFromPort_)
      for (int32_t i = 0; i < g_.channels; ++i) inc_[i] = static_cast<T>(increment_.readDouble(i));
    kernels::runFloat<T, T>(g_, accum_, inc_.data(), offset(), shiftRegister_, pattern(), qerr(), H_, twoL_,
                            static_cast<const T *>(table_), static_cast<T *>(out0_), static_cast<T *>(out1_));
  }

 private:
  T *accum_;
  std::vector<T> inc_;
  T H_ = 0, twoL_ = 1;
};

template <class Acc>
CacheBase *makeFixedAccumulatorCache(TesStruct *S, Container out) {
  switch (out) {
    case Container::Double: return new NCOYFcnCache<Acc, double>(S);
    case Container::Single: return new NCOYFcnCache<Acc, float>(S);
    case Container::Int8: return new NCOYFcnCache<Acc, int8_t>(S);
    case Container::Int16: return new NCOYFcnCache<Acc, int16_t>(S);
    case Container::Int32: return new NCOYFcnCache<Acc, int32_t>(S);
    case Container::Int64: return new NCOYFcnCache<Acc, int64_t>(S);
    default: return new NCOYFcnCache<Acc, s128>(S);
  }
}

// The buffers the kernels touch have the sizes the layout assumes.
bool buffersFit(TesStruct *S) {
  const int channels = tqGetDWorkWidth(S, 0);
  if (channels < 1) return false;
  const int width = tqGetOutputPortWidth(S, 0);
  if (width < channels || width % channels != 0) return false;
  for (int p = 1; p < tqGetNumOutputPorts(S); ++p)
    if (tqGetOutputPortWidth(S, p) != width) return false;
  if (isPhaseIncFromPort(S) && tqGetInputPortWidth(S, 0) < channels) return false;
  if (isPhaseOffsetFromPort(S) && tqGetInputPortWidth(S, offsetPort(S)) < width) return false;
  if (!isPhaseIncFromPort(S) && GetRTPNumElements(S, 0) < channels) return false;
  return true;
}

}  // namespace

void createOscillatorCache(TesStruct *S) {
  tqSetUserData(S, nullptr);
  if (!buffersFit(S)) return raiseSharedError(S, "memoryAllocationFailed");
  const int override = tqGetDataTypeOverride(S);
  const int in0 = hasNoInputPort(S) ? -1 : tqGetInputPortDataType(S, 0);
  const bool floatInput = in0 == tes::kTypeDouble || in0 == tes::kTypeSingle;
  if (floatInput && ((override == 2 && in0 != tes::kTypeDouble) || (override == 3 && in0 != tes::kTypeSingle)))
    raiseError(S, "ncofltptOverrideNotAllowed");
  if (hasError(S)) return;
  CacheBase *cache = nullptr;
  const int accType = tqGetDWorkDataType(S, 0);
  const int outType = tqGetOutputPortDataType(S, 0);
  if ((accType == tes::kTypeDouble || accType == tes::kTypeSingle) && outType != accType)
    return raiseError(S, "ncofltptOverrideNotAllowed");
  if (accType == tes::kTypeDouble) {
    cache = new FltptNCOYFcnCache<double>(S);
  } else if (accType == tes::kTypeSingle) {
    cache = new FltptNCOYFcnCache<float>(S);
  } else {
    const Container out = containerOf(S, tqGetOutputPortDataType(S, 0));
    switch (containerOf(S, accType)) {
      case Container::Int8: cache = makeFixedAccumulatorCache<int8_t>(S, out); break;
      case Container::Int16: cache = makeFixedAccumulatorCache<int16_t>(S, out); break;
      case Container::Int32: cache = makeFixedAccumulatorCache<int32_t>(S, out); break;
      case Container::Int64: cache = makeFixedAccumulatorCache<int64_t>(S, out); break;
      default: cache = makeFixedAccumulatorCache<s128>(S, out); break;
    }
  }
  tqSetUserData(S, cache);
}

void mdlStart(TesStruct *S) { createOscillatorCache(S); }

}  // namespace nco
