// The fixed-point members of the biquad kernel families: on double values they give the
// floating-point kernels' bits (the same operations in the same order), and on fixed-point types
// each product and each sum is converted where the structure says.
#include <fixpt.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "biquad_harness.h"
#include "kernels/fixpt_kernels.h"
#include "random_setup.h"

namespace biquad::test {
namespace {

using DSPFixpt::DSPDataAttributesHandle;
using DSPFixpt::FixptFactory;

constexpr int kSat = FXP_OVERFLOW_SATURATE, kWrap = FXP_OVERFLOW_WRAP, kFloor = FXP_ROUND_FLOOR;

// Owns the views and scratch values of one fixed-point cascade.
class FixptViews {
 public:
  Fixpt* view(const DSPDataAttributesHandle& h, void* data, std::size_t count) {
    return keep(FixptFactory::createFixpt(h, data, int(count)));
  }
  Fixpt* owned(const DSPDataAttributesHandle& h, int count = 1) { return keep(FixptFactory::createFixpt(h, count, 0)); }
  Fixpt* secondBinding(Fixpt* v) { return keep(FixptFactory::createFixpt(*v, DSPFixpt::SHARED_BINDING)); }

 private:
  Fixpt* keep(Fixpt* f) {
    all_.emplace_back(f);
    return f;
  }
  std::vector<std::unique_ptr<Fixpt>> all_;
};

DSPDataAttributesHandle doubleHandle(bool complex) {
  DSPDataAttributesHandle h(0, 0, 0, 0, 0, 0, nullptr, kSat, kFloor, complex, true, "value", "Product output",
                            "Accumulator", 2, true);
  h.setFloatingDataType(0);
  return h;
}

// Runs the fixed-point member of a structure over double views of the buffers of s.
template <int TS>
class DoubleFixptRunner {
 public:
  using S = CascadeSetup<TS>;
  static constexpr bool kComplex = isComplex<typename S::Out>;

  explicit DoubleFixptRunner(S& s) : s_(s) {}

  void step(std::vector<typename S::In>& x, std::vector<typename S::Out>& y, int L) {
    const auto in = doubleHandle(isComplex<typename S::In>);
    const auto coef = doubleHandle(isComplex<typename S::Coef>);
    const auto real = doubleHandle(false);
    const auto out = doubleHandle(kComplex);
    FixptViews v;
    const std::size_t M = s_.numSections, C = s_.numChannels;
    auto fill = [&](FixptCascadeData& d) {
      d.input = v.view(in, x.data(), x.size());
      d.output = v.view(out, y.data(), y.size());
      d.numCoeffs = v.view(coef, s_.num.data(), 3 * M);
      d.denCoeffs = v.view(coef, s_.den.data(), 2 * M);
      d.scaleValues = s_.scaleValues.empty() ? nullptr : v.view(real, s_.scaleValues.data(), M + 1);
      d.sectionInFx = v.owned(out);
      d.sectionOutFx = v.owned(out);
      d.numAccFx = v.owned(out);
      d.numAcc2Fx = v.owned(out);
      d.denAccFx = v.owned(out);
      d.denAcc2Fx = v.owned(out);
      d.gateScaleValues = s_.gating != Gating::All;
      d.scaleValueFlags = s_.gating == Gating::ByFlags ? s_.flags.data() : nullptr;
      d.numSections = int(M);
      d.numChannels = int(C);
      d.frameLength = L;
    };
    auto states = [&](std::vector<typename S::Out>& b) { return v.view(out, b.data(), b.size()); };
    auto temp = [&](int i) { return s_.temps[i].empty() ? nullptr : states(s_.temps[i]); };
    switch (s_.form) {
      case Form::DF1: {
        DF1FixptData d;
        fill(d);
        d.zeroStates = states(s_.firstStates);
        d.zeroStatesView2 = v.secondBinding(d.zeroStates);
        d.poleStates = states(s_.secondStates);
        d.poleStatesView2 = v.secondBinding(d.poleStates);
        d.tempZeroStates = temp(0);
        d.tempPoleStates = temp(1);
        run(d);
        break;
      }
      case Form::DF1T: {
        DF1TFixptData d;
        fill(d);
        d.zeroStates = states(s_.firstStates);
        d.poleStates = states(s_.secondStates);
        d.multiplicandFx = v.owned(out);
        d.numAcc3Fx = v.owned(out);
        d.tempMultiplicand = temp(0);
        run(d);
        break;
      }
      case Form::DF2: {
        DF2FixptData d;
        fill(d);
        d.states = states(s_.firstStates);
        d.statesView2 = v.secondBinding(d.states);
        d.stateFx = v.owned(out);
        d.tempStates = temp(0);
        run(d);
        break;
      }
      case Form::DF2T: {
        DF2TFixptData d;
        fill(d);
        d.states = states(s_.firstStates);
        d.tempStageIn = temp(0);
        d.tempStageOut = temp(1);
        run(d);
        break;
      }
    }
  }

 private:
  template <class D>
  void run(const D& d) {
    const auto kernels = chooseBiquadKernels<D>(s_.frameBased);
    kernels.outputs(d);
    kernels.update(d);
  }

  S& s_;
};

template <int TS>
void expectDoubleFixptEqualsFloatingKernels() {
  using S = CascadeSetup<TS>;
  std::uint64_t seed = 500;
  for (Form form : kAllForms)
    for (bool frameBased : {true, false})
      for (Gating g : {Gating::All, Gating::ByFlags, Gating::NoneNoFlags})
        for (int M : {1, 3}) {
          const int C = 3, L = frameBased ? 7 : 1;
          SCOPED_TRACE(std::string(formName(form)) + (frameBased ? " frame" : " sample") + " M=" +
                       std::to_string(M) + " gating=" + std::to_string(int(g)));
          S floating = randomSetup<TS>(form, frameBased, M, C, g, ++seed);
          S fixed = floating;
          std::mt19937_64 rng(seed);
          for (int step = 0; step < 3; ++step) {
            auto x = randomVector<typename S::In>(rng, std::size_t(C) * L);
            std::vector<typename S::Out> y(x.size()), yFixed(x.size());
            KernelRunner<TS> run(floating);
            run.outputs(x.data(), y.data(), L);
            run.update();
            DoubleFixptRunner<TS>(fixed).step(x, yFixed, L);
            ASSERT_TRUE(sameBits(y, yFixed)) << "step " << step;
            ASSERT_TRUE(sameBits(floating.firstStates, fixed.firstStates)) << "step " << step;
            ASSERT_TRUE(sameBits(floating.secondStates, fixed.secondStates)) << "step " << step;
            ASSERT_TRUE(sameBits(floating.temps[0], fixed.temps[0])) << "step " << step;
            ASSERT_TRUE(sameBits(floating.temps[1], fixed.temps[1])) << "step " << step;
          }
        }
}

TEST(BiquadFixptKernels, OnDoubleValuesEqualTheFloatingPointKernels) {
  expectDoubleFixptEqualsFloatingKernels<0>();  // real
  expectDoubleFixptEqualsFloatingKernels<3>();  // complex input and coefficients
}

// Integer-valued fixed-point types: word length w, fraction 0; products and sums of a quantity
// formed in (pw, 0) and (aw, 0).
DSPDataAttributesHandle intHandle(unsigned w, int overflow, unsigned pw = 32, unsigned aw = 32) {
  return DSPDataAttributesHandle(w, 0, aw, 0, pw, 0, nullptr, overflow, kFloor, false, true, "value",
                                 "Product output", "Accumulator", 2, true);
}

struct IntCascade {
  FixptViews v;
  FixptCascadeData* d = nullptr;
};

// One channel, one section, one sample through direct form II transposed: b0 = 100, x = 2, zero
// states. The numerator accumulator has 8 bits, so the product 200 is converted into it before
// it is added: 127 saturating, -56 wrapping; a wide accumulator keeps 200.
TEST(BiquadFixptKernels, EachProductIsConvertedIntoTheAccumulatorBeforeTheSum) {
  struct Case {
    unsigned accWordLength;
    int overflow;
    double expected;
  };
  for (const Case& c : {Case{8, kSat, 127.0}, Case{8, kWrap, -56.0}, Case{16, kSat, 200.0}}) {
    SCOPED_TRACE(std::to_string(c.accWordLength) + " bits, overflow " + std::to_string(c.overflow));
    FixptViews v;
    const auto wide = intHandle(16, kSat);
    DF2TFixptData d;
    d.input = v.owned(wide);
    d.output = v.owned(wide);
    d.numCoeffs = v.owned(wide, 3);
    d.denCoeffs = v.owned(wide, 2);
    d.states = v.owned(wide, 2);
    d.sectionInFx = v.owned(wide);
    d.sectionOutFx = v.owned(wide);
    d.numAccFx = v.owned(intHandle(c.accWordLength, c.overflow));
    d.numAcc2Fx = v.owned(intHandle(c.accWordLength, c.overflow));
    d.denAccFx = v.owned(wide);
    d.denAcc2Fx = v.owned(wide);
    d.gateScaleValues = true;  // no scale values
    d.numSections = d.numChannels = d.frameLength = 1;
    (*d.numCoeffs)[0] = 100;
    (*d.input)[0] = 2;
    biquadDF2TFrameOutputs(d);
    EXPECT_EQ((*d.output)[0].toDouble(), c.expected);
  }
}

// Direct form I transposed with every scale value skipped writes the last numerator accumulator
// straight to the output; with scale values of 1 applied, the section output passes through its
// own (here 8-bit) type first.
TEST(BiquadFixptKernels, DirectFormITransposedConvertsThroughTheSectionOutputOnlyAroundScaleValues) {
  for (bool scaled : {false, true}) {
    SCOPED_TRACE(scaled ? "scale values of 1 applied" : "no scale value applied");
    FixptViews v;
    const auto wide = intHandle(16, kSat);
    DF1TFixptData d;
    d.input = v.owned(wide);
    d.output = v.owned(wide);
    d.numCoeffs = v.owned(wide, 3);
    d.denCoeffs = v.owned(wide, 2);
    d.scaleValues = v.owned(wide, 2);
    d.zeroStates = v.owned(wide, 2);
    d.poleStates = v.owned(wide, 2);
    d.sectionInFx = v.owned(wide);
    d.sectionOutFx = v.owned(intHandle(8, kSat));
    d.numAccFx = v.owned(wide);
    d.numAcc2Fx = v.owned(wide);
    d.numAcc3Fx = v.owned(wide);
    d.denAccFx = v.owned(wide);
    d.denAcc2Fx = v.owned(wide);
    d.multiplicandFx = v.owned(wide);
    d.gateScaleValues = !scaled;
    d.numSections = d.numChannels = d.frameLength = 1;
    (*d.numCoeffs)[0] = 100;
    (*d.numCoeffs)[1] = 3;
    (*d.denCoeffs)[0] = 1;
    (*d.scaleValues)[0] = 1;
    (*d.scaleValues)[1] = 1;
    (*d.input)[0] = 2;
    biquadDF1TFrameOutputs(d);
    EXPECT_EQ((*d.output)[0].toDouble(), scaled ? 127.0 : 200.0);
    // States: z0 = b1 w = 6, p0 = a1 w = 2.
    EXPECT_EQ((*d.zeroStates)[0].toDouble(), 6.0);
    EXPECT_EQ((*d.poleStates)[0].toDouble(), 2.0);
  }
}

// A fixed-point cascade owning all its values, with narrow accumulators so that rounding and
// saturation take part: sample steps must give what one frame gives, and a repeated sample
// outputs step must change nothing.
class FixedCascade {
 public:
  FixedCascade(Form form, int M, int C, int L, bool frameBased, std::uint64_t seed) : form_(form), M_(M), C_(C) {
    auto h = [](unsigned wl, int fl, unsigned pwl, int pfl, unsigned awl, int afl) {
      return DSPDataAttributesHandle(wl, fl, awl, afl, pwl, pfl, nullptr, kSat, FXP_ROUND_NEAREST, false, true, "q",
                                     "Product output", "Accumulator", 2, true);
    };
    const auto io = h(16, 12, 32, 26, 32, 26);      // input, output
    const auto coef = h(16, 14, 32, 26, 32, 26);    // coefficients and scale values
    const auto acc = h(20, 14, 32, 26, 20, 14);     // accumulators
    const auto state = h(18, 14, 32, 26, 32, 26);   // states, multiplicand
    const auto section = h(16, 12, 32, 24, 32, 24);  // section input and output
    d_.input = v_.owned(io, C * L);
    d_.output = v_.owned(io, C * L);
    d_.numCoeffs = v_.owned(coef, 3 * M);
    d_.denCoeffs = v_.owned(coef, 2 * M);
    d_.scaleValues = v_.owned(coef, M + 1);
    d_.sectionInFx = v_.owned(section);
    d_.sectionOutFx = v_.owned(section);
    d_.numAccFx = v_.owned(acc);
    d_.numAcc2Fx = v_.owned(acc);
    d_.denAccFx = v_.owned(acc);
    d_.denAcc2Fx = v_.owned(acc);
    d_.gateScaleValues = true;
    d_.scaleValueFlags = flags_;
    d_.numSections = M;
    d_.numChannels = C;
    d_.frameLength = L;
    first_ = v_.owned(state, 2 * M * C);
    second_ = v_.owned(state, 2 * M * C);
    firstView2_ = v_.secondBinding(first_);
    secondView2_ = v_.secondBinding(second_);
    scratchW_ = v_.owned(state);
    scratch3_ = v_.owned(acc);
    for (int i = 0; i < 2; ++i) temps_[i] = frameBased ? nullptr : v_.owned(i == 0 ? state : section, M * C);
    if (form == Form::DF2T && !frameBased) temps_[0] = v_.owned(section, M * C);

    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> u(-1, 1);
    for (int k = 0; k < 3 * M; ++k) (*d_.numCoeffs)[k].assignDouble(0.9 * u(rng));
    for (int k = 0; k < M; ++k) {
      (*d_.denCoeffs)[2 * k].assignDouble(0.5 * u(rng));
      (*d_.denCoeffs)[2 * k + 1].assignDouble(0.3 * u(rng));
    }
    for (int k = 0; k <= M; ++k) (*d_.scaleValues)[k].assignDouble(1.0 + 0.5 * u(rng));
    for (int i = 0; i < 2 * M * C; ++i) {
      (*first_)[i].assignDouble(0.5 * u(rng));
      (*second_)[i].assignDouble(0.5 * u(rng));
    }
  }

  Fixpt& input() { return *d_.input; }
  Fixpt& output() { return *d_.output; }
  Fixpt& firstStates() { return *first_; }
  Fixpt& secondStates() { return *second_; }

  void outputs(bool frame) { run(frame, true); }
  void update() { run(false, false); }

 private:
  template <class D>
  void runData(D& d, bool frame, bool outputsStep) {
    const auto kernels = chooseBiquadKernels<D>(frame);
    (outputsStep ? kernels.outputs : kernels.update)(d);
  }
  void run(bool frame, bool outputsStep) {
    switch (form_) {
      case Form::DF1: {
        DF1FixptData d;
        static_cast<FixptCascadeData&>(d) = d_;
        d.zeroStates = first_;
        d.zeroStatesView2 = firstView2_;
        d.poleStates = second_;
        d.poleStatesView2 = secondView2_;
        d.tempZeroStates = temps_[0];
        d.tempPoleStates = temps_[1];
        runData(d, frame, outputsStep);
        break;
      }
      case Form::DF1T: {
        DF1TFixptData d;
        static_cast<FixptCascadeData&>(d) = d_;
        d.zeroStates = first_;
        d.poleStates = second_;
        d.multiplicandFx = scratchW_;
        d.numAcc3Fx = scratch3_;
        d.tempMultiplicand = temps_[0];
        runData(d, frame, outputsStep);
        break;
      }
      case Form::DF2: {
        DF2FixptData d;
        static_cast<FixptCascadeData&>(d) = d_;
        d.states = first_;
        d.statesView2 = firstView2_;
        d.stateFx = scratchW_;
        d.tempStates = temps_[0];
        runData(d, frame, outputsStep);
        break;
      }
      case Form::DF2T: {
        DF2TFixptData d;
        static_cast<FixptCascadeData&>(d) = d_;
        d.states = first_;
        d.tempStageIn = temps_[0];
        d.tempStageOut = temps_[1];
        runData(d, frame, outputsStep);
        break;
      }
    }
  }

  FixptViews v_;
  FixptCascadeData d_;
  Form form_;
  int M_, C_;
  // Scale values 0 and 2 applied, 1 and 3 not: both kinds of section boundary occur.
  std::uint8_t flags_[4] = {1, 0, 1, 0};
  Fixpt *first_, *second_, *firstView2_, *secondView2_, *scratchW_, *scratch3_;
  Fixpt* temps_[2] = {};
};

std::vector<double> valuesOf(Fixpt& v, int n) {
  std::vector<double> out;
  for (int i = 0; i < n; ++i) out.push_back(v[i].toDouble());
  return out;
}

TEST(BiquadFixptKernels, SampleStepsEqualOneFrameOnFixedPointTypes) {
  constexpr int M = 3, C = 2, N = 40;
  for (Form form : kAllForms) {
    SCOPED_TRACE(formName(form));
    FixedCascade frame(form, M, C, N, true, 21);
    FixedCascade steps(form, M, C, 1, false, 21);
    std::mt19937_64 rng(22);
    std::uniform_real_distribution<double> u(-0.9, 0.9);
    std::vector<double> x(std::size_t(C) * N);
    for (double& e : x) e = u(rng);

    for (int i = 0; i < C * N; ++i) frame.input()[i].assignDouble(x[i]);
    frame.outputs(true);
    const auto yFrame = valuesOf(frame.output(), C * N);

    std::vector<double> ySteps(x.size());
    for (int n = 0; n < N; ++n) {
      for (int c = 0; c < C; ++c) steps.input()[c].assignDouble(x[std::size_t(c) * N + n]);
      const auto before = valuesOf(steps.firstStates(), 2 * M * C);
      const auto beforePoles = valuesOf(steps.secondStates(), 2 * M * C);
      steps.outputs(false);
      const auto once = valuesOf(steps.output(), C);
      steps.outputs(false);
      ASSERT_EQ(valuesOf(steps.output(), C), once) << "step " << n;
      ASSERT_EQ(valuesOf(steps.firstStates(), 2 * M * C), before) << "step " << n;
      ASSERT_EQ(valuesOf(steps.secondStates(), 2 * M * C), beforePoles) << "step " << n;
      steps.update();
      for (int c = 0; c < C; ++c) ySteps[std::size_t(c) * N + n] = once[c];
    }
    EXPECT_EQ(yFrame, ySteps);
    EXPECT_EQ(valuesOf(frame.firstStates(), 2 * M * C), valuesOf(steps.firstStates(), 2 * M * C));
    EXPECT_EQ(valuesOf(frame.secondStates(), 2 * M * C), valuesOf(steps.secondStates(), 2 * M * C));
    // The filter did something: not all outputs are zero.
    EXPECT_NE(std::count(yFrame.begin(), yFrame.end(), 0.0), std::ptrdiff_t(yFrame.size()));
  }
}

}  // namespace
}  // namespace biquad::test
