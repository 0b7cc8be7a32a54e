// Model-file texts of test signals and coefficient vectors.
#pragma once

#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace dfcg {

// Uniform values in [-1, 1) from a fixed seed, never exactly zero (a zero product would make the
// sign of a zero result depend on the operand order, which is not what these tests compare).
inline std::vector<double> randomValues(size_t n, uint32_t seed) {
  std::mt19937 g(seed);
  std::uniform_real_distribution<double> d(-1.0, 1.0);
  std::vector<double> v(n);
  for (double &x : v) {
    do x = d(g);
    while (x == 0.0);
  }
  return v;
}

inline std::string grid(const std::vector<double> &v, int rows, int cols) {
  std::ostringstream s;
  s.precision(17);
  s << "[";
  for (int r = 0; r < rows; ++r) {
    s << (r ? ", [" : "[");
    for (int c = 0; c < cols; ++c) s << (c ? ", " : "") << v[static_cast<size_t>(r) * cols + c];
    s << "]";
  }
  s << "]";
  return s.str();
}

inline std::string row(const std::vector<double> &v) { return grid(v, 1, static_cast<int>(v.size())); }

// A numeric value: rows x cols, complex when asked, in single precision when asked.
inline std::string value(int rows, int cols, uint32_t seed, bool complex, bool single = false) {
  const size_t n = static_cast<size_t>(rows) * cols;
  std::string cls = single ? R"("class": "single", )" : "";
  if (!complex) return "{" + cls + R"("real": )" + grid(randomValues(n, seed), rows, cols) + "}";
  return "{" + cls + R"("real": )" + grid(randomValues(n, seed), rows, cols) + R"(, "imag": )" +
         grid(randomValues(n, seed + 7919), rows, cols) + "}";
}

// An inline signal source of `steps` frames of `frameLength` samples on `channels` channels.
inline std::string signalSource(int steps, int frameLength, int channels, uint32_t seed, bool complex,
                                bool single = false) {
  return R"("source": "signal", "value": )" + value(steps * frameLength, channels, seed, complex, single) +
         R"(, "samples_per_frame": )" + std::to_string(frameLength);
}

// A constant source holding a row vector.
inline std::string constantSource(const std::string &rowValue) {
  return R"("source": "constant", "value": )" + rowValue;
}

// Stable coefficients: a row of values scaled by `scale`, complex when asked, first value `lead`
// when given (a0 of all-pole and IIR denominators).
inline std::string coefficients(int n, uint32_t seed, bool complex, double scale = 0.4,
                                const std::string &lead = "") {
  std::vector<double> re = randomValues(static_cast<size_t>(n), seed), im = randomValues(static_cast<size_t>(n), seed + 31);
  for (double &x : re) x *= scale;
  for (double &x : im) x *= scale;
  std::ostringstream s;
  s.precision(17);
  auto list = [&](const std::vector<double> &v, const std::string &first) {
    s << "[";
    for (int i = 0; i < n; ++i) {
      s << (i ? ", " : "");
      if (i == 0 && !first.empty()) s << first;
      else s << v[static_cast<size_t>(i)];
    }
    s << "]";
  };
  if (!complex) {
    list(re, lead);
    return s.str();
  }
  s << R"({"real": )";
  list(re, lead.empty() ? "" : lead);
  s << R"(, "imag": )";
  list(im, lead.empty() ? "" : "0");
  s << "}";
  return s.str();
}

}  // namespace dfcg
