// Forward and backward substitution: solves A X = B for the N columns of B, A an M x M
// triangular matrix (lower for forward, upper for backward; the other triangle is not read),
// all column-major. The accumulator and X have the output element type TX; a real operand of a
// complex product takes part with imaginary part 0 and the full complex product is formed.
// X may share the buffer of B: B(k, i) is read before X(k, i) is written and never again.
#pragma once

#include <complex>

#include "element_ops.h"

namespace linalg {

// Diagonal handling: none (unit diagonal), divide by the real diagonal, divide by the real part
// of a complex diagonal, divide by a complex diagonal.
enum class Diagonal { Unit = 0, Divide = 1, RealPart = 2, Complex = 3 };

template <class TX, class T>
inline TX widen(T x) {
  if constexpr (kIsComplex<TX> && !kIsComplex<T>)
    return TX{x, RealOf_t<TX>(0)};
  else
    return x;
}

// acc - a x in TX.
template <class TX, class TA>
inline TX subtractProduct(TX acc, TA a, TX x) {
  if constexpr (kIsComplex<TX>) {
    using R = RealOf_t<TX>;
    const Cplx<R> ac = widen<TX>(a);
    const R re = ac.re * x.re - ac.im * x.im;
    const R im = ac.re * x.im + ac.im * x.re;
    return TX{acc.re - re, acc.im - im};
  } else {
    return acc - a * x;
  }
}

template <Diagonal D, class TX, class TA>
inline TX finish(TX acc, TA d) {
  if constexpr (D == Diagonal::Unit) {
    return acc;
  } else if constexpr (!kIsComplex<TX>) {
    return acc / d;
  } else if constexpr (!kIsComplex<TA>) {
    return TX{acc.re / d, acc.im / d};
  } else if constexpr (D == Diagonal::RealPart) {
    return TX{acc.re / d.re, acc.im / d.re};
  } else if constexpr (D == Diagonal::Complex) {
    using R = RealOf_t<TX>;
    if (!(d.im == R(0))) {
      const R g = d.re * d.re + d.im * d.im;
      return TX{(d.re * acc.re + d.im * acc.im) / g, (d.re * acc.im - d.im * acc.re) / g};
    }
    return TX{acc.re / d.re, acc.im / d.re};
  } else {
    // Plain division of a complex diagonal: the standard library's complex quotient.
    const std::complex<RealOf_t<TX>> q =
        std::complex<RealOf_t<TX>>(acc.re, acc.im) / std::complex<RealOf_t<TX>>(d.re, d.im);
    return TX{q.real(), q.imag()};
  }
}

template <bool Backward, Diagonal D, class TA, class TB, class TX>
void substitute(const TA *A, const TB *B, TX *X, int M, int N) {
  if constexpr (!Backward) {
    for (int i = 0; i < N; ++i) {
      const TB *b = B + static_cast<long>(i) * M;
      TX *x = X + static_cast<long>(i) * M;
      for (int k = 0; k < M; ++k) {
        TX acc = widen<TX>(b[k]);
        for (int m = 0; m < k; ++m) acc = subtractProduct(acc, A[k + static_cast<long>(m) * M], x[m]);
        x[k] = finish<D>(acc, A[k + static_cast<long>(k) * M]);
      }
    }
  } else {
    for (int i = N - 1; i >= 0; --i) {
      const TB *b = B + static_cast<long>(i) * M;
      TX *x = X + static_cast<long>(i) * M;
      for (int k = M - 1; k >= 0; --k) {
        TX acc = widen<TX>(b[k]);
        for (int m = M - 1; m > k; --m) acc = subtractProduct(acc, A[k + static_cast<long>(m) * M], x[m]);
        x[k] = finish<D>(acc, A[k + static_cast<long>(k) * M]);
      }
    }
  }
}

}  // namespace linalg
