// Least-p-norm objective, its derivatives, the line search and the p continuation.
#include "lpnorm_core.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lpnorm {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Evaluates every point; the largest error, from 0, or +infinity when an error is not finite (a
// NaN would otherwise fall through the comparisons and leave a maximum of 0).
double evaluateAll(Problem &pb, const double *x) {
  if (pb.callbacks.prepare) pb.callbacks.prepare(x);
  double a = 0.0;
  bool finite = true;
  for (int64_t i = 0; i < pb.points; ++i) {
    pb.callbacks.evaluate(x, i);
    if (pb.error[i] > a) a = pb.error[i];
    finite = finite && std::isfinite(pb.error[i]);
  }
  return finite ? a : kInfinity;
}

}  // namespace

double pNormError(Problem &pb, const double *x, int p) {
  const double a = evaluateAll(pb, x);
  if (a == 0.0 || a == kInfinity) return a;  // every error 0: the norm is 0 (scaling undefined)
  const double pd = p;
  double s = 0.0;
  // The p-th powers of the errors relative to the largest one stay within [0, 1] for any p.
  for (int64_t i = 0; i < pb.points; ++i) s += std::pow((1.0 / a) * pb.error[i], pd);
  return std::pow(s, 1.0 / pd) * a;
}

double pNormErrorAndGradient(Problem &pb, const double *x, int p) {
  const double a = evaluateAll(pb, x);
  const int64_t n = pb.parameters;
  std::fill(pb.gradient.begin(), pb.gradient.begin() + n, 0.0);
  if (a == 0.0 || a == kInfinity) return a;
  const double pd = p;
  double s = 0.0;
  if (pb.callbacks.weightedGradient) {
    pb.pointWeight.resize(pb.points);
    for (int64_t i = 0; i < pb.points; ++i) {
      const double q = pb.error[i] / a;
      s += std::pow(q, pd);
      pb.pointWeight[i] = std::pow(q, pd - 1.0);
    }
    pb.callbacks.weightedGradient(x, pb.pointWeight.data(), pb.gradient.data());
  } else {
    for (int64_t i = 0; i < pb.points; ++i) {
      const double q = pb.error[i] / a;
      s += std::pow(q, pd);
      pb.callbacks.derivatives(x, i);
      const double weight = std::pow(q, pd - 1.0);
      for (int64_t k = 0; k < n; ++k) pb.gradient[k] += weight * pb.pointGradient[k];
    }
  }
  const double scale = std::pow(s, 1.0 / pd - 1.0);
  for (int64_t k = 0; k < n; ++k) pb.gradient[k] = scale * pb.gradient[k];
  return std::pow(s, 1.0 / pd) * a;
}

double pNormHessian(Problem &pb, double *h, const double *x, const std::vector<bool> &free,
                    int64_t nfree, int p) {
  const double a = evaluateAll(pb, x);
  std::fill(h, h + nfree * nfree, 0.0);
  if (a == 0.0 || a == kInfinity) return a;
  const double pd = p;
  std::vector<double> g1(nfree, 0.0), gs(nfree, 0.0), k(nfree * nfree, 0.0), gamma(nfree),
      eta(nfree);
  std::vector<int64_t> fullIndex;
  for (int64_t j = 0; j < pb.parameters; ++j)
    if (free[j]) fullIndex.push_back(j);
  double s = 0.0;
  for (int64_t i = 0; i < pb.points; ++i) {
    const double q = pb.error[i] / a;
    s += std::pow(q, pd);
    pb.callbacks.derivatives(x, i);
    for (int64_t l = 0; l < nfree; ++l) gamma[l] = pb.pointGradient[fullIndex[l]];
    const double w1 = std::pow(q, pd - 1.0);
    // (p - 1) q^(p - 2) vanishes for p = 1, also where q = 0.
    const double w2 = p == 1 ? 0.0 : (pd - 1.0) * std::pow(q, pd - 2.0);
    for (int64_t l = 0; l < nfree; ++l) {
      g1[l] += w1 * gamma[l];
      std::fill(eta.begin(), eta.begin() + l + 1, 0.0);
      pb.callbacks.second(eta.data(), x, i, fullIndex[l], l);
      for (int64_t m = 0; m <= l; ++m) k[l * nfree + m] += w2 * gamma[m] * gamma[l] / a + w1 * eta[m];
      gs[l] += pd * w1 * gamma[l] / a;
    }
  }
  const double c1 = (1.0 / pd - 1.0) * std::pow(s, 1.0 / pd - 2.0);
  const double c2 = std::pow(s, 1.0 / pd - 1.0);
  for (int64_t l = 0; l < nfree; ++l)
    for (int64_t m = 0; m <= l; ++m) {
      h[l * nfree + m] = c1 * g1[m] * gs[l] + c2 * k[l * nfree + m];
      h[m * nfree + l] = h[l * nfree + m];
    }
  return std::pow(s, 1.0 / pd) * a;
}

double firstStep(double delta, double l) {
  if (std::fabs(l) > 1e-10) {
    const double alpha = -2.0 * delta / l;
    return alpha > 0.0 && alpha <= 1.0 ? alpha : 1.0;
  }
  return 1.0;
}

LineSearchResult lineSearch(Problem &pb, const LineSearch &variant, const double *x,
                            const double *d, const std::vector<bool> *free, double e, double l,
                            double alpha, int p, int64_t &evaluations, std::vector<double> &trial) {
  const int64_t n = pb.parameters;
  trial.assign(x, x + n);
  // Direction component of full index j (packed over the free parameters when free is given).
  auto step = [&](double a) {
    int64_t packed = 0;
    for (int64_t j = 0; j < n; ++j) {
      if (free && !(*free)[j]) continue;
      trial[j] = x[j] + a * d[free ? packed++ : j];
    }
  };
  auto slope = [&]() {
    double u = 0.0;
    int64_t packed = 0;
    for (int64_t j = 0; j < n; ++j) {
      if (free && !(*free)[j]) continue;
      u += pb.gradient[j] * d[free ? packed++ : j];
    }
    return u;
  };
  double m = 0.0, o = 1e99, r = e;
  while (evaluations <= 1000) {
    step(alpha);
    r = pNormError(pb, trial.data(), p);
    ++evaluations;
    if (!std::isfinite(r)) {
      o = std::min(o, alpha);
      alpha = m + 0.1 * (o - m);
      if (variant.stopWhenTiny && alpha < 1e-12) break;
    } else if (r > e + 0.1 * (alpha - m) * l && std::fabs(e - r) > 1e-10) {
      o = std::min(o, alpha);
      alpha = m + (alpha - m) * (alpha - m) * l * 0.5 / ((alpha - m) * l + (e - r));
      alpha = std::clamp(alpha, m + 0.1 * (o - m), o - 0.1 * (o - m));
      if (variant.stopWhenTiny && alpha < 1e-12) break;
    } else {
      pNormErrorAndGradient(pb, trial.data(), p);
      const double u = slope();
      ++evaluations;
      if (u >= variant.curvature * l || std::fabs(e - r) <= 1e-10) break;
      const double w = (alpha - m) * u / (l - u);
      const double candidate = w <= 0.0 ? 2.0 * alpha : alpha + w;
      const double next = std::min(alpha + 0.75 * (o - alpha), candidate);
      m = alpha;
      e = r;
      l = u;
      alpha = next;
    }
  }
  return {alpha, r};
}

double runPContinuation(int64_t pmin, int64_t pmax, const std::function<double(int)> &descent,
                        bool stopAtZero) {
  if (pmin > pmax) return 0.0;
  int64_t p = pmin;
  double previous = 1e99, e = 0.0;
  for (;;) {
    e = descent(static_cast<int>(p));
    if (stopAtZero && e == 0.0) break;
    if (e >= 0.0) {
      if (std::fabs(e - previous) / e < 0.001) break;
      previous = e;
    }
    if (p == pmax) break;
    p = std::min(2 * p, pmax);
  }
  return e;
}

void addVectors(double *out, const double *u, const double *v, int64_t n) {
  for (int64_t i = 0; i < n; ++i) out[i] = u[i] + v[i];
}
void addMatrices(double *out, const double *a, const double *b, int64_t n) {
  for (int64_t i = 0; i < n * n; ++i) out[i] = a[i] + b[i];
}
void negMatVec(double *y, const double *m, const double *x, int64_t n) {
  for (int64_t i = 0; i < n; ++i) {
    double s = 0.0;
    for (int64_t j = 0; j < n; ++j) s += m[i * n + j] * x[j];
    y[i] = -s;
  }
}
void setIdentity(double *m, int64_t n) {
  for (int64_t i = 0; i < n * n; ++i) m[i] = 0.0;
  for (int64_t i = 0; i < n; ++i) m[i * n + i] = 1.0;
}
double dotProduct(const double *u, const double *v, int64_t n) {
  double s = 0.0;
  for (int64_t i = 0; i < n; ++i) s += u[i] * v[i];
  return s;
}
void multiplyMatrices(double *c, const double *a, const double *b, int64_t n) {
  for (int64_t i = 0; i < n; ++i)
    for (int64_t j = 0; j < n; ++j) {
      double s = 0.0;
      for (int64_t k = 0; k < n; ++k) s += a[i * n + k] * b[k * n + j];
      c[i * n + j] = s;
    }
}
void scaledOuterProduct(double *m, const double *u, const double *v, double s, int64_t n) {
  for (int64_t i = 0; i < n; ++i)
    for (int64_t j = 0; j < n; ++j) m[i * n + j] = s * u[i] * v[j];
}
double quadraticForm(const double *m, const double *v, int64_t n) {
  double s = 0.0;
  for (int64_t i = 0; i < n; ++i)
    for (int64_t j = 0; j < n; ++j) s += v[i] * m[i * n + j] * v[j];
  return s;
}
void scaleVector(double *y, double s, const double *x, int64_t n) {
  for (int64_t i = 0; i < n; ++i) y[i] = s * x[i];
}
double vectorNorm(const double *x, int64_t n) { return std::sqrt(dotProduct(x, x, n)); }

// B + (1 + rho y'By) rho s s' - rho s (y'B) - rho (By) s', one entry at a time: the products
// with B are formed as the vectors By and y'B, O(n^2) where the matrix products would be O(n^3).
void bfgsUpdate(double *b, const double *s, const double *y, int64_t n) {
  const double rho = 1.0 / dotProduct(s, y, n);
  std::vector<double> by(n, 0.0), yb(n, 0.0);
  for (int64_t i = 0; i < n; ++i)
    for (int64_t j = 0; j < n; ++j) {
      by[i] += b[i * n + j] * y[j];
      yb[j] += y[i] * b[i * n + j];
    }
  const double c = (1.0 + rho * dotProduct(y, by.data(), n)) * rho;
  for (int64_t i = 0; i < n; ++i)
    for (int64_t j = 0; j < n; ++j)
      b[i * n + j] += c * s[i] * s[j] - rho * s[i] * yb[j] - rho * by[i] * s[j];
}

bool allFinite(const double *x, int64_t n) {
  for (int64_t i = 0; i < n; ++i)
    if (!std::isfinite(x[i])) return false;
  return true;
}

}  // namespace lpnorm
