// The FFT twiddle table that the correlation blocks register as a run-time parameter and that
// the run-time kernels and the generated FFT functions read.
#pragma once

#include <tes.h>

#include <vector>

namespace correlation_fft {

// The table's values for an FFT of length n, in double: n = 1 gives {0}; a fixed-point table
// holds sin(2 pi i / n) for i < n; a floating-point one cos(2 pi i / n) for i < 3n/4 with
// fullTable, else for i < n/4 + 1. The angle is i * 2pi / n with 2pi = 6.283185307179586.
std::vector<double> twiddleTableValues(bool isFixpt, bool fullTable, int n);

// Registers the table for data type dataTypeId as run-time parameter rtpIndex under `name` (a
// 1 x count real row converted to the type). A failure is left in the record's error status.
void createTwiddleTableRTP(TesStruct *S, bool fullTable, int n, int rtpIndex, int dataTypeId, const char *name);

}  // namespace correlation_fft
