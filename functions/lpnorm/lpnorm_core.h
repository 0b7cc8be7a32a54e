// The weighted least-p-norm core shared by the IIR group-delay and FIR least-p-norm designs: the
// p-norm of the grid errors with its exact gradient and Hessian, the line search in two variants,
// the p continuation, and dense row-major vector and matrix operations.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace lpnorm {

// The design's per-point callbacks (they capture their design's context).
//   prepare(x):         optional; runs once before the points of each evaluation at x (work that
//                       every point shares);
//   evaluate(x, i):     stores the response of grid point i and its weighted error E[i];
//   derivatives(x, i):  stores dE[i]/dx into the per-point derivative vector (after evaluate has
//                       run on the same x for every point);
//   second(row, x, i, j, l): writes row[0..l], d2E[i]/dx_l dx_m for the free parameters m <= l,
//                       j being the full index of the free parameter with free index l;
//   weightedGradient(x, w, out): optional; writes out[k] = sum_i w[i] dE[i]/dx_k over all points
//                       (after evaluate has run on the same x for every point), for a design that
//                       sums the point derivatives faster than one point at a time.
struct Callbacks {
  std::function<void(const double *x)> prepare;
  std::function<void(const double *x, int64_t i)> evaluate;
  std::function<void(const double *x, int64_t i)> derivatives;
  std::function<void(double *row, const double *x, int64_t i, int64_t j, int64_t l)> second;
  std::function<void(const double *x, const double *w, double *out)> weightedGradient;
};

// The arrays of a design the core reads and writes.
struct Problem {
  int64_t points = 0;            // M
  int64_t parameters = 0;        // N + 1
  std::vector<double> error;     // E[0..M)
  std::vector<double> pointGradient;  // g_i[0..N]
  std::vector<double> gradient;  // G[0..N]
  std::vector<double> pointWeight;  // per-point gradient weights (with weightedGradient)
  Callbacks callbacks;
};

// The p-norm (S^(1/p) * A, A the largest point error); 0 when every error is 0, +infinity when
// a point error is not finite (a point outside the range of doubles is worse than any design
// within it, and must not be taken for one whose errors are all 0).
double pNormError(Problem &pb, const double *x, int p);
// The same value; writes its exact gradient into pb.gradient (zeros when every error is 0 or the
// value is infinite).
double pNormErrorAndGradient(Problem &pb, const double *x, int p);
// The same value; writes the nfree x nfree Hessian of the free parameters (free[j] true) into h,
// row-major with row length nfree.
double pNormHessian(Problem &pb, double *h, const double *x, const std::vector<bool> &free,
                    int64_t nfree, int p);

// Line search along d from x (objective e, slope l = G'd). With packed directions, d and the
// slope run over the free parameters only (free[j] true), in order; otherwise over all. A trial
// whose objective is not finite is a step too long: the next trial is the shortest one the
// bracket allows (the parabola through it is undefined).
struct LineSearch {
  double curvature;   // 0.7 (bounded Newton) or 0.6 (BFGS)
  bool stopWhenTiny;  // ends when the step falls below 1e-12 (bounded Newton)
};
struct LineSearchResult {
  double alpha;
  double objective;  // of the last trial point
};
LineSearchResult lineSearch(Problem &pb, const LineSearch &variant, const double *x,
                            const double *d, const std::vector<bool> *free, double e, double l,
                            double alpha, int p, int64_t &evaluations, std::vector<double> &trial);

// The first step of a line search from the expected decrease delta and the slope l.
double firstStep(double delta, double l);

// Runs descent(p) for p = pmin, 2 pmin, ... up to pmax (the last one pmax). Stops early when the
// value settles (relative change below 0.001) or, with stopAtZero, when it is exactly 0. A
// negative value (evaluation limit) neither stops nor becomes the comparison value. 0 when
// pmin > pmax.
double runPContinuation(int64_t pmin, int64_t pmax, const std::function<double(int)> &descent,
                        bool stopAtZero);

// Dense operations on n-vectors and row-major n x n matrices.
void addVectors(double *out, const double *u, const double *v, int64_t n);
void addMatrices(double *out, const double *a, const double *b, int64_t n);
void negMatVec(double *y, const double *m, const double *x, int64_t n);
void setIdentity(double *m, int64_t n);
double dotProduct(const double *u, const double *v, int64_t n);
void multiplyMatrices(double *c, const double *a, const double *b, int64_t n);
void scaledOuterProduct(double *m, const double *u, const double *v, double s, int64_t n);
double quadraticForm(const double *m, const double *v, int64_t n);
void scaleVector(double *y, double s, const double *x, int64_t n);
double vectorNorm(const double *x, int64_t n);
// BFGS update of the inverse Hessian approximation b with step s and gradient change y.
void bfgsUpdate(double *b, const double *s, const double *y, int64_t n);
// True when every one of the n values is finite.
bool allFinite(const double *x, int64_t n);

}  // namespace lpnorm
