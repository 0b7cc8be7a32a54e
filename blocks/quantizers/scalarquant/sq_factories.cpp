// The scalar quantizer's 64 cache factories (one per pair of the eight element types of input
// port 0 and output port 0), the cache's construction and its refresh after tuning.
#include <DSPTesCommon.h>
#include <quantizers/variable_size.h>

#include <cstdint>

#include "sq_cache.h"
#include "sq_kernels.h"
#include "sq_params.h"

namespace scalarquant {

template <class In, class Out>
SqYFcnCache<In, Out>::SqYFcnCache(Views &&v, int32_t width, int32_t cells, int32_t maxval, int32_t bits,
                                  int32_t mode, TesStruct *S, bool variableSize)
    : inputView(std::move(v.input)), partitionView(std::move(v.partition)), codebookView(std::move(v.codebook)),
      decodeCodebookView(std::move(v.decodeCodebook)), decodeOutputView(std::move(v.decodeOutput)),
      indexOutputView(std::move(v.indexOutput)), codewordOutputView(std::move(v.codewordOutput)),
      qerrOutputView(std::move(v.qerrOutput)), inputWidth(width), numCells(cells), Maxval(maxval), Bits(bits),
      kernelMode(mode), kernel(kernels::kernelOfMode<In, Out>(mode)), block(S), variableSize(variableSize) {}

// Re-points the parameter views at the run-time parameters the host has just updated; counts
// and constants keep their values from start.
template <class In, class Out>
void SqYFcnCache<In, Out>::refresh(TesStruct *S) {
  auto rebind = [S](auto &view, int rtp) {
    tqUpdateDlgParamAsRunTimeParam(S, rtp);
    using T = std::remove_reference_t<decltype(*view.data())>;
    view.bind(static_cast<T *>(DSPTesCommon::GetRTPDataPtr(S, rtp)), view.count());
  };
  if (kernelMode == kDecodeOnly) {
    rebind(decodeCodebookView, 0);
  } else if (kernelMode <= 4) {
    rebind(partitionView, 0);
  } else {
    rebind(partitionView, 0);
    rebind(codebookView, 1);
  }
}

namespace {

template <class T>
T *outputOf(TesStruct *S, int port) {
  return port < tqGetNumOutputPorts(S) ? static_cast<T *>(tqGetOutputPortSignal(S, port)) : nullptr;
}
template <class T>
T *inputOf(TesStruct *S, int port) {
  return port < tqGetNumInputPorts(S) ? static_cast<T *>(const_cast<void *>(tqGetInputPortSignal(S, port)))
                                      : nullptr;
}
template <class T>
T *rtpOf(TesStruct *S, int rtp) {
  return static_cast<T *>(DSPTesCommon::GetRTPDataPtr(S, rtp));
}

// The largest number of cells each index popup (1 int8 .. 4 uint16) can number; 5 and 6 any.
bool cellsFitIndexType(int popup, int cells) {
  static constexpr int kLimits[4] = {127, 255, 32767, 65535};
  return popup < 1 || popup > 4 || cells <= kLimits[popup - 1];
}

template <class In, class Out>
void createSqYFcnCache(TesStruct *S) {
  using Cache = SqYFcnCache<In, Out>;
  const int W = quantizers::largestInputWidth(S);
  const int mode = quantizerMode(S);
  const bool dialog = fromDialog(S);
  int kernelMode = kDecodeOnly;
  if (mode == kEncode) {
    kernelMode = 1 + (higherIndexRule(S) ? 1 : 0) + (binarySearch(S) ? 2 : 0);
  } else if (mode != kDecode) {
    kernelMode = 5 + (higherIndexRule(S) ? 1 : 0) + (binarySearch(S) ? 2 : 0) + (errorOutputOn(S) ? 4 : 0);
  }

  typename Cache::Views v;
  const bool clipped = mode == kDecode && paramInt(S, param::kInvalidIndex) != 3;
  v.input.bind(clipped ? static_cast<In *>(tqGetDWork(S, 1)) : inputOf<In>(S, 0), W);
  // Boundary points (encoding) or codebook (decoding) count from run-time parameter 0 or port 1.
  const int count = dialog ? DSPTesCommon::GetRTPNumElements(S, 0) : tqGetInputPortWidth(S, 1);
  if (mode == kDecode) {
    v.decodeCodebook.bind(dialog ? rtpOf<Out>(S, 0) : inputOf<Out>(S, 1), count);
    v.decodeOutput.bind(outputOf<Out>(S, 0), W);
  } else {
    v.partition.bind(dialog ? rtpOf<In>(S, 0) : inputOf<In>(S, 1), count);
    if (mode == kEncodeDecode) {
      const int codewords = dialog ? DSPTesCommon::GetRTPNumElements(S, 1) : tqGetInputPortWidth(S, 2);
      v.codebook.bind(dialog ? rtpOf<In>(S, 1) : inputOf<In>(S, 2), codewords);
      v.codewordOutput.bind(outputOf<In>(S, 1), W);
      if (kernelMode >= 9) v.qerrOutput.bind(outputOf<In>(S, 2), W);
    }
    v.indexOutput.bind(outputOf<Out>(S, 0), W);
  }
  const int cells = count - 1;
  if (mode != kDecode) {
    // Every encoding kernel needs one cell at least (two boundary points), from either source.
    if (cells < 1) return setError(S, "There must be at least 2 partition values every sample time.");
    // One codeword per cell: the kernels look the codeword of every cell up.
    if (mode == kEncodeDecode && v.codebook.count() != cells)
      return setError(S, "The size of boundary points vector must be one more than codebook vector.");
    if (!cellsFitIndexType(paramInt(S, param::kIndexType), cells))
      return setError(S, "Selected datatype cannot support given boundary points length.");
  } else if (count < 1) {
    // No index is valid against an empty codebook.
    return setError(S, "The codebook must hold at least one codeword.");
  }
  int bits = 0, maxval = 0;
  if (binarySearch(S) && mode != kDecode) {
    bits = searchBits(cells);
    maxval = searchMaxval(bits);
  }
  tqSetUserData(S, new Cache(std::move(v), W, cells, maxval, bits, kernelMode, S, quantizers::isVariableSizeInput(S)));
}

template <class In, class... Outs>
constexpr void fillRow(SqCacheFactory *row) {
  int j = 0;
  ((row[j++] = createSqYFcnCache<In, Outs>), ...);
}

struct FactoryTable {
  SqCacheFactory entries[64];
  constexpr FactoryTable() : entries() {
    fillRow<double, double, float, int8_t, uint8_t, int16_t, uint16_t, int32_t, uint32_t>(entries + 0);
    fillRow<float, double, float, int8_t, uint8_t, int16_t, uint16_t, int32_t, uint32_t>(entries + 8);
    fillRow<int8_t, double, float, int8_t, uint8_t, int16_t, uint16_t, int32_t, uint32_t>(entries + 16);
    fillRow<uint8_t, double, float, int8_t, uint8_t, int16_t, uint16_t, int32_t, uint32_t>(entries + 24);
    fillRow<int16_t, double, float, int8_t, uint8_t, int16_t, uint16_t, int32_t, uint32_t>(entries + 32);
    fillRow<uint16_t, double, float, int8_t, uint8_t, int16_t, uint16_t, int32_t, uint32_t>(entries + 40);
    fillRow<int32_t, double, float, int8_t, uint8_t, int16_t, uint16_t, int32_t, uint32_t>(entries + 48);
    fillRow<uint32_t, double, float, int8_t, uint8_t, int16_t, uint16_t, int32_t, uint32_t>(entries + 56);
  }
};
constexpr FactoryTable kFactories;

}  // namespace

const SqCacheFactory (&sqCacheFactories)[64] = kFactories.entries;

}  // namespace scalarquant
