// Whether the processor runs the 256-bit vector paths; asked once.
#pragma once

namespace digitalfilter::kernels {

inline bool hasVectorUnit256() {
  static const bool available = __builtin_cpu_supports("avx2");
  return available;
}

}  // namespace digitalfilter::kernels
