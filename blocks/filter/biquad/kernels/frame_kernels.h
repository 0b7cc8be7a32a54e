// Frame-based outputs kernels: filter every sample of every channel of the frame and advance the
// states. The direct form II transposed kernel, which may split its channels over threads, is in
// parallel_channels.h; its channel-range loop is here.
#pragma once

#include <cstdint>

#include "cascade_data.h"
#include "sections/section_walk.h"
#include "sections/section_forms.h"

namespace biquad {

template <class In, class Coef, class Scale, class Out>
FrameJob<In, Coef, Scale, Out> frameJobOf(const CascadeData<In, Coef, Scale, Out>& d, Out* firstStates,
                                          Out* secondStates) {
  FrameJob<In, Coef, Scale, Out> f;
  f.frameLength = d.frameLength;
  f.numSections = d.numSections;
  f.gateScaleValues = d.gateScaleValues;
  f.scaleValueFlags = d.scaleValueFlags;
  f.input = d.input;
  f.numCoeffs = d.numCoeffs;
  f.denCoeffs = d.denCoeffs;
  f.scaleValues = d.scaleValues;
  f.firstStates = firstStates;
  f.secondStates = secondStates;
  f.output = d.output;
  return f;
}

template <class In, class Coef, class Scale, class Out>
void biquadDF1FrameOutputs(const DF1Data<In, Coef, Scale, Out>& d) {
  filterFrameChannels<DF1Section>(frameJobOf(d, d.zeroStates, d.poleStates), 0, d.numChannels);
}

template <class In, class Coef, class Scale, class Out>
void biquadDF1TFrameOutputs(const DF1TData<In, Coef, Scale, Out>& d) {
  filterFrameChannels<DF1TSection>(frameJobOf(d, d.zeroStates, d.poleStates), 0, d.numChannels);
}

template <class In, class Coef, class Scale, class Out>
void biquadDF2FrameOutputs(const DF2Data<In, Coef, Scale, Out>& d) {
  filterFrameChannels<DF2Section>(frameJobOf(d, d.states, static_cast<Out*>(nullptr)), 0, d.numChannels);
}

// Direct form II transposed over channels first <= c < end: the serial path runs it once for all
// channels, the parallel path once per channel range.
template <class In, class Coef, class Scale, class Out>
void biquadDF2TChannelRange(int frameLength, int numSections, bool gateScaleValues,
                            const std::uint8_t* scaleValueFlags, const In* input, const Coef* numCoeffs,
                            const Coef* denCoeffs, const Scale* scaleValues, Out* states, Out* output,
                            int first, int end) {
  FrameJob<In, Coef, Scale, Out> f;
  f.frameLength = frameLength;
  f.numSections = numSections;
  f.gateScaleValues = gateScaleValues;
  f.scaleValueFlags = scaleValueFlags;
  f.input = input;
  f.numCoeffs = numCoeffs;
  f.denCoeffs = denCoeffs;
  f.scaleValues = scaleValues;
  f.firstStates = states;
  f.output = output;
  filterFrameChannels<DF2TSection>(f, first, end);
}

}  // namespace biquad
