// Cascades on stored integers against the Fixpt kernels, every structure, frame based and sample
// based (outputs with their temporaries, then the update): random types (signed and unsigned,
// fraction lengths below zero and beyond the word length), every rounding and overflow mode, gated
// and applied scale values, several channels and sections, two frames or three steps. Outputs,
// states, temporaries and the min/max logs per label must agree.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "kernels/fixpt_fast_frame_kernel.h"

namespace biquad {
namespace {

using DSPFixpt::DSPDataAttributesHandle;
using DSPFixpt::FixptFactory;

struct Pick {
  std::mt19937_64 rng;
  int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
  fxp_type type(int maxWl, bool allowUnsigned = true) {
    const int wl = uniform(2, maxWl);
    return fxp_make_type(wl, uniform(-4, wl + 4), allowUnsigned ? uniform(0, 3) != 0 : 1);
  }
};

struct Types {
  fxp_type io, coef, state, section, prod, acc;
  int rounding, overflow;
  fxp_type second{0, 0, 0};  // the second state array's type, when not the accumulator's
};

// One cascade owning its values; equal seeds give equal contents.
class Cascade {
 public:
  Cascade(const Types &t, int M, int C, int L, bool gate, const std::vector<uint8_t> &flags,
          unsigned seed)
      : flags_(flags) {
    std::mt19937_64 rng(seed);
    d.input = owned(t.io, t, C * L, &rng, "Input");
    d.output = owned(t.io, t, C * L, &rng, "Output");
    d.numCoeffs = owned(t.coef, t, 3 * M, &rng, "Numerator coefficients");
    d.denCoeffs = owned(t.coef, t, 2 * M, &rng, "Denominator coefficients");
    d.scaleValues = owned(t.coef, t, M + 1, &rng, "Scale values");
    d.sectionInFx = owned(t.section, t, 1, nullptr, "Section input");
    d.sectionOutFx = owned(t.section, t, 1, nullptr, "Section output");
    d.numAccFx = owned(t.acc, t, 1, nullptr, "Accumulator");
    d.numAcc2Fx = owned(t.acc, t, 1, nullptr, "Accumulator");
    d.denAccFx = owned(t.acc, t, 1, nullptr, "Accumulator");
    d.denAcc2Fx = owned(t.acc, t, 1, nullptr, "Accumulator");
    first_ = owned(t.state, t, 2 * M * C, &rng, "State");
    second_ = owned(t.second.wl ? t.second : t.acc, t, 2 * M * C, &rng, "State");
    firstView2_ = view2(first_);
    secondView2_ = view2(second_);
    scratch_ = owned(t.section, t, 1, nullptr, "Multiplicand");
    scratch3_ = owned(t.acc, t, 1, nullptr, "Accumulator");
    // Sample-based temporaries, labelled apart so that a log written to the wrong value shows.
    tempState_ = owned(t.state, t, M * C, nullptr, "Temporary state");
    tempPole_ = owned(t.acc, t, M * C, nullptr, "Temporary pole state");
    tempIn_ = owned(t.section, t, M * C, nullptr, "Temporary section input");
    tempOut_ = owned(t.section, t, M * C, nullptr, "Temporary section output");
    d.gateScaleValues = gate;
    d.scaleValueFlags = flags_.data();
    d.numSections = M;
    d.numChannels = C;
    d.frameLength = L;
  }
  void newInput(unsigned seed) {
    std::mt19937_64 rng(seed);
    fill(*d.input, &rng);
  }
  // The data of one structure over these values.
  template <class D>
  D data(bool sampleBased = false) const {
    D r;
    static_cast<FixptCascadeData &>(r) = d;
    if constexpr (std::is_same_v<D, DF1FixptData>) {
      r.zeroStates = first_;
      r.zeroStatesView2 = firstView2_;
      r.poleStates = second_;
      r.poleStatesView2 = secondView2_;
      if (sampleBased) {
        r.tempZeroStates = tempState_;
        r.tempPoleStates = tempPole_;
      }
    } else if constexpr (std::is_same_v<D, DF1TFixptData>) {
      r.zeroStates = first_;
      r.poleStates = second_;
      r.multiplicandFx = scratch_;
      r.numAcc3Fx = scratch3_;
      if (sampleBased) r.tempMultiplicand = tempIn_;
    } else if constexpr (std::is_same_v<D, DF2FixptData>) {
      r.states = first_;
      r.statesView2 = firstView2_;
      r.stateFx = scratch_;
      if (sampleBased) r.tempStates = tempState_;
    } else {
      r.states = first_;
      if (sampleBased) {
        r.tempStageIn = tempIn_;
        r.tempStageOut = tempOut_;
      }
    }
    return r;
  }
  std::vector<int64_t> contents() const {
    std::vector<int64_t> v;
    for (Fixpt *f : {d.output, first_, second_, tempState_, tempPole_, tempIn_, tempOut_})
      for (int i = 0; i < f->getNumElements(); ++i)
        for (int word : {0, 64}) v.push_back(static_cast<int64_t>((*f)[i].getStoredInteger() >> word));
    return v;
  }
  // Label -> (minimum, maximum, overflows) over every value and its results.
  std::map<std::string, std::vector<double>> logs() const {
    std::map<std::string, fxpBlockProperties *> byLabel;
    for (const auto &v : values_) DSPFixpt::collectMinMaxLogs(v->getAttributes(), byLabel, true);
    std::map<std::string, std::vector<double>> out;
    for (const auto &[label, r] : byLabel)
      out[label] = {r->minimum(), r->maximum(), static_cast<double>(r->overflows())};
    return out;
  }
  FixptCascadeData d;

 private:
  Fixpt *view2(Fixpt *v) {
    values_.emplace_back(FixptFactory::createFixpt(*v, DSPFixpt::SHARED_BINDING));
    return values_.back().get();
  }
  Fixpt *owned(fxp_type own, const Types &t, int count, std::mt19937_64 *rng, const char *label) {
    DSPDataAttributesHandle h(
        static_cast<unsigned>(own.wl), own.fl, static_cast<unsigned>(t.acc.wl), t.acc.fl,
        static_cast<unsigned>(t.prod.wl), t.prod.fl, nullptr, t.overflow, t.rounding, false,
        own.is_signed != 0, label, "Product output", "Accumulator", 2, true);
    values_.emplace_back(FixptFactory::createFixpt(h, count, 0));
    if (rng) fill(*values_.back(), rng);
    return values_.back().get();
  }
  static void fill(Fixpt &v, std::mt19937_64 *rng) {
    const fxp_type t = v.getAttributes().type();
    const int64_t lo = static_cast<int64_t>(fxp_min_stored(t)),
                  hi = static_cast<int64_t>(fxp_max_stored(t));
    for (int i = 0; i < v.getNumElements(); ++i) {
      if (t.wl > 63) {
        const fxp_u128 bits = (static_cast<fxp_u128>((*rng)()) << 64) | (*rng)();
        v[i].setStoredInteger((*rng)() % 8 == 0 ? ((*rng)() % 2 ? fxp_min_stored(t) : fxp_max_stored(t))
                                                : fxp_canonical(static_cast<fxp_s128>(bits), t));
        continue;
      }
      const int64_t r = std::uniform_int_distribution<int64_t>(lo, hi)(*rng);
      v[i].setStoredInteger((*rng)() % 8 == 0 ? ((*rng)() % 2 ? lo : hi) : r);
    }
  }
  std::vector<uint8_t> flags_;
  std::vector<std::unique_ptr<Fixpt>> values_;
  Fixpt *first_, *second_, *firstView2_, *secondView2_, *scratch_, *scratch3_;
  Fixpt *tempState_, *tempPole_, *tempIn_, *tempOut_;
};

template <class D>
class BiquadFixptFastFrames : public ::testing::Test {};
using Structures = ::testing::Types<DF1FixptData, DF1TFixptData, DF2FixptData, DF2TFixptData>;
TYPED_TEST_SUITE(BiquadFixptFastFrames, Structures);

// Types of the existing designs (int64 plans), or of designs past 62 bits that run in 128-bit
// words: data and coefficients up to 40 bits, states up to 60 (now and then wider, which falls
// back to the Fixpt kernels), signed accumulators of 63 to 127 bits, the second states of either.
Types pickTypes(Pick &pick, bool wide) {
  if (!wide)
    return {pick.type(20),        pick.type(20),        pick.type(30),      pick.type(20),
            pick.type(44, false), pick.type(48, false), pick.uniform(0, 7), pick.uniform(0, 2)};
  Types t{pick.type(40), pick.type(40), pick.type(pick.uniform(0, 5) == 0 ? 90 : 60),
          pick.type(40), pick.type(96, false), pick.type(127, false), pick.uniform(0, 7),
          pick.uniform(0, 2)};
  if (t.acc.wl < 63) t.acc = fxp_make_type(pick.uniform(63, 127), t.acc.fl, 1);
  // Pole states that are factors of products (direct form I) mostly within 64 bits.
  if (pick.uniform(0, 2) != 0) t.second = pick.type(60);
  return t;
}

// Frames of random cascades on the planned kernel and on the Fixpt kernel; returns how many
// cascades had a planned kernel.
template <class D>
int compareFrames(uint64_t seed, int trials, bool wide) {
  Pick pick{std::mt19937_64(seed)};
  int fast = 0;
  for (int trial = 0; trial < trials; ++trial) {
    Types t = pickTypes(pick, wide);
    // Up to ten channels: full groups of eight lanes, partial groups and a channel alone.
    const int M = pick.uniform(1, 4),
              C = pick.uniform(0, 4) == 0 ? pick.uniform(8, 10) : pick.uniform(1, 3);
    const int L = pick.uniform(1, 9);
    const bool gate = pick.uniform(0, 1) != 0;
    std::vector<uint8_t> flags(M + 1);
    for (auto &f : flags) f = static_cast<uint8_t>(pick.uniform(0, 1));
    const unsigned seed = static_cast<unsigned>(pick.uniform(0, 1 << 30));
    Cascade exact(t, M, C, L, gate, flags, seed), planned(t, M, C, L, gate, flags, seed);
    const D exactData = exact.data<D>(), plannedData = planned.data<D>();
    auto kernel = FastFrames<D>::make(plannedData);
    fast += kernel != nullptr;
    for (int frame = 0; frame < 2; ++frame) {
      exact.newInput(seed + frame + 1);
      planned.newInput(seed + frame + 1);
      BiquadKernelFamilies<D>::frameOutputs(exactData);
      if (!kernel || !kernel->run(plannedData)) BiquadKernelFamilies<D>::frameOutputs(plannedData);
    }
    SCOPED_TRACE("trial " + std::to_string(trial));
    EXPECT_EQ(exact.contents(), planned.contents());
    EXPECT_EQ(exact.logs(), planned.logs());
    if (::testing::Test::HasFailure()) break;
  }
  return fast;
}

// Sample-based steps (outputs, then the state update) the same way.
template <class D>
int compareSampleSteps(uint64_t seed, int trials, bool wide) {
  Pick pick{std::mt19937_64(seed)};
  int fast = 0;
  for (int trial = 0; trial < trials; ++trial) {
    Types t = pickTypes(pick, wide);
    const int M = pick.uniform(1, 4), C = pick.uniform(1, 4);
    const bool gate = pick.uniform(0, 1) != 0;
    std::vector<uint8_t> flags(M + 1);
    for (auto &f : flags) f = static_cast<uint8_t>(pick.uniform(0, 1));
    const unsigned seed = static_cast<unsigned>(pick.uniform(0, 1 << 30));
    Cascade exact(t, M, C, 1, gate, flags, seed), planned(t, M, C, 1, gate, flags, seed);
    const D exactData = exact.data<D>(true), plannedData = planned.data<D>(true);
    auto kernel = FastFrames<D>::make(plannedData);
    fast += kernel != nullptr;
    // A frame kernel refuses to run sample steps and the other way round.
    if (kernel) {
      EXPECT_FALSE(kernel->run(plannedData));
      auto frames = FastFrames<D>::make(planned.data<D>());
      EXPECT_TRUE(frames);
      if (frames) {
        EXPECT_FALSE(frames->runSample(plannedData) || frames->runUpdate(plannedData));
      }
    }
    for (int step = 0; step < 3; ++step) {
      exact.newInput(seed + step + 1);
      planned.newInput(seed + step + 1);
      BiquadKernelFamilies<D>::sampleOutputs(exactData);
      BiquadKernelFamilies<D>::sampleUpdate(exactData);
      if (!kernel || !kernel->runSample(plannedData)) BiquadKernelFamilies<D>::sampleOutputs(plannedData);
      if (!kernel || !kernel->runUpdate(plannedData)) BiquadKernelFamilies<D>::sampleUpdate(plannedData);
    }
    SCOPED_TRACE("trial " + std::to_string(trial));
    EXPECT_EQ(exact.contents(), planned.contents());
    EXPECT_EQ(exact.logs(), planned.logs());
    if (::testing::Test::HasFailure()) break;
  }
  return fast;
}

TYPED_TEST(BiquadFixptFastFrames, MatchTheFixptKernelWithTheirLogs) {
  // Most random type sets fit the plans; the comparison must have exercised them.
  EXPECT_GT(compareFrames<TypeParam>(1411, 300, false), 100);
}

TYPED_TEST(BiquadFixptFastFrames, SampleStepsMatchTheFixptKernelWithTheirLogs) {
  EXPECT_GT(compareSampleSteps<TypeParam>(1416, 300, false), 100);
}

TYPED_TEST(BiquadFixptFastFrames, WideDesignsMatchTheFixptKernelWithTheirLogs) {
  EXPECT_GT(compareFrames<TypeParam>(1421, 150, true), 50);
  EXPECT_GT(compareSampleSteps<TypeParam>(1426, 150, true), 50);
}

}  // namespace
}  // namespace biquad
