// The scalar quantizer's run-time cache: views of the buffers a sample hit reads and writes, the
// counts and binary-search constants, and the kernel chosen once, at construction, from the
// kernel mode. In is input port 0's element type, Out output port 0's.
#pragma once

#include <DSPTesCommon.h>
#include <entry/cache_bases.h>
#include <entry/fltpt.h>
#include <tes.h>

#include <cstdint>

namespace scalarquant {

// Kernel modes: 0 decode; 1..4 encode (+1 higher tie rule, +2 binary search); 5..12 encode and
// decode (+1 higher, +2 binary, +4 quantization error).
inline constexpr int kDecodeOnly = 0;

template <class In, class Out>
class SqYFcnCache final : public TunableDSPYFcnCache {
 public:
  using Kernel = void (*)(SqYFcnCache *);

  struct Views {
    DSPFixpt::Fltpt<In> input, partition, codebook;
    DSPFixpt::Fltpt<Out> decodeCodebook, indexOutput;
    DSPFixpt::Fltpt<In> codewordOutput, qerrOutput;
    DSPFixpt::Fltpt<Out> decodeOutput;
  };

  SqYFcnCache(Views &&v, int32_t width, int32_t cells, int32_t maxval, int32_t bits, int32_t mode, TesStruct *S,
              bool variableSize);

  // A variable-size input: the kernels run over its current elements.
  void run() override {
    if (variableSize) inputWidth = tqGetInputPortWidth(block, 0);
    kernel(this);
  }
  void refresh(TesStruct *S) override;

  DSPFixpt::Fltpt<In> inputView, partitionView, codebookView;
  DSPFixpt::Fltpt<Out> decodeCodebookView, decodeOutputView, indexOutputView;
  DSPFixpt::Fltpt<In> codewordOutputView, qerrOutputView;
  int32_t inputWidth, numCells, Maxval, Bits, kernelMode;
  Kernel kernel;
  TesStruct *block;
  bool variableSize;
};

// Builds the cache of one (input port 0, output port 0) type pair from the block's settings and
// stores it in user data, or sets the error status and stores nothing.
using SqCacheFactory = void (*)(TesStruct *S);
// Entry in * 8 + out, for the ids 0 (double) .. 7 (uint32).
extern const SqCacheFactory (&sqCacheFactories)[64];

}  // namespace scalarquant
