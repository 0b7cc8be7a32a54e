#include "fixpt_fir_caches.h"

#include "../filter_params.h"
#include "fixpt_fast_complex_kernels.h"

namespace digitalfilter::fixpt {

namespace {

// A one-element value of its own, zero, with the attributes of v.
FixptPtr scalarLike(const Fixpt &v) {
  return FixptPtr(DSPFixpt::FixptFactory::createFixpt(v.getAttributes(), 1, 0));
}

// Delay-line position one back, wrapping to last below 0.
inline int stepBack(int p, int last) { return p - 1 < 0 ? last : p - 1; }

}  // namespace

void refreshCoefficients(TesStruct *S, Fixpt &coeffs, int index) {
  if (readFilterParams(S).coeffsFromPorts()) return;
  coeffs.setValPtr(refreshedRtpData(S, index));
}

FixptDirectFormCache::FixptDirectFormCache(FixptPtr input, FixptPtr coeffs, FixptPtr states,
                                           bool logStates, FixptPtr output, FixptPtr accumulator,
                                           int statesPerChannel, FrameShape shape)
    : input_(own(std::move(input), false)),
      coeffs_(own(std::move(coeffs), false)),
      states_(own(std::move(states), logStates)),
      output_(own(std::move(output), true)),
      accumulator_(own(std::move(accumulator), true)),
      statesPerChannel_(statesPerChannel),
      shape_(shape) {}

// ---- FIR direct form ----------------------------------------------------------------------------

FilterFixptFIRDFYFcnCache::FilterFixptFIRDFYFcnCache(FixptPtr input, FixptPtr coeffs,
                                                     FixptPtr states, FixptPtr output,
                                                     FixptPtr accumulator, int statesPerChannel,
                                                     FrameShape shape, int32_t *circBuffIdx)
    : FixptDirectFormCache(std::move(input), std::move(coeffs), std::move(states), false,
                           std::move(output), std::move(accumulator), statesPerChannel, shape),
      circBuffIdx_(circBuffIdx) {
  auto kernel = fast::makeFirDirectForm(input_, coeffs_, states_, output_, accumulator_,
                                        statesPerChannel, fastShape(shape), circBuffIdx);
  if (!kernel)
    kernel = fast::makeFirDirectFormComplex(input_, coeffs_, states_, output_, accumulator_,
                                            statesPerChannel, fastShape(shape), circBuffIdx);
  setFastKernel(std::move(kernel));
}

void FilterFixptFIRDFYFcnCache::run() {
  if (runFast()) return;
  const int N = statesPerChannel_;
  const int L = shape_.frameLength;
  int p = *circBuffIdx_;
  for (int c = 0; c < shape_.numChannels; ++c) {
    p = *circBuffIdx_;
    const int base = c * N;
    int k = 0;
    for (int j = 0; j < L; ++j) {
      const int n = c * L + j;
      if (shape_.singleCoeffSet) k = 0;
      accumulator_ = input_[n] * coeffs_[k++];
      for (int q = p; q < N - 1; ++q) accumulator_ += states_[base + q] * coeffs_[k++];
      for (int q = 0; q < p; ++q) accumulator_ += states_[base + q] * coeffs_[k++];
      if (N - 1 != 0) p = stepBack(p, N - 2);
      states_[base + p] = input_[n];
      output_[n] = accumulator_;
    }
  }
  *circBuffIdx_ = p;
}

// ---- FIR direct form transposed -----------------------------------------------------------------

FilterFixptFIRTDFYFcnCache::FilterFixptFIRTDFYFcnCache(FixptPtr input, FixptPtr coeffs,
                                                       FixptPtr states, FixptPtr output,
                                                       FixptPtr accumulator, int statesPerChannel,
                                                       FrameShape shape)
    : FixptDirectFormCache(std::move(input), std::move(coeffs), std::move(states), true,
                           std::move(output), std::move(accumulator), statesPerChannel, shape) {
  auto kernel = fast::makeFirTransposed(input_, coeffs_, states_, output_, accumulator_,
                                        statesPerChannel, fastShape(shape));
  if (!kernel)
    kernel = fast::makeFirTransposedComplex(input_, coeffs_, states_, output_, accumulator_,
                                            statesPerChannel, fastShape(shape));
  setFastKernel(std::move(kernel));
}

void FilterFixptFIRTDFYFcnCache::run() {
  if (runFast()) return;
  const int N = statesPerChannel_;
  const int L = shape_.frameLength;
  for (int c = 0; c < shape_.numChannels; ++c) {
    const int base = c * N;
    int k = 0;
    for (int j = 0; j < L; ++j) {
      const int n = c * L + j;
      if (shape_.singleCoeffSet) k = 0;
      accumulator_ = states_[base];
      accumulator_ += input_[n] * coeffs_[k++];
      output_[n] = accumulator_;
      for (int m = 1; m < N; ++m) {
        accumulator_ = states_[base + m];
        accumulator_ += input_[n] * coeffs_[k++];
        states_[base + m - 1] = accumulator_;
      }
    }
  }
}

// ---- All-pole direct form -----------------------------------------------------------------------

FilterFixptAllPoleDFYFcnCache::FilterFixptAllPoleDFYFcnCache(
    FixptPtr input, FixptPtr coeffs, FixptPtr states, FixptPtr output, FixptPtr accumulator,
    int statesPerChannel, FrameShape shape, int coeffCount, int32_t *circBuffIdx)
    : FixptDirectFormCache(std::move(input), std::move(coeffs), std::move(states), false,
                           std::move(output), std::move(accumulator), statesPerChannel, shape),
      coeffCount_(coeffCount),
      circBuffIdx_(circBuffIdx) {
  auto kernel = fast::makeAllPole(false, input_, coeffs_, states_, output_, accumulator_,
                                  statesPerChannel, fastShape(shape), circBuffIdx);
  if (!kernel)
    kernel = fast::makeAllPoleComplex(false, input_, coeffs_, states_, output_, accumulator_,
                                      statesPerChannel, fastShape(shape), circBuffIdx);
  setFastKernel(std::move(kernel));
}

void FilterFixptAllPoleDFYFcnCache::run() {
  if (runFast()) return;
  const int N = statesPerChannel_;
  const int L = shape_.frameLength;
  int p = *circBuffIdx_;
  for (int c = 0; c < shape_.numChannels; ++c) {
    p = *circBuffIdx_;
    const int base = c * N;
    int k = 0;
    for (int j = 0; j < L; ++j) {
      const int n = c * L + j;
      k = shape_.singleCoeffSet ? 1 : k + 1;  // a0 of the sample's set is skipped
      accumulator_ = input_[n];
      for (int q = p; q < N - 1; ++q) accumulator_ -= coeffs_[k++] * states_[base + q];
      for (int q = 0; q < p; ++q) accumulator_ -= coeffs_[k++] * states_[base + q];
      output_[n] = accumulator_;
      if (N - 1 != 0) p = stepBack(p, N - 2);
      // The delay line takes the output as stored, so its rounding and saturation feed back.
      states_[base + p] = output_[n];
    }
  }
  *circBuffIdx_ = p;
}

// ---- All-pole direct form transposed ------------------------------------------------------------

FilterFixptAllPoleTDFYFcnCache::FilterFixptAllPoleTDFYFcnCache(
    FixptPtr input, FixptPtr coeffs, FixptPtr states, FixptPtr output, FixptPtr accumulator,
    int statesPerChannel, FrameShape shape, int coeffCount)
    : FixptDirectFormCache(std::move(input), std::move(coeffs), std::move(states), true,
                           std::move(output), std::move(accumulator), statesPerChannel, shape),
      coeffCount_(coeffCount) {
  auto kernel = fast::makeAllPole(true, input_, coeffs_, states_, output_, accumulator_,
                                  statesPerChannel, fastShape(shape), nullptr);
  if (!kernel)
    kernel = fast::makeAllPoleComplex(true, input_, coeffs_, states_, output_, accumulator_,
                                      statesPerChannel, fastShape(shape), nullptr);
  setFastKernel(std::move(kernel));
}

void FilterFixptAllPoleTDFYFcnCache::run() {
  if (runFast()) return;
  const int N = statesPerChannel_;
  const int L = shape_.frameLength;
  for (int c = 0; c < shape_.numChannels; ++c) {
    const int base = c * N;
    int k = 0;
    for (int j = 0; j < L; ++j) {
      const int n = c * L + j;
      accumulator_ = input_[n];
      accumulator_ += states_[base];
      output_[n] = accumulator_;
      k = shape_.singleCoeffSet ? 1 : k + 1;
      for (int m = 1; m < N; ++m) {
        accumulator_ = states_[base + m];
        accumulator_ -= coeffs_[k++] * output_[n];
        states_[base + m - 1] = accumulator_;
      }
    }
  }
}

// ---- Symmetric and antisymmetric FIR ------------------------------------------------------------

FilterFixptFIRDFSymYFcnCache::FilterFixptFIRDFSymYFcnCache(
    FixptPtr input, FixptPtr coeffs, FixptPtr states, FixptPtr output, FixptPtr tapSum,
    FixptPtr accumulator, int frameLength, int numChannels, int coeffCount, int32_t *circBuffIdx,
    int structure)
    : input_(own(std::move(input), false)),
      coeffs_(own(std::move(coeffs), false)),
      states_(own(std::move(states), false)),
      output_(own(std::move(output), true)),
      tapSum_(own(std::move(tapSum), true)),
      accumulator_(own(std::move(accumulator), true)),
      frameLength_(frameLength),
      numChannels_(numChannels),
      order_(coeffCount - 1),
      circBuffIdx_(circBuffIdx) {
  const bool odd = coeffCount % 2 == 1;
  const bool anti = structure == static_cast<int>(Structure::DFAntisym);
  if (coeffCount == 1) {
    kind_ = Kernel::Gain;
    kernel_ = firSymGainKernel;
  } else if (anti) {
    kind_ = odd ? Kernel::AntisymmetricOdd : Kernel::AntisymmetricEven;
    kernel_ = odd ? firSymFoldedKernel<true, true> : firSymFoldedKernel<true, false>;
  } else {
    kind_ = odd ? Kernel::SymmetricOdd : Kernel::SymmetricEven;
    kernel_ = odd ? firSymFoldedKernel<false, true> : firSymFoldedKernel<false, false>;
  }
  auto kernel = fast::makeFirSymmetric(input_, coeffs_, states_, output_, tapSum_, accumulator_,
                                       frameLength, numChannels, coeffCount, circBuffIdx, anti);
  if (!kernel)
    kernel = fast::makeFirSymmetricComplex(input_, coeffs_, states_, output_, tapSum_,
                                           accumulator_, frameLength, numChannels, coeffCount,
                                           circBuffIdx, anti);
  setFastKernel(std::move(kernel));
}

template <bool Antisymmetric, bool Odd>
void firSymFoldedKernel(FilterFixptFIRDFSymYFcnCache &c) {
  const int order = c.order_;
  const int pairs = (order + 1) / 2;
  const int L = c.frameLength_;
  // Positions p + d with 0 <= d < order, reduced by one conditional subtraction.
  auto at = [order](int p, int d) { return p + d >= order ? p + d - order : p + d; };
  auto fold = [](Fixpt &sum, Fixpt &sample) {
    if constexpr (Antisymmetric) sum -= sample;
    else sum += sample;
  };
  int p = *c.circBuffIdx_;
  for (int ch = 0; ch < c.numChannels_; ++ch) {
    p = *c.circBuffIdx_;
    const int base = ch * order;
    for (int j = 0; j < L; ++j) {
      const int n = ch * L + j;
      c.tapSum_ = c.input_[n];
      fold(c.tapSum_, c.states_[base + at(p, order - 1)]);
      c.accumulator_ = c.tapSum_ * c.coeffs_[0];
      for (int k = 1; k < pairs; ++k) {
        c.tapSum_ = c.states_[base + at(p, k - 1)];
        fold(c.tapSum_, c.states_[base + at(p, order - 1 - k)]);
        c.accumulator_ += c.tapSum_ * c.coeffs_[k];
      }
      if constexpr (Odd) c.accumulator_ += c.states_[base + at(p, pairs - 1)] * c.coeffs_[pairs];
      p = stepBack(p, order - 1);
      c.states_[base + p] = c.input_[n];
      c.output_[n] = c.accumulator_;
    }
  }
  *c.circBuffIdx_ = p;
}

void firSymGainKernel(FilterFixptFIRDFSymYFcnCache &c) {
  const int count = c.numChannels_ * c.frameLength_;
  for (int n = 0; n < count; ++n) c.output_[n] = c.input_[n] * c.coeffs_[0];
}

// ---- Lattices -----------------------------------------------------------------------------------

FilterFixptLatticeYFcnCache::FilterFixptLatticeYFcnCache(FixptPtr input, FixptPtr coeffs,
                                                         FixptPtr states, FixptPtr output,
                                                         FixptPtr accumulators, int frameLength,
                                                         int numChannels, int coeffCount,
                                                         bool isAllPole, bool singleCoeffSet)
    : input_(own(std::move(input), false)),
      coeffs_(own(std::move(coeffs), false)),
      states_(own(std::move(states), true)),
      stateScratch_(own(scalarLike(states_), true)),
      output_(own(std::move(output), true)),
      accumulators_(own(std::move(accumulators), true)),
      accumulatorScratch_(own(scalarLike(accumulators_), false)),
      shape_{frameLength, numChannels, singleCoeffSet},
      coeffCount_(coeffCount),
      isAllPole_(isAllPole ? 1 : 0),
      kernel_(isAllPole ? allPoleLatticeFixptKernel : firLatticeFixptKernel) {
  const fast::LatticeValues values{&input_,  &coeffs_,       &states_,           &stateScratch_,
                                   &output_, &accumulators_, &accumulatorScratch_};
  auto kernel = fast::makeLattice(values, fastShape(shape_), coeffCount, isAllPole);
  if (!kernel) kernel = fast::makeLatticeComplex(values, fastShape(shape_), coeffCount, isAllPole);
  setFastKernel(std::move(kernel));
}

// Backward value B in accumulators[0], forward value F in accumulators[1]; s[i - 1] holds the
// backward value of stage i - 1 from the previous sample.
void firLatticeFixptKernel(FilterFixptLatticeYFcnCache &c) {
  const int K = c.coeffCount_;
  const int L = c.shape_.frameLength;
  Fixpt &s = c.states_, &k = c.coeffs_, &acc = c.accumulators_, &S = c.stateScratch_,
        &A = c.accumulatorScratch_;
  constexpr int B = 0, F = 1;
  for (int ch = 0; ch < c.shape_.numChannels; ++ch) {
    const int base = ch * K;
    int off = 0;
    for (int j = 0; j < L; ++j) {
      const int n = ch * L + j;
      acc[F] = c.input_[n];
      S = c.input_[n];
      acc[B] = s[base];
      acc[B] += k[off].conj() * S;
      acc[F] += s[base] * k[off];
      s[base] = S;
      for (int i = 2; i < K; ++i) {
        A = acc[B];
        S = acc[F];
        acc[B] = s[base + i - 1];
        acc[B] += k[off + i - 1].conj() * S;
        acc[F] += s[base + i - 1] * k[off + i - 1];
        s[base + i - 1] = A;
      }
      if (K > 1) {
        acc[F] += k[off + K - 1] * s[base + K - 1];
        s[base + K - 1] = acc[B];
      }
      c.output_[n] = acc[F];
      if (!c.shape_.singleCoeffSet) off += K;
    }
  }
}

void allPoleLatticeFixptKernel(FilterFixptLatticeYFcnCache &c) {
  const int K = c.coeffCount_;
  const int L = c.shape_.frameLength;
  Fixpt &s = c.states_, &k = c.coeffs_, &acc = c.accumulators_, &S = c.stateScratch_;
  constexpr int B = 0, F = 1;
  for (int ch = 0; ch < c.shape_.numChannels; ++ch) {
    const int base = ch * K;
    int off = 0;
    for (int j = 0; j < L; ++j) {
      const int n = ch * L + j;
      acc[F] = c.input_[n];
      acc[F] -= k[off + K - 1] * s[base + K - 1];
      for (int i = K - 1; i >= 1; --i) {
        acc[F] -= k[off + i - 1] * s[base + i - 1];
        acc[B] = s[base + i - 1];
        S = acc[F];
        acc[B] += S * k[off + i - 1].conj();
        s[base + i] = acc[B];
      }
      s[base] = acc[F];
      c.output_[n] = acc[F];
      off = c.shape_.singleCoeffSet ? 0 : off + K;
    }
  }
}

}  // namespace digitalfilter::fixpt
