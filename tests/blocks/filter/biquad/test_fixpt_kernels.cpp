// The fixed-point members of the biquad kernel families: on double values they give the
// floating-point kernels' bits (the same operations in the same order), and on fixed-point types
// each product and each sum is converted where the structure says.
#include <fixpt.h>
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace biquad::test
