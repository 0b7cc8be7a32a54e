#include "fltpt_caches.h"

#include <DSPTesCommon.h>

#include <cstdint>
#include <new>

#include "biquad_params.h"
#include "block_methods.h"
#include "column_coefficients.h"
#include "kernels/parallel_channels.h"
#include "kernels/type_sets.h"

namespace biquad {

namespace {

using namespace DSPTesCommon;

template <class T>
T *dwork(TesStruct *S, int index) {
  return static_cast<T *>(tqGetDWork(S, index));
}

// The coefficient and scale-value views: ports with source 2, else run-time parameters 1 to 3.
template <class Data>
void bindCoefficients(TesStruct *S, Data &d) {
  using Coef = typename Data::CoefType;
  using Scale = typename Data::ScaleType;
  if (coeffsFromPorts(S)) {
    d.numCoeffs = static_cast<const Coef *>(tqGetInputPortSignal(S, 1));
    d.denCoeffs = static_cast<const Coef *>(tqGetInputPortSignal(S, 2));
    d.scaleValues = tqGetNumInputPorts(S) == 4 ? static_cast<const Scale *>(tqGetInputPortSignal(S, 3)) : nullptr;
    return;
  }
  d.numCoeffs = static_cast<const Coef *>(GetRTPDataPtr(S, 1));
  d.denCoeffs = static_cast<const Coef *>(GetRTPDataPtr(S, 2));
  d.scaleValues = static_cast<const Scale *>(GetRTPDataPtr(S, 3));
}

template <class Data>
void fillCommon(TesStruct *S, Data &d) {
  using In = typename Data::InType;
  using Out = typename Data::OutType;
  d.input = static_cast<const In *>(tqGetInputPortSignal(S, 0));
  d.output = static_cast<Out *>(tqGetOutputPortSignal(S, 0));
  bindCoefficients(S, d);
  d.gateScaleValues = isScaleValueGatingOn(S);
  d.scaleValueFlags =
      scaleValueFlagsRegistered(S) ? static_cast<const std::uint8_t *>(GetRTPDataPtr(S, 4)) : nullptr;
  d.numSections = getNumSections(S);
  d.numChannels = getNumChannels(S);
  d.frameLength = getFrameLength(S);
}

template <class Data>
void store(TesStruct *S, const Data &d, bool frameBased) {
  auto *cache = new (std::nothrow)
      BiquadFltptCache<Data>(d, frameBased, coefficientSource(S) == 5, kSystemObject && coeffsFromPorts(S));
  tqSetUserData(S, static_cast<BiquadCacheBase *>(cache));
  if (!cache) raiseSharedError(S, "memoryAllocationFailed");
}

}  // namespace

template <class Data>
BiquadFltptCache<Data>::BiquadFltptCache(const Data &data, bool frameBased, bool ownsCoefficients, bool portColumns)
    : data_(data), kernels_(chooseBiquadKernels<Data>(frameBased)), ownsCoefficients_(ownsCoefficients) {
  if (ownsCoefficients_) reorderSeparateCoefficients(data_.numCoeffs, data_.denCoeffs);
  if (portColumns) {
    portNum_ = data_.numCoeffs;
    portDen_ = data_.denCoeffs;
    numerator_.resize(3 * static_cast<size_t>(data_.numSections));
    denominator_.resize(2 * static_cast<size_t>(data_.numSections));
    data_.numCoeffs = numerator_.data();
    data_.denCoeffs = denominator_.data();
  }
  if (usesChannelRunners()) channelrunners::holdChannelRunners();
}

// The runner tasks end with the last cache that may use them: none is left running after the
// block terminates.
template <class Data>
BiquadFltptCache<Data>::~BiquadFltptCache() {
  if (usesChannelRunners()) channelrunners::releaseChannelRunners();
}

template <class Data>
bool BiquadFltptCache<Data>::usesChannelRunners() const {
  if constexpr (requires { data_.channelsPerTask; }) {
    return data_.channelsPerTask > 0;
  } else {
    return false;
  }
}

template <class Data>
void BiquadFltptCache<Data>::reorderSeparateCoefficients(const Coef *numerator, const Coef *denominator) {
  const int L = data_.numSections;
  numerator_.resize(3 * static_cast<size_t>(L));
  denominator_.resize(2 * static_cast<size_t>(L));
  columnsToKernelLayout(numerator, denominator, numerator_.data(), denominator_.data(), L, sizeof(Coef));
  data_.numCoeffs = numerator_.data();
  data_.denCoeffs = denominator_.data();
}

// The ports' values of this step, into the buffers sized at construction.
template <class Data>
void BiquadFltptCache<Data>::copyPortCoefficients() {
  columnsToKernelLayout(portNum_, portDen_, numerator_.data(), denominator_.data(), data_.numSections, sizeof(Coef));
}

template <class Data>
void BiquadFltptCache<Data>::refreshCoefficients(TesStruct *S) {
  refreshBiquadRunTimeParams(S);
  if (hasError(S) || coeffsFromPorts(S)) return;
  bindCoefficients(S, data_);
  if (ownsCoefficients_) reorderSeparateCoefficients(data_.numCoeffs, data_.denCoeffs);
}

template <int Index>
void createFltptBiquadCache(TesStruct *S) {
  using T = BiquadTypeSet<Index>;
  using In = typename T::In;
  using Coef = typename T::Coef;
  using Scale = typename T::Scale;
  using Out = typename T::Out;
  const bool frameBased = isInputPortFrameBased(S, 0);
  auto temp = [&](int index) { return frameBased ? nullptr : dwork<Out>(S, index); };
  switch (structureCode(S)) {
    case 0: {
      DF1Data<In, Coef, Scale, Out> d;
      fillCommon(S, d);
      d.zeroStates = dwork<Out>(S, 0);
      d.poleStates = dwork<Out>(S, 1);
      d.tempZeroStates = temp(2);
      d.tempPoleStates = temp(3);
      return store(S, d, frameBased);
    }
    case 1: {
      DF1TData<In, Coef, Scale, Out> d;
      fillCommon(S, d);
      d.zeroStates = dwork<Out>(S, 0);
      d.poleStates = dwork<Out>(S, 1);
      d.tempMultiplicand = temp(2);
      return store(S, d, frameBased);
    }
    case 2: {
      DF2Data<In, Coef, Scale, Out> d;
      fillCommon(S, d);
      d.states = dwork<Out>(S, 0);
      d.tempStates = temp(1);
      return store(S, d, frameBased);
    }
    case 3: {
      DF2TData<In, Coef, Scale, Out> d;
      fillCommon(S, d);
      d.states = dwork<Out>(S, 0);
      d.tempStageIn = temp(1);
      d.tempStageOut = temp(2);
      d.channelsPerTask = channelsPerTask(d.numChannels, frameBased);
      return store(S, d, frameBased);
    }
    default:
      raiseError(S, "filtStrucNotSupported");
  }
}

const FltptCacheFactory kFltptCacheFactories[8] = {
    createFltptBiquadCache<0>, createFltptBiquadCache<1>, createFltptBiquadCache<2>, createFltptBiquadCache<3>,
    createFltptBiquadCache<4>, createFltptBiquadCache<5>, createFltptBiquadCache<6>, createFltptBiquadCache<7>};

}  // namespace biquad
