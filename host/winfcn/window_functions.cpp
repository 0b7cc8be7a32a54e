#include "winfcn/window_functions.h"

#include <qy.h>
#include <zeb.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <vector>

namespace winfcn {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr long kMaxLength = 1L << 26;

// sum_k (-1)^k a_k cos(2 pi k n / (M - 1)), n = 0 .. M-1 (symmetric).
std::vector<double> generalCosine(long M, std::initializer_list<double> a) {
  std::vector<double> w(M, 1.0);
  if (M == 1) return w;
  for (long n = 0; n < M; ++n) {
    const double fac = -kPi + 2.0 * kPi * static_cast<double>(n) / static_cast<double>(M - 1);
    double s = 0.0;
    int k = 0;
    for (double ak : a) s += ak * std::cos(k++ * fac);
    w[n] = s;
  }
  return w;
}

std::vector<double> bartlett(long M) {
  std::vector<double> w(M, 1.0);
  if (M == 1) return w;
  for (long n = 0; n < M; ++n) {
    const double r = 2.0 * static_cast<double>(n) / static_cast<double>(M - 1);
    w[n] = static_cast<double>(n) <= static_cast<double>(M - 1) / 2.0 ? r : 2.0 - r;
  }
  return w;
}

std::vector<double> triang(long M) {
  std::vector<double> w(M);
  const long half = (M + 1) / 2;
  for (long i = 1; i <= half; ++i) {
    const double v = M % 2 == 0 ? (2.0 * i - 1.0) / static_cast<double>(M) : 2.0 * i / (M + 1.0);
    w[i - 1] = v;
    w[M - i] = v;
  }
  return w;
}

std::vector<double> hannNoZeros(long M) {
  std::vector<double> w(M);
  for (long n = 0; n < M; ++n) w[n] = 0.5 - 0.5 * std::cos(2.0 * kPi * static_cast<double>(n + 1) / (M + 1.0));
  return w;
}

std::vector<double> kaiser(long M, double beta) {
  std::vector<double> w(M, 1.0);
  if (M == 1) return w;
  const double alpha = (M - 1) / 2.0, denom = std::cyl_bessel_i(0.0, std::fabs(beta));
  for (long n = 0; n < M; ++n) {
    const double r = (static_cast<double>(n) - alpha) / alpha;
    w[n] = std::cyl_bessel_i(0.0, std::fabs(beta) * std::sqrt(std::fmax(0.0, 1.0 - r * r))) / denom;
  }
  return w;
}

// Dolph-Chebyshev: the inverse transform of the Chebyshev polynomial sampled on the unit circle.
std::vector<double> chebwin(long M, double at) {
  std::vector<double> w(M, 1.0);
  if (M == 1) return w;
  const double order = M - 1.0;
  const double beta = std::cosh(std::acosh(std::pow(10.0, std::fabs(at) / 20.0)) / order);
  std::vector<std::complex<double>> p(M);
  for (long k = 0; k < M; ++k) {
    const double x = beta * std::cos(kPi * k / M);
    double v;
    if (x > 1)
      v = std::cosh(order * std::acosh(x));
    else if (x < -1)
      v = (2 * (M % 2) - 1) * std::cosh(order * std::acosh(-x));
    else
      v = std::cos(order * std::acos(x));
    p[k] = M % 2 ? std::complex<double>(v, 0.0) : v * std::polar(1.0, kPi / M * k);
  }
  // Real part of the DFT of p, bin by bin.
  std::vector<double> W(M);
  for (long j = 0; j < M; ++j) {
    double s = 0.0;
    for (long k = 0; k < M; ++k) {
      const double ang = -2.0 * kPi * static_cast<double>((static_cast<long long>(j) * k) % M) / M;
      s += p[k].real() * std::cos(ang) - p[k].imag() * std::sin(ang);
    }
    W[j] = s;
  }
  if (M % 2) {
    const long n = (M + 1) / 2;
    for (long i = 0; i < n; ++i) {
      w[n - 1 + i] = W[i];
      w[n - 1 - i] = W[i];
    }
  } else {
    const long n = M / 2 + 1;
    for (long i = 1; i < n; ++i) {
      w[n - 2 + i] = W[i];
      w[n - 1 - i] = W[i];
    }
  }
  double mx = w[0];
  for (double v : w) mx = std::fmax(mx, v);
  for (double &v : w) v /= mx;
  return w;
}

// Taylor window with nbar nearly constant sidelobes at most sll dB (sll <= 0), normalised to 1 at
// the centre.
std::vector<double> taylor(long M, int nbar, double sllDb) {
  const double B = std::pow(10.0, -sllDb / 20.0);
  const double A = std::acosh(B) / kPi;
  const double s2 = nbar * nbar / (A * A + (nbar - 0.5) * (nbar - 0.5));
  std::vector<double> Fm(nbar > 1 ? nbar - 1 : 0);
  for (int mi = 0; mi + 1 < nbar; ++mi) {
    const double m = mi + 1.0, m2 = m * m;
    double numer = mi % 2 == 0 ? 1.0 : -1.0;
    double denom = 2.0;
    for (int j = 1; j < nbar; ++j) {
      numer *= 1.0 - m2 / s2 / (A * A + (j - 0.5) * (j - 0.5));
      if (j != mi + 1) denom *= 1.0 - m2 / (static_cast<double>(j) * j);
    }
    Fm[mi] = numer / denom;
  }
  auto W = [&](double n) {
    double s = 0.0;
    for (int mi = 0; mi + 1 < nbar; ++mi) s += Fm[mi] * std::cos(2.0 * kPi * (mi + 1.0) * (n - M / 2.0 + 0.5) / M);
    return 1.0 + 2.0 * s;
  };
  std::vector<double> w(M);
  const double scale = 1.0 / W((M - 1) / 2.0);
  for (long n = 0; n < M; ++n) w[n] = W(static_cast<double>(n)) * scale;
  return w;
}

double scalarOf(const qyArray *a, bool *ok) {
  if (!a || !qyIsDouble(a) || qyIsComplex(a) || qyGetNumberOfElements(a) != 1) {
    *ok = false;
    return 0.0;
  }
  return qyGetScalar(a);
}

// "hollabwinfcn2get": 10 arguments (type, N, parameters 5 .. 12), one result.
int hollabwinfcn2get(int nlhs, qyArray *plhs[], int nrhs, qyArray *prhs[]) {
  if (nlhs > 1 || nrhs != 10) return 1;
  bool ok = true;
  const double typeValue = scalarOf(prhs[0], &ok), nValue = scalarOf(prhs[1], &ok);
  if (!ok || !(nValue >= 1.0) || nValue > static_cast<double>(kMaxLength) || nValue != std::floor(nValue)) return 1;
  const long N = static_cast<long>(nValue);
  const int type = static_cast<int>(typeValue);
  if (type == 11) {
    // Parameter 10 names the function, parameter 11 says whether parameter 12 goes with N.
    const qyArray *name = prhs[7];
    char buf[256];
    if (!name || !qyIsChar(name) || qyGetString(name, buf, sizeof buf) != 0 || !zeb::hasOrvaneFunction(buf)) return 1;
    const bool withExtra = prhs[8] && qyGetNumberOfElements(prhs[8]) >= 1 && qyGetScalar(prhs[8]) != 0.0;
    qyArray *args[2] = {qyCreateDoubleScalar(nValue), prhs[9]};
    const int status = zebCallOrvane(1, plhs, withExtra ? 2 : 1, args, buf);
    qyDestroyArray(args[0]);
    return status;
  }
  const bool periodic = (type == 2 || type == 5 || type == 6 || type == 7) && scalarOf(prhs[2], &ok) == 2.0;
  double e1 = 0.0, e2 = 0.0;
  ok = true;
  if (type == 4) e1 = scalarOf(prhs[3], &ok);
  if (type == 8) e1 = scalarOf(prhs[4], &ok);
  if (type == 9) {
    e1 = scalarOf(prhs[5], &ok);
    e2 = scalarOf(prhs[6], &ok);
  }
  if (!ok) return 1;
  std::vector<double> w = windowValues(type, N, periodic, e1, e2);
  if (w.size() != static_cast<size_t>(N)) return 1;
  qyArray *out = qyCreateDoubleMatrix(N, 1, qyREAL);
  std::copy(w.begin(), w.end(), qyGetPr(out));
  plhs[0] = out;
  return 0;
}

}  // namespace

std::vector<double> windowValues(int type, long n, bool periodic, double extra1, double extra2) {
  if (n < 1 || n > kMaxLength) return {};
  // A single value is 1 whatever the sampling (the Hann window without zero end points aside).
  const long M = periodic && (n > 1 || type == 7) ? n + 1 : n;
  std::vector<double> w;
  switch (type) {
    case 1: w = bartlett(M); break;
    case 2: w = generalCosine(M, {0.42, 0.5, 0.08}); break;
    case 3: w.assign(M, 1.0); break;
    case 4:
      if (!(extra1 >= 0.0) || !std::isfinite(extra1)) return {};
      w = chebwin(M, extra1);
      break;
    case 5: w = generalCosine(M, {0.54, 0.46}); break;
    case 6: w = generalCosine(M, {0.5, 0.5}); break;
    case 7: w = hannNoZeros(M); break;
    case 8:
      if (!std::isfinite(extra1)) return {};
      w = kaiser(M, extra1);
      break;
    case 9:
      if (!(extra1 >= 1.0) || extra1 > 1e6 || extra1 != std::floor(extra1) || !(extra2 <= 0.0) || !std::isfinite(extra2))
        return {};
      w = taylor(M, static_cast<int>(extra1), extra2);
      break;
    case 10: w = triang(M); break;
    default: return {};
  }
  w.resize(n);
  return w;
}

void registerWindowFunctions() { zeb::registerOrvaneFunction("hollabwinfcn2get", hollabwinfcn2get); }

}  // namespace winfcn
