// The scalar quantizer encoder's run-time caches: views of the input, boundary points, codebook
// and outputs, the counts and the out-of-range action, and the kernel chosen at construction from
// the kernel mode (sqenc_params.h). One class per element arithmetic (float, double, fixed point)
// and index type.
#pragma once

#include <quantizers/view.h>
#include <fixpt_value.h>
#include <quantizers/tunable_cache.h>
#include <tes.h>

#include <cstdint>

namespace sqenc {

// The creation record start fills.
struct SqEncCacheParams {
  int32_t numCodewords;       // K
  int32_t numBoundaryPoints;  // N
  int32_t inputWidth;
  int32_t errorPort;   // -1 when off
  int32_t statusPort;  // -1 when absent
  int32_t rangeAction; // 0 unbounded
  int32_t kernelMode;
  TesStruct *block;
  bool variableSize;   // input 0 variable size: run counts its current elements
};

// Floating point: E is float or double.
template <class E, class I>
class SqEncFltptYFcnCache final : public quantizers::TunableYFcnCache {
 public:
  using Kernel = void (*)(SqEncFltptYFcnCache *);
  SqEncFltptYFcnCache(const SqEncCacheParams &p);
  void run() override {
    if (variableSize) numElements = tqGetInputPortWidth(block, 0);
    kernel(this);
  }
  void refresh(TesStruct *S) override;

  quantizers::View<E> input, boundaryPoints, codebook;
  I *indexOut;
  quantizers::View<E> codewordOut, errorOut;
  uint8_t *statusOut;
  TesStruct *block;
  int32_t numBoundaryPoints, numCodewords, numElements, rangeAction;
  bool variableSize;
  Kernel kernel;
};

// Fixed point: every view a DSPFixpt::Fixpt with the attributes of its buffer's type.
template <class I>
class SqEncFixptYFcnCache final : public quantizers::TunableYFcnCache {
 public:
  using Kernel = void (*)(SqEncFixptYFcnCache *);
  SqEncFixptYFcnCache(const SqEncCacheParams &p, DSPFixpt::Fixpt *in, DSPFixpt::Fixpt *points, DSPFixpt::Fixpt *cb,
                      DSPFixpt::Fixpt *codewords, DSPFixpt::Fixpt *errors);
  ~SqEncFixptYFcnCache() override;
  void run() override {
    if (variableSize) numElements = tqGetInputPortWidth(block, 0);
    kernel(this);
  }
  void refresh(TesStruct *S) override;

  DSPFixpt::Fixpt *input, *boundaryPoints, *codebook;
  I *indexOut;
  DSPFixpt::Fixpt *codewordOut, *errorOut;
  uint8_t *statusOut;
  TesStruct *block;
  int32_t numBoundaryPoints, numCodewords, numElements, rangeAction;
  bool variableSize;
  Kernel kernel;
};

// Builds the cache for the index type id (2..7) and input port 0's arithmetic and stores it in
// user data.
void createSqEncCache(const SqEncCacheParams &params, int indexTypeId, bool floatingPoint);

}  // namespace sqenc
