// Zero crossings: per channel, the number of changes between strictly negative and strictly
// positive samples, zeros skipped (the last non-zero sample of every channel is kept in the work
// vector "InputBuffer" from one call to the next). Real double, single, integer or fixed point
// in; uint32, double or single counts out.
#include <DSPTesCommon.h>
#include <fixpt_value.h>
#include <inherited_ports/inherited_ports.h>

#include <cstring>
#include <memory>

#include "elementary/fixpt_checks.h"
#include "elementary/math_cache.h"
#include "elementary/fixpt_logs.h"
#include "elementary/fixpt_views.h"
#include "elementary/math_messages.h"
#include "zerocross_methods.h"

namespace zerocross {

namespace {

using namespace DSPTesCommon;
using DSPFixpt::Fixpt;
using DSPFixpt::FixptFactory;
using mathblk::CacheBase;
using mathblk::hasError;
using mathblk::paramInt;

constexpr int kMode = 0, kRounding = 1, kOverflow = 2;

// The count kernel of one channel layout; prev holds each channel's last non-zero sample.
template <class In, class Count>
void countCrossings(const In *x, In *prev, Count *y, int samples, int channels, bool frame) {
  const In z = In(0);
  if (frame) {
    for (int c = 0; c < channels; ++c) {
      Count count = Count(0);
      for (int k = 0; k < samples; ++k) {
        const In v = x[c * samples + k];
        if ((prev[c] < z && v > z) || (prev[c] > z && v < z)) count = count + Count(1);
        if (v != z) prev[c] = v;
      }
      y[c] = count;
    }
    return;
  }
  for (int c = 0; c < channels; ++c) {
    const In v = x[c];
    const bool crossed = (prev[c] < z && v > z) || (prev[c] > z && v < z);
    if (v != z) prev[c] = v;
    y[c] = crossed ? Count(1) : Count(0);
  }
}

template <class In, class Count>
class FltZcCache : public CacheBase {
 public:
  FltZcCache(TesStruct *S, int samples, int channels)
      : x_(static_cast<const In *>(tqGetInputPortSignal(S, 0))), prev_(static_cast<In *>(tqGetDWork(S, 0))),
        y_(static_cast<Count *>(tqGetOutputPortSignal(S, 0))), samples_(samples), channels_(channels),
        frame_(frameMode(S)) {
    for (int c = 0; c < channels_; ++c) prev_[c] = In(0);
  }
  void run() override { countCrossings(x_, prev_, y_, samples_, channels_, frame_); }

 private:
  const In *x_;
  In *prev_;
  Count *y_;
  int samples_, channels_;
  bool frame_;
};

template <class In>
CacheBase *makeFlt(TesStruct *S, int outType, int samples, int channels) {
  switch (outType) {
    case 0: return new FltZcCache<In, double>(S, samples, channels);
    case 1: return new FltZcCache<In, float>(S, samples, channels);
    case 7: return new FltZcCache<In, uint32_t>(S, samples, channels);
    default: return nullptr;
  }
}

template <class Count>
class FixZcCache : public CacheBase {
 public:
  FixZcCache(std::unique_ptr<Fixpt> x, std::unique_ptr<Fixpt> prev, std::unique_ptr<Fixpt> zero, void *y, int samples,
             int channels, bool frame)
      : x_(std::move(x)), prev_(std::move(prev)), zero_(std::move(zero)), y_(static_cast<Count *>(y)),
        samples_(samples), channels_(channels), frame_(frame) {
    *zero_ = 0;
    for (int c = 0; c < channels_; ++c) (*prev_)[c] = *zero_;
  }
  ~FixZcCache() override {
    mathblk::MinMaxLogMap logs;
    mathblk::logDataAttributesMinMax(x_.get(), logs, true);
    mathblk::logDataAttributesMinMax(prev_.get(), logs, false);
    mathblk::saveMinMaxLogs(logs);
  }
  void run() override {
    const Fixpt &z = *zero_;
    const int perChannel = frame_ ? samples_ : 1;
    for (int c = 0; c < channels_; ++c) {
      Count count = Count(0);
      for (int k = 0; k < perChannel; ++k) {
        Fixpt &v = (*x_)[c * perChannel + k];
        Fixpt &p = (*prev_)[c];
        if ((p < z && v > z) || (p > z && v < z)) count = count + Count(1);
        if (v != z) p = v;
      }
      y_[c] = count;
    }
  }

 private:
  std::unique_ptr<Fixpt> x_, prev_, zero_;
  Count *y_;
  int samples_, channels_;
  bool frame_;
};

CacheBase *makeFix(TesStruct *S, int outType, int samples, int channels) {
  const bool fixed = isInputPortFixpt(S, 0);
  const DSPFixpt::DSPDataAttributesHandle handle(
      static_cast<unsigned>(dspGetInputPortWordLength(S, 0)), dspGetInputPortFracLength(S, 0), 0, 0, 0, 0, S,
      fixed ? mathblk::overflowCode(S, kOverflow) : 0, fixed ? mathblk::roundingCode(S, kRounding) : 3, false,
      isInputPortSigned(S, 0), "Input", "Product output", "Accumulator",
      mathblk::portOverride(tqGetInputPortDataType(S, 0)), true);
  if (hasError(S)) return nullptr;
  std::unique_ptr<Fixpt> x(FixptFactory::createFixpt(handle, static_cast<const void *>(tqGetInputPortSignal(S, 0)),
                                                     samples * channels));
  std::unique_ptr<Fixpt> prev(FixptFactory::createFixpt(handle, tqGetDWork(S, 0), tqGetDWorkWidth(S, 0)));
  std::unique_ptr<Fixpt> zero(FixptFactory::createFixpt(handle, 1, 0));
  const int inType = tqGetInputPortDataType(S, 0);
  if (!mathblk::viewsFitBuffers(S, {{x.get(), inType}, {prev.get(), tqGetDWorkDataType(S, 0)}})) return nullptr;
  void *y = tqGetOutputPortSignal(S, 0);
  const bool frame = frameMode(S);
  switch (outType) {
    case 0: return new FixZcCache<double>(std::move(x), std::move(prev), std::move(zero), y, samples, channels, frame);
    case 1: return new FixZcCache<float>(std::move(x), std::move(prev), std::move(zero), y, samples, channels, frame);
    case 7:
      return new FixZcCache<uint32_t>(std::move(x), std::move(prev), std::move(zero), y, samples, channels, frame);
    default: return nullptr;
  }
}


}  // namespace

bool frameMode(const TesStruct *S) { return paramInt(S, kMode) == 1; }

void channelLayout(TesStruct *S, int *samples, int *channels) {
  const int width = tqGetInputPortWidth(S, 0);
  if (!frameMode(S)) {
    *samples = 1;
    *channels = width;
    return;
  }
  const int *dims = tqGetInputPortDimensions(S, 0);
  if (tqGetInputPortNumDimensions(S, 0) >= 2 && dims) {
    *samples = dims[0];
    *channels = dims[1];
  } else {
    *samples = width;
    *channels = 1;
  }
}

void mdlInitializeSizes(TesStruct *S) {
  if (!inherited_ports::registerNonTunableParams(S, 3)) return;
  tqSetVELCG(S, true);
  if (!inherited_ports::setOneInputOneOutput(S, {.complexity = 0, .overWritable = false},
                                             {.frameData = 0, .complexity = 0, .dataType = std::nullopt}))
    return;
  dspSetAutonomousOutputPortDT(S, 0, 7, 0);
  // Each channel's crossings are counted over the compiled channel length.
  inherited_ports::takeFixedSizeSignalsOnly(S);
  if (!tqSetNumDWork(S, -1)) return;
  tqSetNumSampleTimes(S, 1);
  tqSetUserData(S, nullptr);
  dspEnableVEL33PlusCodeGen(S);
  tqSetOptions(S, 0x25280002);
}

void mdlCheckParameters(TesStruct *S) {
  if (!dspIsPopupParamValid(S, kMode, 1, 2)) return;
  if (!dspIsPopupParamValid(S, kRounding, 1, 1)) return;
  dspIsPopupParamValid(S, kOverflow, 1, 1);
}

void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetInputPortDimensionInfo(S, port, info)) return;
  if (!isInput1or2D(S, 0)) return mathblk::raiseSharedError(S, "inputNot1D2D");
  const int width = tqGetInputPortWidth(S, 0);
  if (frameMode(S)) {
    if (info->numDims < 2 || info->dims[1] == 1)
      tqSetOutputPortVectorDimension(S, 0, 1);
    else
      tqSetOutputPortMatrixDimensions(S, 0, 1, info->dims[1]);
  } else if (width == 1) {
    tqSetOutputPortVectorDimension(S, 0, 1);
  } else {
    tqSetOutputPortDimensionInfo(S, 0, info);
  }
}

void mdlSetOutputPortDimensionInfo(TesStruct *, int, const DimsInfo *) {}

void mdlSetInputPortDataType(TesStruct *S, int port, int type) {
  tqSetInputPortDataType(S, port, type);
  if (dspIsDataTypeSupported(S, type, PRODUCT_PREFIX_DSP, PORT_DIRECTION_INPUT, nullptr, 26367, 0))
    dspCheckAndSetAutonomousOutputPortDT(S, 0, 7, 0, -1, -1);
}

void mdlSetInputPortFrameData(TesStruct *S, int port, int frame) { tqSetInputPortFrameData(S, port, frame); }

void mdlSetWorkWidths(TesStruct *S) {
  int samples = 0, channels = 0;
  channelLayout(S, &samples, &channels);
  if (!tqSetNumDWork(S, 1)) return;
  const int type = tqGetInputPortDataType(S, 0);
  tqSetDWorkName(S, 0, "InputBuffer");
  tqSetDWorkWidth(S, 0, channels);
  tqSetDWorkDataType(S, 0, type);
  tqSetDWorkComplexSignal(S, 0, 0);
  tqSetDWorkUsageType(S, 0, type < 9 ? 1 : 0);
  tqSetNumRunTimeParams(S, 0);
  if (!tqIsStandaloneRecord(S)) tqSupportsMultipleExecInstances(S, true);
}

void mdlInitializeConditions(TesStruct *S) {
  void *buffer = tqGetDWork(S, 0);
  const int size = tqGetDataTypeSize(S, tqGetDWorkDataType(S, 0));
  if (buffer && size > 0) std::memset(buffer, 0, static_cast<size_t>(tqGetDWorkWidth(S, 0)) * size);
}

void mdlStart(TesStruct *S) {
  int samples = 0, channels = 0;
  channelLayout(S, &samples, &channels);
  const int outType = tqGetOutputPortDataType(S, 0);
  if (outType != 0 && outType != 1 && outType != 7) return mathblk::raiseError(S, "outTypeNotSupported");
  CacheBase *cache = nullptr;
  if (mathblk::useFloatingPointPath(S, 0))
    cache = isInputDouble(S, 0) ? makeFlt<double>(S, outType, samples, channels)
                                : makeFlt<float>(S, outType, samples, channels);
  else
    cache = makeFix(S, outType, samples, channels);
  tqSetUserData(S, cache);
}

}  // namespace zerocross
