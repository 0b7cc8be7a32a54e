// BLAS and LAPACK with 64-bit sizes over the system's 32-bit-integer libraries. Every size,
// leading dimension, pivot and permutation is checked to fit before it is narrowed, so the
// callers keep one integer width whatever library serves them.
//
// LAPACK routines return what the column-major LAPACKE interface returns: 0, a positive
// factorization status, or minus the position of an invalid argument counted with the layout as
// argument 1. Like LAPACKE's NaN screening, geqp3 answers -5 for a NaN in A, and ormqr answers -7
// for a NaN in A, -10 for a NaN in C and -9 for a NaN in tau, in that order (callers rely on the
// -10); these screens run whatever the process's LAPACKE settings are. A size that does not fit
// in 32 bits is reported as an invalid argument at its position.
#pragma once

#include <cstdint>

namespace lapack64 {

constexpr int kColumnMajor = 102;

// C := alpha * op(A) * op(B) + beta * C, op 'N' or 'T'. Invalid arguments (a size that is
// negative or does not fit, a leading dimension too small, an unknown op) raise the host error
// "KOBRT:lapack:invalidArgument" naming the argument.
void gemm(char transA, char transB, int64_t m, int64_t n, int64_t k, double alpha,
          const double *a, int64_t lda, const double *b, int64_t ldb, double beta, double *c,
          int64_t ldc);
void gemm(char transA, char transB, int64_t m, int64_t n, int64_t k, float alpha, const float *a,
          int64_t lda, const float *b, int64_t ldb, float beta, float *c, int64_t ldc);

// LU with partial pivoting; ipiv receives min(m, n) one-based pivots.
int64_t getrf_work(int layout, int64_t m, int64_t n, double *a, int64_t lda, int64_t *ipiv);
int64_t getrf_work(int layout, int64_t m, int64_t n, float *a, int64_t lda, int64_t *ipiv);

// Solves op(A) X = B with the factors of getrf.
int64_t getrs_work(int layout, char trans, int64_t n, int64_t nrhs, const double *a, int64_t lda,
                   const int64_t *ipiv, double *b, int64_t ldb);
int64_t getrs_work(int layout, char trans, int64_t n, int64_t nrhs, const float *a, int64_t lda,
                   const int64_t *ipiv, float *b, int64_t ldb);

// QR with column pivoting; jpvt non-zero entries mark leading columns on entry, and hold the
// one-based permutation on return.
int64_t geqp3(int layout, int64_t m, int64_t n, double *a, int64_t lda, int64_t *jpvt, double *tau);
int64_t geqp3(int layout, int64_t m, int64_t n, float *a, int64_t lda, int64_t *jpvt, float *tau);

// C := op(Q) C or C op(Q), Q from the k reflectors in A and tau.
int64_t ormqr(int layout, char side, char trans, int64_t m, int64_t n, int64_t k, const double *a,
              int64_t lda, const double *tau, double *c, int64_t ldc);
int64_t ormqr(int layout, char side, char trans, int64_t m, int64_t n, int64_t k, const float *a,
              int64_t lda, const float *tau, float *c, int64_t ldc);

// While it lives, BLAS and LAPACK run on the calling thread only: small problems lose far more to
// waking the library's worker threads than they gain. The previous setting comes back after.
class SingleThreaded {
 public:
  SingleThreaded();
  ~SingleThreaded();
  SingleThreaded(const SingleThreaded &) = delete;
  SingleThreaded &operator=(const SingleThreaded &) = delete;

 private:
  int previous_;
};

}  // namespace lapack64
