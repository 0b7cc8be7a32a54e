#include "g711_kernels.h"

namespace codec::g711 {

namespace {

bool anyOutside(const int16_t *x, size_t n, int lo, int hi) {
  for (size_t i = 0; i < n; ++i)
    if (x[i] < lo || x[i] > hi) return true;
  return false;
}

}  // namespace

bool encodeALaw(const int16_t *x, uint8_t *y, size_t n) {
  for (size_t i = 0; i < n; ++i) y[i] = encodeALawSample(x[i]);
  return anyOutside(x, n, -4096, 4095);
}

bool encodeMuLaw(const int16_t *x, uint8_t *y, size_t n) {
  for (size_t i = 0; i < n; ++i) y[i] = encodeMuLawSample(x[i]);
  return anyOutside(x, n, -8192, 8191);
}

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
