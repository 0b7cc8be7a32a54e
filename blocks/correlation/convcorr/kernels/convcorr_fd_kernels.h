// Frequency-domain convolution and correlation: each column zero-padded to the FFT length N in
// a complex work buffer, transformed forward (decimation in frequency, bit-reversed spectrum),
// multiplied bin by bin (the second spectrum conjugated for correlation), transformed back
// (decimation in time, natural order) and scaled by 1/N. A single-column operand is transformed
// once per call and its spectrum reused for every channel.
#pragma once

#include "convcorr_kernels.h"

namespace convcorr {

// Operand 1 real or complex (C1), operand 2 likewise (C2); T double or float.
template <class T, bool C1, bool C2>
void convCorrFd(const ConvCorrFltptFields &f);

// Copies count samples of a column into the complex target (a real sample gets imaginary part
// 0) and sets elements count .. n - 1 to zero.
template <class T>
void copyZeroPad(const T *source, bool complex, int count, T *target, int n);

// target[i] = a[i] b[i] (plain) or a[i] conj(b[i]), i < n; target may be a or b.
template <class T>
void multiplySpectra(T *target, const T *a, const T *b, int n, bool plain);

}  // namespace convcorr

#define CONVCORR_FD_KERNELS                                                                           \
  convCorrFd<double, false, false>, convCorrFd<double, false, true>, convCorrFd<double, true, true>, \
      convCorrFd<float, false, false>, convCorrFd<float, false, true>, convCorrFd<float, true, true>
