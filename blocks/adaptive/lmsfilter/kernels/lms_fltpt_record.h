// The floating-point run-time record of the LMS filter block: pointers to the port, work-vector
// and run-time parameter buffers, lengths, flags and the kernel chosen at start. The kernels see
// nothing else of the host.
#pragma once

#include <cstdint>

#include "../../common/adapt_readers.h"

namespace DSPTesCommon {
class EventPort;
}

namespace lms {

struct LmsFltRunTimeData;
using LmsFltKernelFcn = void (*)(LmsFltRunTimeData *);

struct LmsFltRunTimeData {
  const void *inputSignal = nullptr;
  const void *desiredSignal = nullptr;
  const void *stepSize = nullptr;  // real, of the input precision
  uint32_t *bufferStartIndex = nullptr;
  void *inputBuffer = nullptr;
  void *scratchBuffer = nullptr;
  void *weights = nullptr;
  bool suppressWeightsOutput = false;
  int32_t filterLength = 0;
  const void *leakage = nullptr;  // real, of the input precision
  int32_t frameLength = 0;
  int32_t elementBytes = 0;
  void *outputSignal = nullptr;
  void *errorSignal = nullptr;
  void *weightsOutput = nullptr;
  bool adaptFlag = false;
  const void *initialWeights = nullptr;
  bool initialWeightsIsVector = false;
  bool resetPortPresent = false;
  bool adaptPortPresent = false;
  double epsDouble = 2.220446049250313e-16;   // 2^-52
  float epsSingle = 1.1920928955078125e-07f;  // 2^-23
  const void *adaptSignal = nullptr;
  LmsFltKernelFcn kernel = nullptr;
  adaptive::LmsAdaptReaderFcn adaptReader = nullptr;
  DSPTesCommon::EventPort *resetEventPort = nullptr;
};

// Algorithms as the dialog numbers them.
enum LmsAlgorithm { kLms = 1, kNormalizedLms = 2, kSignError = 3, kSignData = 4, kSignSign = 5 };

// Filters above these lengths run the long-filter kernels (vector passes, scratch buffer).
int longFilterThreshold(int algorithm, bool isComplex);
inline bool isLongFilter(int algorithm, int L, bool isComplex) { return L > longFilterThreshold(algorithm, isComplex); }

// Index into lmsFltKernelTable.
int lmsFltKernelIndex(int algorithm, bool isLong, bool adapt, bool weightsOutput, bool isSingle, bool isComplex);
extern const LmsFltKernelFcn lmsFltKernelTable[112];

}  // namespace lms
