#include "delay_buffers.h"

#include <cstring>

namespace delayline {

namespace {

// Fills n elements of b bytes with copies of one element.
void splat(char *dst, const char *value, int64_t n, int b) {
  if (n <= 0) return;
  std::memcpy(dst, value, b);
  int64_t done = 1;
  while (done < n) {
    const int64_t k = done < n - done ? done : n - done;
    std::memcpy(dst + done * b, dst, k * b);
    done += k;
  }
}

int32_t delayOf(const DelayState &s, int i) { return s.allEqual ? s.commonDelay : s.delays[i]; }

int64_t sumOfDelays(const DelayState &s) {
  int64_t sum = 0;
  for (int i = 0; i < s.nChans; ++i) sum += delayOf(s, i);
  return sum;
}

}  // namespace

int64_t icElementsNeeded(const DelayState &s) {
  const int64_t C = s.nChans, D = s.commonDelay;
  if (s.wholeFrames) {
    switch (s.frameCopyMode) {
      case 0: return 1;
      case 1: return C;
      case 2: return D;
      default: return C * D;
    }
  }
  switch (s.icCopyMode) {
    case 0: case 1: return 1;
    case 2: case 3: return C;
    case 4: return D;
    case 6: return C * D;
    case 7: return sumOfDelays(s);
    default: return 0;
  }
}

bool fillChannelLayout(const DelayState &s, int32_t *cbi) {
  if (cbi) std::memset(cbi, 0, sizeof(int32_t) * s.circBufIdxWidth);
  const int b = s.bytesPerElement;
  const char *ic = static_cast<const char *>(s.icData);
  char *buf = static_cast<char *>(s.buffer);
  const int C = s.nChans;
  switch (s.icCopyMode) {
    case 0: splat(buf, ic, int64_t(C) * s.commonDelay, b); break;
    case 1: splat(buf, ic, sumOfDelays(s), b); break;
    case 2:
    case 3:
      for (int i = 0; i < C; ++i) {
        const int32_t d = delayOf(s, i);
        splat(buf, ic + int64_t(i) * b, d, b);
        buf += int64_t(d) * b;
      }
      break;
    case 4:
      for (int i = 0; i < C; ++i, buf += int64_t(s.commonDelay) * b) std::memcpy(buf, ic, int64_t(s.commonDelay) * b);
      break;
    case 6: std::memcpy(buf, ic, int64_t(C) * s.commonDelay * b); break;
    case 7: std::memcpy(buf, ic, sumOfDelays(s) * b); break;
    default: return false;
  }
  return true;
}

void fillFrameLayout(const DelayState &s, int32_t *cbi) {
  const int64_t D = s.commonDelay, F = s.frameSize, C = s.nChans;
  if (F < D && cbi) cbi[0] = 0;
  if (D <= 0) return;
  const int64_t K = F == 0 ? 0 : D / F;
  const int b = s.bytesPerElement;
  const char *ic = static_cast<const char *>(s.icData);
  char *buf = static_cast<char *>(s.buffer);
  if (s.frameCopyMode == 0) return splat(buf, ic, C * D, b);
  for (int64_t k = 0; k < K; ++k)
    for (int64_t j = 0; j < C; ++j) {
      char *dst = buf + ((k * C + j) * F) * b;
      switch (s.frameCopyMode) {
        case 1: splat(dst, ic + j * b, F, b); break;
        case 2: std::memcpy(dst, ic + k * F * b, F * b); break;
        default: std::memcpy(dst, ic + (j * D + k * F) * b, F * b); break;
      }
    }
}

void delayOutputs(const DelayState &s, const int32_t *cbi, const void *inp, void *outp) {
  const int64_t F = s.frameSize, b = s.bytesPerElement;
  const char *in = static_cast<const char *>(inp);
  char *out = static_cast<char *>(outp);
  const char *buf = static_cast<const char *>(s.buffer);
  if (s.wholeFrames) {
    const int64_t p = cbi ? cbi[0] : 0;
    std::memcpy(out, buf + p * b, F * s.nChans * b);
    return;
  }
  const int32_t *pos = cbi;
  for (int i = 0; i < s.nChans; ++i) {
    const int64_t d = delayOf(s, i);
    if (d > F) {
      const int64_t p = *pos, g = p > d - F ? d - p : F;
      std::memcpy(out, buf + p * b, g * b);
      std::memcpy(out + g * b, buf, (F - g) * b);
      if (!s.allEqual) ++pos;
    } else {
      std::memcpy(out, buf, d * b);
      if (s.someShorterThanFrame) std::memcpy(out + d * b, in + i * F * b, (F - d) * b);
    }
    buf += d * b;
    out += F * b;
  }
}

void delayUpdate(const DelayState &s, int32_t *cbi, const void *inp) {
  const int64_t F = s.frameSize, C = s.nChans, b = s.bytesPerElement;
  if (s.commonDelay == 0 || F == 0 || C == 0) return;
  const char *in = static_cast<const char *>(inp);
  char *buf = static_cast<char *>(s.buffer);
  if (s.wholeFrames) {
    const int64_t p = cbi ? cbi[0] : 0;
    std::memcpy(buf + p * b, in, F * C * b);
    if (cbi) cbi[0] = static_cast<int32_t>((p + F * C) % (int64_t(s.commonDelay) * C));
    return;
  }
  int32_t *pos = cbi;
  for (int64_t i = 0; i < C; ++i, in += F * b) {
    const int64_t d = delayOf(s, static_cast<int>(i));
    if (d > F) {
      const int64_t p = *pos, g = p > d - F ? d - p : F;
      std::memcpy(buf + p * b, in, g * b);
      std::memcpy(buf, in + g * b, (F - g) * b);
      if (!s.allEqual) *pos++ = static_cast<int32_t>((p + F) % d);
    } else {
      std::memcpy(buf, in + (F - d) * b, d * b);
    }
    buf += d * b;
  }
  if (s.allEqual && cbi) cbi[0] = static_cast<int32_t>((cbi[0] + F) % s.commonDelay);
}

}  // namespace delayline
