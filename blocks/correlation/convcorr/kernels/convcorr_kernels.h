// The floating-point kernels of the convolution and correlation block and the table they are
// chosen from. A kernel reads everything from the fields of one instance (buffers, sizes, flags)
// and writes every channel of the output.
#pragma once

#include <cstdint>

namespace convcorr {

struct ConvCorrFltptFields {
  const void *input1 = nullptr;  // operand 1: column-major, in1Rows samples per column
  const void *input2 = nullptr;  // operand 2: in2Rows samples per column
  void *output = nullptr;        // outCols columns of outRows samples
  int32_t in1Rows = 0;
  bool in1MultiChannel = false;  // false: the one column serves every channel
  int32_t in2Rows = 0;
  bool in2MultiChannel = false;
  int32_t outRows = 0;  // in1Rows + in2Rows - 1
  int32_t outCols = 0;
  bool inputsSwapped = false;  // operand 1 is the block's input 2 and operand 2 its input 1
  bool isCorrelation = false;
  int32_t fftLen = 0;            // smallest power of two not below outRows
  void *fftBuf1 = nullptr;       // frequency domain: fftLen complex values each
  void *fftBuf2 = nullptr;
  const void *twiddles = nullptr;  // cos(2 pi i / fftLen), i < 3 fftLen / 4
};

using ConvCorrFltptKernel = void (*)(const ConvCorrFltptFields &);

// Indexed as the block chooses:
//   0..5   frequency domain, both operations: 3 single + c1 + c2 (real-real, real-complex,
//          complex-complex);
//   6..11  time-domain convolution: 6 + 3 single + c1 + c2;
//   12..19 time-domain correlation: 12 + 4 single + 2 c1 + c2.
// An entry is null where this build has no kernel.
inline constexpr int kNumFltptKernels = 20;
extern const ConvCorrFltptKernel convCorrFltptKernels[kNumFltptKernels];

}  // namespace convcorr
