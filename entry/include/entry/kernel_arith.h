// Complex multiply-accumulate of the kernels, in the element type: the product is
// (ar br - ai bi, ai br + ar bi), each part formed completely before it is added to the
// accumulator. A real operand takes part as (value, +0.0), and its zero products are performed.
// Complex values are two consecutive elements, real part first.
#pragma once

namespace entry {

template <class T>
inline void macComplexComplex(T *acc, const T *a, const T *b) {
  T re = a[0] * b[0] - a[1] * b[1];
  T im = a[1] * b[0] + a[0] * b[1];
  acc[0] += re;
  acc[1] += im;
}

template <class T>
inline void macRealComplex(T *acc, T a, const T *b) {
  const T ai = T(0);
  T re = a * b[0] - ai * b[1];
  T im = ai * b[0] + a * b[1];
  acc[0] += re;
  acc[1] += im;
}

template <class T>
inline void macComplexReal(T *acc, const T *a, T b) {
  const T bi = T(0);
  T re = a[0] * b - a[1] * bi;
  T im = a[1] * b + a[0] * bi;
  acc[0] += re;
  acc[1] += im;
}

}  // namespace entry
