// Bit reversal of an index, the order the radix-2 transforms leave their outputs in (and the
// kernels that reorder or read them use).
#pragma once

#include <cstdint>

namespace correlation_fft {

// i with its lowest `bits` bits in reverse order (bits 0 .. 32; higher bits of i are dropped).
constexpr uint32_t reverseBits(uint32_t i, int bits) {
  uint32_t v = i;
  v = ((v >> 1) & 0x55555555u) | ((v & 0x55555555u) << 1);
  v = ((v >> 2) & 0x33333333u) | ((v & 0x33333333u) << 2);
  v = ((v >> 4) & 0x0F0F0F0Fu) | ((v & 0x0F0F0F0Fu) << 4);
  v = __builtin_bswap32(v);
  return bits == 0 ? 0 : v >> (32 - bits);
}

}  // namespace correlation_fft
