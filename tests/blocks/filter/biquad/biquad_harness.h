// Test and benchmark harness for the biquad kernels: owns every buffer a cache would borrow from
// the host, for one structure and type set, and runs the kernel pair the cache would choose.
#pragma once

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "sections/section_walk.h"
#include "kernels/sample_kernels.h"
#include "kernels/kernel_sets.h"
#include "kernels/type_sets.h"

namespace biquad::test {

enum class Form { DF1, DF1T, DF2, DF2T };
inline constexpr Form kAllForms[] = {Form::DF1, Form::DF1T, Form::DF2, Form::DF2T};

inline const char* formName(Form f) {
  switch (f) {
    case Form::DF1: return "DF1";
    case Form::DF1T: return "DF1T";
    case Form::DF2: return "DF2";
    case Form::DF2T: return "DF2T";
  }
  return "?";
}

inline Form parseForm(const std::string& s) {
  for (Form f : kAllForms)
    if (s == formName(f)) return f;
  throw std::invalid_argument("unknown structure " + s);
}

inline bool hasPoleStates(Form f) { return f == Form::DF1 || f == Form::DF1T; }
inline int numTemps(Form f) { return (f == Form::DF1 || f == Form::DF2T) ? 2 : 1; }

// How scale values are applied.
enum class Gating {
  All,        // not gated: every scale value applied
  ByFlags,    // gated with flags
  NoneNoFlags  // gated without flags: none applied (and the scale values are never read)
};

template <int TS>
struct CascadeSetup {
  using Types = BiquadTypeSet<TS>;
  using In = typename Types::In;
  using Coef = typename Types::Coef;
  using Scale = typename Types::Scale;
  using Out = typename Types::Out;

  Form form = Form::DF2T;
  bool frameBased = true;
  int numSections = 0;
  int numChannels = 0;
  std::vector<Coef> num;           // 3 per section
  std::vector<Coef> den;           // 2 per section
  std::vector<Scale> scaleValues;  // M + 1, or empty for none
  Gating gating = Gating::All;
  std::vector<std::uint8_t> flags;  // M + 1 when gating by flags
  std::vector<Out> firstStates;     // 2 M C
  std::vector<Out> secondStates;    // 2 M C for DF1 and DF1T
  std::vector<Out> temps[2];        // M C each, sample based only

  void sizeBuffers() {
    const std::size_t pairs = 2 * std::size_t(numSections) * std::size_t(numChannels);
    firstStates.assign(pairs, Out{});
    secondStates.assign(hasPoleStates(form) ? pairs : 0, Out{});
    for (int i = 0; i < 2; ++i)
      temps[i].assign(!frameBased && i < numTemps(form) ? pairs / 2 : 0, Out{});
  }
};

// Runs the kernels a cache of this setup would choose. `channelsPerTask` applies to DF2T frames.
template <int TS>
class KernelRunner {
 public:
  using S = CascadeSetup<TS>;
  using In = typename S::In;
  using Out = typename S::Out;

  KernelRunner(S& s, int channelsPerTask = 0) : s_(s), channelsPerTask_(channelsPerTask) {}

  // One outputs step: frameLength samples per channel (frame based) or one (sample based).
  void outputs(const In* x, Out* y, int frameLength) { run(x, y, frameLength, true); }
  void update() { run(nullptr, nullptr, 0, false); }

 private:
  template <class Data>
  void fillCommon(Data& d, const In* x, Out* y, int frameLength) {
    d.input = x;
    d.output = y;
    d.numCoeffs = s_.num.data();
    d.denCoeffs = s_.den.data();
    d.scaleValues = s_.scaleValues.empty() ? nullptr : s_.scaleValues.data();
    d.gateScaleValues = s_.gating != Gating::All;
    d.scaleValueFlags = s_.gating == Gating::ByFlags ? s_.flags.data() : nullptr;
    d.numSections = s_.numSections;
    d.numChannels = s_.numChannels;
    d.frameLength = frameLength;
  }
  Out* temp(int i) { return s_.temps[i].empty() ? nullptr : s_.temps[i].data(); }
  Out* second() { return s_.secondStates.empty() ? nullptr : s_.secondStates.data(); }

  template <class Data>
  void runData(Data& d, bool outputsStep) {
    const auto kernels = chooseBiquadKernels<Data>(s_.frameBased);
    (outputsStep ? kernels.outputs : kernels.update)(d);
  }

  void run(const In* x, Out* y, int frameLength, bool outputsStep) {
    switch (s_.form) {
      case Form::DF1: {
        BiquadDataOf<DF1Data, TS> d;
        fillCommon(d, x, y, frameLength);
        d.zeroStates = s_.firstStates.data();
        d.poleStates = second();
        d.tempZeroStates = temp(0);
        d.tempPoleStates = temp(1);
        runData(d, outputsStep);
        break;
      }
      case Form::DF1T: {
        BiquadDataOf<DF1TData, TS> d;
        fillCommon(d, x, y, frameLength);
        d.zeroStates = s_.firstStates.data();
        d.poleStates = second();
        d.tempMultiplicand = temp(0);
        runData(d, outputsStep);
        break;
      }
      case Form::DF2: {
        BiquadDataOf<DF2Data, TS> d;
        fillCommon(d, x, y, frameLength);
        d.states = s_.firstStates.data();
        d.tempStates = temp(0);
        runData(d, outputsStep);
        break;
      }
      case Form::DF2T: {
        BiquadDataOf<DF2TData, TS> d;
        fillCommon(d, x, y, frameLength);
        d.states = s_.firstStates.data();
        d.tempStageIn = temp(0);
        d.tempStageOut = temp(1);
        d.channelsPerTask = s_.frameBased ? channelsPerTask_ : 0;
        runData(d, outputsStep);
        break;
      }
    }
  }

  S& s_;
  int channelsPerTask_;
};

// Runs the frame walk of the given build for the lifetime of the object.
class FrameVectorsScope {
 public:
  explicit FrameVectorsScope(FrameVectors v) : saved_(frameVectorsChoice().exchange(v)) {}
  ~FrameVectorsScope() { frameVectorsChoice().store(saved_); }
  FrameVectorsScope(const FrameVectorsScope&) = delete;
  FrameVectorsScope& operator=(const FrameVectorsScope&) = delete;

 private:
  FrameVectors saved_;
};
inline constexpr FrameVectors kAllFrameVectors[] = {FrameVectors::Widest, FrameVectors::Portable};
inline const char* frameVectorsName(FrameVectors v) { return v == FrameVectors::Widest ? "widest" : "portable"; }

template <class T>
bool sameBits(const std::vector<T>& a, const std::vector<T>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

}  // namespace biquad::test
