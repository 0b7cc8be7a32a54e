// G.711 companding on raw buffers: linear samples (13-bit A-law values -4096..4095 and 14-bit
// mu-law values -8192..8191, sign-extended in int16) to 8-bit codes and back, and the code
// conversions between the two laws. Codes are the transmitted octets: A-law with every even bit
// inverted (XOR 0x55), mu-law with all bits inverted, the sign bit set for positive values.
// Inputs beyond the word length saturate at the end codes; the encoders report such inputs.
#pragma once

#include <cstddef>
#include <cstdint>

namespace codec::g711 {

// The inclusive upper magnitude of each segment.
inline constexpr int16_t kALawSegmentEnds[8] = {31, 63, 127, 255, 511, 1023, 2047, 4095};
inline constexpr int16_t kMuLawSegmentEnds[8] = {63, 127, 255, 511, 1023, 2047, 4095, 8191};

// The first segment whose end is at least m (m is at most the last end).
constexpr int segmentOf(int m, const int16_t (&ends)[8]) {
  int s = 0;
  while (s < 7 && m > ends[s]) ++s;
  return s;
}

constexpr uint8_t encodeALawSample(int16_t x) {
  if (x >= 4095) return 0xAA;
  if (x <= -4096) return 0x2A;
  // One's complement of negative values: -1 and 0 share magnitude 0.
  const int m = x >= 0 ? x : -x - 1;
  const int s = segmentOf(m, kALawSegmentEnds);
  const int q = (m >> (s == 0 ? 1 : s)) & 0xF;
  return static_cast<uint8_t>(((s << 4) | q) ^ (x >= 0 ? 0xD5 : 0x55));
}

constexpr uint8_t encodeMuLawSample(int16_t x) {
  if (x >= 8191) return 0x80;
  if (x <= -8192) return 0x00;
  int m = x >= 0 ? x : -x;
  if (m > 8158) m = 8158;
  m += 33;  // bias
  const int s = segmentOf(m, kMuLawSegmentEnds);
  const int q = (m >> (s + 1)) & 0xF;
  return static_cast<uint8_t>(((s << 4) | q) ^ (x >= 0 ? 0xFF : 0x7F));
}

inline int16_t decodeALawCode(uint8_t c) {
  const int v = c ^ 0x55;
  const int s = (v >> 4) & 7, q = v & 0xF;
  const int t = s == 0 ? 2 * q + 1 : (2 * q + 33) << (s - 1);
  return static_cast<int16_t>(c & 0x80 ? t : -t);
}

inline int16_t decodeMuLawCode(uint8_t c) {
  const int v = ~c & 0xFF;
  const int s = (v >> 4) & 7, q = v & 0xF;
  const int t = (2 * q + 33) << s;
  return static_cast<int16_t>(c & 0x80 ? t - 33 : 33 - t);
}

// Encoders: every element is written (saturated beyond the range); true when an element lies
// outside the word length's range. The codes come from tables of every in-range sample, built at
// compile time from the per-sample rules above.
bool encodeALaw(const int16_t *x, uint8_t *y, size_t n);
bool encodeMuLaw(const int16_t *x, uint8_t *y, size_t n);

// The 256 decoded values by code, and the 128-entry code conversion tables indexed by the 7-bit
// magnitude code of the source law (mu-law to A-law entries hold the A-law magnitude code plus 1).
void fillALawDecodeTable(int16_t (&table)[256]);
void fillMuLawDecodeTable(int16_t (&table)[256]);
void fillALawToMuLawTable(uint8_t (&table)[128]);
void fillMuLawToALawTable(uint8_t (&table)[128]);

void decodeByTable(const uint8_t *x, int16_t *y, const int16_t *table, size_t n);
// Table lookups indexed within 0..127 whatever the code (XOR with 8-bit masks).
void convertALawToMuLaw(const uint8_t *x, uint8_t *y, const uint8_t *table, size_t n);
void convertMuLawToALaw(const uint8_t *x, uint8_t *y, const uint8_t *table, size_t n);

}  // namespace codec::g711
