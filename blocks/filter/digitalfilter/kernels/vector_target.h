// Which vector unit the fast kernels run on: the widest this processor has, unless a narrower one
// is asked for (tests compare the units; all give the same bits).
#pragma once

#include <atomic>

#include "simd/vector_unit.h"

namespace digitalfilter::kernels {

using simd::VectorUnit;
using simd::processorVectorUnit;

// The widest unit the kernels may use; the processor's own limit still applies.
inline std::atomic<VectorUnit>& vectorUnitLimit() {
  static std::atomic<VectorUnit> limit{VectorUnit::Bits512};
  return limit;
}

inline VectorUnit activeVectorUnit() { return simd::vectorUnitWithin(vectorUnitLimit().load(std::memory_order_relaxed)); }

inline bool hasVectorUnit256() { return activeVectorUnit() != VectorUnit::Base; }

}  // namespace digitalfilter::kernels
