// The upsample block's run-time record and its six output kernels (zero insertion or repetition;
// single-rate, multirate single-tasking, multirate multitasking) on raw buffers. Elements are
// opaque blocks of elementSize bytes; channels are processed in order.
#pragma once

#include <cstdint>

namespace upsample {

struct UpsampleBlockData;

// Which sections run at this call (the block answers them from the host's sample hits).
struct UpsampleHits {
  bool input = true;    // the input rate hits
  bool output = true;   // the output rate hits
  bool special = false;  // multitasking: the input rate also hits in the output task
};

using UpsampleKernel = void (*)(UpsampleBlockData &d, const UpsampleHits &hits);

struct UpsampleBlockData {
  int32_t numChans;
  int32_t inFrameLength;
  int32_t outFrameLength;
  int32_t inputBytes;
  int32_t phase;  // single-rate: the offset D; multirate: the initial group count
  int32_t factor;
  int32_t elementSize;  // bytes, doubled for complex
  bool isComplex;
  int32_t dataTypeId;
  const void *inputSignal;
  void *outputSignal;
  void *buffer;
  int32_t *count;
  int32_t *inputIdx;
  bool *readBufIdx;
  bool *writeBufIdx;
  int32_t inputRateIndex;
  int32_t outputRateIndex;
  bool isVarSize;
  bool isMultirate;
  void *block;
  UpsampleKernel kernel;
  const void *zero;  // one element of the data type's zero (a real part for complex data)
};

void upsampleSingleRate(UpsampleBlockData &d, const UpsampleHits &hits);
void upsampleMultirateSingleTasking(UpsampleBlockData &d, const UpsampleHits &hits);
void upsampleMultirateMultitasking(UpsampleBlockData &d, const UpsampleHits &hits);
void repeatSingleRate(UpsampleBlockData &d, const UpsampleHits &hits);
void repeatMultirateSingleTasking(UpsampleBlockData &d, const UpsampleHits &hits);
void repeatMultirateMultitasking(UpsampleBlockData &d, const UpsampleHits &hits);

// Index 3 for repetition (0 zero insertion), + 1 multirate, + 1 more multitasking.
UpsampleKernel selectKernel(bool repetition, bool multirate, bool multitasking);

}  // namespace upsample
