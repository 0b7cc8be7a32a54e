#include "convcorr_fd_kernels.h"

#include "convcorr_fd_vector.h"

#include <correlation_fft/fft_r2_kernels.h>

#include <cstddef>

namespace convcorr {

namespace {

using correlation_fft::creal32_T;
using correlation_fft::creal_T;

void forward(double *b, int n, const double *table) {
  correlation_fft::fftR2DifTblsDouble(reinterpret_cast<creal_T *>(b), 1, n, n, table, 1, 0);
}
void forward(float *b, int n, const float *table) {
  correlation_fft::fftR2DifTblsSingle(reinterpret_cast<creal32_T *>(b), 1, n, n, table, 1, 0);
}
void inverse(double *b, int n, const double *table) {
  correlation_fft::fftR2DitTblsDouble(reinterpret_cast<creal_T *>(b), 1, n, n, table, 1, 1);
}
void inverse(float *b, int n, const float *table) {
  correlation_fft::fftR2DitTblsSingle(reinterpret_cast<creal32_T *>(b), 1, n, n, table, 1, 1);
}

}  // namespace

template <class T>
void copyZeroPad(const T *source, bool complex, int count, T *target, int n) {
  if constexpr (sizeof(T) == 8) {
    if (packVector(source, complex, count, target, n)) return;
  }
  int i = 0;
  if (complex) {
    for (; i < count; ++i) {
      target[2 * i] = source[2 * i];
      target[2 * i + 1] = source[2 * i + 1];
    }
  } else {
    for (; i < count; ++i) {
      target[2 * i] = source[i];
      target[2 * i + 1] = T(0);
    }
  }
  for (; i < n; ++i) target[2 * i] = target[2 * i + 1] = T(0);
}

template <class T>
void multiplySpectra(T *target, const T *a, const T *b, int n, bool plain) {
  if constexpr (sizeof(T) == 8) {
    if (multiplySpectraVector(target, a, b, n, plain)) return;
  }
  if (plain) {
    for (int i = 0; i < n; ++i) {
      const T ar = a[2 * i], ai = a[2 * i + 1], br = b[2 * i], bi = b[2 * i + 1];
      target[2 * i] = ar * br - ai * bi;
      target[2 * i + 1] = ar * bi + ai * br;
    }
  } else {
    for (int i = 0; i < n; ++i) {
      const T ar = a[2 * i], ai = a[2 * i + 1], br = b[2 * i], bi = b[2 * i + 1];
      target[2 * i] = ar * br + ai * bi;
      target[2 * i + 1] = ai * br - ar * bi;
    }
  }
}

template <class T, bool C1, bool C2>
void convCorrFd(const ConvCorrFltptFields &f) {
  const int N = f.fftLen;
  T *B1 = static_cast<T *>(f.fftBuf1);
  T *B2 = static_cast<T *>(f.fftBuf2);
  const T *table = static_cast<const T *>(f.twiddles);
  const T *u = static_cast<const T *>(f.input1);
  const T *v = static_cast<const T *>(f.input2);
  constexpr bool outComplex = C1 || C2;
  const std::ptrdiff_t s1 = f.in1MultiChannel ? static_cast<std::ptrdiff_t>(f.in1Rows) * (C1 ? 2 : 1) : 0;
  const std::ptrdiff_t s2 = f.in2MultiChannel ? static_cast<std::ptrdiff_t>(f.in2Rows) * (C2 ? 2 : 1) : 0;
  const T scale = T(1) / static_cast<T>(N);
  // The product goes where it destroys no spectrum still needed: into the buffer of an operand
  // that is transformed again for the next channel, or into B1 when neither is.
  T *P = f.in2MultiChannel && !f.in1MultiChannel ? B2 : B1;
  // Correlation of swapped operands restores the block's order: input 1 against input 2.
  const bool restore = f.isCorrelation && f.inputsSwapped;
  const T *A = restore ? B2 : B1;
  const T *B = restore ? B1 : B2;
  const int La = restore ? f.in2Rows : f.in1Rows;
  const int Lb = restore ? f.in1Rows : f.in2Rows;
  T *y = static_cast<T *>(f.output);
  for (int32_t c = 0; c < f.outCols; ++c) {
    if (c == 0 || f.in1MultiChannel) {
      copyZeroPad(u + c * s1, C1, f.in1Rows, B1, N);
      forward(B1, N, table);
    }
    if (c == 0 || f.in2MultiChannel) {
      copyZeroPad(v + c * s2, C2, f.in2Rows, B2, N);
      forward(B2, N, table);
    }
    multiplySpectra(P, A, B, N, !f.isCorrelation);
    inverse(P, N, table);
    int k = 0;
    // Bins [from, to) scaled into the next outputs.
    const auto put = [&](int from, int to) {
      if constexpr (sizeof(T) == 8) {
        if (scaledBinsVector(P + 2 * from, to - from, scale, outComplex, y + (outComplex ? 2 * k : k))) {
          k += to - from;
          return;
        }
      }
      for (int bin = from; bin < to; ++bin, ++k) {
        if constexpr (outComplex) {
          y[2 * k] = scale * P[2 * bin];
          y[2 * k + 1] = scale * P[2 * bin + 1];
        } else {
          y[k] = scale * P[2 * bin];
        }
      }
    };
    if (f.isCorrelation) {
      // Negative lags wrapped to the top of the circular result.
      put(N - Lb + 1, N);
      put(0, La);
    } else {
      put(0, f.outRows);
    }
    y += static_cast<std::ptrdiff_t>(f.outRows) * (outComplex ? 2 : 1);
  }
}

template void convCorrFd<double, false, false>(const ConvCorrFltptFields &);
template void convCorrFd<double, false, true>(const ConvCorrFltptFields &);
template void convCorrFd<double, true, true>(const ConvCorrFltptFields &);
template void convCorrFd<float, false, false>(const ConvCorrFltptFields &);
template void convCorrFd<float, false, true>(const ConvCorrFltptFields &);
template void convCorrFd<float, true, true>(const ConvCorrFltptFields &);
template void copyZeroPad<double>(const double *, bool, int, double *, int);
template void copyZeroPad<float>(const float *, bool, int, float *, int);
template void multiplySpectra<double>(double *, const double *, const double *, int, bool);
template void multiplySpectra<float>(float *, const float *, const float *, int, bool);

}  // namespace convcorr
