#include "delayline_layout.h"

#include <cstring>

namespace sigdelayline {

namespace {

using Bytes = unsigned char;

inline void copyElements(Bytes *dst, const Bytes *src, int64_t n, size_t e) {
  if (n > 0) std::memcpy(dst, src, static_cast<size_t>(n) * e);
}

}  // namespace

void delayLineOutput(const DelayLineLayout &d, const void *buffer, int32_t offset, const void *u, void *y) {
  const int64_t F = d.frameLength, M = d.delayLineSize, L = d.bufferLength;
  const size_t e = static_cast<size_t>(d.elementSize);
  const auto *B = static_cast<const Bytes *>(buffer);
  const auto *in = static_cast<const Bytes *>(u);
  auto *out = static_cast<Bytes *>(y);
  const bool circular = isCircular(d.includeCurrent, M, F);
  for (int64_t c = 0; c < d.numChans; ++c) {
    Bytes *yc = out + c * M * e;
    const Bytes *uc = in + c * F * e;
    const Bytes *bc = B + c * L * e;
    if (d.includeCurrent && F >= M) {
      copyElements(yc, uc + (F - M) * e, M, e);
      continue;
    }
    if (circular) {
      copyElements(yc, bc + offset * e, L - offset, e);
      copyElements(yc + (L - offset) * e, bc, offset, e);
    } else {
      copyElements(yc, bc, L, e);
    }
    if (d.includeCurrent) copyElements(yc + L * e, uc, F, e);
  }
}

void delayLineUpdate(const DelayLineLayout &d, void *buffer, int32_t *offset, const void *u) {
  const int64_t F = d.frameLength, M = d.delayLineSize, L = d.bufferLength;
  if (L <= 0) return;
  const size_t e = static_cast<size_t>(d.elementSize);
  auto *B = static_cast<Bytes *>(buffer);
  const auto *in = static_cast<const Bytes *>(u);
  if (!isCircular(d.includeCurrent, M, F)) {
    // The buffer takes the last L samples of every channel's frame.
    for (int64_t c = 0; c < d.numChans; ++c) copyElements(B + c * L * e, in + (c * F + F - L) * e, L, e);
    return;
  }
  const int64_t off = *offset;
  const int64_t atBottom = L - off;
  for (int64_t c = 0; c < d.numChans; ++c) {
    Bytes *bc = B + c * L * e;
    const Bytes *uc = in + c * F * e;
    if (F > atBottom) {
      copyElements(bc + off * e, uc, atBottom, e);
      copyElements(bc, uc + atBottom * e, F - atBottom, e);
    } else {
      copyElements(bc + off * e, uc, F, e);
    }
  }
  int64_t next = off + F;
  while (next >= L) next -= L;
  *offset = static_cast<int32_t>(next);
}

void delayLineOutputVarSize(const DelayLineLayout &d, const void *ring, int32_t offset, const void *u, int64_t F,
                            void *y) {
  const int64_t M = d.delayLineSize;
  const size_t e = static_cast<size_t>(d.elementSize);
  const int64_t tail = d.includeCurrent ? (F < M ? F : M) : 0;  // samples of the current frame
  const int64_t head = M - tail;                                 // samples from the ring
  int64_t first = offset + tail;                                 // the oldest ring sample shown
  if (first >= M) first -= M;
  const int64_t beforeWrap = head < M - first ? head : M - first;
  for (int64_t c = 0; c < d.numChans; ++c) {
    const Bytes *rc = static_cast<const Bytes *>(ring) + c * M * e;
    Bytes *yc = static_cast<Bytes *>(y) + c * M * e;
    copyElements(yc, rc + first * e, beforeWrap, e);
    copyElements(yc + beforeWrap * e, rc, head - beforeWrap, e);
    copyElements(yc + head * e, static_cast<const Bytes *>(u) + (c * F + F - tail) * e, tail, e);
  }
}

void delayLineUpdateVarSize(const DelayLineLayout &d, void *ring, int32_t *offset, const void *u, int64_t F) {
  const int64_t M = d.delayLineSize;
  const size_t e = static_cast<size_t>(d.elementSize);
  if (F >= M) {
    // The frame alone fills the ring: its last M samples, oldest at 0.
    for (int64_t c = 0; c < d.numChans; ++c)
      copyElements(static_cast<Bytes *>(ring) + c * M * e, static_cast<const Bytes *>(u) + (c * F + F - M) * e, M, e);
    *offset = 0;
    return;
  }
  const int64_t off = *offset, beforeWrap = F < M - off ? F : M - off;
  for (int64_t c = 0; c < d.numChans; ++c) {
    Bytes *rc = static_cast<Bytes *>(ring) + c * M * e;
    const Bytes *uc = static_cast<const Bytes *>(u) + c * F * e;
    copyElements(rc + off * e, uc, beforeWrap, e);
    copyElements(rc, uc + beforeWrap * e, F - beforeWrap, e);
  }
  const int64_t next = off + F;
  *offset = static_cast<int32_t>(next >= M ? next - M : next);
}

}  // namespace sigdelayline
