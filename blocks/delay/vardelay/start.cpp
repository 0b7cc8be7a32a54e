// Start: the user-data record, the sizes and limits of the run, the integer-delay reader of the
// whole-sample mode or the cache of the interpolating modes; terminate.
#include <DSPTesCommon.h>
#include <entry/fixpt_settings.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "block_methods.h"
#include "delay_layout.h"
#include "initial_conditions.h"
#include "runtime_dims.h"
#include "vfd_cache.h"
#include "vfd_messages.h"
#include "vfd_params.h"
#include "vfd_user_data.h"

namespace vardelay {

namespace {

template <class V>
V element(const void *data, int index) {
  V v;
  std::memcpy(&v, static_cast<const unsigned char *>(data) + sizeof(V) * static_cast<size_t>(index), sizeof(V));
  return v;
}

// v + 0.5 truncated toward zero, saturating at the int32 limits; NaN gives the minimum delay.
int32_t roundedDelay(double v, int32_t minDelay) {
  if (std::isnan(v)) return minDelay;
  const double r = v + 0.5;
  if (r <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  if (r >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(r);
}

int32_t clipped(const VFDlyArgs &a, int64_t d, int32_t minDelay, bool unshifted, int32_t frameLen) {
  const int64_t maxDelay = getMaxDelay(a.block);
  const int64_t c = d >= minDelay ? (d < maxDelay ? d : maxDelay) : minDelay;
  if (!a.directFeed && !unshifted) return static_cast<int32_t>(c - frameLen);
  return static_cast<int32_t>(c);
}

template <class V>
int32_t readIntDelay(const VFDlyArgs &a, int index, int32_t minDelay, bool unshifted, int32_t frameLen) {
  const V v = element<V>(a.delayInput, index);
  int64_t d;
  if constexpr (std::is_floating_point_v<V>) {
    d = roundedDelay(static_cast<double>(v), minDelay);
  } else {
    d = static_cast<int64_t>(v);  // uint32 stays unsigned, so a large delay clips to the maximum
  }
  return clipped(a, d, minDelay, unshifted, frameLen);
}

ReadIntDelayFn readerFor(int type) {
  switch (type) {
    case tes::kTypeDouble: return readIntDelay<double>;
    case tes::kTypeSingle: return readIntDelay<float>;
    case tes::kTypeInt8: return readIntDelay<int8_t>;
    case tes::kTypeUint8: return readIntDelay<uint8_t>;
    case tes::kTypeInt16: return readIntDelay<int16_t>;
    case tes::kTypeUint16: return readIntDelay<uint16_t>;
    case tes::kTypeInt32: return readIntDelay<int32_t>;
    case tes::kTypeUint32: return readIntDelay<uint32_t>;
    default: return nullptr;
  }
}

int elementBytes(TesStruct *S, int type, bool cplx) {
  const int size = tqGetDataTypeSize(S, type);
  return cplx ? 2 * size : size;
}

// Floating-point data takes the fixed-point cache only while minimum and maximum values are
// logged, outside a run of generated code. The system-object build asks its own logging setting.
bool useFloatingPath(TesStruct *S) {
  if constexpr (!kSystemObject) return entry::useFloatingPointPath(S, 0);
  if (!DSPTesCommon::isInputFloat(S, 0)) return false;
  if (tqGetMinMaxOverflowLogging(S) != 1) return true;
  const int mode = tqGetTesMode(S);
  return (mode == tes::kModeGeneratedCode || mode == tes::kModeOtherTarget) && !DSPTesCommon::isYfunInTesCG(S);
}

void setupRunTime(TesStruct *S, VFDlyUserData *u, bool withCache) {
  VFDlyArgs &a = u->args;
  a.block = S;
  a.output = tqGetOutputPortSignal(S, 0);
  a.input = tqGetInputPortSignal(S, 0);
  a.delayInput = tqGetInputPortSignal(S, 1);
  a.maxDelay = getMaxDelay(S);
  a.directFeed = !directFeedthroughDisabled(S);
  a.varSize = anyPortVariableSize(S);
  a.numChans = numChannels(S);
  a.frameLen = frameLength(S);
  a.numTaps = getNumTapsPerChannel(S);
  const bool frame = isFrameBased(S);
  const int delayWidth = tqGetInputPortWidth(S, 1);
  const int yn = tqGetInputPortNumDimensions(S, 1);
  a.numDelayChans = frame ? (yn >= 2 ? tqGetInputPortDimensions(S, 1)[1] : 1) : delayWidth;
  a.delayFrameLen = a.numDelayChans > 0 ? delayWidth / a.numDelayChans : 0;
  a.buffLen = a.numChans > 0 ? tqGetDWorkWidth(S, 1) / a.numChans : 0;
  a.numDelayElems = delayWidth;
  a.elemBytes = elementBytes(S, tqGetInputPortDataType(S, 0), tqGetInputPortComplexSignal(S, 0) == 1);
  const DelayLayout layout = getDelayLayoutFlags(S);
  a.delayPerSample = layout.perSample;
  a.delayPerChan = layout.perChan;
  a.buff = tqGetDWork(S, 1);
  a.buffOffset = static_cast<int32_t *>(tqGetDWork(S, 0));
  a.minDelay = 0;
  if (!a.directFeed) {
    a.minDelay = a.frameLen;
    if (a.frameLen > a.maxDelay) return raiseError(S, "maxDelayWrongVal");
  }
  const int mode = interpolationMode(S);
  if (mode == kWholeSample) {
    a.unshiftedDelay = !a.directFeed && !a.delayPerSample && (a.frameLen > 1 || a.delayPerChan);
    a.getIntDelay = readerFor(tqGetInputPortDataType(S, 1));
    if (!a.getIntDelay) raiseSharedError(S, "invalidDataTp");
    return;
  }
  a.filtLen = filterRows(S);
  a.phases = filterColumns(S);
  if (mode != kLinear) {
    a.coeffs = DSPTesCommon::GetRTPDataPtr(S, 1);
    if (!usesModeOption2(S)) a.minDelay += a.filtLen / 2 - 1;
    if (mode == kFarrow) a.polyCoeffs = tqGetDWork(S, 2);
  }
  if (a.minDelay > a.maxDelay) return raiseError(S, "maxDelayLEMinDelay");
  a.cacheMode = mode - 1;
  a.unshiftedDelay = false;
  if (a.numTaps < 1) return raiseError(S, "multiTapDelayInputNChanWrongDims");
  if (!withCache) return;
  if (useFloatingPath(S)) {
    a.cache = createFltptCache(a, S);
    if (!a.cache) raiseSharedError(S, "invalidDataTp");
    return;
  }
  a.cache = createFixptCache(a, S);
}

}  // namespace

int numChannels(TesStruct *S) {
  if (!isFrameBased(S)) return tqGetInputPortWidth(S, 0);
  if (tqGetInputPortNumDimensions(S, 0) < 2) return 1;
  return tqGetInputPortDimensions(S, 0)[1];
}

int frameLength(TesStruct *S) {
  const int chans = numChannels(S);
  return chans > 0 ? tqGetInputPortWidth(S, 0) / chans : 0;
}

void mdlStart(TesStruct *S) {
  auto *u = static_cast<VFDlyUserData *>(DSPTesCommon::tsCalloc(S, 1, sizeof(VFDlyUserData)));
  if (!u) return;
  new (u) VFDlyUserData();
  tqSetUserData(S, u);
  setupICInfo(S, u);
  setupRunTime(S, u, true);
  // Generated code of the system object needs channels and taps from the start.
  if constexpr (kSystemObject) {
    if (hasError(S) || tqGetSimMode(S) != tes::kModeGeneratedCode || tqGetInputPortDimensionsMode(S, 0) != 1) return;
    const VFDlyArgs &a = u->args;
    if (a.numChans < 1 || a.numDelayChans < 1) return raiseError(S, "varSizeChannelsNotSupported");
    if (a.numTaps < 1) raiseError(S, "NumDelayPerChannelChanged");
  }
}

VFDlyUserData describeRun(TesStruct *S) {
  VFDlyUserData u;
  setupICInfo(S, &u);
  setupRunTime(S, &u, false);
  return u;
}

void mdlTerminate(TesStruct *S) {
  VFDlyUserData *u = userDataOf(S);
  if (!u) return;
  delete u->args.cache;
  u->~VFDlyUserData();
  DSPTesCommon::tsFree(u);
  tqSetUserData(S, nullptr);
}

}  // namespace vardelay
