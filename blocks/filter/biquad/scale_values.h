// Scale values as the run time reads them: sections + 1 values, and the flags that say which
// of them the gated caches apply (a scale value that counts as one is skipped).
#pragma once

#include <tes.h>

#include <cstdint>
#include <vector>

namespace biquad {

// x counts as one at word length w: positive, one integer bit at best precision, and within half
// a step of 1.
bool isQuantizedOne(double x, int wordLength);
// L + 1 flags, 1 where the scale value does not count as one. A single scale value gives its flag
// followed by L zeros. False with the error status set.
bool getScaleValueFlags(TesStruct *S, std::vector<std::uint8_t> *flags);
// The scale values where their flags are set, else 0 (a single value: [s0, 0, ..., 0]).
bool fillGatedScaleValues(TesStruct *S, std::vector<double> *out);
// [first scale value, 1, ..., 1], count values.
bool fillScaleValuesFirstThenOnes(TesStruct *S, std::vector<double> *out, int count);

}  // namespace biquad
