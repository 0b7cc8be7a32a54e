// Which vector unit the fast kernels run on: the widest this processor has, asked once, unless a
// narrower one is asked for (tests compare the units; all give the same bits).
#pragma once

#include <atomic>

namespace digitalfilter::kernels {

enum class VectorUnit { Base = 0, Bits256 = 1, Bits512 = 2 };

inline VectorUnit processorVectorUnit() {
  static const VectorUnit unit = [] {
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
        __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512bw"))
      return VectorUnit::Bits512;
    if (__builtin_cpu_supports("avx2")) return VectorUnit::Bits256;
    return VectorUnit::Base;
  }();
  return unit;
}

// The widest unit the kernels may use; the processor's own limit still applies.
inline std::atomic<VectorUnit>& vectorUnitLimit() {
  static std::atomic<VectorUnit> limit{VectorUnit::Bits512};
  return limit;
}

inline VectorUnit activeVectorUnit() {
  const VectorUnit have = processorVectorUnit();
  const VectorUnit limit = vectorUnitLimit().load(std::memory_order_relaxed);
  return static_cast<int>(limit) < static_cast<int>(have) ? limit : have;
}

inline bool hasVectorUnit256() { return activeVectorUnit() != VectorUnit::Base; }

}  // namespace digitalfilter::kernels
