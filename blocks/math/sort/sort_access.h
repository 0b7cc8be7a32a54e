// Element-access policies of the sorting routines (sort_routines.h): floating-point values
// (keys: the value, or re*re + im*im in the element's precision for complex data) and
// fixed-point values through the value library's ordering. Each sorts either the values
// themselves or an index array whose entries point into the read-only input.
#pragma once

#include <fixpt_value.h>

#include <complex>
#include <cstdint>

namespace sortblk {

template <class T>
struct KeyOf {
  using Type = T;
  static T of(const T &v) { return v; }
};
template <class R>
struct KeyOf<std::complex<R>> {
  using Type = R;
  static R of(const std::complex<R> &v) {
    const R re = v.real(), im = v.imag();
    const R rr = re * re, ii = im * im;
    return rr + ii;
  }
};

template <class T, bool Indexed>
struct FltAccess {
  using K = typename KeyOf<T>::Type;
  const T *in;
  T *values;
  int32_t *idx;
  K pivot{}, prevKey{}, curKey{};
  T cur{};
  int32_t curIdx = 0;

  const T &at(int32_t p) const { return Indexed ? in[idx[p]] : values[p]; }
  K key(int32_t p) const { return KeyOf<T>::of(at(p)); }
  bool gt(int32_t a, int32_t b) const { return key(a) > key(b); }
  bool lt(int32_t a, int32_t b) const { return key(a) < key(b); }
  void holdPivot(int32_t p) { pivot = key(p); }
  bool pivotGt(int32_t l) const { return pivot > key(l); }
  bool pivotLe(int32_t r) const { return pivot <= key(r); }
  void swap(int32_t a, int32_t b) {
    if constexpr (Indexed) {
      const int32_t t = idx[a];
      idx[a] = idx[b];
      idx[b] = t;
    } else {
      const T t3 = values[a], t4 = values[b];
      values[a] = t4;
      values[b] = t3;
    }
  }
  void holdPrev(int32_t p) { prevKey = key(p); }
  void holdCur(int32_t p) {
    curKey = key(p);
    if constexpr (Indexed)
      curIdx = idx[p];
    else
      cur = values[p];
  }
  bool prevGtCur() const { return prevKey > curKey; }
  bool gtCur(int32_t p) const { return key(p) > curKey; }
  void curToPrev() { prevKey = curKey; }
  void move(int32_t from, int32_t to) {
    if constexpr (Indexed)
      idx[to] = idx[from];
    else
      values[to] = values[from];
  }
  void placeCur(int32_t to) {
    if constexpr (Indexed)
      idx[to] = curIdx;
    else
      values[to] = cur;
  }
};

// The value objects keep one current element each, so an element is copied into a scratch value
// before it is compared with another element of the same array. Complex floating data (range
// logging runs it here) is ordered by the floating kernel's keys, re*re + im*im in the element's
// precision, so that logging leaves the order alone; other data by the value library's ordering.
enum class FixKeys { Value, MagnitudeDouble, MagnitudeSingle };

struct FixAccess {
  using Fixpt = DSPFixpt::Fixpt;
  Fixpt *in, *values;
  int32_t *idx;
  bool indexed;
  Fixpt *t1, *t2, *t3, *t4;
  FixKeys keys = FixKeys::Value;
  int32_t curIdx = 0;

  double key(const Fixpt &v) const {
    if (keys == FixKeys::MagnitudeSingle) {
      const float re = static_cast<float>(v.toDouble()), im = static_cast<float>(v.imagToDouble());
      const float rr = re * re, ii = im * im;
      return rr + ii;
    }
    const double re = v.toDouble(), im = v.imagToDouble();
    const double rr = re * re, ii = im * im;
    return rr + ii;
  }
  bool greater(const Fixpt &a, const Fixpt &b) const { return keys == FixKeys::Value ? a > b : key(a) > key(b); }
  bool less(const Fixpt &a, const Fixpt &b) const { return keys == FixKeys::Value ? a < b : key(a) < key(b); }
  bool atLeast(const Fixpt &a, const Fixpt &b) const { return keys == FixKeys::Value ? a >= b : key(a) >= key(b); }

  Fixpt &at(int32_t p) const { return indexed ? (*in)[idx[p]] : (*values)[p]; }
  bool gt(int32_t a, int32_t b) {
    *t3 = at(a);
    return greater(*t3, at(b));
  }
  bool lt(int32_t a, int32_t b) {
    *t3 = at(a);
    return less(*t3, at(b));
  }
  void holdPivot(int32_t p) { *t1 = at(p); }
  bool pivotGt(int32_t l) const { return greater(*t1, at(l)); }
  bool pivotLe(int32_t r) const { return atLeast(at(r), *t1); }
  void swap(int32_t a, int32_t b) {
    if (indexed) {
      const int32_t t = idx[a];
      idx[a] = idx[b];
      idx[b] = t;
      return;
    }
    *t3 = (*values)[a];
    *t4 = (*values)[b];
    (*values)[a] = *t4;
    (*values)[b] = *t3;
  }
  void holdPrev(int32_t p) { *t1 = at(p); }
  void holdCur(int32_t p) {
    *t2 = at(p);
    if (indexed) curIdx = idx[p];
  }
  bool prevGtCur() const { return greater(*t1, *t2); }
  bool gtCur(int32_t p) const { return greater(at(p), *t2); }
  void curToPrev() { *t1 = *t2; }
  void move(int32_t from, int32_t to) {
    if (indexed) {
      idx[to] = idx[from];
      return;
    }
    *t3 = (*values)[from];
    (*values)[to] = *t3;
  }
  void placeCur(int32_t to) {
    if (indexed)
      idx[to] = curIdx;
    else
      (*values)[to] = *t2;
  }
};

}  // namespace sortblk
