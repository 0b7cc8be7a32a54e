// The polynomial to LSF/LSP block's run time: a run-state record made at start, the held vector
// filled at initial conditions, and per channel the leading-coefficient handling, G1 and G2, the
// root search, the conversion and the fill or hold of a channel with too few values.
#include <DSPTesCommon.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/first_coefficient_handlers.h"
#include "common/lpc_messages.h"
#include "common/plain_run_record.h"
#include "common/terminate_free_user_data.h"
#include "kernels/poly_to_lsf_kernels.h"
#include "polytolsf_methods.h"
#include "polytolsf_params.h"

namespace lpc::polytolsf {

namespace {

using namespace DSPTesCommon;
using resource_core::BaseMsgID;

struct PolyToLsfRunState {
  const void *input = nullptr;
  void *output = nullptr;
  uint8_t *status = nullptr;
  void *cheby = nullptr, *g1 = nullptr, *g2 = nullptr, *held = nullptr, *normalized = nullptr;
  int32_t order = 0, nSteps = 0, nBisects = 0, m1 = 0, m2 = 0, channels = 0, samples = 0;
  int outputKind = 1, firstCoefficient = 1;
  bool hold = false, perChannelHeld = false, single = false, ready = false;
};

PolyToLsfRunState *stateOf(TesStruct *S) { return static_cast<PolyToLsfRunState *>(tqGetUserData(S)); }

// Dialog parameter i truncated to int32; false with the error set.
bool readCount(TesStruct *S, int index, const char *key, int32_t &out) {
  BaseMsgID name;
  dspParam p(S, PRODUCT_PREFIX_DSP, index, fragment(name, key));
  if (hasError(S)) return false;
  out = static_cast<int32_t>(p.getRealValueAsDouble(0));
  return true;
}

template <class T>
void finishChannel(PolyToLsfRunState &r, int32_t c, T *b) {
  const int32_t order = r.order;
  T *out = static_cast<T *>(r.output) + static_cast<size_t>(c) * order;
  const int32_t found = kernels::chebyshevRootSearch(out, static_cast<const T *>(r.g1), static_cast<const T *>(r.g2),
                                                     r.nSteps, r.nBisects, r.m1, r.m2, b, order);
  kernels::cosinesToFrequencies(out, order, r.outputKind);
  const bool complete = found >= order;
  if (r.status) r.status[c] = complete ? 1 : 0;
  if (!r.hold) {
    for (int32_t i = found; i < order; ++i) out[i] = kernels::lsfFillValue<T>(r.outputKind);
    return;
  }
  T *h = static_cast<T *>(r.held) + (r.perChannelHeld ? static_cast<size_t>(c) * order : 0);
  if (complete)
    std::memcpy(h, out, sizeof(T) * static_cast<size_t>(order));
  else
    std::memcpy(out, h, sizeof(T) * static_cast<size_t>(order));
}

template <class T>
void convertChannels(TesStruct *S, PolyToLsfRunState &r) {
  const T *in = static_cast<const T *>(r.input);
  T *norm = static_cast<T *>(r.normalized);
  for (int32_t c = 0; c < r.channels; ++c) {
    const T *a = in + static_cast<size_t>(c) * r.samples;
    const bool normalized = handleFirstCoefficient(S, r.firstCoefficient, a, norm, r.order);
    kernels::formG1G2(normalized ? norm : a, r.order, static_cast<T *>(r.g1), static_cast<T *>(r.g2));
    finishChannel<T>(r, c, static_cast<T *>(r.cheby));
  }
}

template <class T>
void fillDefaultHeld(T *h, int32_t order, int kind) {
  for (int32_t i = 1; i <= order; ++i) {
    const double w = i * 3.141592653589793 / (order + 1);
    h[i - 1] = static_cast<T>(kind == 1 ? std::cos(w) : kind == 2 ? w / 6.283185307179586 : w);
  }
}

}  // namespace

void mdlStart(TesStruct *S) {
  PolyToLsfRunState *r = newRunRecord<PolyToLsfRunState>(S);
  if (!r) return;
  r->input = tqGetInputPortSignal(S, 0);
  r->output = tqGetOutputPortSignal(S, 0);
  if (hasStatus(S)) r->status = static_cast<uint8_t *>(tqGetOutputPortSignal(S, 1));
  getInportSamplesAndChannels(S, 0, &r->samples, &r->channels);
  r->g1 = tqGetDWork(S, 0);
  r->g2 = tqGetDWork(S, 1);
  r->cheby = tqGetDWork(S, 2);
  r->order = r->samples - 1;
  if (!readCount(S, param::kSearchSteps, "mapBlkNumberOfSearchSteps", r->nSteps)) return;
  if (!readCount(S, param::kBisections, "mapBlkNumberOfBisections", r->nBisects)) return;
  r->hold = holds(S);
  r->perChannelHeld = userHeld(S) && countFallbackSlots(S) > 1;
  r->m1 = kernels::g1Degree(r->order);
  r->m2 = kernels::g2Degree(r->order);
  r->firstCoefficient = paramInt(S, param::kFirstCoefficient);
  if (normalizes(r->firstCoefficient)) r->normalized = tqGetDWork(S, normalizedIndex(S));
  r->outputKind = paramInt(S, param::kOutputKind);
  r->single = isInputSingle(S, 0);
  // The search stores at most P values per channel; the outputs must hold them.
  r->ready = r->order >= 1 && tqGetOutputPortWidth(S, 0) == static_cast<long long>(r->order) * r->channels &&
             (!r->status || tqGetOutputPortWidth(S, 1) == r->channels);
  if (!r->ready) raiseError(S, "lpcAndStatChansDiffer");
}

void mdlInitializeConditions(TesStruct *S) {
  PolyToLsfRunState *r = stateOf(S);
  if (!r || !holds(S)) return;
  r->held = tqGetDWork(S, heldIndex());
  const int width = tqGetDWorkWidth(S, heldIndex());
  const size_t element = r->single ? sizeof(float) : sizeof(double);
  if (userHeld(S)) {
    const int n = std::min(GetRTPNumElements(S, 2), width);
    std::memcpy(r->held, GetRTPDataPtr(S, 2), element * static_cast<size_t>(n));
  } else if (r->single) {
    fillDefaultHeld(static_cast<float *>(r->held), std::min(r->order, width), r->outputKind);
  } else {
    fillDefaultHeld(static_cast<double *>(r->held), std::min(r->order, width), r->outputKind);
  }
}

void mdlOutputs(TesStruct *S, int) {
  PolyToLsfRunState *r = stateOf(S);
  if (!r || !r->ready) return;
  if (r->hold && !r->held) return;
  if (r->single)
    convertChannels<float>(S, *r);
  else
    convertChannels<double>(S, *r);
}

void mdlProcessParameters(TesStruct *S) {
  tqUpdateDlgParamAsRunTimeParam(S, 0);
  tqUpdateDlgParamAsRunTimeParam(S, 1);
  PolyToLsfRunState *r = stateOf(S);
  if (!r) return;
  int32_t steps = 0, bisects = 0;
  if (!readCount(S, param::kSearchSteps, "mapBlkNumberOfSearchSteps", steps)) return;
  r->nSteps = steps;
  if (!readCount(S, param::kBisections, "mapBlkNumberOfBisections", bisects)) return;
  r->nBisects = bisects;
}

void mdlTerminate(TesStruct *S) { terminateFreeUserData(S); }

}  // namespace lpc::polytolsf
