// 64-bit-size BLAS and LAPACK over the system's LP64 libraries: check, narrow, call, widen.
#include <kobrt/lapack64.h>
#include <zeb.h>

#include <cblas.h>
#include <lapacke.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

extern "C" {
int openblas_get_num_threads(void);
void openblas_set_num_threads(int);
}

namespace lapack64 {

SingleThreaded::SingleThreaded() : previous_(openblas_get_num_threads()) {
  if (previous_ != 1) openblas_set_num_threads(1);
}

SingleThreaded::~SingleThreaded() {
  if (previous_ != 1) openblas_set_num_threads(previous_);
}

namespace {

bool fits(int64_t v) {
  return v >= std::numeric_limits<lapack_int>::min() && v <= std::numeric_limits<lapack_int>::max();
}

// Pivot scratch of this thread, reused from call to call.
std::vector<lapack_int> &pivotScratch(int64_t n) {
  thread_local std::vector<lapack_int> scratch;
  if (scratch.size() < static_cast<size_t>(n)) scratch.resize(static_cast<size_t>(n));
  return scratch;
}

template <class T>
bool anyNaN(int64_t rows, int64_t cols, const T *a, int64_t ld) {
  for (int64_t j = 0; j < cols; ++j)
    for (int64_t i = 0; i < rows; ++i)
      if (std::isnan(a[i + j * ld])) return true;
  return false;
}

[[noreturn]] void invalidGemm(int position) {
  throw zeb::HostError("KOBRT:lapack:invalidArgument",
                       "invalid argument " + std::to_string(position) + " of gemm",
                       {"gemm", std::to_string(position)});
}

template <class T>
void gemmChecked(char ta, char tb, int64_t m, int64_t n, int64_t k, T alpha, const T *a,
                 int64_t lda, const T *b, int64_t ldb, T beta, T *c, int64_t ldc) {
  const bool tA = ta == 'T' || ta == 't', tB = tb == 'T' || tb == 't';
  if (!tA && ta != 'N' && ta != 'n') invalidGemm(1);
  if (!tB && tb != 'N' && tb != 'n') invalidGemm(2);
  if (m < 0 || !fits(m)) invalidGemm(3);
  if (n < 0 || !fits(n)) invalidGemm(4);
  if (k < 0 || !fits(k)) invalidGemm(5);
  const int64_t rowsA = tA ? k : m, rowsB = tB ? n : k;
  if (!fits(lda) || lda < std::max<int64_t>(1, rowsA)) invalidGemm(8);
  if (!fits(ldb) || ldb < std::max<int64_t>(1, rowsB)) invalidGemm(10);
  if (!fits(ldc) || ldc < std::max<int64_t>(1, m)) invalidGemm(13);
  const CBLAS_TRANSPOSE opA = tA ? CblasTrans : CblasNoTrans, opB = tB ? CblasTrans : CblasNoTrans;
  if constexpr (std::is_same_v<T, double>)
    cblas_dgemm(CblasColMajor, opA, opB, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc);
  else
    cblas_sgemm(CblasColMajor, opA, opB, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc);
}

template <class T>
int64_t getrfChecked(int layout, int64_t m, int64_t n, T *a, int64_t lda, int64_t *ipiv) {
  if (!fits(m)) return -2;
  if (!fits(n)) return -3;
  if (!fits(lda)) return -5;
  const int64_t k = std::max<int64_t>(0, std::min(m, n));
  std::vector<lapack_int> &piv = pivotScratch(k);
  lapack_int info;
  if constexpr (std::is_same_v<T, double>)
    info = LAPACKE_dgetrf_work(layout, m, n, a, lda, piv.data());
  else
    info = LAPACKE_sgetrf_work(layout, m, n, a, lda, piv.data());
  if (info >= 0)
    for (int64_t i = 0; i < k; ++i) ipiv[i] = piv[i];
  return info;
}

template <class T>
int64_t getrsChecked(int layout, char trans, int64_t n, int64_t nrhs, const T *a, int64_t lda,
                     const int64_t *ipiv, T *b, int64_t ldb) {
  if (!fits(n)) return -3;
  if (!fits(nrhs)) return -4;
  if (!fits(lda)) return -6;
  if (!fits(ldb)) return -9;
  const int64_t count = std::max<int64_t>(0, n);
  std::vector<lapack_int> &piv = pivotScratch(count);
  for (int64_t i = 0; i < count; ++i) {
    if (!fits(ipiv[i])) return -7;
    piv[i] = static_cast<lapack_int>(ipiv[i]);
  }
  if constexpr (std::is_same_v<T, double>)
    return LAPACKE_dgetrs_work(layout, trans, n, nrhs, a, lda, piv.data(), b, ldb);
  else
    return LAPACKE_sgetrs_work(layout, trans, n, nrhs, a, lda, piv.data(), b, ldb);
}

template <class T>
int64_t geqp3Checked(int layout, int64_t m, int64_t n, T *a, int64_t lda, int64_t *jpvt, T *tau) {
  if (!fits(m)) return -2;
  if (!fits(n)) return -3;
  if (!fits(lda)) return -5;
  if (layout == kColumnMajor && m >= 0 && n >= 0 && lda >= std::max<int64_t>(1, m) &&
      anyNaN(m, n, a, lda))
    return -5;
  const int64_t count = std::max<int64_t>(0, n);
  std::vector<lapack_int> &piv = pivotScratch(count);
  for (int64_t i = 0; i < count; ++i) {
    if (!fits(jpvt[i])) return -6;
    piv[i] = static_cast<lapack_int>(jpvt[i]);
  }
  lapack_int info;
  if constexpr (std::is_same_v<T, double>)
    info = LAPACKE_dgeqp3(layout, m, n, a, lda, piv.data(), tau);
  else
    info = LAPACKE_sgeqp3(layout, m, n, a, lda, piv.data(), tau);
  if (info == 0)
    for (int64_t i = 0; i < count; ++i) jpvt[i] = piv[i];
  return info;
}

template <class T>
int64_t ormqrChecked(int layout, char side, char trans, int64_t m, int64_t n, int64_t k,
                     const T *a, int64_t lda, const T *tau, T *c, int64_t ldc) {
  if (!fits(m)) return -4;
  if (!fits(n)) return -5;
  if (!fits(k)) return -6;
  if (!fits(lda)) return -8;
  if (!fits(ldc)) return -11;
  const int64_t r = (side == 'L' || side == 'l') ? m : n;
  if (layout == kColumnMajor && m >= 0 && n >= 0 && k >= 0 && lda >= std::max<int64_t>(1, r) &&
      ldc >= std::max<int64_t>(1, m)) {
    if (anyNaN(r, k, a, lda)) return -7;
    if (anyNaN(m, n, c, ldc)) return -10;
    if (anyNaN<T>(k, 1, tau, std::max<int64_t>(1, k))) return -9;
  }
  if constexpr (std::is_same_v<T, double>)
    return LAPACKE_dormqr(layout, side, trans, m, n, k, a, lda, tau, c, ldc);
  else
    return LAPACKE_sormqr(layout, side, trans, m, n, k, a, lda, tau, c, ldc);
}

}  // namespace

void gemm(char ta, char tb, int64_t m, int64_t n, int64_t k, double alpha, const double *a,
          int64_t lda, const double *b, int64_t ldb, double beta, double *c, int64_t ldc) {
  gemmChecked(ta, tb, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc);
}
void gemm(char ta, char tb, int64_t m, int64_t n, int64_t k, float alpha, const float *a,
          int64_t lda, const float *b, int64_t ldb, float beta, float *c, int64_t ldc) {
  gemmChecked(ta, tb, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc);
}
int64_t getrf_work(int layout, int64_t m, int64_t n, double *a, int64_t lda, int64_t *ipiv) {
  return getrfChecked(layout, m, n, a, lda, ipiv);
}
int64_t getrf_work(int layout, int64_t m, int64_t n, float *a, int64_t lda, int64_t *ipiv) {
  return getrfChecked(layout, m, n, a, lda, ipiv);
}
int64_t getrs_work(int layout, char trans, int64_t n, int64_t nrhs, const double *a, int64_t lda,
                   const int64_t *ipiv, double *b, int64_t ldb) {
  return getrsChecked(layout, trans, n, nrhs, a, lda, ipiv, b, ldb);
}
int64_t getrs_work(int layout, char trans, int64_t n, int64_t nrhs, const float *a, int64_t lda,
                   const int64_t *ipiv, float *b, int64_t ldb) {
  return getrsChecked(layout, trans, n, nrhs, a, lda, ipiv, b, ldb);
}
int64_t geqp3(int layout, int64_t m, int64_t n, double *a, int64_t lda, int64_t *jpvt, double *tau) {
  return geqp3Checked(layout, m, n, a, lda, jpvt, tau);
}
int64_t geqp3(int layout, int64_t m, int64_t n, float *a, int64_t lda, int64_t *jpvt, float *tau) {
  return geqp3Checked(layout, m, n, a, lda, jpvt, tau);
}
int64_t ormqr(int layout, char side, char trans, int64_t m, int64_t n, int64_t k, const double *a,
              int64_t lda, const double *tau, double *c, int64_t ldc) {
  return ormqrChecked(layout, side, trans, m, n, k, a, lda, tau, c, ldc);
}
int64_t ormqr(int layout, char side, char trans, int64_t m, int64_t n, int64_t k, const float *a,
              int64_t lda, const float *tau, float *c, int64_t ldc) {
  return ormqrChecked(layout, side, trans, m, n, k, a, lda, tau, c, ldc);
}

}  // namespace lapack64
