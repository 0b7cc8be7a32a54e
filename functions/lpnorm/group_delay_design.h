// The IIR group-delay design's per-call state and its iteration: the group-delay error model of
// the all-pass sections (callbacks of the least-p-norm core), the bounds with their active set,
// the ratio test that stops a step at the first bound, the Hessian conditioning and inversion
// through the host functions "rcond", "eig" and "inv", and the bounded Newton descent.
#pragma once

#include <zeb.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "design_common.h"
#include "group_delay_model.h"
#include "lpnorm_core.h"

namespace lpdesign {

constexpr const char *kNewtonError = "dsp:newton:ZebErr";

struct ParameterBound {
  bool hasLower = false, hasUpper = false, fixed = false, activeLower = false, activeUpper = false;
  double lower = 0.0, upper = 0.0, releaseStamp = 0.0;
};

// A host matrix made for a host-language call, destroyed when the scope ends.
struct HostMatrix {
  qyArray *a;
  explicit HostMatrix(qyArray *array) : a(array) {}
  ~HostMatrix() { qyDestroyArray(a); }
};

struct GroupDelayDesign {
  int64_t order = 0;  // N
  double pi = 4.0 * std::atan(1.0);
  double eps = 3e-16;
  bool firstPass = true;
  std::vector<double> omega, desired, weight, delay;  // delay: tau of the current design
  std::vector<double> cosOmega;                       // cos(omega), once per grid
  std::vector<double> x;
  std::vector<ParameterRole> roles;  // index 1..N
  std::vector<ParameterBound> bounds;
  lpnorm::Problem pb;

  int64_t n() const { return order + 1; }

  // Sizes the core's arrays for the grid and the parameters and points its callbacks at this
  // design (which must not move afterwards).
  void connect() {
    const int64_t m = static_cast<int64_t>(omega.size());
    delay.assign(m, 0.0);
    cosOmega.resize(m);
    for (int64_t i = 0; i < m; ++i) cosOmega[i] = std::cos(omega[i]);
    pb.points = m;
    pb.parameters = n();
    pb.error.assign(m, 0.0);
    pb.pointGradient.assign(n(), 0.0);
    pb.gradient.assign(n(), 0.0);
    pb.callbacks.evaluate = [this](const double *x, int64_t i) { geval(x, i); };
    pb.callbacks.derivatives = [this](const double *x, int64_t i) { ggradient(x, i); };
    pb.callbacks.second = [this](double *row, const double *x, int64_t i, int64_t j, int64_t l) {
      ghessian(row, x, i, j, l);
    };
  }

  [[noreturn]] static void firstOrder(const char *routine) {
    zebErrMsgIdAndTxt((std::string("dsp:") + routine + ":ZebErr").c_str(),
                      "First-order sections not supported");
  }

  void geval(const double *x, int64_t i) {
    const double c = cosOmega[i];
    double tau = 0.0;
    for (int64_t q = 1; q <= order; q += 2) {
      if (roles[q].role == kReal || q + 1 > order) firstOrder("geval");
      tau += lpdesign::sectionDelay(x[q], x[q + 1], c);
    }
    const double e = tau - (x[0] + desired[i]);
    const double s = e >= 0 ? 1.0 : -1.0;
    delay[i] = tau;
    pb.error[i] = s * weight[i] * e;
  }

  double signedWeight(const double *x, int64_t i) const {
    return (delay[i] - (x[0] + desired[i]) >= 0 ? 1.0 : -1.0) * weight[i];
  }

  void ggradient(const double *x, int64_t i) {
    const double c = cosOmega[i];
    const double sw = signedWeight(x, i);
    pb.pointGradient[0] = -sw;
    for (int64_t q = 1; q <= order; q += 2) {
      if (roles[q].role == kReal || q + 1 > order) firstOrder("ggradient");
      const lpdesign::SectionDelay d = lpdesign::sectionDelayDerivatives(x[q], x[q + 1], c, false);
      pb.pointGradient[q] = sw * d.da;
      pb.pointGradient[q + 1] = sw * d.dr;
    }
  }

  // The second derivatives of the section last asked for: the radius row of a pair follows its
  // cosine row at the same point and reuses them.
  struct SecondCache {
    int64_t point = -1;
    double a = 0.0, r = 0.0;
    lpdesign::SectionDelay d{};
  } secondCache;

  const lpdesign::SectionDelay &sectionSecond(const double *x, int64_t i, int64_t qa) {
    SecondCache &k = secondCache;
    if (k.point != i || k.a != x[qa] || k.r != x[qa + 1]) {
      k = {i, x[qa], x[qa + 1], lpdesign::sectionDelayDerivatives(x[qa], x[qa + 1], cosOmega[i], true)};
    }
    return k.d;
  }

  void ghessian(double *row, const double *x, int64_t i, int64_t j, int64_t l) {
    const double sw = signedWeight(x, i);
    if (!bounds[0].fixed) {
      row[0] = 0.0;
      if (j == 0) return;
    }
    if (roles[j].role == kReal) firstOrder("ghessian");
    const int64_t first = bounds[0].fixed ? 0 : 1;
    for (int64_t m = first; m < l; ++m) row[m] = 0.0;
    const bool cosine = roles[j].role == kCosine;
    const int64_t qa = cosine ? j : j - 1;
    if (qa < 1 || qa + 1 > order) firstOrder("ghessian");
    const lpdesign::SectionDelay &d = sectionSecond(x, i, qa);
    if (cosine) {
      row[l] = sw * d.daa;
    } else {
      row[l] = sw * d.drr;
      if (roles[j - 1].role == kCosine && roles[j - 1].section == roles[j].section &&
          !bounds[j - 1].fixed)
        row[l - 1] = sw * d.dar;
    }
  }

  std::vector<bool> freeMask() const {
    std::vector<bool> free(bounds.size());
    for (size_t j = 0; j < bounds.size(); ++j) free[j] = !bounds[j].fixed;
    return free;
  }

  int64_t updateActiveSet(double f, double fprev) {
    int64_t nfree = 0;
    for (int64_t i = 0; i < n(); ++i) {
      ParameterBound &b = bounds[i];
      const double g = pb.gradient[i];
      if (b.activeLower) {
        if (g > 0) {
          x[i] = b.lower;
        } else if ((fprev - f) > (b.releaseStamp - fprev)) {
          b.activeLower = false;
          b.releaseStamp = f;
        }
      } else if (b.activeUpper) {
        if (g < 0) {
          x[i] = b.upper;
        } else if ((fprev - f) > (b.releaseStamp - fprev)) {
          b.activeUpper = false;
          b.releaseStamp = f;
        }
      } else if (b.hasLower && x[i] < b.lower) {
        x[i] = b.lower;
        b.activeLower = true;
      } else if (b.hasUpper && x[i] > b.upper) {
        x[i] = b.upper;
        b.activeUpper = true;
      }
      b.fixed = b.activeLower || b.activeUpper;
      if (!b.fixed) ++nfree;
    }
    return nfree;
  }

  // Shortens alpha to stop at the first bound the step would cross; marks that bound active.
  bool checkAlpha(double &alpha, const double *d, const double *xf) {
    double best = 1e99;
    int64_t hit = -1;
    bool lower = false;
    int64_t k = 0;
    for (int64_t j = 0; j < n(); ++j) {
      const ParameterBound &b = bounds[j];
      if (b.fixed) continue;
      double t = 1e99;
      bool isLower = false;
      if (b.hasLower && !b.activeLower && d[k] < 0) {
        t = (b.lower - xf[k]) / d[k];
        isLower = true;
      }
      if (b.hasUpper && !b.activeUpper && d[k] > 0) {
        t = (b.upper - xf[k]) / d[k];
        isLower = false;
      }
      if (t < best) {
        best = t;
        hit = j;
        lower = isLower;
      }
      ++k;
    }
    if (hit >= 0 && best < alpha) {
      alpha = best < 0 ? 0.0 : best;
      (lower ? bounds[hit].activeLower : bounds[hit].activeUpper) = true;
      return true;
    }
    return false;
  }

  // One host-language call with one matrix in and one array out; a failure is an error.
  qyArray *callHost(const char *name, qyArray *in) {
    qyArray *out = nullptr;
    if (zebCallOrvane(1, &out, 1, &in, name) != 0 || !out || !qyIsDouble(out))
      zebErrMsgIdAndTxt(kNewtonError, "Cannot compute the optimization: the host function \"%s\" failed on the Hessian matrix.", name);
    return out;
  }

  // Replaces h (nf x nf, symmetric) by the inverse of its conditioned form.
  void invertHessian(std::vector<double> &h, int64_t nf) {
    HostMatrix m(qyCreateDoubleMatrix(nf, nf, qyREAL));
    double *md = qyGetPr(m.a);
    for (int64_t r = 0; r < nf; ++r)
      for (int64_t c = 0; c < nf; ++c) md[r + c * nf] = h[r * nf + c];
    HostMatrix rc(callHost("rcond", m.a));
    const double rcond = qyGetScalar(rc.a);
    if (rcond < eps || std::isnan(rcond))
      zebErrMsgIdAndTxt(kNewtonError, "Poorly conditioned Hessian matrix. Cannot accurately compute the optimization because either the approximation error is extremely small (try reducing the number of poles or zeros) or the filter specifications yield huge magnitude variations, such as mag=[1 1e9 0 0].");
    HostMatrix ev(callHost("eig", m.a));
    if (qyGetNumberOfElements(ev.a) != nf)
      zebErrMsgIdAndTxt(kNewtonError, "Cannot compute the optimization: the host function \"eig\" failed on the Hessian matrix.");
    double lambda = 0.0;
    for (int64_t k = 0; k < nf; ++k) lambda = std::min(lambda, qyGetPr(ev.a)[k]);
    if (lambda < 0)
      for (int64_t k = 0; k < nf; ++k) md[k + k * nf] += 1.0111 * std::fabs(lambda);
    HostMatrix inv(callHost("inv", m.a));
    if (qyGetNumberOfElements(inv.a) != nf * nf)
      zebErrMsgIdAndTxt(kNewtonError, "Cannot compute the optimization: the host function \"inv\" failed on the Hessian matrix.");
    const double *id = qyGetPr(inv.a);
    for (int64_t r = 0; r < nf; ++r)
      for (int64_t c = 0; c < nf; ++c) h[r * nf + c] = id[r + c * nf];
  }

  void gatherFree(std::vector<double> &out, const std::vector<double> &full) const {
    out.clear();
    for (int64_t j = 0; j < n(); ++j)
      if (!bounds[j].fixed) out.push_back(full[j]);
  }

  void hessian(std::vector<double> &h, int64_t nf, int p) {
    h.assign(nf * nf, 0.0);
    lpnorm::pNormHessian(pb, h.data(), x.data(), freeMask(), nf, p);
    invertHessian(h, nf);
  }

  bool finiteAt(double e) const { return std::isfinite(e) && lpnorm::allFinite(pb.gradient.data(), n()); }

  [[noreturn]] static void cannotDescend(int p) {
    zebErrMsgIdAndTxt(kNewtonError,
                      "Cannot continue the optimization at exponent %d: the weighted group-delay "
                      "error or its gradient is not finite at the poles reached. Check the initial "
                      "denominator and the maximum pole radius (a pole on the unit circle has no "
                      "finite group delay).",
                      p);
  }

  double newtonDescent(int p) {
    double e = lpnorm::pNormErrorAndGradient(pb, x.data(), p);
    for (ParameterBound &b : bounds) {
      b.activeLower = b.activeUpper = b.fixed = false;
      b.releaseStamp = 0.0;
    }
    int64_t nf = updateActiveSet(0.0, 0.0);
    // A start outside its bounds (a given pole on the unit circle, say) is moved onto them above;
    // its objective and gradient are taken again where they were not finite.
    if (!std::isfinite(e)) e = lpnorm::pNormErrorAndGradient(pb, x.data(), p);
    if (!finiteAt(e)) cannotDescend(p);
    std::vector<double> gf, xf, h, d, step(n()), previous, trial;
    gatherFree(gf, pb.gradient);
    gatherFree(xf, x);
    if (firstPass && !bounds[0].fixed) {
      h.assign(nf * nf, 0.0);
      lpnorm::setIdentity(h.data(), nf);
      for (int64_t k = 1; k < nf; ++k) gf[k] = 0.0;  // the first step moves the delay offset alone
      firstPass = false;
    } else {
      hessian(h, nf, p);
    }
    int64_t evaluations = 2, iterations = 0;
    double start = e, delta = e;
    for (;;) {
      d.assign(nf, 0.0);
      lpnorm::negMatVec(d.data(), h.data(), gf.data(), nf);
      const double l = lpnorm::dotProduct(gf.data(), d.data(), nf);
      const std::vector<bool> free = freeMask();
      lpnorm::LineSearchResult ls =
          lpnorm::lineSearch(pb, {0.7, true}, x.data(), d.data(), &free, e, l,
                             lpnorm::firstStep(delta, l), p, evaluations, trial);
      checkAlpha(ls.alpha, d.data(), xf.data());
      for (int64_t j = 0, k = 0; j < n(); ++j) step[j] = free[j] ? ls.alpha * d[k++] : 0.0;
      previous = x;
      lpnorm::addVectors(x.data(), x.data(), step.data(), n());
      ++iterations;
      delta = start - ls.objective;
      if (iterations > order / 2 && lpnorm::vectorNorm(step.data(), n()) < 0.001 &&
          std::fabs(delta) < 0.001)
        break;
      start = ls.objective;
      e = lpnorm::pNormErrorAndGradient(pb, x.data(), p);
      if (!finiteAt(e)) {
        // An untried step (the search cut short by the evaluation limit, or shortened to a
        // bound) left the finite range: the design keeps the last point whose error is finite.
        x = previous;
        if (evaluations > 1000) break;
        cannotDescend(p);
      }
      nf = updateActiveSet(e, ls.objective);
      hessian(h, nf, p);
      gatherFree(gf, pb.gradient);
      gatherFree(xf, x);
      if (evaluations > 1000) break;
    }
    if (evaluations <= 1000) return lpnorm::pNormError(pb, x.data(), p);
    zebPrintf("Iteration limit exceeded. Check results using freqz.\n");
    return -1.0;
  }
};

}  // namespace lpdesign
