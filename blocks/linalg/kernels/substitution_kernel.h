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

// One column. Each row's dot product is a chain of dependent subtractions, so two rows run in
// lockstep (row k+1 takes its last term, the product with X(k), once row k is finished); every
// row keeps its own order of operations.
template <bool Backward, Diagonal D, class TA, class TB, class TX>
void substituteColumn(const TA *A, const TB *b, TX *x, int M) {
  const auto a = [A, M](int r, int c) { return A[r + static_cast<long>(c) * M]; };
  if constexpr (!Backward) {
    int k = 0;
    for (; k + 1 < M; k += 2) {
      TX acc0 = widen<TX>(b[k]);
      TX acc1 = widen<TX>(b[k + 1]);
      for (int m = 0; m < k; ++m) {
        acc0 = subtractProduct(acc0, a(k, m), x[m]);
        acc1 = subtractProduct(acc1, a(k + 1, m), x[m]);
      }
      x[k] = finish<D>(acc0, a(k, k));
      acc1 = subtractProduct(acc1, a(k + 1, k), x[k]);
      x[k + 1] = finish<D>(acc1, a(k + 1, k + 1));
    }
    for (; k < M; ++k) {
      TX acc = widen<TX>(b[k]);
      for (int m = 0; m < k; ++m) acc = subtractProduct(acc, a(k, m), x[m]);
      x[k] = finish<D>(acc, a(k, k));
    }
  } else {
    int k = M - 1;
    for (; k - 1 >= 0; k -= 2) {
      TX acc0 = widen<TX>(b[k]);
      TX acc1 = widen<TX>(b[k - 1]);
      for (int m = M - 1; m > k; --m) {
        acc0 = subtractProduct(acc0, a(k, m), x[m]);
        acc1 = subtractProduct(acc1, a(k - 1, m), x[m]);
      }
      x[k] = finish<D>(acc0, a(k, k));
      acc1 = subtractProduct(acc1, a(k - 1, k), x[k]);
      x[k - 1] = finish<D>(acc1, a(k - 1, k - 1));
    }
    for (; k >= 0; --k) {
      TX acc = widen<TX>(b[k]);
      for (int m = M - 1; m > k; --m) acc = subtractProduct(acc, a(k, m), x[m]);
      x[k] = finish<D>(acc, a(k, k));
    }
  }
}

template <bool Backward, Diagonal D, class TA, class TB, class TX>
void substitute(const TA *A, const TB *B, TX *X, int M, int N) {
  // Forward from the first column, backward from the last (the columns are independent).
  for (int j = 0; j < N; ++j) {
    const int i = Backward ? N - 1 - j : j;
    substituteColumn<Backward, D>(A, B + static_cast<long>(i) * M, X + static_cast<long>(i) * M, M);
  }
}

}  // namespace linalg
