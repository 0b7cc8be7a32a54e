// Port declarations, the host's default dimension setters, the dimension shims and the port
// queries.
#include <tes.h>

#include <algorithm>
#include <cstdint>

#include "port_bits.h"

using tes::kDynamicSize;
using tes::kLargestWidth;
using tes::kVariableSizeMarker;

namespace {

TesPort *inPort(TesStruct *S, int port) {
  if (!S || port < 0 || port >= static_cast<int>(S->inputs.size())) return nullptr;
  return &S->inputs[port];
}
const TesPort *inPort(const TesStruct *S, int port) {
  return inPort(const_cast<TesStruct *>(S), port);
}
TesPort *outPort(TesStruct *S, int port) {
  if (!S || port < 0 || port >= static_cast<int>(S->outputs.size())) return nullptr;
  return &S->outputs[port];
}
const TesPort *outPort(const TesStruct *S, int port) {
  return outPort(const_cast<TesStruct *>(S), port);
}

bool setNumPorts(TesStruct *S, int n, bool input) {
  if (n < 0) return false;
  S->sizes[tes::kSizeFlags] |= static_cast<int>(tes::kFlagPortCountSet);
  S->sizes[input ? tes::kSizeNumInputPorts : tes::kSizeNumOutputPorts] = n;
  auto &ports = input ? S->inputs : S->outputs;
  ports.clear();
  ports.resize(static_cast<size_t>(n));
  for (auto &p : ports) {
    tes::setFrameBits(p, -1);
    tes::setDimsModeBits(p, input, -1);
  }
  return true;
}

bool allKnown(int numDims, const int *dims) {
  for (int i = 0; i < numDims; ++i)
    if (dims[i] < 0) return false;
  return true;
}

// The default setter: stores a proposal, accepting -1 entries as unknown, and refuses one that
// conflicts with what the port already has fixed or that is malformed.
int storeDims(TesStruct *S, TesPort *p, const DimsInfo *info) {
  if (!p || !info) return 0;
  if (info->width < kDynamicSize) return 0;
  int n = info->numDims;
  int widthOnly[1];
  const int *dims = info->dims;
  if (n == -1) {
    // Width only (or nothing known): a vector of that width.
    if (info->width == kDynamicSize) return 1;
    n = 1;
    widthOnly[0] = info->width;
    dims = widthOnly;
  }
  if (n < 1 || n > tes::kMaxDims || !dims) return 0;
  if (n > 2 && !S->allowMoreThan2D) return 0;
  for (int i = 0; i < n; ++i)
    if (dims[i] < kDynamicSize) return 0;

  // Width and dimensions must agree when both are known.
  bool known = allKnown(n, dims);
  bool hasMarker = std::find(dims, dims + n, kVariableSizeMarker) != dims + n;
  long long product = 1;
  if (known && !hasMarker) {
    for (int i = 0; i < n; ++i) product *= dims[i];
    if (product > kLargestWidth) return 0;
    if (info->width != kDynamicSize && info->width != kVariableSizeMarker &&
        info->width != product)
      return 0;
  }

  // Conflicts with the port's known values.
  if (p->width != kDynamicSize && info->width != kDynamicSize && p->width != info->width) return 0;
  if (p->numDims >= 1) {
    if (p->numDims != n) {
      if (allKnown(p->numDims, p->dims.data())) return 0;
    } else {
      for (int i = 0; i < n; ++i)
        if (p->dims[i] >= 0 && dims[i] >= 0 && p->dims[i] != dims[i]) return 0;
    }
  }

  // Merge: known entries of the proposal fill the port's unknown ones.
  if (p->numDims != n) {
    p->numDims = n;
    for (int i = 0; i < n; ++i) p->dims[i] = dims[i];
  } else {
    for (int i = 0; i < n; ++i)
      if (p->dims[i] < 0) p->dims[i] = dims[i];
  }
  if (info->width != kDynamicSize) {
    p->width = info->width;
  } else if (allKnown(p->numDims, p->dims.data())) {
    bool marker = false;
    long long w = 1;
    for (int i = 0; i < p->numDims; ++i) {
      if (p->dims[i] == kVariableSizeMarker) marker = true;
      w *= p->dims[i];
      if (w > kLargestWidth) w = kLargestWidth;
    }
    p->width = marker ? kVariableSizeMarker : static_cast<int>(w);
  }
  p->curNumDims = p->numDims;
  p->curDims = p->dims;
  return 1;
}

// Width of a (rows, cols) matrix for the shims; false when it cannot be formed.
bool matrixWidth(int rows, int cols, int *width) {
  if (rows == kDynamicSize || cols == kDynamicSize) {
    *width = kDynamicSize;
  } else if (rows == kVariableSizeMarker || cols == kVariableSizeMarker) {
    *width = kVariableSizeMarker;
  } else if (rows < 0 || cols < 0) {
    return false;  // no other negative count forms a width (and rows * cols could overflow)
  } else if (rows == 0 || cols == 0) {
    *width = 0;
  } else if (kLargestWidth / cols < rows) {
    return false;
  } else {
    *width = rows * cols;
  }
  return true;
}

// matrixWidth for a block's port: a matrix of more elements than a port holds is refused, and
// reported in the record's status, so that a block that returns on the refusal without a message
// of its own does not leave the port smaller than what it will write.
bool portMatrixWidth(TesStruct *S, bool input, int port, int rows, int cols, int *width) {
  if (matrixWidth(rows, cols, width)) return true;
  if (rows > 0 && cols > 0 && S)
    tes::setErrorDiagnostic(S, {"dsphost:engine:widthOverflow",
                                {{"string", S->blockPath},
                                 {"string", std::string(input ? "input " : "output ") + std::to_string(port + 1)},
                                 {"string", std::to_string(rows)},
                                 {"string", std::to_string(cols)}}});
  return false;
}

int callSetter(TesStruct *S, TesDimsSetter setter, int port, const DimsInfo *info) {
  if (!setter) return 1;
  return setter(S, port, info);
}

int currentWidth(const TesPort *p, bool input) {
  if (tes::dimsModeFromBits(*p, input) == 1 || p->width == kVariableSizeMarker) {
    long long w = 1;
    for (int i = 0; i < p->curNumDims; ++i) w *= p->curDims[i];
    return static_cast<int>(std::min<long long>(w, kLargestWidth));
  }
  return p->width;
}

}  // namespace

namespace tes {

void setFrameBits(TesPort &p, int frame) {
  uint32_t bits = frame == -1 ? 3u : static_cast<uint32_t>(frame & 1);
  p.attributes = (p.attributes & ~kFrameMask) | (bits << kFrameShift);
}

int frameFromBits(const TesPort &p) {
  uint32_t bits = (p.attributes & kFrameMask) >> kFrameShift;
  return bits == 3 ? -1 : static_cast<int>(bits & 1);
}

void setDimsModeBits(TesPort &p, bool input, int mode) {
  int shift = input ? kInputDimsModeShift : kOutputDimsModeShift;
  uint32_t mask = 3u << shift;
  uint32_t bits = static_cast<uint32_t>(mode) & 3u;
  p.attributes = (p.attributes & ~mask) | (bits << shift);
}

int dimsModeFromBits(const TesPort &p, bool input) {
  int shift = input ? kInputDimsModeShift : kOutputDimsModeShift;
  int bits = static_cast<int>((p.attributes >> shift) & 3u);
  return bits >= 2 ? bits - 4 : bits;  // 2-bit signed
}

int defaultInputDimsSetter(TesStruct *S, int port, const DimsInfo *info) {
  return storeDims(S, inPort(S, port), info);
}

int defaultOutputDimsSetter(TesStruct *S, int port, const DimsInfo *info) {
  return storeDims(S, outPort(S, port), info);
}

long long portElementCount(const TesPort &port) {
  if (port.numDims >= 1 && allKnown(port.numDims, port.dims.data())) {
    long long n = 1;
    for (int i = 0; i < port.numDims; ++i) {
      if (port.dims[i] == kVariableSizeMarker) return -1;
      n *= port.dims[i];
    }
    return n;
  }
  if (port.width >= 0 && port.width != kVariableSizeMarker) return port.width;
  return -1;
}

}  // namespace tes

DimsInfo tqGetDefaultDimsInfo() { return DimsInfo{kDynamicSize, -1, nullptr, nullptr}; }

bool tqSetNumInputPorts(TesStruct *S, int n) { return setNumPorts(S, n, true); }
bool tqSetNumOutputPorts(TesStruct *S, int n) { return setNumPorts(S, n, false); }
int tqGetNumInputPorts(const TesStruct *S) { return static_cast<int>(S->inputs.size()); }
int tqGetNumOutputPorts(const TesStruct *S) { return static_cast<int>(S->outputs.size()); }

bool tqSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  return callSetter(S, S->callInfo.setInputPortDims, port, info) != 0;
}
bool tqSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  return callSetter(S, S->callInfo.setOutputPortDims, port, info) != 0;
}

int tqSetInputPortVectorDimension(TesStruct *S, int port, int width) {
  DimsInfo info{width, 1, &width, nullptr};
  return callSetter(S, S->callInfo.setInputPortDims, port, &info);
}
int tqSetOutputPortVectorDimension(TesStruct *S, int port, int width) {
  DimsInfo info{width, 1, &width, nullptr};
  return callSetter(S, S->callInfo.setOutputPortDims, port, &info);
}

int tqSetInputPortMatrixDimensions(TesStruct *S, int port, int rows, int cols) {
  int dims[2] = {rows, cols};
  DimsInfo info = tqGetDefaultDimsInfo();
  if (!portMatrixWidth(S, true, port, rows, cols, &info.width)) return 0;
  info.numDims = 2;
  info.dims = dims;
  return callSetter(S, S->callInfo.setInputPortDims, port, &info);
}
int tqSetOutputPortMatrixDimensions(TesStruct *S, int port, int rows, int cols) {
  int dims[2] = {rows, cols};
  DimsInfo info = tqGetDefaultDimsInfo();
  if (!portMatrixWidth(S, false, port, rows, cols, &info.width)) return 0;
  info.numDims = 2;
  info.dims = dims;
  return callSetter(S, S->callInfo.setOutputPortDims, port, &info);
}

#define PORT_SETTER(Name, finder, field, valid)         \
  bool Name(TesStruct *S, int port, int value) {        \
    TesPort *p = finder(S, port);                        \
    if (!p || !(valid)) return false;                   \
    p->field = value;                                   \
    return true;                                        \
  }

PORT_SETTER(tqSetInputPortDataType, inPort, dataType, value >= tes::kTypeInherited)
PORT_SETTER(tqSetOutputPortDataType, outPort, dataType, value >= tes::kTypeInherited)
PORT_SETTER(tqSetInputPortComplexSignal, inPort, complexity, value >= -1 && value <= 1)
PORT_SETTER(tqSetOutputPortComplexSignal, outPort, complexity, value >= -1 && value <= 1)
PORT_SETTER(tqSetInputPortDirectFeedThrough, inPort, directFeedThrough, value == 0 || value == 1)
PORT_SETTER(tqSetInputPortOptimOpts, inPort, optimOpts, value >= 0 && value <= 3)
PORT_SETTER(tqSetOutputPortOptimOpts, outPort, optimOpts, value >= 0 && value <= 3)
#undef PORT_SETTER

bool tqSetInputPortFrameData(TesStruct *S, int port, int frame) {
  TesPort *p = inPort(S, port);
  if (!p || frame < -1 || frame > 1) return false;
  tes::setFrameBits(*p, frame);
  return true;
}
bool tqSetOutputPortFrameData(TesStruct *S, int port, int frame) {
  TesPort *p = outPort(S, port);
  if (!p || frame < -1 || frame > 1) return false;
  tes::setFrameBits(*p, frame);
  return true;
}

bool tqSetInputPortRequiredContiguous(TesStruct *S, int port, bool on) {
  TesPort *p = inPort(S, port);
  if (!p) return false;
  p->requiredContiguous = on;
  return true;
}
bool tqSetInputPortOverWritable(TesStruct *S, int port, bool on) {
  TesPort *p = inPort(S, port);
  if (!p) return false;
  p->overWritable = on;
  return true;
}
bool tqSetOutputPortOverwritesInputPort(TesStruct *S, int outIndex, int inIndex) {
  TesPort *p = outPort(S, outIndex);
  if (!p || (inIndex != -1 && !inPort(S, inIndex))) return false;
  p->overwritesInputPort = inIndex;
  return true;
}

bool tqSetInputPortSampleTime(TesStruct *S, int port, double period) {
  TesPort *p = inPort(S, port);
  if (!p) return false;
  p->sampleTime = period;
  return true;
}
bool tqSetInputPortOffsetTime(TesStruct *S, int port, double offset) {
  TesPort *p = inPort(S, port);
  if (!p) return false;
  p->offsetTime = offset;
  return true;
}
bool tqSetOutputPortSampleTime(TesStruct *S, int port, double period) {
  TesPort *p = outPort(S, port);
  if (!p) return false;
  p->sampleTime = period;
  return true;
}
bool tqSetOutputPortOffsetTime(TesStruct *S, int port, double offset) {
  TesPort *p = outPort(S, port);
  if (!p) return false;
  p->offsetTime = offset;
  return true;
}

bool tqSetInputPortDimsSameAsOutputPortDims(TesStruct *S, int inIndex, int outIndex) {
  if (!inPort(S, inIndex) || !outPort(S, outIndex)) return false;
  S->sameDimsPairs.emplace_back(inIndex, outIndex);
  return true;
}

bool tqSetCurrentOutputPortDimensions(TesStruct *S, int port, int dimIndex, int size) {
  TesPort *p = outPort(S, port);
  if (!p || dimIndex < 0 || dimIndex >= p->numDims || size < 0) return false;
  if (p->dims[dimIndex] >= 0 && p->dims[dimIndex] != kVariableSizeMarker &&
      size > p->dims[dimIndex])
    return false;  // never beyond the compiled maximum: the buffer holds no more
  p->curNumDims = p->numDims;
  p->curDims[dimIndex] = size;
  return true;
}

// ---- Queries ----------------------------------------------------------------------------------

int tqGetInputPortWidth(const TesStruct *S, int port) {
  const TesPort *p = inPort(S, port);
  return p ? currentWidth(p, true) : -1;
}
int tqGetOutputPortWidth(const TesStruct *S, int port) {
  const TesPort *p = outPort(S, port);
  return p ? currentWidth(p, false) : -1;
}

const int *tqGetInputPortDimensions(const TesStruct *S, int port) {
  const TesPort *p = inPort(S, port);
  return p && p->numDims >= 1 ? p->dims.data() : nullptr;
}
const int *tqGetOutputPortDimensions(const TesStruct *S, int port) {
  const TesPort *p = outPort(S, port);
  return p && p->numDims >= 1 ? p->dims.data() : nullptr;
}
int tqGetInputPortNumDimensions(const TesStruct *S, int port) {
  const TesPort *p = inPort(S, port);
  return p ? p->numDims : -1;
}
int tqGetOutputPortNumDimensions(const TesStruct *S, int port) {
  const TesPort *p = outPort(S, port);
  return p ? p->numDims : -1;
}
int tqGetCurrentInputPortDimensions(const TesStruct *S, int port, int dimIndex) {
  const TesPort *p = inPort(S, port);
  if (!p || dimIndex < 0 || dimIndex >= p->curNumDims) return -1;
  return p->curDims[dimIndex];
}
int tqGetCurrentOutputPortDimensions(const TesStruct *S, int port, int dimIndex) {
  const TesPort *p = outPort(S, port);
  if (!p || dimIndex < 0 || dimIndex >= p->curNumDims) return -1;
  return p->curDims[dimIndex];
}

int tqGetInputPortDimensionsMode(const TesStruct *S, int port) {
  const TesPort *p = inPort(S, port);
  return p ? tes::dimsModeFromBits(*p, true) : -1;
}
int tqGetOutputPortDimensionsMode(const TesStruct *S, int port) {
  const TesPort *p = outPort(S, port);
  return p ? tes::dimsModeFromBits(*p, false) : -1;
}

#define PORT_GETTER(Name, finder, expr, otherwise) \
  int Name(const TesStruct *S, int port) {         \
    const TesPort *p = finder(S, port);            \
    return p ? (expr) : (otherwise);               \
  }
PORT_GETTER(tqGetInputPortDataType, inPort, p->dataType, tes::kTypeInherited)
PORT_GETTER(tqGetOutputPortDataType, outPort, p->dataType, tes::kTypeInherited)
PORT_GETTER(tqGetInputPortComplexSignal, inPort, p->complexity, -1)
PORT_GETTER(tqGetOutputPortComplexSignal, outPort, p->complexity, -1)
PORT_GETTER(tqGetInputPortFrameData, inPort, tes::frameFromBits(*p), -1)
PORT_GETTER(tqGetOutputPortFrameData, outPort, tes::frameFromBits(*p), -1)
PORT_GETTER(tqGetInputPortDirectFeedThrough, inPort, p->directFeedThrough, 0)
PORT_GETTER(tqGetInputPortBufferDstPort, inPort, p->bufferDstPort, -1)
PORT_GETTER(tqGetInputPortSampleTimeIndex, inPort, p->sampleTimeIndex, -1)
PORT_GETTER(tqGetOutputPortSampleTimeIndex, outPort, p->sampleTimeIndex, -1)
#undef PORT_GETTER

const void *tqGetInputPortSignal(const TesStruct *S, int port) {
  const TesPort *p = inPort(S, port);
  return p ? p->inputSignal : nullptr;
}
void *tqGetOutputPortSignal(const TesStruct *S, int port) {
  const TesPort *p = outPort(S, port);
  return p ? p->outputSignal : nullptr;
}
bool tqGetInputPortConnected(const TesStruct *S, int port) {
  const TesPort *p = inPort(S, port);
  return p && p->connected;
}
bool tqGetOutputPortConnected(const TesStruct *S, int port) {
  const TesPort *p = outPort(S, port);
  return p && p->connected;
}

double tqGetInputPortSampleTime(const TesStruct *S, int port) {
  const TesPort *p = inPort(S, port);
  return p ? p->sampleTime : -1.0;
}
double tqGetInputPortOffsetTime(const TesStruct *S, int port) {
  const TesPort *p = inPort(S, port);
  return p ? p->offsetTime : 0.0;
}
double tqGetOutputPortSampleTime(const TesStruct *S, int port) {
  const TesPort *p = outPort(S, port);
  return p ? p->sampleTime : -1.0;
}
double tqGetOutputPortOffsetTime(const TesStruct *S, int port) {
  const TesPort *p = outPort(S, port);
  return p ? p->offsetTime : 0.0;
}

uint32_t *tqGetInputPortAttributes(TesStruct *S, int port) {
  TesPort *p = inPort(S, port);
  return p ? &p->attributes : nullptr;
}
uint32_t *tqGetOutputPortAttributes(TesStruct *S, int port) {
  TesPort *p = outPort(S, port);
  return p ? &p->attributes : nullptr;
}

// ---- Solver record ----------------------------------------------------------------------------

double *getAbsTolerances(TesStruct *S) {
  size_t n = static_cast<size_t>(std::max(0, S->sizes[tes::kSizeNumContStates]));
  if (S->absTolerances.size() < n) S->absTolerances.resize(n, 0.0);
  S->absToleranceSet.assign(std::max(n, S->absToleranceSet.size()), 0);
  std::fill(S->absToleranceSet.begin(), S->absToleranceSet.begin() + static_cast<long>(n), 1);
  return S->absTolerances.empty() ? nullptr : S->absTolerances.data();
}

void setAbsTolerance(TesStruct *S, int state, double value) {
  if (value == -1.0) return;
  if (value >= 0.0 && value - value == 0.0) {
    if (state < 0 || state >= S->sizes[tes::kSizeNumContStates]) return;
    size_t i = static_cast<size_t>(state);
    if (S->absTolerances.size() <= i) S->absTolerances.resize(i + 1, 0.0);
    if (S->absToleranceSet.size() <= i) S->absToleranceSet.resize(i + 1, 0);
    S->absTolerances[i] = value;
    S->absToleranceSet[i] = 1;
    return;
  }
  TesStruct *root = S->root;
  root->callInfo.flags &= ~tes::kCallFlagNoError;
  root->errorStatus = "Incorrect absolute tolerance value.";
}
