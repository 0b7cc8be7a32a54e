// Questions about ports: types, complexity, shapes, samples and channels, rates, and the
// back-propagation proposals.
#include <tescommon/data_types.h>
#include <tescommon/port_predicates.h>

#include <climits>
#include <cmath>

namespace DSPTesCommon {
namespace {

// Compiled shape of a port; numDims 0 when the port does not exist or has no dimensions yet.
struct Shape {
  int numDims = 0;
  const int *dims = nullptr;
  int width = tes::kDynamicSize;
  bool exists = false;
  int dim(int i) const { return i < numDims ? dims[i] : 1; }
  bool known() const {
    if (numDims < 1) return false;
    for (int i = 0; i < numDims; ++i)
      if (dims[i] < 0) return false;
    return true;
  }
  long long elements() const {
    if (!known()) return -1;
    long long n = 1;
    for (int i = 0; i < numDims; ++i) n *= dims[i];
    return n;
  }
};

Shape inputShape(TesStruct *S, int port) {
  Shape s;
  if (port < 0 || port >= tqGetNumInputPorts(S)) return s;
  s.exists = true;
  s.dims = tqGetInputPortDimensions(S, port);
  s.numDims = s.dims ? tqGetInputPortNumDimensions(S, port) : 0;
  s.width = S->inputs[static_cast<size_t>(port)].width;
  return s;
}

Shape outputShape(TesStruct *S, int port) {
  Shape s;
  if (port < 0 || port >= tqGetNumOutputPorts(S)) return s;
  s.exists = true;
  s.dims = tqGetOutputPortDimensions(S, port);
  s.numDims = s.dims ? tqGetOutputPortNumDimensions(S, port) : 0;
  s.width = S->outputs[static_cast<size_t>(port)].width;
  return s;
}

bool scalar(const Shape &s) { return s.elements() == 1 || (s.numDims == 0 && s.width == 1); }
bool vector(const Shape &s) {
  if (s.numDims == 1) return true;
  return s.numDims == 2 && (s.dims[0] == 1 || s.dims[1] == 1);
}
bool rowVector(const Shape &s) { return s.numDims == 2 && s.dims[0] == 1 && s.dims[1] != 1; }
bool colVector(const Shape &s) { return s.numDims == 2 && s.dims[1] == 1; }
bool fullMatrix(const Shape &s) { return s.numDims == 2 && s.dims[0] > 1 && s.dims[1] > 1; }
bool dynamicallySized(const Shape &s) { return s.exists && s.width == tes::kDynamicSize; }

bool samplesAndChannels(const Shape &s, int *samples, int *channels) {
  if (!s.known()) return false;
  if (s.numDims == 1) {
    *samples = s.dims[0];
    *channels = 1;
    return true;
  }
  long long rest = 1;
  for (int i = 1; i < s.numDims; ++i) rest *= s.dims[i];
  if (rest > INT_MAX) return false;
  *samples = s.dims[0];
  *channels = static_cast<int>(rest);
  return true;
}

bool isFloatId(int id) { return id == tes::kTypeDouble || id == tes::kTypeSingle; }

}  // namespace

// ---- Data types -------------------------------------------------------------------------------

bool isInputDouble(TesStruct *S, int port) { return tqGetInputPortDataType(S, port) == tes::kTypeDouble; }
bool isInputSingle(TesStruct *S, int port) { return tqGetInputPortDataType(S, port) == tes::kTypeSingle; }
bool isInputFloat(TesStruct *S, int port) { return isFloatId(tqGetInputPortDataType(S, port)); }
bool isOutputDouble(TesStruct *S, int port) { return tqGetOutputPortDataType(S, port) == tes::kTypeDouble; }
bool isOutputSingle(TesStruct *S, int port) { return tqGetOutputPortDataType(S, port) == tes::kTypeSingle; }
bool isOutputFloat(TesStruct *S, int port) { return isFloatId(tqGetOutputPortDataType(S, port)); }

bool isOutputFloatOrSignedInteger(TesStruct *S, int port) {
  int id = tqGetOutputPortDataType(S, port);
  return isFloatId(id) || id == tes::kTypeInt8 || id == tes::kTypeInt16 || id == tes::kTypeInt32;
}

bool isInputDynamicallyTyped(TesStruct *S, int port) {
  return port >= 0 && port < tqGetNumInputPorts(S) &&
         tqGetInputPortDataType(S, port) == tes::kTypeInherited;
}
bool isOutputDynamicallyTyped(TesStruct *S, int port) {
  return port >= 0 && port < tqGetNumOutputPorts(S) &&
         tqGetOutputPortDataType(S, port) == tes::kTypeInherited;
}

bool anyInputOrOutputDtypesFloat(TesStruct *S) {
  for (int p = 0; p < tqGetNumInputPorts(S); ++p)
    if (isInputFloat(S, p)) return true;
  for (int p = 0; p < tqGetNumOutputPorts(S); ++p)
    if (isOutputFloat(S, p)) return true;
  return false;
}

bool anyInputOrOutputDtypesFixpt(TesStruct *S) {
  for (int p = 0; p < tqGetNumInputPorts(S); ++p)
    if (isInputPortFixpt(S, p)) return true;
  for (int p = 0; p < tqGetNumOutputPorts(S); ++p)
    if (isOutputPortFixpt(S, p)) return true;
  return false;
}

bool inportAndOutportHaveSameDataType(TesStruct *S, int inPort, int outPort) {
  if (inPort < 0 || inPort >= tqGetNumInputPorts(S) || outPort < 0 || outPort >= tqGetNumOutputPorts(S))
    return false;
  return tqGetInputPortDataType(S, inPort) == tqGetOutputPortDataType(S, outPort);
}

// ---- Complexity -------------------------------------------------------------------------------

bool isInputComplex(TesStruct *S, int port) { return tqGetInputPortComplexSignal(S, port) == 1; }
bool isOutputComplex(TesStruct *S, int port) { return tqGetOutputPortComplexSignal(S, port) == 1; }
bool isInputReal(TesStruct *S, int port) { return tqGetInputPortComplexSignal(S, port) == 0; }

// ---- Shapes -----------------------------------------------------------------------------------

bool isInputScalar(TesStruct *S, int port) { return scalar(inputShape(S, port)); }
bool isOutputScalar(TesStruct *S, int port) { return scalar(outputShape(S, port)); }
bool isInputVector(TesStruct *S, int port) { return vector(inputShape(S, port)); }
bool isOutputVector(TesStruct *S, int port) { return vector(outputShape(S, port)); }
bool isInputRowVector(TesStruct *S, int port) { return rowVector(inputShape(S, port)); }
bool isOutputRowVector(TesStruct *S, int port) { return rowVector(outputShape(S, port)); }
bool isInputColVector(TesStruct *S, int port) { return colVector(inputShape(S, port)); }
bool isOutputColVector(TesStruct *S, int port) { return colVector(outputShape(S, port)); }
bool isInputFullMatrix(TesStruct *S, int port) { return fullMatrix(inputShape(S, port)); }
bool isOutputFullMatrix(TesStruct *S, int port) { return fullMatrix(outputShape(S, port)); }
bool isInputSquareMatrix(TesStruct *S, int port) {
  Shape s = inputShape(S, port);
  return s.numDims == 2 && s.dims[0] == s.dims[1] && s.dims[0] >= 0;
}
bool isInput1or2D(TesStruct *S, int port) {
  int n = inputShape(S, port).numDims;
  return n == 1 || n == 2;
}
bool isOutput1or2D(TesStruct *S, int port) {
  int n = outputShape(S, port).numDims;
  return n == 1 || n == 2;
}
bool isInput2D(TesStruct *S, int port) { return inputShape(S, port).numDims == 2; }
bool isInputOriented(TesStruct *S, int port) { return inputShape(S, port).numDims == 2; }
bool isOutputOriented(TesStruct *S, int port) { return outputShape(S, port).numDims == 2; }
bool isInputUnoriented(TesStruct *S, int port) { return inputShape(S, port).numDims == 1; }
bool isOutputUnoriented(TesStruct *S, int port) { return outputShape(S, port).numDims == 1; }
bool isInputDynamicallySized(TesStruct *S, int port) { return dynamicallySized(inputShape(S, port)); }
bool isOutputDynamicallySized(TesStruct *S, int port) { return dynamicallySized(outputShape(S, port)); }
bool isInputVariableSize(TesStruct *S, int port) { return tqGetInputPortDimensionsMode(S, port) == 1; }
bool isOutputVariableSize(TesStruct *S, int port) { return tqGetOutputPortDimensionsMode(S, port) == 1; }
bool isInputFrameDataOn(TesStruct *S, int port) { return tqGetInputPortFrameData(S, port) == 1; }
bool isInputFrameDataOff(TesStruct *S, int port) { return tqGetInputPortFrameData(S, port) == 0; }
bool isInputConnected(TesStruct *S, int port) { return tqGetInputPortConnected(S, port); }
bool isOutputConnected(TesStruct *S, int port) { return tqGetOutputPortConnected(S, port); }

bool areAllInputDimensionsDefined(TesStruct *S) {
  for (int p = 0; p < tqGetNumInputPorts(S); ++p)
    if (!inputShape(S, p).known()) return false;
  return true;
}

bool areAllPortDimensionsDefined(TesStruct *S) {
  if (!areAllInputDimensionsDefined(S)) return false;
  for (int p = 0; p < tqGetNumOutputPorts(S); ++p)
    if (!outputShape(S, p).known()) return false;
  return true;
}

bool DimensionsKnown(const int *dims, int numDims) {
  if (!dims || numDims < 1) return false;
  for (int i = 0; i < numDims; ++i)
    if (dims[i] == tes::kDynamicSize) return false;
  return true;
}

bool areCorrespondingDimsIdentical(const int *dimsA, const int *dimsB, int count) {
  if (count <= 0) return true;
  if (!dimsA || !dimsB) return false;
  for (int i = 0; i < count; ++i)
    if (dimsA[i] != dimsB[i]) return false;
  return true;
}

// ---- Samples and channels ---------------------------------------------------------------------

bool getInportSamplesAndChannels(TesStruct *S, int port, int *samples, int *channels) {
  return samplesAndChannels(inputShape(S, port), samples, channels);
}
bool getOutportSamplesAndChannels(TesStruct *S, int port, int *samples, int *channels) {
  return samplesAndChannels(outputShape(S, port), samples, channels);
}
bool getNDInputSamplesAndChannels(TesStruct *S, int port, int *samples, int *channels) {
  return samplesAndChannels(inputShape(S, port), samples, channels);
}

long long getInputPortBufferSize(TesStruct *S, int port) {
  if (port < 0 || port >= tqGetNumInputPorts(S)) return -1;
  const TesPort &p = S->inputs[static_cast<size_t>(port)];
  long long n = tes::portElementCount(p);
  long long element = tes::elementBytes(S, p.dataType, p.complexity);
  if (n < 0 || element < 0) return -1;
  return n * element;
}

int getNextPow2(int n) {
  if (n <= 1) return 1;
  long long p = 1;
  while (p < n) p <<= 1;
  return p > INT_MAX ? 0 : static_cast<int>(p);
}

// ---- Rates ------------------------------------------------------------------------------------

bool isBlockContinuous(TesStruct *S, int sampleTimeIndex) {
  if (sampleTimeIndex < 0 || sampleTimeIndex >= tqGetNumSampleTimes(S)) return false;
  return tqGetSampleTime(S, sampleTimeIndex) == 0.0;
}

bool isBlockMultiRate(TesStruct *S, int inPort, int outPort) {
  if (inPort < 0 || inPort >= tqGetNumInputPorts(S) || outPort < 0 || outPort >= tqGetNumOutputPorts(S))
    return false;
  return tqGetInputPortSampleTime(S, inPort) != tqGetOutputPortSampleTime(S, outPort) ||
         tqGetInputPortOffsetTime(S, inPort) != tqGetOutputPortOffsetTime(S, outPort);
}

bool isModelMultiTasking(TesStruct *S) { return tqIsMultiTasking(S); }

bool areAllInputPortsSameBehaviorSampleTime(TesStruct *S) {
  int n = tqGetNumInputPorts(S);
  for (int p = 1; p < n; ++p)
    if (tqGetInputPortSampleTime(S, p) != tqGetInputPortSampleTime(S, 0) ||
        tqGetInputPortOffsetTime(S, p) != tqGetInputPortOffsetTime(S, 0))
      return false;
  return true;
}

bool areAllInputPortsDiscreteSampleTime(TesStruct *S) {
  for (int p = 0; p < tqGetNumInputPorts(S); ++p) {
    double t = tqGetInputPortSampleTime(S, p);
    if (!(t > 0.0) || std::isinf(t)) return false;
  }
  return true;
}

// ---- Back-propagation -------------------------------------------------------------------------

bool BackPropMatrixToRowVector(TesStruct *S, int port, const DimsInfo *outputInfo) {
  if (!outputInfo || outputInfo->numDims < 1 || !outputInfo->dims) return false;
  int cols = outputInfo->numDims >= 2 ? outputInfo->dims[1] : 1;
  if (cols < 0) return false;
  int dims[2] = {1, cols};
  DimsInfo info{cols, 2, dims, nullptr};
  return tqSetInputPortDimensionInfo(S, port, &info);
}

bool BackPropArrayToColVector(TesStruct *S, int port, int dim, const DimsInfo *outputInfo) {
  if (!outputInfo || !outputInfo->dims || dim < 0 || dim >= outputInfo->numDims) return false;
  int rows = outputInfo->dims[dim];
  if (rows < 0) return false;
  int dims[2] = {rows, 1};
  DimsInfo info{rows, 2, dims, nullptr};
  return tqSetInputPortDimensionInfo(S, port, &info);
}

}  // namespace DSPTesCommon
