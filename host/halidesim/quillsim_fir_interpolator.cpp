// The handle-based FIR interpolator of simulation through generated code, on the accelerated
// interpolator entries (same bits as the block's plain frame kernel).
#include <cstring>
#include <memory>
#include <vector>

#include "dsp_cgsim_FIRInterpolator.h"
#include "iHalideFIRInterpolator.hpp"

namespace {

struct Interpolator {
  int32_t F, C, L, P;
  bool single, complexIn, complexCoef;
  std::vector<unsigned char> context, flipped;
  size_t inBytes() const { return (single ? 4u : 8u) * (complexIn ? 2u : 1u); }
  size_t coefBytes() const { return (single ? 4u : 8u) * (complexCoef ? 2u : 1u); }
};

Interpolator *instance(void *handle) {
  Interpolator *p = nullptr;
  if (handle) std::memcpy(&p, handle, sizeof p);
  return p;
}

using Entry = void (*)(const void *, const void *, int32_t, int32_t, int32_t, int32_t, void *, void *, void *, int32_t,
                       int32_t);

template <class In, class Coef, class Out,
          void (*E)(const In *, const Coef *, int32_t, int32_t, int32_t, int32_t, In *, Out *, In *, int32_t, int32_t)>
void call(const void *x, const void *h, int32_t F, int32_t P, int32_t C, int32_t L, void *z, void *y, void *ctx,
          int32_t grain, int32_t o) {
  E(static_cast<const In *>(x), static_cast<const Coef *>(h), F, P, C, L, static_cast<In *>(z), static_cast<Out *>(y),
    static_cast<In *>(ctx), grain, o);
}

Entry entryFor(const Interpolator &s) {
  using C32 = HalideComplex32;
  using C64 = HalideComplex64;
  static const Entry table[8] = {
      call<float, float, float, processHalide_firInterpolatorRRS>,
      call<float, C32, C32, processHalide_firInterpolatorRCS>,
      call<C32, float, C32, processHalide_firInterpolatorCRS>,
      call<C32, C32, C32, processHalide_firInterpolatorCCS>,
      call<double, double, double, processHalide_firInterpolatorRRD>,
      call<double, C64, C64, processHalide_firInterpolatorRCD>,
      call<C64, double, C64, processHalide_firInterpolatorCRD>,
      call<C64, C64, C64, processHalide_firInterpolatorCCD>};
  return table[(s.complexIn ? 2 : 0) + (s.complexCoef ? 1 : 0) + (s.single ? 0 : 4)];
}

}  // namespace

extern "C" {

void LibCreate_FIRInterp(void *handle, int32_t frameSize, int32_t channels, int32_t L, int32_t phaseLength,
                         uint8_t singlePrecision, uint8_t complexInput, uint8_t complexCoeffs) {
  if (!handle) return;
  Interpolator *p = nullptr;
  if (frameSize >= 0 && channels >= 0 && L >= 1 && phaseLength >= 1) {
    p = new Interpolator{frameSize, channels, L, phaseLength, singlePrecision != 0, complexInput != 0,
                         complexCoeffs != 0, {}, {}};
    p->context.assign(static_cast<size_t>(channels) * static_cast<size_t>(phaseLength - 1) * p->inBytes(), 0);
    p->flipped.assign(static_cast<size_t>(L) * static_cast<size_t>(phaseLength) * p->coefBytes(), 0);
  }
  std::memcpy(handle, &p, sizeof p);
}

void LibOutputs_FIRInterp(void *handle, int32_t frameSize, int32_t channels, int32_t L, int32_t /*numCoeffs*/,
                          int32_t phaseLength, void *input, void * /*tapDelay*/, void *coeffs, void *output,
                          int32_t outIdx) {
  Interpolator *p = instance(handle);
  // Sizes other than the instance's would reach past its buffers: nothing is written.
  if (!p || frameSize > p->F || channels != p->C || L != p->L || phaseLength != p->P) return;
  const size_t e = p->coefBytes();
  const auto *h = static_cast<const unsigned char *>(coeffs);
  for (int32_t i = 0; i < L; ++i)
    for (int32_t j = 0; j < phaseLength; ++j)
      std::memcpy(&p->flipped[(static_cast<size_t>(i) * phaseLength + j) * e],
                  h + (static_cast<size_t>(i) * phaseLength + phaseLength - 1 - j) * e, e);
  entryFor(*p)(input, p->flipped.data(), frameSize, phaseLength, channels, L, nullptr, output, p->context.data(), 0,
               outIdx);
}

void LibDestroy_FIRInterp(void *handle) {
  Interpolator *p = instance(handle);
  delete p;
  if (handle) std::memset(handle, 0, sizeof p);
}

}  // extern "C"
