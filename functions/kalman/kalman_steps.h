// The time steps of a bank of linear Kalman filters sharing one model: prediction, gain through
// LU (square innovation matrix) or column-pivoted QR (other shapes), correction and histories.
// Products go through BLAS; all matrices are VarSizeArrays reused from step to step.
#pragma once

#include <kobrt/lapack64.h>
#include <kobrt/mathutil.h>

#include <cstdint>
#include <limits>

#include "var_size_array.h"

namespace kalman {

// Rank tolerance constants of the QR gain solve.
template <class T>
struct RankTolerance;
template <>
struct RankTolerance<double> {
  static constexpr double cap = 1.4901161193847656e-08;  // 2^-26
  static constexpr double perSize = 2.220446049250313e-15;  // 10 * 2^-52
};
template <>
struct RankTolerance<float> {
  static constexpr float cap = 3.4526698e-04f;  // square root of the single machine epsilon
  static constexpr float perSize = 1.1920928955078125e-06f;  // 10 * 2^-23
};

// Scratch arrays of the steps, allocated on first use and reused (they grow, never shrink).
template <class T>
struct StepWork {
  Matrix<T> uT, tmp, pht, s, rt, gain, kh, zT, y, tau;
  Vector<int64_t> pivots, perm64;
  Vector<int32_t> perm32;
  Matrix<T> expand;  // result buffer of the expanding sums
};

// C := A * B; an empty operand gives zeros(rows A, cols B).
template <class T>
void mulAB(const Matrix<T> &a, const Matrix<T> &b, Matrix<T> &c) {
  c.setSize(a.rows(), b.cols());
  if (a.rows() == 0 || a.cols() == 0 || b.rows() == 0 || b.cols() == 0) {
    c.fill(T(0));
    return;
  }
  lapack64::gemm('N', 'N', a.rows(), b.cols(), a.cols(), T(1), a.data(), a.rows(), b.data(),
                 b.rows(), T(0), c.data(), a.rows());
}

// C := A * B^T; an empty operand gives zeros(rows A, rows B).
template <class T>
void mulABt(const Matrix<T> &a, const Matrix<T> &b, Matrix<T> &c) {
  c.setSize(a.rows(), b.rows());
  if (a.rows() == 0 || a.cols() == 0 || b.rows() == 0 || b.cols() == 0) {
    c.fill(T(0));
    return;
  }
  lapack64::gemm('N', 'T', a.rows(), b.rows(), a.cols(), T(1), a.data(), a.rows(), b.data(),
                 b.rows(), T(0), c.data(), a.rows());
}

inline int32_t expandedExtent(int32_t first, int32_t second) { return first == 1 ? second : first; }

// Element (i, j) of an operand repeated along its extents of 1.
template <class T>
T at(const Matrix<T> &m, int32_t i, int32_t j) {
  return m(m.rows() == 1 ? 0 : i, m.cols() == 1 ? 0 : j);
}

// X := X + Y with implicit expansion; extents of Y unless 1, then of X.
template <class T>
void plusInto(Matrix<T> &x, const Matrix<T> &y, Matrix<T> &buffer) {
  const int32_t r = expandedExtent(y.rows(), x.rows()), c = expandedExtent(y.cols(), x.cols());
  buffer.setSize(r, c);
  for (int32_t j = 0; j < c; ++j)
    for (int32_t i = 0; i < r; ++i) buffer(i, j) = at(x, i, j) + at(y, i, j);
  x.copyFrom(buffer);
}

// X := Y - X with implicit expansion; extents of X unless 1, then of Y.
template <class T>
void minusFrom(Matrix<T> &x, const Matrix<T> &y, Matrix<T> &buffer) {
  const int32_t r = expandedExtent(x.rows(), y.rows()), c = expandedExtent(x.cols(), y.cols());
  buffer.setSize(r, c);
  for (int32_t j = 0; j < c; ++j)
    for (int32_t i = 0; i < r; ++i) buffer(i, j) = at(y, i, j) - at(x, i, j);
  x.copyFrom(buffer);
}

// X := (X + Y) - W with implicit expansion; extents of W unless 1, then X unless 1, then Y.
template <class T>
void plusMinusInto(Matrix<T> &x, const Matrix<T> &y, const Matrix<T> &w, Matrix<T> &buffer) {
  const int32_t r = expandedExtent(w.rows(), expandedExtent(x.rows(), y.rows()));
  const int32_t c = expandedExtent(w.cols(), expandedExtent(x.cols(), y.cols()));
  buffer.setSize(r, c);
  for (int32_t j = 0; j < c; ++j)
    for (int32_t i = 0; i < r; ++i) buffer(i, j) = (at(x, i, j) + at(y, i, j)) - at(w, i, j);
  x.copyFrom(buffer);
}

template <class T>
bool sameSize(const Matrix<T> &a, const Matrix<T> &b) {
  return a.rows() == b.rows() && a.cols() == b.cols();
}

// Y with S * Y = Rt: LU for a square S, otherwise the basic least-squares solution through QR
// with column pivoting. S is overwritten. Numerical failures give NaN, never an error.
template <class T>
void solveGain(Matrix<T> &s, Matrix<T> &rt, Matrix<T> &y, StepWork<T> &w) {
  const int32_t rS = s.rows(), cS = s.cols(), rR = rt.rows(), cR = rt.cols();
  const T nan = std::numeric_limits<T>::quiet_NaN();
  if (rS == 0 || cS == 0 || rR == 0 || cR == 0) {
    y.setSize(cS, cR);
    y.fill(T(0));
    return;
  }
  if (rS == cS) {
    y.copyFrom(rt);
    const int32_t k = std::min(rR, std::min(rS, cS));
    w.pivots.setLength(k);
    const int64_t info =
        lapack64::getrf_work(lapack64::kColumnMajor, k, k, s.data(), rS, w.pivots.data());
    if (info < 0)
      y.fill(nan);
    else
      lapack64::getrs_work(lapack64::kColumnMajor, 'N', k, cR, s.data(), rS, w.pivots.data(),
                           y.data(), rR);
    return;
  }
  const int32_t mn = std::min(rS, cS);
  w.perm64.setLength(cS);
  for (int32_t i = 0; i < cS; ++i) w.perm64[i] = 0;
  w.tau.setSize(mn, 1);
  w.perm32.setLength(cS);
  if (lapack64::geqp3(lapack64::kColumnMajor, rS, cS, s.data(), rS, w.perm64.data(), w.tau.data()) != 0) {
    s.fill(nan);
    w.tau.fill(nan);
    for (int32_t i = 0; i < cS; ++i) w.perm32[i] = i + 1;
  } else {
    for (int32_t i = 0; i < cS; ++i) w.perm32[i] = static_cast<int32_t>(w.perm64[i]);
  }
  const T tol = muScalarMin(RankTolerance<T>::cap,
                            static_cast<T>(std::max(rS, cS)) * RankTolerance<T>::perSize);
  int32_t rank = 0;
  // A comparison with NaN does not stop the count.
  while (rank < mn && !(muScalarAbs(s(rank, rank)) <= tol * muScalarAbs(s(0, 0)))) ++rank;
  y.setSize(cS, cR);
  y.fill(T(0));
  const int64_t info = lapack64::ormqr(lapack64::kColumnMajor, 'L', 'T', rR, cR, mn, s.data(), rS,
                                       w.tau.data(), rt.data(), rR);
  if (info == -10 && cR > 1) {
    // The screen refused a NaN in the right side: apply the reflectors directly. The reflector
    // reaches the rows of the right side (rR), which is what the library routine would touch.
    for (int32_t i = 0; i < mn; ++i) {
      const T tau = w.tau[i];
      if (tau == T(0)) continue;
      for (int32_t j = 0; j < cR; ++j) {
        T sum = rt(i, j);
        for (int32_t p = i + 1; p < rR; ++p) sum += s(p, i) * rt(p, j);
        const T wij = tau * sum;
        if (wij == T(0)) continue;
        rt(i, j) = rt(i, j) - wij;
        for (int32_t p = i + 1; p < rR; ++p) rt(p, j) = rt(p, j) - wij * s(p, i);
      }
    }
  } else if (info != 0) {
    rt.fill(nan);
  }
  for (int32_t j = 0; j < cR; ++j) {
    for (int32_t k = 0; k < rank; ++k) y(w.perm32[k] - 1, j) = rt(k, j);
    for (int32_t k = rank - 1; k >= 0; --k) {
      T &yk = y(w.perm32[k] - 1, j);
      yk = yk / s(k, k);
      for (int32_t i = 0; i < k; ++i) y(w.perm32[i] - 1, j) -= yk * s(i, k);
    }
  }
}

template <class T>
void transposeInto(const Matrix<T> &a, Matrix<T> &out) {
  out.setSize(a.cols(), a.rows());
  for (int32_t j = 0; j < a.cols(); ++j)
    for (int32_t i = 0; i < a.rows(); ++i) out(j, i) = a(i, j);
}

template <class T>
T trace(const Matrix<T> &p) {
  T sum = T(0);
  for (int32_t i = 0; i < p.rows(); ++i) sum += p(i, i);
  return sum;
}

// The model and the state of a call. Sizes are checked by the caller: n, m, c are the state,
// measurement and control dimensions, steps the number of time steps.
template <class T>
struct KalmanProblem {
  const Matrix<T> &u, &z;
  int64_t steps, n, m, c;
  int32_t historyRows, historyCols;
  Matrix<T> &xhat, &xPrior, &pPrior;
  const Matrix<T> &a, &b;
  Matrix<T> &p;
  const Matrix<T> &q, &r, &h;
  bool disableUpdate;
};

template <class T>
struct KalmanHistories {
  Matrix<T> zhat, xhat, zPrior, xPrior;
  Vector<T> traceP, tracePPrior;
};

template <class T>
void runKalmanSteps(const KalmanProblem<T> &k, KalmanHistories<T> &hist, kobrtRoot *root) {
  kobrtHeapReferenceStackEnterFcnKvq3(root);
  hist.zhat.copyFrom(k.z);
  hist.zPrior.copyFrom(k.z);
  hist.xhat.setSize(k.historyRows, k.historyCols);
  hist.xhat.fill(T(0));
  hist.xPrior.setSize(k.historyRows, k.historyCols);
  hist.xPrior.fill(T(0));
  hist.traceP.setLength(static_cast<int32_t>(k.steps));
  hist.tracePPrior.setLength(static_cast<int32_t>(k.steps));

  StepWork<T> w;
  const int32_t n = static_cast<int32_t>(k.n), m = static_cast<int32_t>(k.m);
  const int32_t c = static_cast<int32_t>(k.c);
  for (int64_t t = 0; t < k.steps; ++t) {
    const int64_t mOffset = t * k.m, sOffset = t * k.n, cOffset = t * k.c;
    // Prediction.
    mulAB(k.a, k.xhat, k.xPrior);
    w.uT.setSize(c, k.u.cols());
    for (int32_t j = 0; j < k.u.cols(); ++j)
      for (int32_t i = 0; i < c; ++i) w.uT(i, j) = k.u(static_cast<int32_t>(cOffset + i), j);
    mulAB(k.b, w.uT, w.tmp);
    if (sameSize(k.xPrior, w.tmp))
      for (int32_t i = 0; i < w.tmp.numel(); ++i) k.xPrior[i] = k.xPrior[i] + w.tmp[i];
    else
      plusInto(k.xPrior, w.tmp, w.expand);
    mulAB(k.a, k.p, w.tmp);
    mulABt(w.tmp, k.a, k.pPrior);
    if (sameSize(k.pPrior, k.q))
      for (int32_t i = 0; i < k.q.numel(); ++i) k.pPrior[i] = k.pPrior[i] + k.q[i];
    else
      plusInto(k.pPrior, k.q, w.expand);

    if (k.disableUpdate) {
      k.xhat.copyFrom(k.xPrior);
      k.p.copyFrom(k.pPrior);
    } else {
      mulABt(k.pPrior, k.h, w.pht);
      mulAB(k.h, w.pht, w.s);
      if (sameSize(w.s, k.r))
        for (int32_t i = 0; i < k.r.numel(); ++i) w.s[i] = w.s[i] + k.r[i];
      else
        plusInto(w.s, k.r, w.expand);
      transposeInto(w.pht, w.rt);
      solveGain(w.s, w.rt, w.y, w);
      transposeInto(w.y, w.gain);
      mulAB(w.gain, k.h, w.kh);
      w.zT.setSize(m, k.z.cols());
      for (int32_t j = 0; j < k.z.cols(); ++j)
        for (int32_t i = 0; i < m; ++i) w.zT(i, j) = k.z(static_cast<int32_t>(mOffset + i), j);
      mulAB(w.gain, w.zT, k.xhat);
      mulAB(w.kh, k.xPrior, w.tmp);
      if (sameSize(k.xPrior, k.xhat) && sameSize(k.xhat, w.tmp))
        for (int32_t i = 0; i < w.tmp.numel(); ++i)
          k.xhat[i] = (k.xPrior[i] + k.xhat[i]) - w.tmp[i];
      else
        plusMinusInto(k.xhat, k.xPrior, w.tmp, w.expand);
      mulAB(w.kh, k.pPrior, k.p);
      if (sameSize(k.p, k.pPrior))
        for (int32_t i = 0; i < k.p.numel(); ++i) k.p[i] = k.pPrior[i] - k.p[i];
      else
        minusFrom(k.p, k.pPrior, w.expand);
    }

    // Histories.
    for (int32_t j = 0; j < k.xhat.cols(); ++j)
      for (int32_t i = 0; i < k.xhat.rows(); ++i)
        hist.xhat(static_cast<int32_t>(sOffset + i), j) = k.xhat(i, j);
    mulAB(k.h, k.xhat, w.tmp);
    for (int32_t j = 0; j < w.tmp.cols(); ++j)
      for (int32_t i = 0; i < w.tmp.rows(); ++i)
        hist.zhat(static_cast<int32_t>(mOffset + i), j) = w.tmp(i, j);
    hist.traceP[t] = trace(k.p);
    for (int32_t j = 0; j < k.xPrior.cols(); ++j)
      for (int32_t i = 0; i < k.xPrior.rows(); ++i)
        hist.xPrior(static_cast<int32_t>(sOffset + i), j) = k.xPrior(i, j);
    mulAB(k.h, k.xPrior, w.tmp);
    for (int32_t j = 0; j < w.tmp.cols(); ++j)
      for (int32_t i = 0; i < w.tmp.rows(); ++i)
        hist.zPrior(static_cast<int32_t>(mOffset + i), j) = w.tmp(i, j);
    hist.tracePPrior[t] = trace(k.pPrior);
  }
  (void)n;
  kobrtHeapReferenceStackLeaveFcnKvq3(root);
}

}  // namespace kalman
