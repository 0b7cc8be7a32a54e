// applyKalmanFilter: the entry of the Kalman filter functions (one build per precision). Reads
// and tests the 17 arguments through the run time, checks that the shapes fit the dimension
// scalars, runs the time steps and makes up to ten results.
#pragma once

#include <kobrt/kobrt.h>

#include <cmath>
#include <stdexcept>
#include <string>

#include "kalman_steps.h"

namespace kalman {

template <class T>
struct Precision;
template <>
struct Precision<double> {
  static constexpr const char *className = "double";
  static constexpr qyClassID classId = qyDOUBLE_CLASS;
};
template <>
struct Precision<float> {
  static constexpr const char *className = "single";
  static constexpr qyClassID classId = qySINGLE_CLASS;
};

constexpr int kInputs = 17;
constexpr int kMaxOutputs = 10;
constexpr const char *kFunctionName = "applyKalmanFilter";

template <class T>
class KalmanFunction {
 public:
  static void entry(int nlhs, qyArray *plhs[], int nrhs, qyArray *prhs[]) {
    if (!exitHookRegistered_) {
      zebAtExit(exitHook);
      exitHookRegistered_ = true;
    }
    callSetup();
    try {
      if (nrhs != kInputs)
        kobrtErrMsgIdAndTxt(root_, "KOBRT:runTime:WrongNumberOfInputs", 5, kobrtArgInt32, kInputs,
                            kobrtArgText, 17, kFunctionName);
      if (nlhs > kMaxOutputs)
        kobrtErrMsgIdAndTxt(root_, "KOBRT:runTime:TooManyOutputArguments", 3, kobrtArgText, 17,
                            kFunctionName);
      qyArray *slots[kMaxOutputs] = {};
      const lapack64::SingleThreaded smallProblems;
      marshal(prhs, nlhs, slots);
      kobrtReturnArrays(root_, nlhs < 1 ? 1 : nlhs, plhs, slots);
      kobrtDestroyRootTLS(&root_);
    } catch (...) {
      kobrtCleanupOnException(root_);
      kobrtDestroyRootTLS(&root_);
      kobrtRethrowAtBoundary();
    }
  }

 private:
  static void errorBridge() { throw std::runtime_error(""); }

  static void createRootContext() {
    kobrtCreateRootTLSKvq9(&root_, &context_, nullptr, 1, errorBridge, "windows-1252", true);
  }

  static void callSetup() {
    createRootContext();
    kobrtClearAllocCountKvq3(root_);
    kobrtEnterRtStackKvq3(root_);
    if (kobrtFirstTimeKvq3(root_)) initNonFinites();
  }

  static void initNonFinites() {
    inf_ = qyGetInf();
    minusInf_ = -inf_;
    nan_ = qyGetNaN();
  }

  static void exitHook() {
    createRootContext();
    kobrtEnterRtStackKvq3(root_);
    kobrtDestroyRootTLS(&root_);
    kobrtExitTimeCleanup(&context_);
    exitHookRegistered_ = false;
  }

  static void readArray(const qyArray *a, const char *name, Matrix<T> &target) {
    static const uint32_t unbounded[2] = {0xFFFFFFFFu, 0xFFFFFFFFu};
    static const bool variable[2] = {true, true};
    const kobrtMsgIdentifier id{name};
    int32_t sizes[2];
    kobrtCheckVsBuiltInKvq3(root_, &id, a, Precision<T>::className, false, 2, unbounded, variable,
                            sizes);
    target.borrow(static_cast<T *>(kobrtQyGetData(a)), sizes[0], sizes[1]);
  }

  static T readScalar(const qyArray *a, const char *name) {
    const kobrtMsgIdentifier id{name};
    kobrtCheckBuiltInKvq3(root_, &id, a, Precision<T>::className, false, 0, nullptr);
    return *static_cast<const T *>(kobrtQyGetData(a));
  }

  [[noreturn]] static void outOfRange(const char *name, const char *what) {
    kobrtErrMsgIdAndTxt(root_, "KOBRT:runTime:OutOfRange", 6, kobrtArgText,
                        static_cast<int>(std::char_traits<char>::length(name)), name, kobrtArgText,
                        static_cast<int>(std::char_traits<char>::length(what)), what);
  }

  [[noreturn]] static void badShape(const char *name, const std::string &expected) {
    kobrtErrMsgIdAndTxt(root_, "KOBRT:runTime:DimensionMismatch", 6, kobrtArgText,
                        static_cast<int>(std::char_traits<char>::length(name)), name, kobrtArgText,
                        static_cast<int>(expected.size()), expected.c_str());
  }

  // A dimension scalar: finite, not negative, below 2^31; whole unless fractions are allowed.
  static int64_t dimension(T value, const char *name, bool wholeOnly) {
    const double v = static_cast<double>(value);
    if (!std::isfinite(v) || v < 0 || v >= 2147483648.0 || (wholeOnly && v != std::trunc(v)))
      outOfRange(name, wholeOnly ? "must be a whole number from 0 to 2^31 - 1"
                                 : "must be a finite number from 0 up to 2^31");
    return static_cast<int64_t>(v);
  }

  static void requireShape(const Matrix<T> &a, const char *name, int64_t rows, int64_t cols,
                           bool oneColumnToo = false) {
    const bool colsOk = a.cols() == cols || (oneColumnToo && cols >= 1 && a.cols() == 1);
    if (a.rows() != rows || !colsOk)
      badShape(name, std::to_string(rows) + "x" + std::to_string(cols) +
                         (oneColumnToo ? " or " + std::to_string(rows) + "x1" : ""));
  }

  static void marshal(qyArray *prhs[], int nlhs, qyArray *slots[]) {
    kobrtHeapReferenceStackEnterFcnKvq3(root_);
    qyArray *xhatIn = kobrtProtectKvq3(root_, prhs[7], 7, 1, -1);
    qyArray *xPriorIn = kobrtProtectKvq3(root_, prhs[8], 8, 1, -1);
    qyArray *pPriorIn = kobrtProtectKvq3(root_, prhs[9], 9, 1, -1);
    qyArray *pIn = kobrtProtectKvq3(root_, prhs[12], 12, 1, -1);

    Matrix<T> u, z, xhat, xPrior, pPrior, a, b, p, q, r, h;
    readArray(prhs[0], "u", u);
    readArray(prhs[1], "z", z);
    const T numTsteps = readScalar(prhs[2], "numTsteps");
    const T numFilters = readScalar(prhs[3], "numFilters");
    const T measurementSpaceDim = readScalar(prhs[4], "measurementSpaceDim");
    const T stateSpaceDim = readScalar(prhs[5], "stateSpaceDim");
    const T controlInputDim = readScalar(prhs[6], "controlInputDim");
    readArray(xhatIn, "xhat", xhat);
    readArray(xPriorIn, "xPrior", xPrior);
    readArray(pPriorIn, "PPrior", pPrior);
    readArray(prhs[10], "A", a);
    readArray(prhs[11], "B", b);
    readArray(pIn, "P", p);
    readArray(prhs[13], "Q", q);
    readArray(prhs[14], "R", r);
    readArray(prhs[15], "H", h);
    const kobrtMsgIdentifier updateId{"disableUpdate"};
    kobrtCheckBuiltInKvq3(root_, &updateId, prhs[16], "logical", false, 0, nullptr);
    const bool disableUpdate = kobrtQyGetLogicals(prhs[16])[0];

    // The loop trusts the shapes: check that they fit the dimension scalars first.
    const int64_t steps = dimension(numTsteps, "numTsteps", false);
    const int64_t filters = dimension(numFilters, "numFilters", true);
    const int64_t m = dimension(measurementSpaceDim, "measurementSpaceDim", true);
    const int64_t n = dimension(stateSpaceDim, "stateSpaceDim", true);
    const int64_t c = dimension(controlInputDim, "controlInputDim", true);
    // History rows are formed in the function's precision, as the histories are sized.
    const double historyRowsValue = std::trunc(static_cast<double>(numTsteps * stateSpaceDim));
    if (historyRowsValue < static_cast<double>(steps * n) ||
        historyRowsValue * static_cast<double>(filters) > 2147483647.0)
      outOfRange("numTsteps", "makes histories of more than 2^31 - 1 elements");
    if (u.rows() < steps * c) badShape("u", "at least " + std::to_string(steps * c) + " rows");
    if (u.cols() != filters && !(filters >= 1 && u.cols() == 1))
      badShape("u", std::to_string(filters) + " columns or 1");
    if (z.rows() < steps * m) badShape("z", "at least " + std::to_string(steps * m) + " rows");
    if (z.cols() != filters) badShape("z", std::to_string(filters) + " columns");
    requireShape(xhat, "xhat", n, filters, true);
    requireShape(xPrior, "xPrior", n, filters, true);
    requireShape(a, "A", n, n);
    requireShape(b, "B", n, c);
    requireShape(p, "P", n, n);
    requireShape(q, "Q", n, n);
    // R is m x m; with one measurement a column of any length also fits (its sum with the 1x1
    // innovation is a column, solved by least squares).
    if (!(r.rows() == m && r.cols() == m) && !(m == 1 && r.cols() == 1 && r.rows() >= 1))
      badShape("R", std::to_string(m) + "x" + std::to_string(m));
    requireShape(h, "H", m, n);

    KalmanHistories<T> hist;
    const KalmanProblem<T> problem{u, z, steps, n, m, c, static_cast<int32_t>(historyRowsValue),
                                   static_cast<int32_t>(filters), xhat, xPrior, pPrior, a, b, p,
                                   q, r, h, disableUpdate};
    runKalmanSteps(problem, hist, root_);

    // Results in order: xhat, P, xPrior, PPrior, zhatHist, xhatHist, traceP, zPriorHist,
    // xPriorHist, tracePPrior.
    const Matrix<T> *matrices[kMaxOutputs] = {&xhat,      &p,         &xPrior,  &pPrior,
                                              &hist.zhat, &hist.xhat, nullptr,  &hist.zPrior,
                                              &hist.xPrior, nullptr};
    const Vector<T> *traces[kMaxOutputs] = {};
    traces[6] = &hist.traceP;
    traces[9] = &hist.tracePPrior;
    const int made = nlhs < 1 ? 1 : nlhs;
    for (int i = 0; i < made; ++i) {
      if (matrices[i]) {
        const int32_t sizes[2] = {matrices[i]->rows(), matrices[i]->cols()};
        qyArray *out = kobrtCreateNumericArray(root_, 2, sizes, Precision<T>::classId, false);
        kobrtQySetData(out, matrices[i]->data());
        kobrtAssign(&slots[i], out);
      } else {
        const int32_t sizes[1] = {traces[i]->length()};
        qyArray *out = kobrtCreateNumericArray(root_, 1, sizes, Precision<T>::classId, false);
        kobrtQySetData(out, traces[i]->data());
        kobrtAssign(&slots[i], out);
      }
    }
    kobrtHeapReferenceStackLeaveFcnKvq3(root_);
  }

  static inline kobrtRoot *root_ = nullptr;
  static inline kobrtContextRecord context_{kFunctionName, 1, false};
  static inline bool exitHookRegistered_ = false;
  static inline double inf_ = 0, minusInf_ = 0, nan_ = 0;
};

}  // namespace kalman
