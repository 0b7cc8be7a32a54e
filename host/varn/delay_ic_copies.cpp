#include <dsp_varn.h>

#include <cstring>

namespace {

// Nothing is copied for a count, length or element size that is not positive.
bool usable(const void *buffer, const void *ic, int32_t channels, int32_t L, int32_t bytes) {
  return buffer && ic && channels > 0 && L > 0 && bytes > 0;
}

void copyStrided(void *buffer, const void *ic, int32_t channels, int32_t L, int32_t bytes, int32_t stride) {
  if (!usable(buffer, ic, channels, L, bytes)) return;
  auto *dst = static_cast<unsigned char *>(buffer);
  const auto *src = static_cast<const unsigned char *>(ic);
  const size_t b = static_cast<size_t>(bytes);
  for (int32_t c = 0; c < channels; ++c)
    for (int32_t j = 0; j + 1 < L; ++j)
      std::memcpy(dst + (static_cast<size_t>(c) * L + j) * b, src + (static_cast<size_t>(c) + static_cast<size_t>(j) * stride) * b, b);
}

}  // namespace

extern "C" {

void VKDSP_DelayCopyScalarICs(void *buffer, const void *ic, int32_t count, int32_t bytesPerElement) {
  if (!usable(buffer, ic, count, 1, bytesPerElement)) return;
  auto *dst = static_cast<unsigned char *>(buffer);
  for (int32_t i = 0; i < count; ++i) std::memcpy(dst + static_cast<size_t>(i) * bytesPerElement, ic, bytesPerElement);
}

void VKDSP_DelayCopyVectorICs(void *buffer, const void *ic, int32_t channels, int32_t L, int32_t bytesPerElement) {
  if (!usable(buffer, ic, channels, L, bytesPerElement)) return;
  auto *dst = static_cast<unsigned char *>(buffer);
  const size_t segment = static_cast<size_t>(L) * bytesPerElement;
  for (int32_t c = 0; c < channels; ++c)
    std::memcpy(dst + c * segment, ic, static_cast<size_t>(L - 1) * bytesPerElement);
}

void VKDSP_DelayCopy3DSampMatrixICs(void *buffer, const void *ic, int32_t channels, int32_t L,
                                    int32_t bytesPerElement, int32_t inputWidth) {
  copyStrided(buffer, ic, channels, L, bytesPerElement, inputWidth);
}

void VKDSP_DelayCopy3DFrameMatrixICs(void *buffer, const void *ic, int32_t channels, int32_t L,
                                     int32_t bytesPerElement) {
  copyStrided(buffer, ic, channels, L, bytesPerElement, channels);
}

}

extern "C" {

void VKDSP_CopyScalarICs(void *buffer, const void *ic, int32_t count, int32_t bytesPerElement) {
  VKDSP_DelayCopyScalarICs(buffer, ic, count, bytesPerElement);
}

void VKDSP_CopyVectorICs(void *buffer, const void *ic, int32_t channels, int32_t bytesPerChannel) {
  if (!usable(buffer, ic, channels, 1, bytesPerChannel)) return;
  auto *dst = static_cast<unsigned char *>(buffer);
  for (int32_t c = 0; c < channels; ++c) std::memcpy(dst + static_cast<size_t>(c) * bytesPerChannel, ic, bytesPerChannel);
}

void VKDSP_CopyMatrixICs(void *buffer, const void *ic, int32_t count, int32_t bytesPerElement) {
  if (!usable(buffer, ic, count, 1, bytesPerElement)) return;
  std::memcpy(buffer, ic, static_cast<size_t>(count) * bytesPerElement);
}

}
