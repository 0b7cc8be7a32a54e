// The block's user-data record: every size, limit and layout flag of the run, filled at start and
// read by the run-time methods at every step.
#pragma once

#include <tes.h>

#include <cstdint>

namespace vardelay {

class ProgramableVFDlyYFcnCache;

struct VFDlyArgs;
using ReadIntDelayFn = int32_t (*)(const VFDlyArgs &a, int index, int32_t minDelay, bool unshifted,
                                   int32_t frameLen);

struct VFDlyArgs {
  TesStruct *block = nullptr;
  void *output = nullptr;
  const void *input = nullptr;
  const void *delayInput = nullptr;
  int32_t maxDelay = 0;
  int32_t numChans = 0;
  int32_t numTaps = 1;
  int32_t frameLen = 0;
  int32_t numDelayChans = 0;
  int32_t delayFrameLen = 0;
  int32_t buffLen = 0;
  int32_t numDelayElems = 0;
  void *buff = nullptr;
  int32_t *buffOffset = nullptr;
  const void *coeffs = nullptr;
  int32_t filtLen = 0;
  int32_t phases = 0;
  int32_t elemBytes = 0;
  int32_t minDelay = 0;
  void *polyCoeffs = nullptr;
  bool delayPerSample = false;
  bool delayPerChan = false;
  int32_t cacheMode = 0;
  ProgramableVFDlyYFcnCache *cache = nullptr;
  ReadIntDelayFn getIntDelay = nullptr;
  bool unshiftedDelay = false;
  bool directFeed = true;  // DisableDirectFeedthrough is not 1
  bool varSize = false;    // a port carries a variable-size signal (never the interleaved layout)
  bool emptyStep = false;  // variable size: this step's output had no data (its update writes none)
};

// Signed status, word and fraction length of one compiled fixed-point setting.
struct CompiledFixptType {
  bool isSigned = true;
  int wordLength = 0;
  int fracLength = 0;
};

struct VFDlyUserData {
  const void *icData = nullptr;
  void *icBuff = nullptr;
  int32_t icNumChans = 0;
  int32_t icBuffLen = 0;
  int32_t icInputWidth = 0;
  int32_t icElemBytes = 0;
  int32_t icMode = 0;
  VFDlyArgs args;
  // The seven compiled settings of a fixed-point run, in the order of kCompiledTypeNames (the
  // system-object build answers them when asked; the block build registers them at start).
  bool hasCompiledTypes = false;
  CompiledFixptType compiledTypes[7];
};

inline constexpr const char *kCompiledTypeNames[7] = {
    "CoefficientsDataType", "ProductPolynomialValueDataType", "AccumulatorPolynomialValueDataType",
    "MultiplicandPolynomialValueDataType", "ProductDataType", "AccumulatorDataType", "OutputDataType"};

// The record as start fills it, without a cache (for code generation before or after a run).
VFDlyUserData describeRun(TesStruct *S);

inline VFDlyUserData *userDataOf(TesStruct *S) { return static_cast<VFDlyUserData *>(tqGetUserData(S)); }

// Channels and frame length of the data input as compiled: frame based, one channel per column
// (1 for a one-dimensional input); sample based, one channel per element and frames of 1.
int numChannels(TesStruct *S);
int frameLength(TesStruct *S);

}  // namespace vardelay
