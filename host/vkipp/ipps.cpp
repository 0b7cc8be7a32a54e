#include <vkipp/ipps.h>

#include <cstring>
#include <utility>

namespace {

template <class C>
[[gnu::always_inline]] inline C cmul(C a, C b) {
  return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}
template <class C>
[[gnu::always_inline]] inline C cadd(C a, C b) {
  return {a.re + b.re, a.im + b.im};
}

template <class A, class B, class R, class Mac>
IppStatus dot(const A *a, const B *b, int len, R *result, R zero, Mac mac) {
  if (!a || !b || !result) return ippStsNullPtrErr;
  if (len < 0) return ippStsSizeErr;
  R r = zero;
  for (int i = 0; i < len; ++i) r = mac(r, a[i], b[i]);
  *result = r;
  return ippStsNoErr;
}

// The element-wise real products and the sums are compiled for each vector width (the loops
// vectorise across elements; every element keeps its own operations, so the bits are those of
// the plain loop). The complex products stay on the base instruction set: there the vectoriser
// would fuse the product pairs into multiply-adds.
#define VKIPP_CLONES __attribute__((target_clones("avx512f", "avx2", "default")))

template <class T>
[[gnu::always_inline]] inline IppStatus mulReal(const T *src, T value, T *dst, int len) {
  if (!src || !dst) return ippStsNullPtrErr;
  for (int i = 0; i < len; ++i) dst[i] = src[i] * value;
  return ippStsNoErr;
}

template <class C>
[[gnu::always_inline]] inline IppStatus mulComplex(const C *src, C value, C *dst, int len) {
  if (!src || !dst) return ippStsNullPtrErr;
  for (int i = 0; i < len; ++i) dst[i] = cmul(src[i], value);
  return ippStsNoErr;
}

template <class T>
[[gnu::always_inline]] inline IppStatus addReal(const T *src, T *srcDst, int len) {
  if (!src || !srcDst) return ippStsNullPtrErr;
  for (int i = 0; i < len; ++i) srcDst[i] = srcDst[i] + src[i];
  return ippStsNoErr;
}

template <class C>
[[gnu::always_inline]] inline IppStatus addComplex(const C *src, C *srcDst, int len) {
  if (!src || !srcDst) return ippStsNullPtrErr;
  for (int i = 0; i < len; ++i) srcDst[i] = cadd(srcDst[i], src[i]);
  return ippStsNoErr;
}

template <class T>
IppStatus move(const T *src, T *dst, int len) {
  if (!src || !dst) return ippStsNullPtrErr;
  if (len > 0) std::memmove(dst, src, sizeof(T) * static_cast<size_t>(len));
  return ippStsNoErr;
}

template <class T>
IppStatus copy(const T *src, T *dst, int len) {
  if (!src || !dst) return ippStsNullPtrErr;
  if (len > 0) std::memcpy(dst, src, sizeof(T) * static_cast<size_t>(len));
  return ippStsNoErr;
}

template <class T>
IppStatus flip(const T *src, T *dst, int len) {
  if (!src || !dst) return ippStsNullPtrErr;
  if (src == dst) {
    for (int i = 0, j = len - 1; i < j; ++i, --j) std::swap(dst[i], dst[j]);
  } else {
    for (int i = 0; i < len; ++i) dst[i] = src[len - 1 - i];
  }
  return ippStsNoErr;
}

}  // namespace

extern "C" {

IppStatus ippsDotProd_32f(const Ipp32f *a, const Ipp32f *b, int len, Ipp32f *result) {
  return dot(a, b, len, result, 0.0f, [](float r, float x, float y) { return r + x * y; });
}
IppStatus ippsDotProd_64f(const Ipp64f *a, const Ipp64f *b, int len, Ipp64f *result) {
  return dot(a, b, len, result, 0.0, [](double r, double x, double y) { return r + x * y; });
}
IppStatus ippsDotProd_32fc(const Ipp32fc *a, const Ipp32fc *b, int len, Ipp32fc *result) {
  return dot(a, b, len, result, Ipp32fc{0, 0}, [](Ipp32fc r, Ipp32fc x, Ipp32fc y) { return cadd(r, cmul(x, y)); });
}
IppStatus ippsDotProd_64fc(const Ipp64fc *a, const Ipp64fc *b, int len, Ipp64fc *result) {
  return dot(a, b, len, result, Ipp64fc{0, 0}, [](Ipp64fc r, Ipp64fc x, Ipp64fc y) { return cadd(r, cmul(x, y)); });
}
IppStatus ippsDotProd_32f32fc(const Ipp32f *a, const Ipp32fc *b, int len, Ipp32fc *result) {
  return dot(a, b, len, result, Ipp32fc{0, 0},
             [](Ipp32fc r, float x, Ipp32fc y) { return Ipp32fc{r.re + x * y.re, r.im + x * y.im}; });
}
IppStatus ippsDotProd_64f64fc(const Ipp64f *a, const Ipp64fc *b, int len, Ipp64fc *result) {
  return dot(a, b, len, result, Ipp64fc{0, 0},
             [](Ipp64fc r, double x, Ipp64fc y) { return Ipp64fc{r.re + x * y.re, r.im + x * y.im}; });
}

VKIPP_CLONES IppStatus ippsMulC_32f(const Ipp32f *src, Ipp32f value, Ipp32f *dst, int len) {
  return mulReal(src, value, dst, len);
}
VKIPP_CLONES IppStatus ippsMulC_64f(const Ipp64f *src, Ipp64f value, Ipp64f *dst, int len) {
  return mulReal(src, value, dst, len);
}
IppStatus ippsMulC_32fc(const Ipp32fc *src, Ipp32fc value, Ipp32fc *dst, int len) {
  return mulComplex(src, value, dst, len);
}
IppStatus ippsMulC_64fc(const Ipp64fc *src, Ipp64fc value, Ipp64fc *dst, int len) {
  return mulComplex(src, value, dst, len);
}

VKIPP_CLONES IppStatus ippsAdd_32f_I(const Ipp32f *src, Ipp32f *srcDst, int len) { return addReal(src, srcDst, len); }
VKIPP_CLONES IppStatus ippsAdd_64f_I(const Ipp64f *src, Ipp64f *srcDst, int len) { return addReal(src, srcDst, len); }
VKIPP_CLONES IppStatus ippsAdd_32fc_I(const Ipp32fc *src, Ipp32fc *srcDst, int len) {
  return addComplex(src, srcDst, len);
}
VKIPP_CLONES IppStatus ippsAdd_64fc_I(const Ipp64fc *src, Ipp64fc *srcDst, int len) {
  return addComplex(src, srcDst, len);
}

IppStatus ippsMove_32f(const Ipp32f *src, Ipp32f *dst, int len) { return move(src, dst, len); }
IppStatus ippsMove_64f(const Ipp64f *src, Ipp64f *dst, int len) { return move(src, dst, len); }
IppStatus ippsMove_32fc(const Ipp32fc *src, Ipp32fc *dst, int len) { return move(src, dst, len); }
IppStatus ippsMove_64fc(const Ipp64fc *src, Ipp64fc *dst, int len) { return move(src, dst, len); }

IppStatus ippsCopy_32f(const Ipp32f *src, Ipp32f *dst, int len) { return copy(src, dst, len); }
IppStatus ippsCopy_64f(const Ipp64f *src, Ipp64f *dst, int len) { return copy(src, dst, len); }
IppStatus ippsCopy_32fc(const Ipp32fc *src, Ipp32fc *dst, int len) { return copy(src, dst, len); }
IppStatus ippsCopy_64fc(const Ipp64fc *src, Ipp64fc *dst, int len) { return copy(src, dst, len); }

IppStatus ippsFlip_32f(const Ipp32f *src, Ipp32f *dst, int len) { return flip(src, dst, len); }
IppStatus ippsFlip_64f(const Ipp64f *src, Ipp64f *dst, int len) { return flip(src, dst, len); }
IppStatus ippsFlip_32fc(const Ipp32fc *src, Ipp32fc *dst, int len) { return flip(src, dst, len); }
IppStatus ippsFlip_64fc(const Ipp64fc *src, Ipp64fc *dst, int len) { return flip(src, dst, len); }

}  // extern "C"
