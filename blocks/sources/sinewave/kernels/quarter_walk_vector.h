// Quarter-period table walks of floating entries on the 512-bit vector unit: the outputs of
// tableQuarterFrame, bit for bit (negation flips the sign bit, as unary minus does). A run up the
// table is a plain copy; a run down is a copy with the lanes reversed.
#pragma once

#include <cstdint>

namespace sinewave::kernels {

// True when the processor has the vector unit the walk needs.
bool hasVectorQuarterWalk();

// Entries as their bits: uint64_t for double, uint32_t for single. walkers: 1 for real output, 2
// for complex output (real part first), as in tableQuarterFrame.
template <class U>
void tableQuarterFrameVector(int32_t channels, int32_t spf, int walkers, const uint16_t *lengths, const U *table,
                             uint16_t *idx, int8_t *state, U *out);

}  // namespace sinewave::kernels
