// The accelerated decimator: per channel, the direct-form polyphase sum over a linear history
// of the last D*(m-1) inputs. Outputs of whole periods inside the frame are independent sums;
// they are formed four at a time (one per lane), each lane adding its terms in the scalar
// kernel's order, so every output keeps its bits.
#include <iHalideFIRDecimator.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

template <class T>
struct Cx {
  T re, im;
};

template <class T>
inline T mul(T a, T b) { return a * b; }
template <class T>
inline Cx<T> mul(Cx<T> a, T b) { return {a.re * b, a.im * b}; }
template <class T>
inline Cx<T> mul(T a, Cx<T> b) { return {a * b.re, a * b.im}; }
template <class T>
inline Cx<T> mul(Cx<T> a, Cx<T> b) { return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re}; }
template <class T>
inline T add(T a, T b) { return a + b; }
template <class T>
inline Cx<T> add(Cx<T> a, Cx<T> b) { return {a.re + b.re, a.im + b.im}; }
template <class T>
inline T zero() { return T{}; }

template <class In, class Coef, class Out>
void decimateChannel(const In *x, const Coef *flipped, int F, int m, int D, Out *y, In *context, Out *sum,
                     int32_t p0, uint32_t o0, int32_t *pEnd, uint32_t *oEnd, std::vector<In> &window) {
  const int S = m - 1;
  const int H = D * S;
  // window = history (H) followed by the frame (F): sample n of the frame at H + n.
  window.resize(static_cast<size_t>(H) + static_cast<size_t>(F));
  if (H > 0) std::memcpy(window.data(), context, sizeof(In) * static_cast<size_t>(H));
  if (F > 0) std::memcpy(window.data() + H, x, sizeof(In) * static_cast<size_t>(F));
  const In *w = window.data() + H;
  // h'[r*m + j] (the polyphase coefficient of phase r, tap j) = flipped[r*m + m-1-j].
  auto coef = [&](int r, int j) { return flipped[r * m + (m - 1 - j)]; };
  Out s = *sum;
  int32_t p = p0;
  uint32_t o = o0;
  int n = 0;
  // Finish the open period sample by sample.
  auto step = [&](int at) {
    s = add(mul(w[at], coef(p, 0)), s);
    for (int j = 1; j <= S; ++j) s = add(mul(w[at - j * D], coef(p, j)), s);
    if (++p >= D) {
      y[o++] = s;
      s = zero<Out>();
      p = 0;
    }
  };
  if (p != 0)
    while (n < F && p != 0) step(n++);
  // Whole periods, four outputs at a time: lane l's period starts at n + l*D.
  constexpr int kLanes = 4;
  while (p == 0 && n + kLanes * D <= F) {
    Out acc[kLanes];
    for (int l = 0; l < kLanes; ++l) acc[l] = zero<Out>();
    for (int r = 0; r < D; ++r)
      for (int j = 0; j <= S; ++j) {
        const Coef c = coef(r, j);
        const In *base = w + n + r - j * D;
        for (int l = 0; l < kLanes; ++l) acc[l] = add(mul(base[l * D], c), acc[l]);
      }
    for (int l = 0; l < kLanes; ++l) y[o++] = acc[l];
    n += kLanes * D;
  }
  while (n < F) step(n++);
  // The new history: the last H samples of history and frame.
  if (H > 0) std::memcpy(context, window.data() + F, sizeof(In) * static_cast<size_t>(H));
  *sum = s;
  *pEnd = p;
  *oEnd = o;
}

// Outputs this frame completes for one channel, from phase p.
int completedOutputs(int F, int D, int32_t p) {
  int count = 0;
  for (int n = 0; n < F; ++n)
    if (++p >= D) ++count, p = 0;
  return count;
}

template <class In, class Coef, class Out>
void decimate(const In *input, const Coef *flipped, int32_t F, int32_t m, int32_t channels, int32_t D, Out *output,
              In *context, Out *sums, int32_t *phase, int32_t *coeffIdx, uint32_t *outIdx, bool multirate) {
  if (channels <= 0 || D <= 0 || m <= 0) return;
  const int32_t p0 = *phase;
  const uint32_t o0 = *outIdx;
  const long long stride = multirate ? F : completedOutputs(F, D, p0);
  const long long contextStride = 2LL * D * m - 2;
  std::vector<In> window;
  int32_t p = p0;
  uint32_t o = o0;
  for (int c = 0; c < channels; ++c)
    decimateChannel(input + c * static_cast<long long>(F), flipped, F, m, D, output + c * stride,
                    context + c * contextStride, sums + c, p0, o0, &p, &o, window);
  *phase = p;
  *coeffIdx = p * m;
  *outIdx = o;
}

}  // namespace

extern "C" {

#define HALIDE_FIR_DECIMATOR_BODY(suffix, In, Coef, Out, IIn, ICoef, IOut)                                       \
  void processHalide_firDecimator##suffix(const In *input, const Coef *flippedCoeffs, int32_t frameLength,      \
                                          int32_t m, int32_t channels, int32_t D, void *, Out *output,           \
                                          In *context, Out *sums, int32_t *phase, int32_t *coeffIdx, int32_t *,  \
                                          uint32_t *outIdx, bool multirate, bool) {                              \
    decimate(reinterpret_cast<const IIn *>(input), reinterpret_cast<const ICoef *>(flippedCoeffs), frameLength,  \
             m, channels, D, reinterpret_cast<IOut *>(output), reinterpret_cast<IIn *>(context),                 \
             reinterpret_cast<IOut *>(sums), phase, coeffIdx, outIdx, multirate);                                \
  }
HALIDE_FIR_DECIMATOR_BODY(RRS, float, float, float, float, float, float)
HALIDE_FIR_DECIMATOR_BODY(RCS, float, HalideComplex32, HalideComplex32, float, Cx<float>, Cx<float>)
HALIDE_FIR_DECIMATOR_BODY(CRS, HalideComplex32, float, HalideComplex32, Cx<float>, float, Cx<float>)
HALIDE_FIR_DECIMATOR_BODY(CCS, HalideComplex32, HalideComplex32, HalideComplex32, Cx<float>, Cx<float>, Cx<float>)
HALIDE_FIR_DECIMATOR_BODY(RRD, double, double, double, double, double, double)
HALIDE_FIR_DECIMATOR_BODY(RCD, double, HalideComplex64, HalideComplex64, double, Cx<double>, Cx<double>)
HALIDE_FIR_DECIMATOR_BODY(CRD, HalideComplex64, double, HalideComplex64, Cx<double>, double, Cx<double>)
HALIDE_FIR_DECIMATOR_BODY(CCD, HalideComplex64, HalideComplex64, HalideComplex64, Cx<double>, Cx<double>,
                          Cx<double>)
#undef HALIDE_FIR_DECIMATOR_BODY

}  // extern "C"
