// fn_sqdesign: scalar quantizer design (codebook and partition) by Lloyd iteration, with its
// distortion history.
#include <zeb.h>

#include <cstring>
#include <new>

#include "../common/arguments.h"
#include "lloyd_sq.h"

namespace {

using fnargs::isRealDouble;
using fnargs::isRealDoubleScalar;

constexpr const char *kInput = "Tonmix:fn_sqdesign:invalidFcnInput";
constexpr const char *kType = "Tonmix:fn_sqdesign:paramDTypeError";
constexpr const char *kRange = "Tonmix:fn_sqdesign:paramOutOfRange";

using IterateFn = double (*)(double *, double *, int64_t, const double *, int64_t);

// The history in host memory, grown by 50 entries.
double *growHistory(double *h, int64_t n) {
  auto *q = static_cast<double *>(qyRealloc(h, static_cast<size_t>(n) * sizeof(double)));
  if (!q) throw std::bad_alloc();
  return q;
}

}  // namespace

extern "C" ZEB_EXPORT void zebFunction(int nlhs, qyArray *plhs[], int nrhs, qyArray *prhs[]) {
  if (nrhs != 7) zebErrMsgIdAndTxt(kInput, "Seven inputs required.");
  if (nlhs != 3) zebErrMsgIdAndTxt(kInput, "Three outputs required");
  const qyArray *X = prhs[0], *C = prhs[1], *P = prhs[2];
  if (!isRealDouble(X) || qyGetM(X) * qyGetN(X) < 2)
    zebErrMsgIdAndTxt(kType, "Training set must be a noncomplex double vector or matrix (length greater than unity).");
  if (!isRealDouble(C) || !fnargs::isVector(C) || qyGetM(C) * qyGetN(C) < 2)
    zebErrMsgIdAndTxt(kType, "Initial codebook must be a noncomplex double vector (length greater than unity).");
  if (!isRealDouble(P) || (qyGetM(P) > 1 && qyGetN(P) > 1))
    zebErrMsgIdAndTxt(kType, "Initial partition must be a noncomplex double vector.");
  const int64_t n = qyGetM(C) * qyGetN(C);
  // The iteration reads and writes n - 1 boundaries.
  if (qyGetM(P) * qyGetN(P) != n - 1)
    zebErrMsgIdAndTxt(kType, "Initial partition must be a noncomplex double vector with one element fewer than the initial codebook.");
  const double threshold = qyGetScalar(prhs[3]);
  if (!isRealDoubleScalar(prhs[3]) || threshold >= 1 || threshold < 0)
    zebErrMsgIdAndTxt(kRange, "Relative threshold must be a noncomplex scalar double and 0<= Relative_threshold<1.");
  const int32_t maxIter = fnargs::truncateToInt32(qyGetScalar(prhs[4]));
  if (!isRealDoubleScalar(prhs[4]) || maxIter <= 1)
    zebErrMsgIdAndTxt(kRange, "MAXITER must be a noncomplex scalar double and it's value must be greater than 1.");
  const int32_t method = fnargs::truncateToInt32(qyGetScalar(prhs[5]));
  if (!isRealDoubleScalar(prhs[5]) || (method != 1 && method != 2))
    zebErrMsgIdAndTxt(kRange, "SEARCHING METHOD must be a noncomplex scalar double and it's value must be 1 or 2.");
  const int32_t rule = fnargs::truncateToInt32(qyGetScalar(prhs[6]));
  if (!isRealDoubleScalar(prhs[6]) || (rule != 1 && rule != 2))
    zebErrMsgIdAndTxt(kRange, "TIE-BREAKING RULE must be a noncomplex scalar double and it's value must be 1 or 2.");

  plhs[0] = qyCreateDoubleMatrix(qyGetM(C), qyGetN(C), qyREAL);
  plhs[1] = qyCreateDoubleMatrix(qyGetM(P), qyGetN(P), qyREAL);
  double *c = qyGetPr(plhs[0]), *p = qyGetPr(plhs[1]);
  std::memcpy(c, qyGetPr(C), static_cast<size_t>(n) * sizeof(double));
  std::memcpy(p, qyGetPr(P), static_cast<size_t>(n - 1) * sizeof(double));

  using sq::Search, sq::TieRule;
  static const IterateFn variants[4] = {
      sq::iterate<Search::Linear, TieRule::Lower>, sq::iterate<Search::Linear, TieRule::Upper>,
      sq::iterate<Search::Binary, TieRule::Lower>, sq::iterate<Search::Binary, TieRule::Upper>};
  const IterateFn iterate = variants[(rule - 1) + 2 * (method - 1)];
  const double *x = qyGetPr(X);
  const int64_t nt = qyGetM(X) * qyGetN(X);

  double *history = growHistory(nullptr, 50);
  int64_t t = 1;
  history[0] = iterate(c, p, n, x, nt);
  if (history[0] != 0.0) {
    double previous = history[0];
    for (t = 2;; ++t) {
      const double d = iterate(c, p, n, x, nt);
      history[t - 1] = d;
      if (d == 0.0) break;
      if (t % 50 == 0) history = growHistory(history, t + 50);
      if (threshold > (previous - d) / previous) break;
      if (t == maxIter) break;
      previous = d;
    }
  }
  plhs[2] = qyCreateDoubleMatrix(t, 1, qyREAL);
  std::memcpy(qyGetPr(plhs[2]), history, static_cast<size_t>(t) * sizeof(double));
  qyFree(history);
}
