// Signal-processing vector primitives with the public signatures the blocks call. Every result
// element is formed with one rounding per operation in the order stated at each routine (no
// fused multiply-add), so kernels built on them can equal plain loops bit for bit. Status
// results are always ippStsNoErr for valid arguments; the blocks ignore them.
#pragma once

#include <cstdint>

using Ipp32f = float;
using Ipp64f = double;
struct Ipp32fc {
  float re;
  float im;
};
struct Ipp64fc {
  double re;
  double im;
};
using IppStatus = int;
inline constexpr IppStatus ippStsNoErr = 0;
inline constexpr IppStatus ippStsNullPtrErr = -8;
inline constexpr IppStatus ippStsSizeErr = -6;

extern "C" {

// *result = sum over i of a[i] * b[i], unconjugated, summed in ascending i from +0. For the mixed
// forms the real operand comes first and scales both parts of the complex one.
IppStatus ippsDotProd_32f(const Ipp32f *a, const Ipp32f *b, int len, Ipp32f *result);
IppStatus ippsDotProd_64f(const Ipp64f *a, const Ipp64f *b, int len, Ipp64f *result);
IppStatus ippsDotProd_32fc(const Ipp32fc *a, const Ipp32fc *b, int len, Ipp32fc *result);
IppStatus ippsDotProd_64fc(const Ipp64fc *a, const Ipp64fc *b, int len, Ipp64fc *result);
IppStatus ippsDotProd_32f32fc(const Ipp32f *a, const Ipp32fc *b, int len, Ipp32fc *result);
IppStatus ippsDotProd_64f64fc(const Ipp64f *a, const Ipp64fc *b, int len, Ipp64fc *result);

// dst[i] = src[i] * value; complex: (s.re v.re - s.im v.im, s.re v.im + s.im v.re). In place
// allowed.
IppStatus ippsMulC_32f(const Ipp32f *src, Ipp32f value, Ipp32f *dst, int len);
IppStatus ippsMulC_64f(const Ipp64f *src, Ipp64f value, Ipp64f *dst, int len);
IppStatus ippsMulC_32fc(const Ipp32fc *src, Ipp32fc value, Ipp32fc *dst, int len);
IppStatus ippsMulC_64fc(const Ipp64fc *src, Ipp64fc value, Ipp64fc *dst, int len);

// srcDst[i] = srcDst[i] + src[i], part by part; length 0 allowed.
IppStatus ippsAdd_32f_I(const Ipp32f *src, Ipp32f *srcDst, int len);
IppStatus ippsAdd_64f_I(const Ipp64f *src, Ipp64f *srcDst, int len);
IppStatus ippsAdd_32fc_I(const Ipp32fc *src, Ipp32fc *srcDst, int len);
IppStatus ippsAdd_64fc_I(const Ipp64fc *src, Ipp64fc *srcDst, int len);

// Overlapping copy.
IppStatus ippsMove_32f(const Ipp32f *src, Ipp32f *dst, int len);
IppStatus ippsMove_64f(const Ipp64f *src, Ipp64f *dst, int len);
IppStatus ippsMove_32fc(const Ipp32fc *src, Ipp32fc *dst, int len);
IppStatus ippsMove_64fc(const Ipp64fc *src, Ipp64fc *dst, int len);

// Copy of non-overlapping buffers.
IppStatus ippsCopy_32f(const Ipp32f *src, Ipp32f *dst, int len);
IppStatus ippsCopy_64f(const Ipp64f *src, Ipp64f *dst, int len);
IppStatus ippsCopy_32fc(const Ipp32fc *src, Ipp32fc *dst, int len);
IppStatus ippsCopy_64fc(const Ipp64fc *src, Ipp64fc *dst, int len);

// dst[i] = src[len - 1 - i]; in place allowed.
IppStatus ippsFlip_32f(const Ipp32f *src, Ipp32f *dst, int len);
IppStatus ippsFlip_64f(const Ipp64f *src, Ipp64f *dst, int len);
IppStatus ippsFlip_32fc(const Ipp32fc *src, Ipp32fc *dst, int len);
IppStatus ippsFlip_64fc(const Ipp64fc *src, Ipp64fc *dst, int len);

}  // extern "C"
