// Double-precision frequency-domain steps on the 512-bit unit, each with its plain loop's bits.
// They return false, doing nothing, where the unit is missing or vectorUnitChoice() is below 2.
#pragma once

namespace convcorr {

// copyZeroPad, multiplySpectra (target may be a or b) and the output's scaled bins:
// y[k] = scale p[2k] (real output) or both parts of bin k (complex), k < count.
bool packVector(const double *source, bool complex, int count, double *target, int n);
bool multiplySpectraVector(double *target, const double *a, const double *b, int n, bool plain);
bool scaledBinsVector(const double *p, int count, double scale, bool complex, double *y);

}  // namespace convcorr
