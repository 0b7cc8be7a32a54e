// Which vector unit this processor has, asked once. Every kernel family with vector forms picks
// them from this one answer; each keeps its own limit below it, which its tests lower to compare
// the forms (all forms give the same bits).
#pragma once

namespace simd {

// Ordered: a wider unit compares greater.
enum class VectorUnit { Base = 0, Bits256 = 1, Bits512 = 2 };

// Bits256: AVX2. Bits512: AVX2 and AVX-512 with its vector-length, doubleword/quadword and
// byte/word extensions, with the bit-manipulation and population-count instructions the 512-bit
// kernels also use (every processor with that unit has them).
inline VectorUnit processorVectorUnit() {
  static const VectorUnit unit = [] {
    if (!__builtin_cpu_supports("avx2")) return VectorUnit::Base;
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
        __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("bmi") &&
        __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt"))
      return VectorUnit::Bits512;
    return VectorUnit::Bits256;
  }();
  return unit;
}

// Whether the processor has `unit` (or a wider one).
inline bool hasVectorUnit(VectorUnit unit) { return processorVectorUnit() >= unit; }

// The processor's unit, or `limit` where that is narrower.
inline VectorUnit vectorUnitWithin(VectorUnit limit) {
  const VectorUnit have = processorVectorUnit();
  return limit < have ? limit : have;
}

// Bytes in one vector of `unit` (0 for the base instruction set: no vector form).
constexpr int vectorBytes(VectorUnit unit) {
  return unit == VectorUnit::Bits512 ? 64 : unit == VectorUnit::Bits256 ? 32 : 0;
}

}  // namespace simd
