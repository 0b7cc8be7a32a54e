// The block LMS kernels: per block of B samples, shift the linear buffer of L + B samples, append
// the block, filter and compute the errors with the weights before the block's update, then move
// every weight once by µ times the sum over the block of error times the sample it multiplied,
// after leakage. y(n) = Σ w[m]·x(n−m) is summed from the oldest term; the update sums the block
// in sample order and adds the leaked weight last.
#pragma once

#include <cstring>

#include "../../common/adapt_readers.h"

namespace blms {

template <class T>
struct Cx {
  T re, im;
};

struct BlmsRunTimeData;
using BlmsKernelFcn = void (*)(BlmsRunTimeData *);

struct BlmsRunTimeData {
  bool resetPortPresent = false;
  bool adaptPortPresent = false;
  const void *inputSignal = nullptr;
  const void *desiredSignal = nullptr;
  const void *stepSize = nullptr;
  void *inputBuffer = nullptr;
  void *weights = nullptr;
  int filterLength = 0;
  int blockLength = 1;
  const void *leakage = nullptr;
  int frameLength = 0;
  int elementBytes = 0;
  void *outputSignal = nullptr;
  void *errorSignal = nullptr;
  void *weightsOutput = nullptr;
  bool adaptFlag = false;
  bool initialWeightsIsVector = false;
  const void *adaptSignal = nullptr;
  BlmsKernelFcn kernel = nullptr;
  adaptive::LmsAdaptReaderFcn adaptReader = nullptr;
};

template <class T, bool Adapt>
void blmsKernelReal(const T *x, const T *d, T mu, T *b, T *w, int L, int B, T lam, int N, T *y, T *e, bool adapt) {
  const int K = N / B;
  if (N > 0) std::memset(y, 0, sizeof(T) * static_cast<size_t>(N));
  for (int k = 0; k < K; ++k) {
    std::memmove(b, b + B, sizeof(T) * static_cast<size_t>(L));
    std::memcpy(b + L, x + k * B, sizeof(T) * static_cast<size_t>(B));
    T *yk = y + k * B;
    T *ek = e + k * B;
    const T *dk = d + k * B;
    for (int j = 0; j < B; ++j) {
      T acc = yk[j];
      for (int i = 0; i < L; ++i) acc = acc + w[L - 1 - i] * b[j + 1 + i];
      yk[j] = acc;
      ek[j] = dk[j] - acc;
    }
    if (Adapt && !adapt) continue;
    for (int i = 0; i < L; ++i) {
      const int m = L - 1 - i;
      T g = 0;
      for (int j = 0; j < B; ++j) g = g + (mu * ek[j]) * b[j + 1 + i];
      w[m] = lam * w[m] + g;
    }
  }
}

template <class T, bool Adapt>
void blmsKernelComplex(const Cx<T> *x, const Cx<T> *d, T mu, Cx<T> *b, Cx<T> *w, int L, int B, T lam, int N,
                       Cx<T> *y, Cx<T> *e, bool adapt) {
  const int K = N / B;
  if (N > 0) std::memset(static_cast<void *>(y), 0, sizeof(Cx<T>) * static_cast<size_t>(N));
  for (int k = 0; k < K; ++k) {
    std::memmove(static_cast<void *>(b), b + B, sizeof(Cx<T>) * static_cast<size_t>(L));
    std::memcpy(static_cast<void *>(b + L), x + k * B, sizeof(Cx<T>) * static_cast<size_t>(B));
    Cx<T> *yk = y + k * B;
    Cx<T> *ek = e + k * B;
    const Cx<T> *dk = d + k * B;
    for (int j = 0; j < B; ++j) {
      T re = yk[j].re, im = yk[j].im;
      for (int i = 0; i < L; ++i) {
        const Cx<T> wv = w[L - 1 - i], bv = b[j + 1 + i];
        re = re + (wv.re * bv.re - wv.im * bv.im);
        im = im + (wv.re * bv.im + wv.im * bv.re);
      }
      yk[j] = {re, im};
      ek[j] = {dk[j].re - re, dk[j].im - im};
    }
    if (Adapt && !adapt) continue;
    for (int i = 0; i < L; ++i) {
      const int m = L - 1 - i;
      T gre = 0, gim = 0;
      for (int j = 0; j < B; ++j) {
        const Cx<T> p = b[j + 1 + i], q = ek[j];
        gre = gre + (p.re * q.re + p.im * q.im) * mu;
        gim = gim + (p.re * q.im - p.im * q.re) * mu;
      }
      w[m].re = lam * w[m].re + gre;
      w[m].im = lam * w[m].im + gim;
    }
  }
}

// One table entry: the core kernel of its precision, complexity and adapt input, then the
// weights copy (element k = w[k], the weight of the current sample first) when it has one.
template <class T, bool Complex, bool W, bool A>
void blmsEntry(BlmsRunTimeData *r) {
  const T mu = *static_cast<const T *>(r->stepSize);
  const T lam = *static_cast<const T *>(r->leakage);
  if constexpr (Complex) {
    using E = Cx<T>;
    blmsKernelComplex<T, A>(static_cast<const E *>(r->inputSignal), static_cast<const E *>(r->desiredSignal), mu,
                            static_cast<E *>(r->inputBuffer), static_cast<E *>(r->weights), r->filterLength,
                            r->blockLength, lam, r->frameLength, static_cast<E *>(r->outputSignal),
                            static_cast<E *>(r->errorSignal), r->adaptFlag);
  } else {
    blmsKernelReal<T, A>(static_cast<const T *>(r->inputSignal), static_cast<const T *>(r->desiredSignal), mu,
                         static_cast<T *>(r->inputBuffer), static_cast<T *>(r->weights), r->filterLength,
                         r->blockLength, lam, r->frameLength, static_cast<T *>(r->outputSignal),
                         static_cast<T *>(r->errorSignal), r->adaptFlag);
  }
  if constexpr (W) {
    if (r->weightsOutput)
      std::memcpy(r->weightsOutput, r->weights, sizeof(T) * (Complex ? 2 : 1) * static_cast<size_t>(r->filterLength));
  }
}

// Index: complex + 2·single + 4·weights output + 8·adapt.
inline constexpr BlmsKernelFcn blmsKernelTable[16] = {
    blmsEntry<double, false, false, false>, blmsEntry<double, true, false, false>,
    blmsEntry<float, false, false, false>,  blmsEntry<float, true, false, false>,
    blmsEntry<double, false, true, false>,  blmsEntry<double, true, true, false>,
    blmsEntry<float, false, true, false>,   blmsEntry<float, true, true, false>,
    blmsEntry<double, false, false, true>,  blmsEntry<double, true, false, true>,
    blmsEntry<float, false, false, true>,   blmsEntry<float, true, false, true>,
    blmsEntry<double, false, true, true>,   blmsEntry<double, true, true, true>,
    blmsEntry<float, false, true, true>,    blmsEntry<float, true, true, true>};

}  // namespace blms
