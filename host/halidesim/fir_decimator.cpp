// The accelerated decimator: per channel, the direct-form polyphase sums over a linear history
// of the last D*(m-1) inputs, through the shared polyphase core (whole periods side by side in
// vector lanes, each adding its terms in the scalar kernel's order, so every output keeps its
// bits).
#include <iHalideFIRDecimator.h>
#include <polyphase_lanes.h>
#include <polyphase_periods.h>
#include <tap_lanes.h>

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <vector>

namespace {

// The element arithmetic of the interpolator and rate converter (taplanes), for the polyphase core.
using taplanes::Cx;

struct LibraryOps {
  template <class X>
  static X zero() {
    return X{};
  }
  template <class A, class B>
  static auto mul(A a, B b) {
    return taplanes::mul(a, b);
  }
  template <class X>
  static X add(X a, X b) {
    return taplanes::add(a, b);
  }
};

// Per-call storage: the phase sequences and their bookkeeping.
template <class In, class Coef>
struct Workspace {
  std::vector<In> sequences;
  std::vector<const In *> rows;
  std::vector<int> offsets;
  std::vector<Coef> rowsInOrder;  // the polyphase rows, each back in tap order
  std::vector<In> laneScratch;     // real data: the lane kernel's rows
};

// Real data of one type: the lane kernel straight on the frame and the linear history.
template <class In, class Coef, class Out>
constexpr bool kLaneTypes = std::is_same_v<In, Coef> && std::is_same_v<In, Out> && std::is_floating_point_v<In>;

// The new history: the last H samples of history and frame.
template <class In>
void updateHistory(const In *x, int F, long long H, In *context) {
  if (H <= 0) return;
  if (F >= H) {
    std::memcpy(context, x + (F - H), sizeof(In) * static_cast<size_t>(H));
  } else {
    std::memmove(context, context + F, sizeof(In) * static_cast<size_t>(H - F));
    std::memcpy(context + (H - F), x, sizeof(In) * static_cast<size_t>(F));
  }
}

template <class In, class Coef, class Out>
void decimateChannel(const In *x, const Coef *h, int F, int m, int D, Out *y, In *context, Out *sum, int32_t p0,
                     uint32_t o0, int32_t *pEnd, uint32_t *oEnd, Workspace<In, Coef> &w) {
  const int S = m - 1;
  const long long H = static_cast<long long>(D) * S;
  Out s = *sum;
  int32_t phase = p0, out = static_cast<int32_t>(o0);
  bool lanes = false;
  if constexpr (kLaneTypes<In, Coef, Out>) {
    lanes = polyphase::lanesAvailable();
    if (lanes) polyphase::sumFrameLanes(x, context, h, D, S, F, phase, s, y, out, w.laneScratch.data());
  }
  if (!lanes) {
    const long long stride = S + F / D + 2;
    // Phase r's sequence: its last S inputs before the frame (from the history, oldest first),
    // then the frame's samples of phase r; the period open at the start is period 0.
    for (int r = 0; r < D; ++r) {
      In *X = w.sequences.data() + r * stride;
      const long long first = ((r - p0) % D + D) % D;
      for (int k = 1; k <= S; ++k) X[S - k] = context[H + first - static_cast<long long>(D) * k];
      long long count = 0;
      for (long long n = first; n < F; n += D) X[S + count++] = x[n];
      w.rows[r] = X;
      w.offsets[r] = r < p0 ? S - 1 : S;
    }
    polyphase::sumFrame<LibraryOps>(w.rows.data(), w.offsets.data(), h, D, S, F, phase, s, y, out);
  }
  updateHistory(x, F, H, context);
  *sum = s;
  *pEnd = phase;
  *oEnd = static_cast<uint32_t>(out);
}

// Outputs this frame completes for one channel, from phase p.
int completedOutputs(int F, int D, int32_t p) {
  if (p >= 0 && p < D) return static_cast<int>((static_cast<long long>(p) + F) / D);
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
  thread_local Workspace<In, Coef> w;
  if (!kLaneTypes<In, Coef, Out> || !polyphase::lanesAvailable())
    w.sequences.resize(static_cast<size_t>(D) * (m + F / D + 1));
  w.rows.resize(D);
  w.offsets.resize(D);
  w.rowsInOrder.resize(static_cast<size_t>(D) * m);
  if constexpr (kLaneTypes<In, Coef, Out>)
    w.laneScratch.resize(static_cast<size_t>(polyphase::laneScratchSize(D, m - 1)));
  for (int r = 0; r < D; ++r)
    for (int j = 0; j < m; ++j) w.rowsInOrder[r * m + j] = flipped[r * m + (m - 1 - j)];
  int32_t p = p0;
  uint32_t o = o0;
  for (int c = 0; c < channels; ++c)
    decimateChannel(input + c * static_cast<long long>(F), w.rowsInOrder.data(), F, m, D, output + c * stride,
                    context + c * contextStride, sums + c, p0, o0, &p, &o, w);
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
