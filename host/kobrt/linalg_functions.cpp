// Host-language functions of numerical linear algebra, reached by name through zebCallOrvane:
// "eps", "rcond", "eig" and "inv". Each answers non-zero (failure) for arguments it cannot take
// and for a matrix it cannot treat, so callers can test the status.
#include <kobrt/kobrt.h>

#include <lapacke.h>

#include <cmath>
#include <limits>
#include <vector>

namespace kobrt {
namespace {

// A real square double matrix that fits the 32-bit LAPACK sizes, or -1.
lapack_int squareOrder(int nrhs, qyArray *prhs[]) {
  if (nrhs != 1 || !qyIsDouble(prhs[0]) || qyIsComplex(prhs[0]) ||
      qyGetNumberOfDimensions(prhs[0]) != 2)
    return -1;
  const qySize m = qyGetM(prhs[0]);
  if (m != qyGetN(prhs[0]) || m > std::numeric_limits<lapack_int>::max()) return -1;
  return static_cast<lapack_int>(m);
}

int eps(int nlhs, qyArray *plhs[], int nrhs, qyArray *[]) {
  if (nrhs != 0 || nlhs > 1) return 1;
  plhs[0] = qyCreateDoubleScalar(std::ldexp(1.0, -52));
  return 0;
}

// Reciprocal condition number in the 1-norm, 0 for an exactly singular matrix.
int rcond(int nlhs, qyArray *plhs[], int nrhs, qyArray *prhs[]) {
  const lapack_int n = squareOrder(nrhs, prhs);
  if (n < 0 || nlhs > 1) return 1;
  if (n == 0) {
    plhs[0] = qyCreateDoubleScalar(qyGetInf());
    return 0;
  }
  std::vector<double> a(qyGetPr(prhs[0]), qyGetPr(prhs[0]) + static_cast<size_t>(n) * n);
  const double anorm = LAPACKE_dlange(LAPACK_COL_MAJOR, '1', n, n, a.data(), n);
  std::vector<lapack_int> piv(static_cast<size_t>(n));
  const lapack_int info = LAPACKE_dgetrf(LAPACK_COL_MAJOR, n, n, a.data(), n, piv.data());
  double rc = 0.0;
  if (info < 0) return 1;
  if (info == 0 && LAPACKE_dgecon(LAPACK_COL_MAJOR, '1', n, a.data(), n, anorm, &rc) != 0) return 1;
  plhs[0] = qyCreateDoubleScalar(rc);
  return 0;
}

// Eigenvalues of a symmetric matrix (its lower triangle), ascending, as a column.
int eig(int nlhs, qyArray *plhs[], int nrhs, qyArray *prhs[]) {
  const lapack_int n = squareOrder(nrhs, prhs);
  if (n < 0 || nlhs > 1) return 1;
  std::vector<double> a(qyGetPr(prhs[0]), qyGetPr(prhs[0]) + static_cast<size_t>(n) * n);
  qyArray *w = qyCreateDoubleMatrix(n, 1, qyREAL);
  if (n > 0 && LAPACKE_dsyev(LAPACK_COL_MAJOR, 'N', 'L', n, a.data(), n, qyGetPr(w)) != 0) {
    qyDestroyArray(w);
    return 1;
  }
  plhs[0] = w;
  return 0;
}

int inv(int nlhs, qyArray *plhs[], int nrhs, qyArray *prhs[]) {
  const lapack_int n = squareOrder(nrhs, prhs);
  if (n < 0 || nlhs > 1) return 1;
  qyArray *out = qyDuplicateArray(prhs[0]);
  if (n > 0) {
    std::vector<lapack_int> piv(static_cast<size_t>(n));
    if (LAPACKE_dgetrf(LAPACK_COL_MAJOR, n, n, qyGetPr(out), n, piv.data()) != 0 ||
        LAPACKE_dgetri(LAPACK_COL_MAJOR, n, qyGetPr(out), n, piv.data()) != 0) {
      qyDestroyArray(out);
      return 1;
    }
  }
  plhs[0] = out;
  return 0;
}

}  // namespace

void registerLinearAlgebraFunctions() {
  zeb::registerOrvaneFunction("eps", eps);
  zeb::registerOrvaneFunction("rcond", rcond);
  zeb::registerOrvaneFunction("eig", eig);
  zeb::registerOrvaneFunction("inv", inv);
}

}  // namespace kobrt
