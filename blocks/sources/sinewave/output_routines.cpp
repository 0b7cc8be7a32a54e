// The twenty output routines of the sine wave block and the choice of one at work widths. Each
// reads the run-time record, the run-time parameters (at every call, so tuned values take effect
// at once), the work vectors and the output buffer of its instance.
#include <DSPTesCommon.h>

#include <cstring>

#include "kernels/quarter_walk_vector.h"
#include "sine_kernels.h"
#include "sine_messages.h"
#include "sine_params.h"
#include "sine_user_data.h"
#include "table_setup.h"

namespace sinewave {

namespace {

using namespace DSPTesCommon;
using kernels::ChannelParams;

ChannelParams channelParams(const SineUserData &r) {
  return {r.numChannels, r.samplesPerFrame, r.ampIsVector, r.freqIsVector, r.phaseIsVector};
}

template <class T>
const T *rtp(TesStruct *S, int index) {
  return static_cast<const T *>(GetRTPDataPtr(S, index));
}

template <class T, bool Complex>
void continuousRoutine(TesStruct *S) {
  const SineUserData &r = *userDataOf(S);
  ChannelParams p = channelParams(r);
  p.channels = r.width;
  kernels::continuousFrame<T, Complex>(p, tqGetTaskTime(S, 0), rtp<T>(S, 0), rtp<T>(S, 1), rtp<T>(S, 2),
                                       static_cast<T *>(tqGetOutputPortSignal(S, 0)));
}

template <class T, bool Complex>
void trigRoutine(TesStruct *S) {
  const SineUserData &r = *userDataOf(S);
  kernels::trigFrame<T, Complex>(channelParams(r), r.phaseStepPerHz, rtp<T>(S, 0), rtp<T>(S, 1),
                                 static_cast<T *>(tqGetDWork(S, 0)), static_cast<T *>(tqGetOutputPortSignal(S, 0)));
}

template <class T, bool Complex>
void diffRoutine(TesStruct *S) {
  const SineUserData &r = *userDataOf(S);
  const int h = isCodeGenMode(S) ? 2 : 3;
  kernels::diffFrame<T, Complex>(channelParams(r), rtp<T>(S, 0), rtp<T>(S, h), rtp<T>(S, h + 1),
                                 static_cast<T *>(tqGetDWork(S, 0)), static_cast<T *>(tqGetOutputPortSignal(S, 0)));
}

// Table walks copy entries byte for byte; e is the element size of one real part.
struct TableView {
  const uint16_t *lengths;
  const unsigned char *values;
  size_t e;  // bytes of one entry (a complex full-period entry is 2 parts)
  unsigned char *out;
  uint16_t *idx;
  int8_t *state;
  int dt;
};

TableView tableView(TesStruct *S, bool complexPairs) {
  const int dt = tqGetOutputPortDataType(S, 0);
  const size_t part = static_cast<size_t>(tqGetDataTypeSize(S, dt));
  return {rtp<uint16_t>(S, kRtpSamplesPerPeriod), rtp<unsigned char>(S, kRtpTableValues),
          complexPairs ? 2 * part : part, static_cast<unsigned char *>(tqGetOutputPortSignal(S, 0)),
          static_cast<uint16_t *>(tqGetDWork(S, 0)),
          tqGetNumDWork(S) > 1 ? static_cast<int8_t *>(tqGetDWork(S, 1)) : nullptr, dt};
}

template <bool Complex>
void tableFullRoutine(TesStruct *S) {
  const SineUserData &r = *userDataOf(S);
  TableView v = tableView(S, Complex);
  kernels::tableFullFrame(r.numChannels, r.samplesPerFrame, v.lengths, v.values, v.e, v.idx, v.out);
}

template <class T>
void negateInPlace(void *element) {
  T x;
  std::memcpy(&x, element, sizeof x);
  x = -x;
  std::memcpy(element, &x, sizeof x);
}

template <bool Complex>
void tableQuarterRoutine(TesStruct *S) {
  const SineUserData &r = *userDataOf(S);
  TableView v = tableView(S, false);
  const int walkers = Complex ? 2 : 1;
  // Floating entries are negated in place here (a sign-bit flip on the vector unit, where the
  // processor has it); any other type by the helper library.
  const bool vector = kernels::hasVectorQuarterWalk();
  if (vector && v.dt == tes::kTypeDouble)
    kernels::tableQuarterFrameVector(r.numChannels, r.samplesPerFrame, walkers, v.lengths,
                                     reinterpret_cast<const uint64_t *>(v.values), v.idx, v.state,
                                     reinterpret_cast<uint64_t *>(v.out));
  else if (vector && v.dt == tes::kTypeSingle)
    kernels::tableQuarterFrameVector(r.numChannels, r.samplesPerFrame, walkers, v.lengths,
                                     reinterpret_cast<const uint32_t *>(v.values), v.idx, v.state,
                                     reinterpret_cast<uint32_t *>(v.out));
  else if (v.dt == tes::kTypeDouble)
    kernels::tableQuarterFrame(r.numChannels, r.samplesPerFrame, walkers, v.lengths, v.values, v.e, v.idx, v.state,
                               v.out, [](void *element) { negateInPlace<double>(element); });
  else if (v.dt == tes::kTypeSingle)
    kernels::tableQuarterFrame(r.numChannels, r.samplesPerFrame, walkers, v.lengths, v.values, v.e, v.idx, v.state,
                               v.out, [](void *element) { negateInPlace<float>(element); });
  else
    kernels::tableQuarterFrame(r.numChannels, r.samplesPerFrame, walkers, v.lengths, v.values, v.e, v.idx, v.state,
                               v.out, [&](void *element) { negate_any_data_type(S, v.dt, element); });
}

// One table for every channel, scaled by each channel's amplitude through double precision.
template <class T>
T scaled(T entry, T amplitude) {
  return static_cast<T>(static_cast<double>(entry) * static_cast<double>(amplitude));
}

template <class T, bool Complex>
void tableFullSharedAmpRoutine(TesStruct *S) {
  const SineUserData &r = *userDataOf(S);
  const auto *lengths = rtp<uint16_t>(S, kRtpSamplesPerPeriod);
  const T *table = rtp<T>(S, kRtpTableValues);
  const T *A = rtp<T>(S, amplitudeRtpIndex(false));
  auto *idx = static_cast<uint16_t *>(tqGetDWork(S, 0));
  T *out = static_cast<T *>(tqGetOutputPortSignal(S, 0));
  const uint16_t start = idx[0];
  for (int32_t c = 0; c < r.numChannels; ++c) {
    if (c > 0) idx[0] = start;
    const T a = A[c];
    for (int32_t s = 0; s < r.samplesPerFrame; ++s) {
      const uint16_t i = idx[0];
      if constexpr (Complex) {
        *out++ = scaled(table[2 * i], a);
        *out++ = scaled(table[2 * i + 1], a);
      } else {
        *out++ = scaled(table[i], a);
      }
      if (++idx[0] >= lengths[0]) idx[0] = 0;
    }
  }
}

template <class T, bool Complex>
void tableQuarterSharedAmpRoutine(TesStruct *S) {
  const SineUserData &r = *userDataOf(S);
  const auto *lengths = rtp<uint16_t>(S, kRtpSamplesPerPeriod);
  const T *table = rtp<T>(S, kRtpTableValues);
  const T *A = rtp<T>(S, amplitudeRtpIndex(true));
  auto *idx = static_cast<uint16_t *>(tqGetDWork(S, 0));
  auto *state = static_cast<int8_t *>(tqGetDWork(S, 1));
  T *out = static_cast<T *>(tqGetOutputPortSignal(S, 0));
  const int walkers = Complex ? 2 : 1;
  uint16_t savedIdx[2] = {idx[0], Complex ? idx[1] : uint16_t(0)};
  int8_t savedState[2] = {state[0], Complex ? state[1] : int8_t(0)};
  for (int32_t c = 0; c < r.numChannels; ++c) {
    if (c > 0) {
      for (int w = 0; w < walkers; ++w) {
        idx[w] = savedIdx[w];
        state[w] = savedState[w];
      }
    }
    const T a = A[c];
    for (int32_t s = 0; s < r.samplesPerFrame; ++s) {
      for (int w = 0; w < walkers; ++w) {
        T y = scaled(table[idx[w]], a);
        if (state[w] & 2) y = -y;
        *out++ = y;
        kernels::quarterStep(idx[w], state[w], lengths[0]);
      }
    }
  }
}

constexpr SineOutputRoutine kComputing[12] = {
    continuousRoutine<double, false>, continuousRoutine<double, true>, diffRoutine<double, false>,
    diffRoutine<double, true>,        trigRoutine<double, false>,      trigRoutine<double, true>,
    continuousRoutine<float, false>,  continuousRoutine<float, true>,  diffRoutine<float, false>,
    diffRoutine<float, true>,         trigRoutine<float, false>,       trigRoutine<float, true>};

template <class T>
SineOutputRoutine sharedAmpRoutine(int index) {
  switch (index) {
    case 4: return tableFullSharedAmpRoutine<T, false>;
    case 5: return tableFullSharedAmpRoutine<T, true>;
    case 6: return tableQuarterSharedAmpRoutine<T, false>;
    default: return tableQuarterSharedAmpRoutine<T, true>;
  }
}

}  // namespace

SineOutputRoutine selectSineOutputRoutine(TesStruct *S, const SineUserData &rec) {
  const int c = isComplexOutput(S) ? 1 : 0;
  if (!isTableMode(S)) {
    int index = c;
    if (isOutputSingle(S, 0))
      index += 6;
    else if (!isOutputDouble(S, 0))
      return raiseError(S, "sineOutTypeNotSupport"), nullptr;
    if (isDiffMode(S))
      index += 2;
    else if (isTrigMode(S))
      index += 4;
    return kComputing[index];
  }
  auto amplitude = openView(S, param::kAmplitude);
  if (hasError(S)) return nullptr;
  int index = c;
  if (rec.numTables == 1 && amplitude->getNumberOfElements() != 1) {
    if (!isOutputFloat(S, 0)) return raiseError(S, "freqPhsAmpLenMismatch"), nullptr;
    index += 4;
  }
  if (isQuarterTable(S)) index += 2;
  switch (index) {
    case 0: return tableFullRoutine<false>;
    case 1: return tableFullRoutine<true>;
    case 2: return tableQuarterRoutine<false>;
    case 3: return tableQuarterRoutine<true>;
    default: return isOutputSingle(S, 0) ? sharedAmpRoutine<float>(index) : sharedAmpRoutine<double>(index);
  }
}

}  // namespace sinewave
