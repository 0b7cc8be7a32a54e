// Input checks, grid interpolation and factor conversion of the least-p-norm designs.
#include "design_common.h"

#include <zeb.h>

#include <cmath>

namespace lpdesign {

void InputReader::fail(const std::string &text) const { zebErrMsgIdAndTxt(id_, "%s", text.c_str()); }

const double *InputReader::array(int index, const char *name) const {
  const qyArray *a = prhs_[index];
  if (!a || !qyIsDouble(a) || qyIsComplex(a))
    fail(std::string(name) + " must be a real double array.");
  return qyGetPr(a);
}

int64_t InputReader::count(int index) const { return qyGetNumberOfElements(prhs_[index]); }

double InputReader::scalar(int index, const char *name) const {
  const double *v = array(index, name);
  if (count(index) < 1 || !std::isfinite(v[0])) fail(std::string(name) + " must be a finite number.");
  return v[0];
}

const double *InputReader::finiteArray(int index, const char *name) const {
  const double *v = array(index, name);
  for (int64_t i = 0; i < count(index); ++i)
    if (!std::isfinite(v[i])) fail(std::string(name) + " must hold finite numbers.");
  return v;
}

int64_t InputReader::integer(int index, const char *name, int64_t lowest, int64_t highest,
                             int element, int needed) const {
  const double *v = array(index, name);
  if (count(index) < needed || !std::isfinite(v[element]))
    fail(std::string(name) + " must hold " + std::to_string(needed) + " finite number" + (needed == 1 ? "." : "s."));
  const double t = std::trunc(v[element]);
  if (t < static_cast<double>(lowest) || t > static_cast<double>(highest))
    fail(std::string(name) + " must be from " + std::to_string(lowest) + " to " +
         std::to_string(highest) + ".");
  return static_cast<int64_t>(t);
}

BandInputs readBandInputs(const InputReader &in, const char *valuesName) {
  BandInputs b;
  b.edges = in.array(1, "Band edges");
  b.bands = in.count(1) / 2;
  if (b.bands < 1) in.fail("Band edges must hold at least one (low, high) pair.");
  b.f = in.array(2, "Frequency points");
  b.points = in.count(2);
  if (b.points < 2) in.fail("Frequency points must hold at least two points.");
  b.values = in.finiteArray(3, valuesName);
  b.weights = in.finiteArray(4, "Weights");
  if (in.count(3) != b.points || in.count(4) != b.points)
    in.fail(std::string(valuesName) + " and weights must have one value per frequency point.");
  return b;
}

void checkBandEdges(const InputReader &in, const double *edges, int64_t bands) {
  for (int64_t k = 0; k < bands; ++k) {
    const double lo = edges[2 * k], hi = edges[2 * k + 1];
    if (!std::isfinite(lo) || !std::isfinite(hi) || hi < lo)
      in.fail("Band edges must be finite (low, high) pairs with low <= high.");
  }
}

void interpolateOntoGrid(const double *omega, int64_t m, const double *f, const double *values,
                         int64_t nf, double pi, double *out) {
  int64_t seg = 1;
  for (int64_t i = 0; i < m; ++i) {
    while (omega[i] > pi * f[seg] && seg < nf - 1) ++seg;
    const double w0 = pi * f[seg - 1], w1 = pi * f[seg];
    out[i] = values[seg - 1] + (values[seg] - values[seg - 1]) * (omega[i] - w0) / (w1 - w0);
  }
}

void factorsToParameters(double *x, ParameterRole *roles, const double *coeffs, int64_t n) {
  int64_t section = 0, q = 0;
  for (int64_t k = 0; k + 1 < n; k += 2) {
    const double c = coeffs[k], d = coeffs[k + 1];
    if (c * c > 4.0 * d) {
      const double root = std::sqrt(c * c - 4.0 * d);
      x[q] = (root - c) / 2.0;
      roles[q++] = {section++, kReal};
      x[q] = (-c - root) / 2.0;
      roles[q++] = {section++, kReal};
    } else {
      const double r = std::sqrt(d);
      x[q] = r == 0.0 ? 0.0 : -c / (2.0 * r);  // a double root at 0 has any angle
      roles[q++] = {section, kCosine};
      x[q] = r;
      roles[q++] = {section++, kRadius};
    }
  }
  if (n % 2 == 1) {
    x[q] = -coeffs[n - 1];
    roles[q] = {section, kReal};
  }
}

void parametersToFactors(double *x, int64_t n, ParameterRole *roles) {
  int64_t q = 0;
  while (q < n) {
    if (roles[q].role == kCosine && q + 1 < n) {
      const double a = x[q], r = x[q + 1];
      x[q] = -2.0 * a * r;
      x[q + 1] = r * r;
      q += 2;
    } else if (roles[q].role == kReal && q + 1 < n) {
      const double r1 = x[q], r2 = x[q + 1];
      x[q] = -(r1 + r2);
      x[q + 1] = r1 * r2;
      roles[q + 1].section = roles[q].section;
      roles[q].role = kCosine;
      roles[q + 1].role = kRadius;
      q += 2;
    } else {
      if (roles[q].role == kReal) x[q] = -x[q];
      ++q;
    }
  }
}

}  // namespace lpdesign
