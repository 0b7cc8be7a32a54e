// The biquad generator's output, initialize and update functions built directly on a block
// context with fixed buffers, compiled and run, and compared bit for bit with the section kernels
// on the same data: four structures, the eight floating-point type sets, frame and sample
// processing, several channels, plain and gated scale values, coefficients from ports.
#include <cg/block_context.h>
#include <cg/program.h>
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "kernels/kernel_sets.h"
#include "kernels/type_sets.h"
#include "velcg_biquad.h"

namespace {

using biquad::codegen::BiquadCodegenSettings;
using biquad::codegen::VELCGBiquad;

constexpr int kBooleanId = 8;

struct Case {
  const char *name;
  int structure;
  int typeSet;  // 4·single + 2·complex input + complex coefficients
  bool frameBased;
  int channels, sections, frameLength, steps;
  // Gated scale values: the flags (empty: every scale value applied).
  std::vector<std::uint8_t> flags;
  bool fromPorts = false;  // coefficients (and scale values) on input ports 1 to 3
  int icMode = 2;          // initial conditions: 0 none, 1 one value, 2 every state, 3 one section set
  // The system-object build's emitters: coefficients as L x 3 matrices stored column by column
  // (the denominator with its a0 column), every scale value applied when present, none without.
  bool systemObject = false;
  bool scaleValuesPresent = true;
  bool variableSize = false;  // frame-based input of variable size at its largest dimensions
};

std::ostream &operator<<(std::ostream &o, const Case &c) { return o << c.name; }

template <class T>
std::vector<uint8_t> bytesOf(const std::vector<T> &v) {
  std::vector<uint8_t> b(v.size() * sizeof(T));
  if (!v.empty()) std::memcpy(b.data(), v.data(), b.size());
  return b;
}

// Values of an element type, real or complex, from reals in [lo, hi]; every seventh value 0 and
// some negative zeros so that signed zeros and promoted imaginary parts are exercised.
template <class E>
std::vector<E> randomValues(std::mt19937 &rng, size_t n, double lo, double hi, double imagScale = 1.0) {
  using R = biquad::RealOf<E>;
  std::uniform_real_distribution<double> d(lo, hi);
  std::vector<E> v(n);
  for (size_t i = 0; i < n; ++i) {
    R re = R(d(rng)), im = R(d(rng) * imagScale);
    if (i % 7 == 0) re = R(0), im = R(0);
    if (i % 11 == 5) re = R(-0.0);
    if constexpr (biquad::isComplex<E>) {
      v[i] = E{re, im};
    } else {
      v[i] = re;
    }
  }
  return v;
}

template <int Index>
struct Run {
  using TS = biquad::BiquadTypeSet<Index>;
  using In = typename TS::In;
  using Coef = typename TS::Coef;
  using Scale = typename TS::Scale;
  using Out = typename TS::Out;
  static constexpr int kId = TS::kSingle ? 1 : 0;
  static constexpr bool kOutComplex = biquad::isComplex<Out>;

  const Case &c;
  std::mt19937 rng{1234};
  int64_t C, M, L, W;  // channels, sections, samples per channel, elements per step
  std::vector<In> input;
  std::vector<Coef> num, den;
  std::vector<Scale> scale;
  std::vector<Out> ic, ic2;

  explicit Run(const Case &cs) : c(cs) {
    C = c.channels;
    M = c.sections;
    L = c.frameBased ? c.frameLength : 1;
    W = C * L;
    input = randomValues<In>(rng, size_t(W * c.steps), -1, 1);
    num = randomValues<Coef>(rng, size_t(3 * M), -1, 1, 0.3);
    den.resize(size_t(2 * M));
    auto a = randomValues<Coef>(rng, size_t(2 * M), -0.4, 0.4, 0.2);
    for (size_t i = 0; i < den.size(); ++i) den[i] = a[i];
    scale = randomValues<Scale>(rng, size_t(M + 1), -1.5, 1.5);
    const size_t states = size_t(2 * M * C);
    const size_t icCount = c.icMode == 0 ? 0 : c.icMode == 1 ? 1 : c.icMode == 2 ? states : size_t(2 * M);
    ic = randomValues<Out>(rng, icCount, -0.5, 0.5);
    ic2 = randomValues<Out>(rng, icCount, -0.5, 0.5);
  }

  std::vector<Out> expandIc(const std::vector<Out> &v) const {
    const size_t states = size_t(2 * M * C);
    std::vector<Out> s(states, Out{});
    if (v.empty()) return s;
    for (size_t i = 0; i < states; ++i) s[i] = v.size() == 1 ? v[0] : v.size() == states ? v[i] : v[i % size_t(2 * M)];
    return s;
  }

  // The kernels, step by step.
  std::vector<uint8_t> simulate() {
    std::vector<Out> s0 = expandIc(ic), s1 = expandIc(ic2);
    std::vector<Out> t0(size_t(M * C)), t1(size_t(M * C)), out(size_t(W * c.steps));
    auto fill = [&](auto &d, int step) {
      d.input = input.data() + step * W;
      d.output = out.data() + step * W;
      d.numCoeffs = num.data();
      d.denCoeffs = den.data();
      d.scaleValues = scale.data();
      d.gateScaleValues = c.systemObject ? !c.scaleValuesPresent : !c.flags.empty();
      d.scaleValueFlags = c.flags.empty() ? nullptr : c.flags.data();
      d.numSections = int(M);
      d.numChannels = int(C);
      d.frameLength = int(L);
    };
    for (int step = 0; step < c.steps; ++step) {
      switch (c.structure) {
        case 0: {
          biquad::DF1Data<In, Coef, Scale, Out> d;
          fill(d, step);
          d.zeroStates = s0.data(), d.poleStates = s1.data(), d.tempZeroStates = t0.data(), d.tempPoleStates = t1.data();
          auto k = biquad::chooseBiquadKernels<decltype(d)>(c.frameBased);
          k.outputs(d), k.update(d);
          break;
        }
        case 1: {
          biquad::DF1TData<In, Coef, Scale, Out> d;
          fill(d, step);
          d.zeroStates = s0.data(), d.poleStates = s1.data(), d.tempMultiplicand = t0.data();
          auto k = biquad::chooseBiquadKernels<decltype(d)>(c.frameBased);
          k.outputs(d), k.update(d);
          break;
        }
        case 2: {
          biquad::DF2Data<In, Coef, Scale, Out> d;
          fill(d, step);
          d.states = s0.data(), d.tempStates = t0.data();
          auto k = biquad::chooseBiquadKernels<decltype(d)>(c.frameBased);
          k.outputs(d), k.update(d);
          break;
        }
        default: {
          biquad::DF2TData<In, Coef, Scale, Out> d;
          fill(d, step);
          d.states = s0.data(), d.tempStageIn = t0.data(), d.tempStageOut = t1.data();
          auto k = biquad::chooseBiquadKernels<decltype(d)>(c.frameBased);
          k.outputs(d), k.update(d);
          break;
        }
      }
    }
    return bytesOf(out);
  }

  // The generated program on the same data.
  CG::ProgramRun generate(std::string *error) {
    CG::ModelCodeUnit unit("bq");
    CG::BlockCodeContext ctx(unit, "f");
    const bool inC = biquad::isComplex<In>, coefC = biquad::isComplex<Coef>;
    ctx.inputs.push_back(CG::PortDesc(kId, W, inC, c.frameBased ? std::vector<int64_t>{L, C} : std::vector<int64_t>{},
                                      c.variableSize));
    // The output has the input's dimensions (and follows its current size), as the block sets.
    ctx.outputs.push_back(CG::PortDesc(kId, W, kOutComplex,
                                       c.frameBased ? std::vector<int64_t>{L, C} : std::vector<int64_t>{},
                                       c.variableSize));
    auto storage = [&](const std::string &name, int id, int64_t width, bool cx, std::vector<uint8_t> bytes) {
      CG::StorageDesc s(name, id, width, cx);
      s.initialBytes = std::move(bytes);
      return s;
    };
    const bool sample = !c.frameBased;
    switch (c.structure) {
      case 0:
        ctx.dworks = {storage("ZERO_STATES", kId, 2 * M * C, kOutComplex, {}),
                      storage("POLE_STATES", kId, 2 * M * C, kOutComplex, {})};
        if (sample) {
          ctx.dworks.push_back(storage("TEMP_ZERO_STATES", kId, M * C, kOutComplex, {}));
          ctx.dworks.push_back(storage("TEMP_POLE_STATES", kId, M * C, kOutComplex, {}));
        }
        break;
      case 1:
        ctx.dworks = {storage("ZERO_STATES", kId, 2 * M * C, kOutComplex, {}),
                      storage("POLE_STATES", kId, 2 * M * C, kOutComplex, {})};
        if (sample) ctx.dworks.push_back(storage("TEMP_MULTIPLICAND", kId, M * C, kOutComplex, {}));
        break;
      case 2:
        ctx.dworks = {storage("FILT_STATES", kId, 2 * M * C, kOutComplex, {})};
        if (sample) ctx.dworks.push_back(storage("TEMP_STATES", kId, M * C, kOutComplex, {}));
        break;
      default:
        ctx.dworks = {storage("FILT_STATES", kId, 2 * M * C, kOutComplex, {})};
        if (sample) {
          ctx.dworks.push_back(storage("TEMP_STAGEIN_STATES", kId, M * C, kOutComplex, {}));
          ctx.dworks.push_back(storage("TEMP_STAGEOUT_STATES", kId, M * C, kOutComplex, {}));
        }
    }
    const bool twoSided = c.structure < 2;
    const bool gate = !c.flags.empty();
    auto icStorage = [&](const char *name, const std::vector<Out> &v) {
      return v.empty() ? storage(name, kId, 1, kOutComplex, bytesOf(std::vector<Out>{Out{}}))
                       : storage(name, kId, int64_t(v.size()), kOutComplex, bytesOf(v));
    };
    ctx.params.push_back(icStorage("ICRTP", ic));
    if (c.fromPorts) {
      ctx.inputs.push_back(CG::PortDesc(kId, 3 * M, coefC));
      ctx.inputs.push_back(CG::PortDesc(kId, 2 * M, coefC));
      ctx.inputs.push_back(CG::PortDesc(kId, M + 1, false));
    } else if (c.systemObject) {
      std::vector<Coef> numCol(size_t(3 * M)), denCol(size_t(3 * M));
      for (int64_t k = 0; k < M; ++k) {
        for (int64_t j = 0; j < 3; ++j) numCol[size_t(k + M * j)] = num[size_t(3 * k + j)];
        denCol[size_t(k)] = biquad::toOut<Coef>(Scale(1));
        for (int64_t j = 1; j < 3; ++j) denCol[size_t(k + M * j)] = den[size_t(2 * k + j - 1)];
      }
      ctx.params.push_back(storage("RTP1COEFF", kId, 3 * M, coefC, bytesOf(numCol)));
      ctx.params.push_back(storage("RTP2COEFF", kId, 3 * M, coefC, bytesOf(denCol)));
      ctx.params.push_back(storage("RTP3COEFF", kId, M + 1, false, bytesOf(scale)));
    } else {
      ctx.params.push_back(storage("RTP1COEFF", kId, 3 * M, coefC, bytesOf(num)));
      ctx.params.push_back(storage("RTP2COEFF", kId, 2 * M, coefC, bytesOf(den)));
      ctx.params.push_back(storage("RTP3COEFF", kId, M + 1, false, bytesOf(scale)));
      if (gate) ctx.params.push_back(storage("RTP_COEFF3_BOOL", kBooleanId, M + 1, false, c.flags));
    }
    if (twoSided) ctx.params.push_back(icStorage("IC2RTP", ic2));

    BiquadCodegenSettings st;
    st.numAccTypeId = st.numProdTypeId = st.denAccTypeId = st.denProdTypeId = kId;
    st.sectionInTypeId = st.sectionOutTypeId = kId;
    st.multiplicandTypeId = c.structure == 1 ? kId : biquad::codegen::kNoTypeId;
    st.numSections = int(M), st.numChannels = int(C), st.frameLength = int(L);
    st.structure = c.structure;
    st.inputIsOneDimensional = !c.frameBased;
    st.inputVariableSize = c.variableSize;
    st.noUpdateFunction = c.frameBased;
    st.outputTypeId = kId, st.outputComplex = kOutComplex;
    st.stateTypeId = kId, st.stateComplex = kOutComplex;
    st.coefficientsFromPorts = c.fromPorts;
    st.scaleValuePort = c.fromPorts;
    st.gateScaleValues = c.systemObject ? c.scaleValuesPresent : gate;
    st.systemObject = c.systemObject;
    st.columnCoefficients = c.systemObject;
    st.scaleValueFlags = c.flags;
    st.icCount = int(ic.size());
    st.ic2Count = int(ic2.size());
    st.ic2Index = twoSided ? int(ctx.params.size()) - 1 : -1;

    const bool ok = CG::runBlockCodeGen(ctx, [&] {
      VELCGBiquad g(nullptr, &ctx, st);
      g.constructCode();
    });
    if (!ok) {
      *error = ctx.error;
      return {};
    }
    std::vector<CG::ProgramSignal> sources{{"x", ctx.inputVar(0)}};
    std::map<std::string, std::vector<uint8_t>> data{{"x", bytesOf(input)}};
    if (c.fromPorts) {
      auto repeat = [&](const auto &v) {
        std::vector<uint8_t> b, one = bytesOf(v);
        for (int s = 0; s < c.steps; ++s) b.insert(b.end(), one.begin(), one.end());
        return b;
      };
      sources.push_back({"b", ctx.inputVar(1)});
      sources.push_back({"a", ctx.inputVar(2)});
      sources.push_back({"g", ctx.inputVar(3)});
      data["b"] = repeat(num), data["a"] = repeat(den), data["g"] = repeat(scale);
    }
    CG::ProgramSpec programSpec({&ctx}, sources, {{"y", ctx.outputVar(0)}});
    return CG::compileAndRunProgram(unit, programSpec, data, c.steps);
  }
};

template <int Index>
void check(const Case &c) {
  Run<Index> r(c);
  const std::vector<uint8_t> expected = r.simulate();
  std::string error;
  CG::ProgramRun run = r.generate(&error);
  ASSERT_TRUE(error.empty()) << error;
  ASSERT_TRUE(run.compiled && run.ran) << run.diagnostics << "\n" << run.source;
  using Out = typename Run<Index>::Out;
  const CG::Type part = Run<Index>::kId == 1 ? CG::TypeFactory::singleType() : CG::TypeFactory::doubleType();
  const CG::SignalComparison cmp =
      CG::compareSignals(run.sinks["y"], expected, biquad::isComplex<Out> ? CG::TypeFactory::complexType(part) : part);
  EXPECT_TRUE(cmp.equal) << cmp.message << " at element " << cmp.firstMismatch << "\n" << run.source;
}

void checkCase(const Case &c) {
  switch (c.typeSet) {
    case 0: return check<0>(c);
    case 1: return check<1>(c);
    case 2: return check<2>(c);
    case 3: return check<3>(c);
    case 4: return check<4>(c);
    case 5: return check<5>(c);
    case 6: return check<6>(c);
    default: return check<7>(c);
  }
}

class BiquadEmitters : public ::testing::TestWithParam<Case> {};

TEST_P(BiquadEmitters, GeneratedCodeEqualsKernels) { checkCase(GetParam()); }

std::vector<Case> cases() {
  std::vector<Case> v;
  const char *forms[] = {"DF1", "DF1T", "DF2", "DF2T"};
  static std::vector<std::string> names;
  names.reserve(256);
  for (int s = 0; s < 4; ++s) {
    for (int ts = 0; ts < 8; ++ts) {
      for (int frame = 0; frame < 2; ++frame) {
        names.push_back(std::string(forms[s]) + "_set" + std::to_string(ts) + (frame ? "_frame" : "_sample"));
        v.push_back({names.back().c_str(), s, ts, frame == 1, 3, 3, 5, 4, {}});
      }
    }
    // Gated scale values: some flags clear (the first, an inner one, the last), frame and sample.
    names.push_back(std::string(forms[s]) + "_gated_frame");
    v.push_back({names.back().c_str(), s, 0, true, 2, 3, 4, 3, {0, 1, 0, 1}});
    names.push_back(std::string(forms[s]) + "_gated_sample_complex");
    v.push_back({names.back().c_str(), s, 3, false, 2, 3, 1, 4, {1, 0, 1, 0}});
    names.push_back(std::string(forms[s]) + "_gated_none_applied");
    v.push_back({names.back().c_str(), s, 4, true, 2, 2, 3, 3, {0, 0, 0}});
    // One section: the between-section branch never holds.
    names.push_back(std::string(forms[s]) + "_one_section");
    v.push_back({names.back().c_str(), s, 2, true, 2, 1, 6, 2, {}});
    // Coefficients from ports, with a scale-value port.
    names.push_back(std::string(forms[s]) + "_ports");
    v.push_back({names.back().c_str(), s, 1, true, 2, 2, 4, 3, {}, true});
    // Initial conditions: one value for all, and one section set copied into every channel.
    names.push_back(std::string(forms[s]) + "_ic_scalar");
    v.push_back({names.back().c_str(), s, 0, true, 3, 2, 2, 2, {}, false, 1});
    // Zero states and zero input samples: the signs of zero products of promoted parts.
    for (int ts : {1, 2, 5, 6}) {
      names.push_back(std::string(forms[s]) + "_zero_start_set" + std::to_string(ts));
      v.push_back({names.back().c_str(), s, ts, ts < 4, 2, 2, 3, 3, {}, false, 0});
    }
    // The system-object build's emitters, with and without scale values, frame and sample.
    for (int present = 0; present < 2; ++present)
      for (int frame = 0; frame < 2; ++frame) {
        names.push_back(std::string(forms[s]) + "_system_object" + (present ? "_scaled" : "_no_scale") +
                        (frame ? "_frame" : "_sample"));
        v.push_back({names.back().c_str(), s, present ? 3 : 4, frame == 1, 2, 3, 4, 4, {}, false, 2, true, present == 1});
      }
    // Variable-size input: the loop bounds read at run time, with the channel-count check.
    names.push_back(std::string(forms[s]) + "_variable_size");
    {
      Case vs{names.back().c_str(), s, 2, true, 2, 2, 4, 3, {}};
      vs.variableSize = true;
      v.push_back(vs);
    }
    names.push_back(std::string(forms[s]) + "_ic_per_section");
    v.push_back({names.back().c_str(), s, 6, false, 3, 2, 1, 3, {}, false, 3});
  }
  return v;
}

INSTANTIATE_TEST_SUITE_P(All, BiquadEmitters, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case> &i) { return std::string(i.param.name); });

}  // namespace
