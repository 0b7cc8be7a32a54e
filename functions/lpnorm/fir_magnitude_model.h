// Magnitude response of an FIR filter h[0..N] on a grid of frequencies, and the weighted sum of
// its derivatives in h, for the direct-mode least-p-norm design.
//
// |H(w)|^2 = sum_j h_j^2 + 2 sum_{j<k} h_j h_k cos((k - j) w) is regrouped by lag d = k - j as
// r[0] + 2 sum_{d>=1} r[d] cos(d w), with r the autocorrelation of h: r is formed once per
// evaluation (O(N^2)) and each point then costs O(N). The same regrouping gives the weighted
// gradient: sum_i c_i sum_k h_k cos((j - k) w_i) = sum_k h_k C[|j - k|] with
// C[d] = sum_i c_i cos(d w_i), O(N M + N^2) for all points at once.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace lpdesign {

class DirectMagnitudeModel {
 public:
  // Grids whose cosine table would exceed tableLimit doubles compute each row when it is used.
  static constexpr int64_t kTableLimit = int64_t{1} << 24;

  void setGrid(const std::vector<double> &omega, int64_t order, int64_t tableLimit = kTableLimit) {
    omega_ = omega;
    n_ = order + 1;
    const int64_t m = static_cast<int64_t>(omega.size());
    stored_ = m * n_ <= tableLimit;
    table_.assign(stored_ ? m * n_ : n_, 0.0);
    if (stored_)
      for (int64_t i = 0; i < m; ++i) fillRow(i, table_.data() + i * n_);
    lagSums_.assign(n_, 0.0);
    autocorrelation_.assign(n_, 0.0);
  }

  // r[d] = sum_j h[j] h[j + d], d = 0..N: run once before the points of an evaluation.
  void prepare(const double *h) {
    for (int64_t d = 0; d < n_; ++d) {
      double s = 0.0;
      for (int64_t j = 0; j + d < n_; ++j) s += h[j] * h[j + d];
      autocorrelation_[d] = s;
    }
  }

  // |H| at grid point i. Rounding can make the sum slightly negative where |H| is tiny next to
  // the coefficients (the squared magnitude is never negative): that point's magnitude is 0.
  double magnitude(int64_t i) {
    const double *t = row(i);
    const double *r = autocorrelation_.data();
    // Four running sums, so that the additions need not wait for one another.
    double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
    int64_t d = 1;
    for (; d + 3 < n_; d += 4) {
      s0 += r[d] * t[d];
      s1 += r[d + 1] * t[d + 1];
      s2 += r[d + 2] * t[d + 2];
      s3 += r[d + 3] * t[d + 3];
    }
    for (; d < n_; ++d) s0 += r[d] * t[d];
    const double squared = r[0] + 2.0 * ((s0 + s1) + (s2 + s3));
    return squared > 0.0 ? std::sqrt(squared) : 0.0;
  }

  // out[j] = sum_i c[i] sum_k h[k] cos((j - k) w_i), j = 0..N.
  void weightedGradient(const double *h, const double *c, double *out) {
    std::fill(lagSums_.begin(), lagSums_.end(), 0.0);
    const int64_t m = static_cast<int64_t>(omega_.size());
    for (int64_t i = 0; i < m; ++i) {
      if (c[i] == 0.0) continue;
      const double *t = row(i);
      for (int64_t d = 0; d < n_; ++d) lagSums_[d] += c[i] * t[d];
    }
    for (int64_t j = 0; j < n_; ++j) {
      double s = 0.0;
      for (int64_t k = 0; k < n_; ++k) s += h[k] * lagSums_[j > k ? j - k : k - j];
      out[j] = s;
    }
  }

 private:
  void fillRow(int64_t i, double *t) const {
    for (int64_t k = 0; k < n_; ++k) t[k] = std::cos(static_cast<double>(k) * omega_[i]);
  }
  const double *row(int64_t i) {
    if (stored_) return table_.data() + i * n_;
    fillRow(i, table_.data());
    return table_.data();
  }

  std::vector<double> omega_, table_, lagSums_, autocorrelation_;
  int64_t n_ = 0;
  bool stored_ = true;
};

}  // namespace lpdesign
