// Fixed-point caches of the FIR and all-pole filters: direct form and direct form transposed,
// the symmetric and antisymmetric folded FIR, and the moving-average and autoregressive lattices.
// Every value is a DSPFixpt::Fixpt whose element index is set before each use; the order of the
// assignments in run() fixes the bits of the results and what each label's min/max log records.
#pragma once

#include <cstdint>

#include "fixpt_cache_base.h"

namespace digitalfilter::fixpt {

// Layout shared by the caches: sample j of channel c is element c * frameLength + j; with
// singleCoeffSet false sample j uses the j-th coefficient set and every channel restarts at set 0.
struct FrameShape {
  int frameLength = 0;
  int numChannels = 0;
  bool singleCoeffSet = true;
};

inline fast::Shape fastShape(const FrameShape &s) {
  return {s.frameLength, s.numChannels, s.singleCoeffSet};
}

// Re-points a coefficient view at run-time parameter `index` after tuning (coefficients from the
// dialog only; with coefficient ports the view stays on the port).
void refreshCoefficients(TesStruct *S, Fixpt &coeffs, int index);

// The values of the one-polynomial direct forms (FIR and all-pole): input, coefficients, states,
// output and accumulator, owned in that order, with the shape and the states per channel. The
// states' own record is saved when logStates is set.
class FixptDirectFormCache : public FixptFilterCache {
 public:
  void refresh(TesStruct *S) override { refreshCoefficients(S, coeffs_, 1); }

 protected:
  FixptDirectFormCache(FixptPtr input, FixptPtr coeffs, FixptPtr states, bool logStates,
                       FixptPtr output, FixptPtr accumulator, int statesPerChannel,
                       FrameShape shape);
  Fixpt &input_, &coeffs_, &states_, &output_, &accumulator_;
  int statesPerChannel_;
  FrameShape shape_;
};

// FIR direct form: a delay line of N - 1 inputs per channel (state positions 0 .. N - 2) with a
// write position shared by all channels.
class FilterFixptFIRDFYFcnCache : public FixptDirectFormCache {
 public:
  FilterFixptFIRDFYFcnCache(FixptPtr input, FixptPtr coeffs, FixptPtr states, FixptPtr output,
                            FixptPtr accumulator, int statesPerChannel, FrameShape shape,
                            int32_t *circBuffIdx);
  void run() override;

 private:
  int32_t *circBuffIdx_;
};

// FIR direct form transposed: N partial sums per channel; the last is read, never written.
class FilterFixptFIRTDFYFcnCache : public FixptDirectFormCache {
 public:
  FilterFixptFIRTDFYFcnCache(FixptPtr input, FixptPtr coeffs, FixptPtr states, FixptPtr output,
                             FixptPtr accumulator, int statesPerChannel, FrameShape shape);
  void run() override;
};

// All-pole direct form: a delay line of N - 1 outputs (as stored in the output type); a0 is never
// read.
class FilterFixptAllPoleDFYFcnCache : public FixptDirectFormCache {
 public:
  FilterFixptAllPoleDFYFcnCache(FixptPtr input, FixptPtr coeffs, FixptPtr states, FixptPtr output,
                                FixptPtr accumulator, int statesPerChannel, FrameShape shape,
                                int coeffCount, int32_t *circBuffIdx);
  void run() override;

 private:
  int coeffCount_;
  int32_t *circBuffIdx_;
};

// All-pole direct form transposed.
class FilterFixptAllPoleTDFYFcnCache : public FixptDirectFormCache {
 public:
  FilterFixptAllPoleTDFYFcnCache(FixptPtr input, FixptPtr coeffs, FixptPtr states,
                                 FixptPtr output, FixptPtr accumulator, int statesPerChannel,
                                 FrameShape shape, int coeffCount);
  void run() override;

 private:
  int coeffCount_;
};

class FilterFixptFIRDFSymYFcnCache;
template <bool Antisymmetric, bool Odd>
void firSymFoldedKernel(FilterFixptFIRDFSymYFcnCache &c);

// Symmetric (structure 7) and antisymmetric (8) FIR: pairs of delayed inputs are added or
// subtracted into the tap sum before one product per pair; one coefficient set.
class FilterFixptFIRDFSymYFcnCache : public FixptFilterCache {
 public:
  enum class Kernel { Gain, SymmetricOdd, SymmetricEven, AntisymmetricOdd, AntisymmetricEven };
  FilterFixptFIRDFSymYFcnCache(FixptPtr input, FixptPtr coeffs, FixptPtr states, FixptPtr output,
                               FixptPtr tapSum, FixptPtr accumulator, int frameLength,
                               int numChannels, int coeffCount, int32_t *circBuffIdx,
                               int structure);
  void run() override {
    if (!runFast()) kernel_(*this);
  }
  void refresh(TesStruct *S) override { refreshCoefficients(S, coeffs_, 1); }
  Kernel kernelKind() const { return kind_; }

 private:
  template <bool Antisymmetric, bool Odd>
  friend void firSymFoldedKernel(FilterFixptFIRDFSymYFcnCache &c);
  friend void firSymGainKernel(FilterFixptFIRDFSymYFcnCache &c);

  Fixpt &input_, &coeffs_, &states_, &output_, &tapSum_, &accumulator_;
  int frameLength_;
  int numChannels_;
  int order_;
  int32_t *circBuffIdx_;
  Kernel kind_;
  void (*kernel_)(FilterFixptFIRDFSymYFcnCache &);
};

// Lattices of K reflection coefficients: moving average (FIR) or autoregressive (all-pole).
class FilterFixptLatticeYFcnCache : public FixptFilterCache {
 public:
  FilterFixptLatticeYFcnCache(FixptPtr input, FixptPtr coeffs, FixptPtr states, FixptPtr output,
                              FixptPtr accumulators, int frameLength, int numChannels,
                              int coeffCount, bool isAllPole, bool singleCoeffSet);
  void run() override {
    if (!runFast()) kernel_(*this);
  }
  void refresh(TesStruct *S) override { refreshCoefficients(S, coeffs_, 1); }
  bool isAllPole() const { return isAllPole_ != 0; }

 private:
  friend void firLatticeFixptKernel(FilterFixptLatticeYFcnCache &c);
  friend void allPoleLatticeFixptKernel(FilterFixptLatticeYFcnCache &c);

  Fixpt &input_, &coeffs_, &states_, &stateScratch_, &output_, &accumulators_,
      &accumulatorScratch_;
  FrameShape shape_;
  int coeffCount_;
  int isAllPole_;
  void (*kernel_)(FilterFixptLatticeYFcnCache &);
};

void firSymGainKernel(FilterFixptFIRDFSymYFcnCache &c);
void firLatticeFixptKernel(FilterFixptLatticeYFcnCache &c);
void allPoleLatticeFixptKernel(FilterFixptLatticeYFcnCache &c);

}  // namespace digitalfilter::fixpt
