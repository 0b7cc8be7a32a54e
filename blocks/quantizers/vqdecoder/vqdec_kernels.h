// The vector quantizer decoder's run-time record and kernels. A validation kernel (clip, clip
// and warn, or check) runs over the indices first; then the copy kernel copies codeword idx[i]
// (column idx[i] of the L x N codebook) to output column i. One member per index type; both are
// chosen once at start.
#pragma once

#include <codec/codec_messages.h>
#include <codec/index_rules.h>
#include <tes.h>

#include <cstdint>
#include <cstring>

namespace codec::vqdecoder {

struct VQDecoderRunTimeRecord;
using VQDecoderKernel = void (*)(VQDecoderRunTimeRecord *r, const void *indices);

struct VQDecoderRunTimeRecord {
  TesStruct *block = nullptr;
  const void *lookupSource = nullptr;  // ValidIndx (clip actions) or the index input (check)
  const void *codebook = nullptr;
  void *output = nullptr;
  const void *indexInput = nullptr;
  void *validIndices = nullptr;        // ValidIndx; null for the check action
  int32_t validationCount = 0;
  int32_t largestValidIndex = 0;       // M
  int32_t codewordLength = 0;          // L
  int32_t elementSize = 0;             // E, bytes
  int32_t indexCount = 0;
  VQDecoderKernel copy = nullptr;
  VQDecoderKernel validate = nullptr;
};

// Output column i = codeword idx[i]: L x E bytes each. The indices were validated.
template <class I>
void vqCopyCodewords(VQDecoderRunTimeRecord *r, const void *indices) {
  const I *idx = static_cast<const I *>(indices);
  const size_t bytes = static_cast<size_t>(r->codewordLength) * static_cast<size_t>(r->elementSize);
  const auto *codebook = static_cast<const unsigned char *>(r->codebook);
  auto *out = static_cast<unsigned char *>(r->output);
  for (int32_t i = 0; i < r->indexCount; ++i)
    std::memcpy(out + static_cast<size_t>(i) * bytes, codebook + static_cast<size_t>(idx[i]) * bytes, bytes);
}

// ValidIndx = the indices, each limited to 0..M; with warn, one warning per clipped element.
template <class I, bool warn>
void vqClipIndicesImpl(VQDecoderRunTimeRecord *r, const void *indices) {
  const int32_t n = r->validationCount;
  I *valid = static_cast<I *>(r->validIndices);
  std::memcpy(valid, indices, sizeof(I) * static_cast<size_t>(n));
  const I top = static_cast<I>(r->largestValidIndex);
  for (int32_t i = 0; i < n; ++i) {
    if (isNegative(valid[i])) {
      valid[i] = 0;
      if (warn) raiseWarning(r->block, "indexClippedZero");
    } else if (valid[i] > top) {
      valid[i] = top;
      if (warn) raiseWarning(r->block, "indexClippedCdbookMax");
    }
  }
}
template <class I>
void vqClipIndices(VQDecoderRunTimeRecord *r, const void *indices) { vqClipIndicesImpl<I, false>(r, indices); }
template <class I>
void vqClipIndicesWarn(VQDecoderRunTimeRecord *r, const void *indices) { vqClipIndicesImpl<I, true>(r, indices); }

// The first index outside 0..M raises its error and ends the scan.
template <class I>
void vqCheckIndices(VQDecoderRunTimeRecord *r, const void *indices) {
  const I *idx = static_cast<const I *>(indices);
  const I top = static_cast<I>(r->largestValidIndex);
  for (int32_t i = 0; i < r->validationCount; ++i) {
    if (isNegative(idx[i])) return raiseError(r->block, "indexNotGtZero");
    if (idx[i] > top) return raiseError(r->block, "indexQuantCodebkMismatch");
  }
}

// Tables by index type id 2..7 (int8, uint8, int16, uint16, int32, uint32); the validation
// table by action first: position 6 x (action - 1) + (type id - 2).
inline constexpr VQDecoderKernel kCopyKernels[6] = {
    vqCopyCodewords<int8_t>, vqCopyCodewords<uint8_t>, vqCopyCodewords<int16_t>,
    vqCopyCodewords<uint16_t>, vqCopyCodewords<int32_t>, vqCopyCodewords<uint32_t>};
inline constexpr VQDecoderKernel kValidationKernels[18] = {
    vqClipIndices<int8_t>, vqClipIndices<uint8_t>, vqClipIndices<int16_t>,
    vqClipIndices<uint16_t>, vqClipIndices<int32_t>, vqClipIndices<uint32_t>,
    vqClipIndicesWarn<int8_t>, vqClipIndicesWarn<uint8_t>, vqClipIndicesWarn<int16_t>,
    vqClipIndicesWarn<uint16_t>, vqClipIndicesWarn<int32_t>, vqClipIndicesWarn<uint32_t>,
    vqCheckIndices<int8_t>, vqCheckIndices<uint8_t>, vqCheckIndices<int16_t>,
    vqCheckIndices<uint16_t>, vqCheckIndices<int32_t>, vqCheckIndices<uint32_t>};

}  // namespace codec::vqdecoder
