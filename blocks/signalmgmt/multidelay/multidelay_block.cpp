// The multiple delay block: every channel of the input delayed by a whole number of samples (one
// delay for all, one per channel, or one per frame sample), the history taken from the initial
// conditions, and a reset input that restores it. Errors are fixed texts, as the block has always
// reported them; the dimension checks raise message ids. A variable-size frame delays its current
// rows and keeps its channels. The generated code (multidelay_codegen.cpp) runs the same buffers.
#include <DSPTesCommon.h>
#include <inherited_ports/inherited_ports.h>
#include <entry/block_definition.h>
#include <entry/vel_records.h>
#include <qy.h>
#include <signalmgmt/current_dims.h>
#include <signalmgmt/messages.h>
#include <signalmgmt/params.h>
#include <signalmgmt/rates.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "multidelay_codegen.h"
#include "multidelay_kernels.h"

namespace {

using namespace DSPTesCommon;
using multidelay::DelayBuffers;
using signalmgmt::hasError;
using signalmgmt::paramInt;
using signalmgmt::setErrorText;

namespace param {
constexpr int kDelays = 0, kInitialConditions = 1, kResetMode = 2, kCount = 3;
}
constexpr int kBuffDWork = 0, kOffsetDWork = 1, kEphDWork = 2;
constexpr uint32_t kOptions = 0x25280002;
enum CopyIndex { kScalarIC = 0, kVectorIC = 1, kSampleIC3D = 2, kFrameIC3D = 3 };

const char *const kDelayNotReal = "The delay argument must be real integers.";
const char *const kDelayNotInteger = "The delay argument must contain integer values >= 0.";
const char *const kBadResetMode = "The valid choices for reset port are None=0, Rising=1, Falling=2, Either=3 and Non-zero=4";
const char *const kResetNotBuiltIn = "Reset port must have a built-in data type.";
const char *const kResetNotScalar = "Reset port must be a scalar.";
const char *const kBadComplexPort = "Invalid port index for complex propagation.";
const char *const kContinuous = "All sample times for this block must be discrete.\nContinuous sample time is not allowed.";
const char *const kRtpFailed = "Run time parameter allocation failed";
const char *const kUnitFrame =
    "For initial conditions with frame-based inputs and unit delay, the first dimension must equal 1 and the second "
    "dimension should equal the number of input channels.";
const char *const kUnitSample =
    "For initial conditions with samplebased inputs and unit delay, the first and second dimensions must equal the "
    "first and second dimensions of the input.";
const char *const kUnit1D =
    "For initial conditions with 1-D inputs and unit delay, the first dimension must equal 1 and the second dimensions "
    "must equal the number of input elements.";
const char *const kNotVectorOr3D = "Initial conditions must be specified as a vector or a 3-D matrix.";
const char *const kVectorLength =
    "For vector initial conditions, the length must equal the maximum block delay plus the framesize minus one (%zu).";
const char *const kVectorLengthShort =
    "The length of the initial conditions vector must equal one more than the maximum block delay (%zu) when the Delay "
    "parameter contains delays less than the framesize.";
const char *const k3DLength =
    "For 3-D initial conditions, the third dimension must equal the maximum block delay plus the framesize minus one "
    "(%zu).";
const char *const k3DLengthShort =
    "The third dimension of 3-D initial conditions must equal the maximum block delay plus one (%zu) when the Delay "
    "parameter contains delays less than the framesize.";
const char *const k3DFrame =
    "For 3-D initial conditions, with frame-based inputs, the first dimension must equal 1 and the second dimension "
    "should equal the number of input channels.";
const char *const k3DSample =
    "For 3-D initial conditions, with samplebased inputs, the first and second dimensions must equal the first and "
    "second dimensions of the input.";

struct MultiDelayBlockData {
  DelayBuffers buffers;
  int32_t *delays;  // tsCalloc'd: one per channel or per frame sample
  int32_t maxDelay;
  int32_t copyIndex;
  EventPort *resetPort;
};

// The input's layout: a frame-based input has one channel per column, any other one per element.
struct Layout {
  int channels = 0, frame = 0;
  bool frameBased = false;
};

Layout layoutOf(const TesStruct *S) {
  Layout l;
  const int width = static_cast<int>(signalmgmt::compiledInputWidth(S));
  l.frameBased = tqGetInputPortFrameData(S, 0) == 1;
  if (l.frameBased) {
    l.channels = tqGetInputPortNumDimensions(S, 0) >= 2 ? tqGetInputPortDimensions(S, 0)[1] : 1;
    l.frame = l.channels > 0 ? width / l.channels : 0;
  } else {
    l.channels = width;
    l.frame = 1;
  }
  return l;
}

struct DelaySet {
  std::vector<int32_t> values;
  bool perSample = false, perChannel = false;
  int32_t maxDelay = 0;
  bool hasShort = false;
  bool unitDelay = false;
};

DelaySet delaysOf(TesStruct *S, const Layout &l) {
  DelaySet d;
  const qyArray *a = tqGetYFcnParam(S, param::kDelays);
  const int n = a && qyIsDouble(a) && !qyIsComplex(a) ? signalmgmt::paramElementCount(S, param::kDelays) : 0;
  for (int i = 0; i < n; ++i) d.values.push_back(static_cast<int32_t>(qyGetPr(a)[i]));
  if (d.values.empty()) d.values.push_back(0);  // an empty delay (editing only) delays nothing
  const bool row = qyGetNumberOfDimensions(a) == 2 && qyGetM(a) == 1 && n >= 2;
  if (n > 1) {
    d.perSample = l.frameBased && !row;
    d.perChannel = !d.perSample;
  }
  for (int32_t v : d.values) {
    d.maxDelay = std::max(d.maxDelay, v);
    d.hasShort = d.hasShort || v < l.frame;
  }
  d.unitDelay = n == 1 && d.values[0] == 1;
  return d;
}

int32_t bufferLength(const DelaySet &d, const Layout &l) { return d.hasShort ? d.maxDelay + 1 : d.maxDelay + l.frame; }

bool hasResetPort(const TesStruct *S) { return paramInt(S, param::kResetMode) != 0; }
bool edgeReset(const TesStruct *S) {
  const int m = paramInt(S, param::kResetMode);
  return m >= 1 && m <= 3;
}

void mdlCheckParameters(TesStruct *S) {
  if (!(tqGetTesMode(S) == 1 && signalmgmt::paramEmpty(S, param::kDelays))) {
    const qyArray *a = tqGetYFcnParam(S, param::kDelays);
    if (!a || qyIsEmpty(a) || !qyIsDouble(a)) return setErrorText(S, kDelayNotInteger);
    if (qyIsComplex(a)) return setErrorText(S, kDelayNotReal);
    for (qySize i = 0; i < qyGetNumberOfElements(a); ++i) {
      const double v = qyGetPr(a)[i];
      // Delays beyond the int32 range could not size a buffer.
      if (!(v >= 0) || v != std::floor(v) || v > 1.0e9) return setErrorText(S, kDelayNotInteger);
    }
  }
  if (!signalmgmt::isWholeScalarInRange(S, param::kResetMode, 0, 4)) setErrorText(S, kBadResetMode);
}

void mdlInitializeSizes(TesStruct *S) {
  if (!registerYFunctionParams(S, param::kCount)) return;
  for (int i = 0; i < param::kCount; ++i) tqSetYFcnParamNotTunable(S, i);
  const bool reset = hasResetPort(S);
  if (!tqSetNumInputPorts(S, reset ? 2 : 1)) return;
  const inherited_ports::InputPortSettings data{
      .directFeedThrough = std::nullopt, .optimOpts = 3, .overWritable = false, .inheritSampleTime = true};
  if (!inherited_ports::setInputPort(S, 0, data)) return;
  const inherited_ports::InputPortSettings resetPort{
      .complexity = 0, .dataType = std::nullopt, .optimOpts = std::nullopt, .inheritSampleTime = true};
  if (reset && !inherited_ports::setInputPort(S, 1, resetPort)) return;
  // The reset input is one scalar: a variable-size signal there is refused before the run.
  if (reset) tqSetInputPortDimensionsMode(S, 1, 0);
  if (!tqSetNumOutputPorts(S, 1) || !inherited_ports::setOutputPort(S, 0, {.inheritSampleTime = true})) return;
  if (!tqSetNumDWork(S, -1)) return;
  tqSetUserData(S, nullptr);
  tqSetNumSampleTimes(S, -1);
  tqSetOptions(S, kOptions);
  signalmgmt::warnBlock(S, "obsoleteBlock");
}

void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetInputPortDimensionInfo(S, port, info)) return;
  if (info->numDims > 2) return signalmgmt::raiseSharedError(S, "inputNot1D2D");
  if (port == 1) {
    if (tqGetInputPortWidth(S, 1) != 1) setErrorText(S, kResetNotScalar);
    return;
  }
  if (tqGetOutputPortWidth(S, 0) == -1) tqSetOutputPortDimensionInfo(S, 0, info);
}

void mdlSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetOutputPortDimensionInfo(S, port, info)) return;
  if (info->numDims > 2) return signalmgmt::raiseSharedError(S, "outputNot1D2D");
  if (tqGetInputPortWidth(S, 0) == -1) tqSetInputPortDimensionInfo(S, 0, info);
}

void mdlSetInputPortDataType(TesStruct *S, int port, int id) {
  tqSetInputPortDataType(S, port, id);
  if (port == 1) {
    if (id < 0 || id > 8) setErrorText(S, kResetNotBuiltIn);
    return;
  }
  tqSetOutputPortDataType(S, 0, id);
}

void mdlSetOutputPortDataType(TesStruct *S, int port, int id) {
  tqSetOutputPortDataType(S, port, id);
  if (tqGetInputPortDataType(S, 0) == -1) tqSetInputPortDataType(S, 0, id);
}

void mdlSetInputPortComplexSignal(TesStruct *S, int port, int c) {
  if (port < 0 || port > 1) return setErrorText(S, kBadComplexPort);
  tqSetInputPortComplexSignal(S, port, c);
  if (port == 0) tqSetOutputPortComplexSignal(S, 0, c);
}

void mdlSetOutputPortComplexSignal(TesStruct *S, int port, int c) {
  tqSetOutputPortComplexSignal(S, port, c);
  tqSetInputPortComplexSignal(S, 0, c);
}

void mdlSetInputPortFrameData(TesStruct *S, int port, int frame) {
  tqSetInputPortFrameData(S, port, frame);
  if (port == 0) tqSetOutputPortFrameData(S, 0, frame);
}

void mdlSetInputPortSampleTime(TesStruct *S, int port, double t, double o) {
  tqSetInputPortSampleTime(S, port, t);
  tqSetInputPortOffsetTime(S, port, o);
  if (port == 0 && tqGetOutputPortSampleTime(S, 0) == -1.0) {
    tqSetOutputPortSampleTime(S, 0, t);
    tqSetOutputPortOffsetTime(S, 0, o);
  }
}

void mdlSetOutputPortSampleTime(TesStruct *S, int port, double t, double o) {
  tqSetOutputPortSampleTime(S, port, t);
  tqSetOutputPortOffsetTime(S, port, o);
  if (tqGetInputPortSampleTime(S, 0) == -1.0) {
    tqSetInputPortSampleTime(S, 0, t);
    tqSetInputPortOffsetTime(S, 0, o);
  }
}

void mdlInitializeSampleTimes(TesStruct *) {}

// The delays against the input (one per channel, or one per frame sample).
bool checkDelayDims(TesStruct *S, const DelaySet &d, const Layout &l) {
  if (d.perChannel && static_cast<int>(d.values.size()) != l.channels) {
    signalmgmt::raiseError(S, "delayInputLensDiffer");
    return false;
  }
  if (d.perSample && static_cast<int>(d.values.size()) != l.frame) {
    signalmgmt::raiseError(S, "delayInputDimsDiffer");
    return false;
  }
  return true;
}

// The initial conditions against the delays and the input; the copy index they call for.
bool checkInitialConditions(TesStruct *S, const DelaySet &d, const Layout &l, int *copyIndex) {
  const qyArray *ic = tqGetYFcnParam(S, param::kInitialConditions);
  const qySize R = static_cast<qySize>(d.hasShort ? d.maxDelay + 1 : d.maxDelay + l.frame - 1);
  const qySize n = qyGetNumberOfElements(ic);
  if (n == 1) {
    *copyIndex = kScalarIC;
    return true;
  }
  const qySize nd = qyGetNumberOfDimensions(ic);
  const qySize *dims = qyGetDimensions(ic);
  const int inDims = tqGetInputPortNumDimensions(S, 0);
  const int *in = tqGetInputPortDimensions(S, 0);
  const int width = static_cast<int>(signalmgmt::compiledInputWidth(S));
  if (nd == 2 && d.unitDelay) {
    *copyIndex = l.frameBased ? kFrameIC3D : kSampleIC3D;
    if (l.frameBased) {
      if (dims[0] != 1 || dims[1] != static_cast<qySize>(l.channels)) return setErrorText(S, kUnitFrame), false;
    } else if (inDims == 2) {
      if (dims[0] != static_cast<qySize>(in[0]) || dims[1] != static_cast<qySize>(in[1]))
        return setErrorText(S, kUnitSample), false;
    } else if (dims[0] != 1 || dims[1] != static_cast<qySize>(width)) {
      return setErrorText(S, kUnit1D), false;
    }
    return true;
  }
  if (nd == 2) {
    *copyIndex = kVectorIC;
    if (dims[0] != 1 && dims[1] != 1) return setErrorText(S, kNotVectorOr3D), false;
    if (n != R) return signalmgmt::setErrorTextf(S, d.hasShort ? kVectorLengthShort : kVectorLength, static_cast<size_t>(R)), false;
    return true;
  }
  if (nd != 3) return setErrorText(S, kNotVectorOr3D), false;
  *copyIndex = l.frameBased ? kFrameIC3D : kSampleIC3D;
  if (dims[2] != R) return signalmgmt::setErrorTextf(S, d.hasShort ? k3DLengthShort : k3DLength, static_cast<size_t>(R)), false;
  if (l.frameBased) {
    if (dims[0] != 1 || dims[1] != static_cast<qySize>(l.channels)) return setErrorText(S, k3DFrame), false;
  } else {
    const qySize r = inDims == 2 ? in[0] : width, c = inDims == 2 ? in[1] : 1;
    if (dims[0] != r || dims[1] != c) return setErrorText(S, k3DSample), false;
  }
  return true;
}

void declareDWork(TesStruct *S, int i, const char *name, int width, int type, int complexity) {
  tqSetDWorkName(S, i, name);
  tqSetDWorkWidth(S, i, width);
  tqSetDWorkDataType(S, i, type);
  tqSetDWorkComplexSignal(S, i, complexity);
  tqSetDWorkUsageType(S, i, type >= 0 && type < 9 ? 1 : 0);
}

void mdlSetWorkWidths(TesStruct *S) {
  if (tqGetInputPortSampleTime(S, 0) == 0.0 || tqGetOutputPortSampleTime(S, 0) == 0.0)
    return setErrorText(S, kContinuous);
  const Layout l = layoutOf(S);
  const DelaySet d = delaysOf(S, l);
  tqSetInputPortDirectFeedThrough(S, 0, d.hasShort ? 1 : 0);
  const bool edge = edgeReset(S);
  if (!tqSetNumDWork(S, edge ? 3 : 2)) return;
  const int64_t width = static_cast<int64_t>(l.channels) * bufferLength(d, l);
  if (width > 0x7fffffff) return signalmgmt::raiseSharedError(S, "memoryAllocationFailed");
  declareDWork(S, kBuffDWork, "BUFF", static_cast<int>(width), tqGetOutputPortDataType(S, 0),
               tqGetInputPortComplexSignal(S, 0) == 1 ? 1 : 0);
  declareDWork(S, kOffsetDWork, "BUFF_OFFSET", 1, 6, 0);
  if (edge) declareDWork(S, kEphDWork, "EPHPState", 1, 7, 0);
  if (!checkDelayDims(S, d, l)) return;
  int copyIndex = 0;
  if (!checkInitialConditions(S, d, l, &copyIndex)) return;
  if (!tqSetNumRunTimeParams(S, 2)) return setErrorText(S, kRtpFailed);
  tqRegDlgParamAsRunTimeParam(S, param::kDelays, 0, "Delays", 6);
  tqRegDlgParamAsRunTimeParamFull(S, param::kInitialConditions, 1, "IC", tqGetOutputPortDataType(S, 0),
                                  tqGetOutputPortComplexSignal(S, 0) == 1 ? 1 : 0);
}

MultiDelayBlockData *dataOf(const TesStruct *S) { return static_cast<MultiDelayBlockData *>(tqGetUserData(S)); }

void mdlStart(TesStruct *S) {
  auto *m = static_cast<MultiDelayBlockData *>(tsCalloc(S, 1, sizeof(MultiDelayBlockData)));
  if (!m) return signalmgmt::raiseSharedError(S, "memoryAllocationFailed");
  tqSetUserData(S, m);
  const Layout l = layoutOf(S);
  const DelaySet d = delaysOf(S, l);
  const int size = tqGetDataTypeSize(S, tqGetOutputPortDataType(S, 0));
  if (size <= 0) return signalmgmt::raiseSharedError(S, "memoryAllocationFailed");
  const int count = d.perSample ? l.frame : l.channels;
  m->delays = static_cast<int32_t *>(tsCalloc(S, count > 0 ? count : 1, sizeof(int32_t)));
  if (!m->delays) return signalmgmt::raiseSharedError(S, "memoryAllocationFailed");
  for (int i = 0; i < count; ++i) m->delays[i] = d.values.size() == 1 ? d.values[0] : d.values[i];
  DelayBuffers &b = m->buffers;
  b.channels = l.channels;
  b.frameLength = l.frame;
  b.bufferLength = bufferLength(d, l);
  b.elementSize = tqGetInputPortComplexSignal(S, 0) == 1 ? 2 * size : size;
  b.delays = m->delays;
  b.delayPerSample = d.perSample;
  b.hasShortDelay = d.hasShort;
  m->maxDelay = d.maxDelay;
  int copyIndex = 0;
  if (!checkInitialConditions(S, d, l, &copyIndex)) return;
  m->copyIndex = copyIndex;
  if (hasResetPort(S)) {
    uint32_t *state = edgeReset(S) ? static_cast<uint32_t *>(tqGetDWork(S, kEphDWork)) : nullptr;
    m->resetPort = new EventPort(S, tqGetInputPortDataType(S, 1), tqGetInputPortSignal(S, 1), 1,
                                 paramInt(S, param::kResetMode), state);
  }
}

// Each channel's buffer holds its history from the initial conditions, oldest first, and the
// offset points at the most recent sample.
void refill(TesStruct *S, const MultiDelayBlockData &m) {
  const DelayBuffers &b = m.buffers;
  const size_t e = static_cast<size_t>(b.elementSize);
  auto *B = static_cast<unsigned char *>(tqGetDWork(S, kBuffDWork));
  const auto *ic = static_cast<const unsigned char *>(GetRTPDataPtr(S, 1));
  const int n = GetRTPNumElements(S, 1);
  std::memset(B, 0, static_cast<size_t>(b.channels) * b.bufferLength * e);
  for (int c = 0; c < b.channels && ic && n > 0; ++c)
    for (int i = 0; i < m.maxDelay; ++i) {
      const int64_t src = m.copyIndex == kScalarIC ? 0 : m.copyIndex == kVectorIC ? i : c + int64_t(i) * b.channels;
      if (src >= n) continue;
      std::memcpy(B + (static_cast<size_t>(c) * b.bufferLength + i) * e, ic + static_cast<size_t>(src) * e, e);
    }
  *static_cast<int32_t *>(tqGetDWork(S, kOffsetDWork)) = multidelay::wrap(int64_t(m.maxDelay) - 1, b.bufferLength);
}

void mdlInitializeConditions(TesStruct *S) {
  const MultiDelayBlockData *m = dataOf(S);
  if (!m || hasError(S)) return;
  if (edgeReset(S)) *static_cast<uint32_t *>(tqGetDWork(S, kEphDWork)) = TES_EPH_INITIAL_STATE;
  refill(S, *m);
}

bool dataHit(const TesStruct *S, int tid) {
  if (tid == -2) return false;
  return signalmgmt::portRateHit(S, tqGetInputPortSampleTimeIndex(S, 0), tid);
}

// The buffers' geometry at this step: a variable-size frame-based input delays its current rows
// (the buffers hold the largest frame); its channels must stay those the buffers were made for.
bool currentBuffers(TesStruct *S, const MultiDelayBlockData &m, DelayBuffers &b) {
  b = m.buffers;
  if (tqGetInputPortDimensionsMode(S, 0) != 1) return true;
  const int numDims = tqGetInputPortNumDimensions(S, 0);
  const int rows = tqGetCurrentInputPortDimensions(S, 0, 0);
  const int cols = numDims >= 2 ? tqGetCurrentInputPortDimensions(S, 0, 1) : 1;
  const bool frameBased = tqGetInputPortFrameData(S, 0) == 1;
  const int64_t channels = frameBased ? cols : int64_t(rows) * cols;
  if (rows < 0 || cols < 0 || channels != b.channels) {
    signalmgmt::raiseSharedError(S, "varSizeChannelsNotSupported");
    return false;
  }
  if (frameBased) b.frameLength = std::min(rows, m.buffers.frameLength);
  return true;
}

void mdlOutputs(TesStruct *S, int tid) {
  MultiDelayBlockData *m = dataOf(S);
  if (!m || !m->delays || !dataHit(S, tid)) return;
  signalmgmt::carryCurrentDims(S);
  DelayBuffers b;
  if (!currentBuffers(S, *m, b)) return;
  if (m->resetPort && m->resetPort->eventPortHasEvent()) refill(S, *m);
  multidelay::delayOutputs(b, tqGetDWork(S, kBuffDWork), static_cast<int32_t *>(tqGetDWork(S, kOffsetDWork)),
                           tqGetInputPortSignal(S, 0), tqGetOutputPortSignal(S, 0));
}

void mdlUpdate(TesStruct *S, int tid) {
  MultiDelayBlockData *m = dataOf(S);
  if (!m || !m->delays || !dataHit(S, tid)) return;
  DelayBuffers b;
  if (!currentBuffers(S, *m, b)) return;
  multidelay::delayUpdate(b, tqGetDWork(S, kBuffDWork), static_cast<int32_t *>(tqGetDWork(S, kOffsetDWork)),
                          tqGetInputPortSignal(S, 0));
}

void mdlTerminate(TesStruct *S) {
  MultiDelayBlockData *m = dataOf(S);
  if (m) {
    delete m->resetPort;
    tsFree(m->delays);
  }
  tsFree(m);
  tqSetUserData(S, nullptr);
}

void mdlVEL(TesStruct *S) {
  const Layout l = layoutOf(S);
  const DelaySet d = delaysOf(S, l);
  bool allEqual = true;
  for (int32_t v : d.values) allEqual = allEqual && v == d.values[0];
  int copyIndex = 0;
  if (!checkInitialConditions(S, d, l, &copyIndex)) return;
  using namespace entry::vel;
  std::vector<entry::VELEntry> entries{
      doubleScalar("isZeroDelay", allEqual && d.values[0] == 0),
      doubleScalar("isUnitDelay", allEqual && d.values[0] == 1),
      doubleScalar("incrementDelayPerSample", !allEqual && d.perSample),
      doubleScalar("incrementDelayPerChannel", !allEqual && d.perChannel),
      elementNames("IsDirectFeedThrough", d.hasShort ? "Yes" : "No"),
      doubleScalar("ICs_portNum", 0),
      doubleScalar("ICs_nChans", l.channels),
      doubleScalar("ICs_DWorkNum", 0),
      doubleScalar("ICs_CopyFcnIndex", copyIndex),
      doubleScalar("ResetPort", hasResetPort(S)),
  };
  if (hasResetPort(S)) entries.push_back(doubleScalar("EventPortHandlerFcnIndex", paramInt(S, param::kResetMode)));
  entry::tqWriteVELParamSettings(S, static_cast<int>(entries.size()), entries.data());
}

void mdlVELCG(TesStruct *S, void *cgHandle) {
  const MultiDelayBlockData *m = dataOf(S);
  if (!m || !m->delays) return signalmgmt::raiseSharedError(S, "memoryAllocationFailed");
  const Layout l = layoutOf(S);
  const DelaySet d = delaysOf(S, l);
  multidelay::CodeSettings s;
  s.channels = m->buffers.channels;
  s.frameLength = m->buffers.frameLength;
  s.bufferLength = m->buffers.bufferLength;
  s.maxDelay = m->maxDelay;
  s.singleDelay = d.values.size() == 1;
  s.delayPerSample = m->buffers.delayPerSample;
  s.hasShortDelay = m->buffers.hasShortDelay;
  s.copyIndex = m->copyIndex;
  s.resetMode = paramInt(S, param::kResetMode);
  s.icElements = GetRTPNumElements(S, 1);
  s.variableFrame = tqGetInputPortDimensionsMode(S, 0) == 1 && tqGetInputPortFrameData(S, 0) == 1;
  multidelay::generateCode(cgHandle, S, s);
}

}  // namespace

const entry::BlockDefinition &entry::thisBlock() {
  static const BlockDefinition block{"blk_multidelay",
                                     {.mdlInitializeSizes = mdlInitializeSizes,
                                      .mdlSetInputPortDimensionInfo = mdlSetInputPortDimensionInfo,
                                      .mdlSetOutputPortDimensionInfo = mdlSetOutputPortDimensionInfo,
                                      .mdlSetInputPortDataType = mdlSetInputPortDataType,
                                      .mdlSetOutputPortDataType = mdlSetOutputPortDataType,
                                      .mdlInitializeSampleTimes = mdlInitializeSampleTimes,
                                      .mdlSetInputPortSampleTime = mdlSetInputPortSampleTime,
                                      .mdlSetOutputPortSampleTime = mdlSetOutputPortSampleTime,
                                      .mdlSetWorkWidths = mdlSetWorkWidths,
                                      .mdlVEL = mdlVEL,
                                      .mdlInitializeConditions = mdlInitializeConditions,
                                      .mdlStart = mdlStart,
                                      .mdlCheckParameters = mdlCheckParameters,
                                      .mdlOutputs = mdlOutputs,
                                      .mdlUpdate = mdlUpdate,
                                      .mdlTerminate = mdlTerminate,
                                      .mdlSetInputPortComplexSignal = mdlSetInputPortComplexSignal,
                                      .mdlSetOutputPortComplexSignal = mdlSetOutputPortComplexSignal,
                                      .mdlSetInputPortFrameData = mdlSetInputPortFrameData,
                                      .mdlVELCG = mdlVELCG}};
  return block;
}
