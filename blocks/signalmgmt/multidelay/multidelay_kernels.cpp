#include "multidelay_kernels.h"

#include <cstring>

namespace multidelay {

namespace {
using Bytes = unsigned char;
inline int32_t delayOf(const DelayBuffers &b, int32_t c, int32_t j) {
  return b.delayPerSample ? b.delays[j] : b.delays[c];
}
}  // namespace

void delayOutputs(const DelayBuffers &b, void *buffer, int32_t *offset, const void *u, void *y) {
  const size_t e = static_cast<size_t>(b.elementSize);
  const int32_t L = b.bufferLength, F = b.frameLength;
  auto *B = static_cast<Bytes *>(buffer);
  const auto *in = static_cast<const Bytes *>(u);
  auto *out = static_cast<Bytes *>(y);
  for (int32_t c = 0; c < b.channels; ++c) {
    Bytes *bc = B + static_cast<size_t>(c) * L * e;
    int32_t o = *offset;
    for (int32_t j = 0; j < F; ++j) {
      const size_t at = static_cast<size_t>(c) * F + j;
      const int32_t d = delayOf(b, c, j);
      if (b.hasShortDelay) {
        o = wrap(int64_t(o) + 1, L);
        std::memcpy(bc + static_cast<size_t>(o) * e, in + at * e, e);
        std::memcpy(out + at * e, bc + static_cast<size_t>(wrap(int64_t(o) - d, L)) * e, e);
      } else {
        std::memcpy(out + at * e, bc + static_cast<size_t>(wrap(int64_t(j) + o - d + 1, L)) * e, e);
      }
    }
  }
  if (b.hasShortDelay) *offset = wrap(int64_t(*offset) + F, L);
}

void delayUpdate(const DelayBuffers &b, void *buffer, int32_t *offset, const void *u) {
  if (b.hasShortDelay) return;
  const size_t e = static_cast<size_t>(b.elementSize);
  const int32_t L = b.bufferLength, F = b.frameLength;
  auto *B = static_cast<Bytes *>(buffer);
  const auto *in = static_cast<const Bytes *>(u);
  for (int32_t c = 0; c < b.channels; ++c) {
    Bytes *bc = B + static_cast<size_t>(c) * L * e;
    int32_t o = *offset;
    for (int32_t j = 0; j < F; ++j) {
      o = wrap(int64_t(o) + 1, L);
      std::memcpy(bc + static_cast<size_t>(o) * e, in + (static_cast<size_t>(c) * F + j) * e, e);
    }
  }
  *offset = wrap(int64_t(*offset) + F, L);
}

}  // namespace multidelay
