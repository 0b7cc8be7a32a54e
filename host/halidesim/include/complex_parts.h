// Complex values as two real rows: a real factor scales both parts of a complex value and sums
// add part by part, so where every tap is real each part of a complex channel is a real sequence
// filtered on its own, term by term in the same order, and a real kernel gives its bits. Likewise
// real data under complex taps: each part of the output is the data filtered by that part of the
// taps.
#pragma once

#include <type_traits>

namespace complexparts {

// Z holds a complex value as two parts of the floating type T (members re and im).
template <class Z, class T>
concept ComplexOf = std::is_floating_point_v<T> && requires(Z z) {
  requires std::is_same_v<decltype(z.re), T>;
  requires std::is_same_v<decltype(z.im), T>;
};

// The type sets that go part by part through real kernels: complex data under real taps (output of
// the data's type) and real data under complex taps (output of the taps' type).
template <class In, class Coef, class Out>
inline constexpr bool kComplexUnderRealTaps = std::is_same_v<In, Out> && ComplexOf<In, Coef>;
template <class In, class Coef, class Out>
inline constexpr bool kRealUnderComplexTaps = std::is_same_v<Coef, Out> && ComplexOf<Coef, In>;

// Parts of n complex values (x[i * stride + k], k < n, for each row i < rows) into real rows 2i
// (real parts) and 2i + 1 (imaginary parts) of `parts`, each `width` long.
template <class T, class Z>
void splitParts(const Z *x, long long stride, long long rows, long long n, T *parts, long long width) {
  for (long long i = 0; i < rows; ++i) {
    const Z *src = x + i * stride;
    T *re = parts + 2 * i * width, *im = re + width;
    for (long long k = 0; k < n; ++k) re[k] = src[k].re, im[k] = src[k].im;
  }
}

// The inverse of splitParts.
template <class T, class Z>
void joinParts(const T *parts, long long width, long long rows, long long n, Z *y, long long stride) {
  for (long long i = 0; i < rows; ++i) {
    Z *dst = y + i * stride;
    const T *re = parts + 2 * i * width, *im = re + width;
    for (long long k = 0; k < n; ++k) dst[k].re = re[k], dst[k].im = im[k];
  }
}

// Complex values from separate blocks of real and imaginary parts: z[k] = (re[k], im[k]), k < n.
template <class T, class Z>
void joinBlocks(const T *re, const T *im, long long n, Z *z) {
  for (long long k = 0; k < n; ++k) z[k].re = re[k], z[k].im = im[k];
}

// The real and imaginary parts of n complex values into separate blocks.
template <class T, class Z>
void splitBlocks(const Z *z, long long n, T *re, T *im) {
  for (long long k = 0; k < n; ++k) re[k] = z[k].re, im[k] = z[k].im;
}

}  // namespace complexparts
