// Floating-point caches of the four structures over the eight type sets. Each holds the kernels'
// view of the host buffers (kernels/cascade_data.h) and the kernel pair chosen once at start; an
// output or update step is one virtual call and one indirect call.
#pragma once

#include <tes.h>

#include <vector>

#include "biquad_cache.h"
#include "kernels/kernel_sets.h"

namespace biquad {

template <class Data>
class BiquadFltptCache : public TunableBiquadYFcnCache {
 public:
  using Coef = typename Data::CoefType;
  // ownsCoefficients: the run-time parameters hold the separate L x 3 matrices (source 5), which
  // the cache copies into the kernels' layout. portColumns (system-object build, source 2): the
  // coefficient ports hold L x 3 matrices, copied into the kernels' layout at every step.
  BiquadFltptCache(const Data &data, bool frameBased, bool ownsCoefficients, bool portColumns = false);
  ~BiquadFltptCache() override;
  BiquadFltptCache(const BiquadFltptCache &) = delete;
  BiquadFltptCache &operator=(const BiquadFltptCache &) = delete;

  void refreshCoefficients(TesStruct *S) override;
  void setFrameLength(int frameLength) override { data_.frameLength = frameLength; }
  void outputs() override {
    if (portNum_) copyPortCoefficients();
    kernels_.outputs(data_);
  }
  void update() override { kernels_.update(data_); }

  const Data &data() const { return data_; }

 private:
  // Whether this cache's frames may run on the channel runners (blocks/shared/channel_runners).
  bool usesChannelRunners() const;
  void reorderSeparateCoefficients(const Coef *numerator, const Coef *denominator);
  void copyPortCoefficients();

  Data data_;
  BiquadKernelPair<Data> kernels_;
  bool ownsCoefficients_;
  std::vector<Coef> numerator_, denominator_;
  const Coef *portNum_ = nullptr, *portDen_ = nullptr;  // set: ports in the L x 3 layout
};

template <class In, class Coef, class Scale, class Out>
using Biquad_DF1_Fltpt = BiquadFltptCache<DF1Data<In, Coef, Scale, Out>>;
template <class In, class Coef, class Scale, class Out>
using Biquad_DF1T_Fltpt = BiquadFltptCache<DF1TData<In, Coef, Scale, Out>>;
template <class In, class Coef, class Scale, class Out>
using Biquad_DF2_Fltpt = BiquadFltptCache<DF2Data<In, Coef, Scale, Out>>;
template <class In, class Coef, class Scale, class Out>
using Biquad_DF2T_Fltpt = BiquadFltptCache<DF2TData<In, Coef, Scale, Out>>;

// Builds the cache of type set Index (kernels/type_sets.h) for the structure and stores it in the
// user data; a structure outside 0..3 raises "filtStrucNotSupported" and stores nothing.
template <int Index>
void createFltptBiquadCache(TesStruct *S);

// Start's table: the factory of each type set.
using FltptCacheFactory = void (*)(TesStruct *S);
extern const FltptCacheFactory kFltptCacheFactories[8];

}  // namespace biquad
