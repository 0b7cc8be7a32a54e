#include "jacobian.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace vardelay {

int jacobianMaxNonZeros(int channels, int buffLen, int mode, int filterElements) {
  return channels * (buffLen + (mode == 1 ? 2 : filterElements));
}

CscMatrix blockJacobian(const JacobianPoint &p) {
  const int n = p.channels, L = p.buffLen, d = p.delayWidth, w = p.writePosition;
  CscMatrix J;
  J.rows = n * L + n;
  J.columns = n * L + n + d;
  // Read position (the newest stored sample) and the position the next state writes.
  const int wr = !p.directFeed ? w : (w == 0 ? L - 1 : w - 1);
  const int pw = !p.directFeed ? (w + 1 == L ? 0 : w + 1) : wr;
  std::vector<std::tuple<int, int, double>> entries;  // column, row, value
  for (int k = 0; k < n; ++k) {
    for (int i = 0; i < L; ++i)
      if (i != pw) entries.emplace_back(k * L + i, k * L + i, 1.0);
    entries.emplace_back(n * L + k, k * L + pw, 1.0);
  }
  const int half = p.filtLen / 2;
  for (int k = 0; k < n; ++k) {
    double t = 0.0;
    if (d > 0) t = p.delays[std::min(k, d - 1)];
    t = std::clamp(t, static_cast<double>(p.minDelay), static_cast<double>(p.maxDelay));
    const double u = std::floor(t), f = t - u;
    const int B = static_cast<int>(u) - (p.directFeed ? 0 : 1);
    const int row = n * L + k;
    if (p.mode == 1 || B < half - 1) {
      int D = wr - B;
      if (D < 0) D += L;
      entries.emplace_back(k * L + D, row, 1.0 - f);
      entries.emplace_back(k * L + (D == 0 ? L - 1 : D - 1), row, f);
      continue;
    }
    const int q = static_cast<int>(std::floor(p.phases * f + 0.5));
    const int B2 = q == p.phases ? B + 1 : B;
    int s = wr + half - B2 - 1;
    if (s < 0) s += L;
    const int c = q % p.phases;
    for (int j = 0; j < p.filtLen; ++j) {
      int pos = s - j;
      if (pos < 0) pos += L;
      entries.emplace_back(k * L + pos, row, p.coeffs[p.filtLen * c + j]);
    }
  }
  std::sort(entries.begin(), entries.end(),
            [](const auto &a, const auto &b) { return std::tie(std::get<0>(a), std::get<1>(a)) < std::tie(std::get<0>(b), std::get<1>(b)); });
  J.columnStarts.assign(J.columns + 1, static_cast<int32_t>(entries.size()));
  for (size_t e = entries.size(); e-- > 0;) J.columnStarts[std::get<0>(entries[e])] = static_cast<int32_t>(e);
  // A column without entries starts where the next one does.
  for (int col = J.columns - 1; col >= 0; --col)
    J.columnStarts[col] = std::min(J.columnStarts[col], J.columnStarts[col + 1]);
  for (const auto &[col, row, value] : entries) {
    J.rowIndices.push_back(row);
    J.values.push_back(value);
  }
  return J;
}

}  // namespace vardelay
