// The scalar quantizer decoder's run-time record and kernels: one pass per sample that limits
// every index (clip, clip and warn) or checks it (error) and copies table[index] to the output
// element. One member per index type and action, looked up at every output call.
#pragma once

#include <codec/codec_messages.h>
#include <codec/index_rules.h>
#include <tes.h>

#include <cstdint>
#include <cstring>

namespace codec::sqdecoder {

struct SQDecoderRunTimeRecord {
  TesStruct *block = nullptr;
  const void *table = nullptr;
  void *output = nullptr;
  const void *indexInput = nullptr;
  int32_t indexCount = 0;
  int32_t largestValidIndex = 0;  // M
  int32_t elementSize = 0;        // E, bytes
  bool variableSize = false;      // index input variable size: the count is read at every call
};
using SQDecoderKernel = void (*)(SQDecoderRunTimeRecord *r, const void *indices);

enum class OnInvalid { Clip, ClipWarn, Check };

// E is the element size when it is a compile-time constant, 0 for the record's.
template <class I, OnInvalid action, int E>
void sqDecode(SQDecoderRunTimeRecord *r, const void *indices) {
  const I *idx = static_cast<const I *>(indices);
  const size_t size = E ? size_t(E) : static_cast<size_t>(r->elementSize);
  const auto *table = static_cast<const unsigned char *>(r->table);
  auto *out = static_cast<unsigned char *>(r->output);
  const I top = static_cast<I>(r->largestValidIndex);
  for (int32_t i = 0; i < r->indexCount; ++i) {
    I k = idx[i];
    if (isNegative(k)) {
      if (action == OnInvalid::Check) return raiseError(r->block, "indexNotGtZero");
      if (action == OnInvalid::ClipWarn) raiseWarning(r->block, "indexClippedZero");
      k = 0;
    } else if (k > top) {
      if (action == OnInvalid::Check) return raiseError(r->block, "indexQuantCodebkMismatch");
      if (action == OnInvalid::ClipWarn) raiseWarning(r->block, "indexClippedCdbookMax");
      k = top;
    }
    std::memcpy(out + static_cast<size_t>(i) * size, table + static_cast<size_t>(k) * size, size);
  }
}

template <class I, OnInvalid action>
void sqDecodeAnySize(SQDecoderRunTimeRecord *r, const void *indices) {
  switch (r->elementSize) {
    case 1: return sqDecode<I, action, 1>(r, indices);
    case 2: return sqDecode<I, action, 2>(r, indices);
    case 4: return sqDecode<I, action, 4>(r, indices);
    case 8: return sqDecode<I, action, 8>(r, indices);
    default: return sqDecode<I, action, 0>(r, indices);
  }
}

template <class I>
void sqDecodeClip(SQDecoderRunTimeRecord *r, const void *indices) { sqDecodeAnySize<I, OnInvalid::Clip>(r, indices); }
template <class I>
void sqDecodeClipWarn(SQDecoderRunTimeRecord *r, const void *indices) { sqDecodeAnySize<I, OnInvalid::ClipWarn>(r, indices); }
template <class I>
void sqDecodeCheck(SQDecoderRunTimeRecord *r, const void *indices) { sqDecodeAnySize<I, OnInvalid::Check>(r, indices); }

// By action first, then index type id 2..7: position 6 x (action - 1) + (type id - 2).
inline constexpr SQDecoderKernel kKernels[18] = {
    sqDecodeClip<int8_t>, sqDecodeClip<uint8_t>, sqDecodeClip<int16_t>,
    sqDecodeClip<uint16_t>, sqDecodeClip<int32_t>, sqDecodeClip<uint32_t>,
    sqDecodeClipWarn<int8_t>, sqDecodeClipWarn<uint8_t>, sqDecodeClipWarn<int16_t>,
    sqDecodeClipWarn<uint16_t>, sqDecodeClipWarn<int32_t>, sqDecodeClipWarn<uint32_t>,
    sqDecodeCheck<int8_t>, sqDecodeCheck<uint8_t>, sqDecodeCheck<int16_t>,
    sqDecodeCheck<uint16_t>, sqDecodeCheck<int32_t>, sqDecodeCheck<uint32_t>};

}  // namespace codec::sqdecoder
