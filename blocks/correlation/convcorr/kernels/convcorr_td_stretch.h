// Time-domain sums of real operands as stretches of lanes (convcorr_td_stretch.cpp), on the
// 512-bit unit: the caller checks the processor has it.
#pragma once

namespace convcorr {

// The longest operand 2 a stretch takes (its rows live on the stack).
inline constexpr int kStretchMaxTaps = 256;

// Outputs [from, to) of one column pair, n2 <= kStretchMaxTaps, each the sum of its terms in
// ascending j from zero. Inputs outside operand 1 read as zero, so every output in the range must
// either have all n2 terms or v must be finite.
void stretchSums(bool correlation, const double *u, int n1, const double *v, int n2, double *y, int from, int to);
void stretchSums(bool correlation, const float *u, int n1, const float *v, int n2, float *y, int from, int to);

}  // namespace convcorr
