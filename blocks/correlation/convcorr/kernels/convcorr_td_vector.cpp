// The vector builds of the real sums, one per vector unit, chosen once from the processor.
#include "convcorr_td_kernels.h"

namespace convcorr {

namespace {

template <bool Correlation, class T>
__attribute__((target("avx2"))) int run256(const T *u, int n1, const T *v, int n2, T *y, int k, int kEnd) {
  return detail::sumRun<Correlation, T, 32 / sizeof(T), 4>(u, n1, v, n2, y, k, kEnd);
}

template <bool Correlation, class T>
__attribute__((target("avx512f,avx512dq,avx512vl,avx512bw"))) int run512(const T *u, int n1, const T *v, int n2,
                                                                         T *y, int k, int kEnd) {
  return detail::sumRun<Correlation, T, 64 / sizeof(T), 8>(u, n1, v, n2, y, k, kEnd);
}

int processorUnit() {
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
      __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512bw"))
    return 2;
  return __builtin_cpu_supports("avx2") ? 1 : 0;
}

// What no whole vector covers is left to the caller's scalar loop.
template <class T>
int dispatch(bool correlation, const T *u, int n1, const T *v, int n2, T *y, int k, int kEnd) {
  static const int have = processorUnit();
  const int want = vectorUnitChoice();
  const int unit = want < have ? want : have;
  if (unit == 2)
    return correlation ? run512<true>(u, n1, v, n2, y, k, kEnd) : run512<false>(u, n1, v, n2, y, k, kEnd);
  if (unit == 1)
    return correlation ? run256<true>(u, n1, v, n2, y, k, kEnd) : run256<false>(u, n1, v, n2, y, k, kEnd);
  return k;
}

}  // namespace

int &vectorUnitChoice() {
  static int choice = 2;
  return choice;
}

int sumRealDouble(bool correlation, const double *u, int n1, const double *v, int n2, double *y, int k, int kEnd) {
  return dispatch(correlation, u, n1, v, n2, y, k, kEnd);
}

int sumRealSingle(bool correlation, const float *u, int n1, const float *v, int n2, float *y, int k, int kEnd) {
  return dispatch(correlation, u, n1, v, n2, y, k, kEnd);
}

}  // namespace convcorr
