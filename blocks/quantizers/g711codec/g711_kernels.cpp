#include "g711_kernels.h"

#include <array>

namespace codec::g711 {

namespace {

// The code of every sample lo..hi; samples beyond saturate to the codes of the range ends.
template <int lo, int hi, uint8_t (*encode)(int16_t)>
constexpr std::array<uint8_t, hi - lo + 1> encodeTable() {
  std::array<uint8_t, hi - lo + 1> t{};
  for (int v = lo; v <= hi; ++v) t[static_cast<size_t>(v - lo)] = encode(static_cast<int16_t>(v));
  return t;
}
constexpr auto kALawCodes = encodeTable<-4096, 4095, encodeALawSample>();
constexpr auto kMuLawCodes = encodeTable<-8192, 8191, encodeMuLawSample>();

template <int lo, int hi, size_t N>
bool encodeByTable(const int16_t *x, uint8_t *y, size_t n, const std::array<uint8_t, N> &codes) {
  bool outside = false;
  for (size_t i = 0; i < n; ++i) {
    const int v = x[i];
    outside |= v < lo || v > hi;
    const int clamped = v < lo ? lo : (v > hi ? hi : v);
    y[i] = codes[static_cast<size_t>(clamped - lo)];
  }
  return outside;
}

}  // namespace

bool encodeALaw(const int16_t *x, uint8_t *y, size_t n) { return encodeByTable<-4096, 4095>(x, y, n, kALawCodes); }

bool encodeMuLaw(const int16_t *x, uint8_t *y, size_t n) { return encodeByTable<-8192, 8191>(x, y, n, kMuLawCodes); }

void fillALawDecodeTable(int16_t (&table)[256]) {
  for (int c = 0; c < 256; ++c) table[c] = decodeALawCode(static_cast<uint8_t>(c));
}

void fillMuLawDecodeTable(int16_t (&table)[256]) {
  for (int c = 0; c < 256; ++c) table[c] = decodeMuLawCode(static_cast<uint8_t>(c));
}

void fillALawToMuLawTable(uint8_t (&table)[128]) {
  for (int i = 0; i < 128; ++i) {
    int v;
    if (i < 8) v = 2 * i + 1;
    else if (i < 25) v = i + 8;
    else if (i < 27) v = i + 7;
    else if (i < 29) v = i + 6;
    else if (i < 31) v = i + 5;
    else if (i < 45) v = i + 4;
    else if (i < 47) v = i + 3;
    else if (i < 63) v = i + 2;
    else if (i < 79) v = i + 1;
    else v = i;
    table[i] = static_cast<uint8_t>(v);
  }
}

void fillMuLawToALawTable(uint8_t (&table)[128]) {
  for (int i = 0; i < 128; ++i) {
    int v;
    if (i < 16) v = i / 2 + 1;
    else if (i < 33) v = i - 7;
    else if (i < 36) v = 27 + 2 * (i - 33);
    else if (i < 48) v = i - 3;
    else if (i == 48) v = 46;
    else if (i < 64) v = i - 1;
    else if (i < 80) v = i;
    else v = i + 1;
    table[i] = static_cast<uint8_t>(v);
  }
}

void decodeByTable(const uint8_t *x, int16_t *y, const int16_t *table, size_t n) {
  for (size_t i = 0; i < n; ++i) y[i] = table[x[i]];
}

void convertALawToMuLaw(const uint8_t *x, uint8_t *y, const uint8_t *table, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const uint8_t c = x[i];
    y[i] = c & 0x80 ? static_cast<uint8_t>(~table[c ^ 0xD5]) : static_cast<uint8_t>(table[c ^ 0x55] ^ 0x7F);
  }
}

void convertMuLawToALaw(const uint8_t *x, uint8_t *y, const uint8_t *table, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const uint8_t c = x[i];
    y[i] = c & 0x80 ? static_cast<uint8_t>((table[c ^ 0xFF] - 1) ^ 0xD5) : static_cast<uint8_t>((table[c ^ 0x7F] - 1) ^ 0x55);
  }
}

}  // namespace codec::g711
