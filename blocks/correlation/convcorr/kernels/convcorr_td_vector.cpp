// The vector builds of the full-overlap sums, one per vector unit, chosen once from the processor.
#include "convcorr_td_kernels.h"

namespace convcorr {

namespace {

template <class T>
int scalarRun(const T *x, int offset, int step, const T *v, int n2, T *y, int k, int kEnd) {
  for (; k < kEnd; ++k) {
    const T *p = x + (k + offset);
    T acc = T(0);
    for (int j = 0; j < n2; ++j) acc += p[static_cast<std::ptrdiff_t>(j) * step] * v[j];
    y[k] = acc;
  }
  return k;
}

template <class T>
__attribute__((target("avx2"))) int run256(const T *x, int offset, int step, const T *v, int n2, T *y, int k,
                                           int kEnd) {
  return detail::fullOverlapRun<T, 32 / sizeof(T), 4>(x, offset, step, v, n2, y, k, kEnd);
}

template <class T>
__attribute__((target("avx512f,avx512dq,avx512vl,avx512bw"))) int run512(const T *x, int offset, int step,
                                                                         const T *v, int n2, T *y, int k,
                                                                         int kEnd) {
  return detail::fullOverlapRun<T, 64 / sizeof(T), 4>(x, offset, step, v, n2, y, k, kEnd);
}

int processorUnit() {
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
      __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512bw"))
    return 2;
  return __builtin_cpu_supports("avx2") ? 1 : 0;
}

template <class T>
int dispatch(const T *x, int offset, int step, const T *v, int n2, T *y, int k, int kEnd) {
  static const int have = processorUnit();
  const int want = vectorUnitChoice();
  const int unit = want < have ? want : have;
  if (unit == 2) k = run512(x, offset, step, v, n2, y, k, kEnd);
  if (unit == 1) k = run256(x, offset, step, v, n2, y, k, kEnd);
  // What no whole vector covers.
  return scalarRun(x, offset, step, v, n2, y, k, kEnd);
}

}  // namespace

int &vectorUnitChoice() {
  static int choice = 2;
  return choice;
}

int fullOverlapDouble(const double *x, int offset, int step, const double *v, int n2, double *y, int k, int kEnd) {
  return dispatch(x, offset, step, v, n2, y, k, kEnd);
}

int fullOverlapSingle(const float *x, int offset, int step, const float *v, int n2, float *y, int k, int kEnd) {
  return dispatch(x, offset, step, v, n2, y, k, kEnd);
}

}  // namespace convcorr
