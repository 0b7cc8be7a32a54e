// Models with the biquad block through the code-generation command's road (tools::
// generateModelCode with the check): the generated program runs on the simulation's source
// signals and every sink must equal the simulation bit for bit. Four structures, frame and
// sample processing, real and complex data in double and single precision, gated scale values,
// coefficients from ports, initial conditions and fixed-point data.
#include <gtest/gtest.h>
#include <model_codegen.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The block's 44 dialog values: dialog coefficients, direct form II transposed, frame based,
// fixed-point settings that pass the checks.
std::vector<std::string> dialog(const std::vector<std::pair<int, std::string>> &changes) {
  std::vector<std::string> p = {
      "1", "3", "[[1, 0, 0, 1, 0, 0]]", "[1]", "0", "1", "0", "0", "0", "1", "1", "16", "15", "15", "15",
      "1", "1", "16", "15", "16", "15", "1", "16", "15", "15", "15", "15", "0", "16", "15", "0", "32",
      "30", "0", "32", "30", "0", "16", "15", "0", "16", "15", "3", "1"};
  for (const auto &[i, v] : changes) p[size_t(i)] = v;
  return p;
}

std::string numbers(const std::vector<double> &v, int rows, int cols) {
  std::ostringstream s;
  s.precision(17);
  s << "[";
  for (int r = 0; r < rows; ++r) {
    s << (r ? ", [" : "[");
    for (int c = 0; c < cols; ++c) s << (c ? ", " : "") << v[size_t(r) * cols + c];
    s << "]";
  }
  s << "]";
  return s.str();
}

std::vector<double> uniform(size_t n, uint32_t seed, double lo, double hi) {
  std::mt19937 g(seed);
  std::uniform_real_distribution<double> d(lo, hi);
  std::vector<double> v(n);
  for (double &x : v) x = d(g);
  return v;
}

// L stable sections, rows b0 b1 b2 1 a1 a2; complex with small imaginary parts when asked.
std::string sections(int L, uint32_t seed, bool complex) {
  std::vector<double> re = uniform(size_t(6 * L), seed, -0.9, 0.9), im = uniform(size_t(6 * L), seed + 1, -0.1, 0.1);
  for (int k = 0; k < L; ++k) {
    re[size_t(6 * k + 3)] = 1, im[size_t(6 * k + 3)] = 0;
    re[size_t(6 * k + 4)] *= 0.5, re[size_t(6 * k + 5)] *= 0.3;
  }
  if (!complex) return numbers(re, L, 6);
  return R"({"real": )" + numbers(re, L, 6) + R"(, "imag": )" + numbers(im, L, 6) + "}";
}

// An inline signal: steps·frame rows by channels columns, with zeros in it.
std::string signal(int rows, int channels, uint32_t seed, bool complex, bool single) {
  std::vector<double> re = uniform(size_t(rows * channels), seed, -1, 1);
  std::vector<double> im = uniform(size_t(rows * channels), seed + 9, -1, 1);
  for (size_t i = 0; i < re.size(); i += 5) re[i] = im[i] = 0;
  const std::string cls = single ? R"("class": "single", )" : "";
  if (!complex) return "{" + cls + R"("real": )" + numbers(re, rows, channels) + "}";
  return "{" + cls + R"("real": )" + numbers(re, rows, channels) + R"(, "imag": )" + numbers(im, rows, channels) + "}";
}

struct Model {
  std::vector<std::string> params;
  int steps = 4, frame = 4, channels = 2;
  bool complexInput = false, single = false;
  std::string fixedPoint;                  // the source's fixed-point attributes, or empty
  std::vector<std::string> coefficientPorts;  // constant values fed to inputs 2, 3 (and 4)
};

std::string json(const Model &m) {
  std::ostringstream s;
  s << R"({"steps": )" << m.steps << R"(, "blocks": [)";
  s << R"({"name": "x", "source": "signal", "value": )"
    << signal(m.steps * m.frame, m.channels, 11, m.complexInput, m.single) << R"(, "samples_per_frame": )" << m.frame;
  if (m.frame > 1) s << R"(, "frame": true)";
  if (!m.fixedPoint.empty()) s << R"(, "fixed_point": )" << m.fixedPoint;
  s << "},\n";
  for (size_t i = 0; i < m.coefficientPorts.size(); ++i)
    s << R"({"name": "c)" << i << R"(", "source": "constant", "value": )" << m.coefficientPorts[i] << "},\n";
  s << R"({"name": "f", "deliverable": "blk_biquad", "parameters": [)";
  for (size_t i = 0; i < m.params.size(); ++i) s << (i ? ", " : "") << m.params[i];
  s << R"(]}, {"name": "y", "sink": "npy"}], "lines": [{"from": "x", "to": "f:1"}, {"from": "f", "to": "y"})";
  for (size_t i = 0; i < m.coefficientPorts.size(); ++i)
    s << R"(, {"from": "c)" << i << R"(", "to": "f:)" << i + 2 << R"("})";
  s << "]}";
  return s.str();
}

tools::ModelCodegenResult check(const std::string &name, const Model &m) {
  const fs::path dir = fs::temp_directory_path() / ("bqcg_models_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path file = dir / (name + ".json");
  std::ofstream(file) << json(m);
  tools::ModelCodegenOptions o;
  o.check = true;
  o.simulation.deliverableFolder = TESSARYN_TEST_DELIVERABLE_DIR;
  tools::ModelCodegenResult r = tools::generateModelCode(file.string(), o);
  fs::remove_all(dir);
  return r;
}

void expectBitExact(const std::string &name, const Model &m) {
  SCOPED_TRACE(name);
  tools::ModelCodegenResult r;
  try {
    r = check(name, m);
  } catch (const std::exception &e) {
    FAIL() << e.what();
  }
  ASSERT_TRUE(r.compiled && r.ran) << r.diagnostics;
  ASSERT_EQ(r.checks.size(), 1u);
  EXPECT_TRUE(r.checks[0].bitExact) << r.checks[0].message << "\n" << r.source;
  EXPECT_GT(r.checks[0].values, 0);
}

const char *const kForms[] = {"df1", "df1t", "df2", "df2t"};

// Floating-point data: frame and sample processing, real and complex, double and single.
TEST(BiquadCodegenModels, FloatingPointStructuresBitForBit) {
  struct Variant {
    const char *name;
    bool frameBased, complexInput, complexCoefficients, single;
  } variants[] = {{"frame_double", true, false, false, false},
                  {"sample_double_complex_input", false, true, false, false},
                  {"frame_single_complex_coefficients", true, false, true, true},
                  {"sample_single_both_complex", false, true, true, true}};
  for (int s = 0; s < 4; ++s)
    for (const Variant &v : variants) {
      Model m;
      m.params = dialog({{1, std::to_string(s)}, {2, sections(3, 5 + s, v.complexCoefficients)},
                         {3, "[0.5, -1.25, 2, 0.75]"}, {9, v.frameBased ? "1" : "2"}});
      m.frame = v.frameBased ? 4 : 1;
      m.channels = v.frameBased ? 2 : 3;
      m.steps = v.frameBased ? 3 : 6;
      m.complexInput = v.complexInput;
      m.single = v.single;
      expectBitExact(std::string(kForms[s]) + "_" + v.name, m);
    }
}

// Unity optimisation on: the scale values equal to one are skipped, in simulation and in
// generated code alike (the flags decide both); one scale value for all; initial conditions.
TEST(BiquadCodegenModels, GatedScaleValuesAndInitialConditions) {
  for (int s = 0; s < 4; ++s) {
    for (bool frame : {true, false}) {
      Model m;
      const bool twoSided = s < 2;
      m.params = dialog({{1, std::to_string(s)}, {2, sections(3, 21 + s, false)}, {3, "[1, 0.5, 1, -2]"}, {4, "1"},
                         {9, frame ? "1" : "2"},
                         {twoSided ? 7 : 6, "[0.1, -0.2, 0.3, 0.05, 0.0, 0.25]"},
                         {8, "[0.2, 0.1, -0.1, 0.3, -0.05, 0.15]"}});
      m.frame = frame ? 4 : 1;
      expectBitExact(std::string(kForms[s]) + (frame ? "_gated_frame" : "_gated_sample"), m);
    }
    Model one;
    one.params = dialog({{1, std::to_string(s)}, {2, sections(2, 31 + s, false)}, {3, "[0.5]"}, {4, "1"}, {6, "0.25"},
                         {7, "0.25"}, {8, "-0.125"}});
    expectBitExact(std::string(kForms[s]) + "_single_scale_value", one);
  }
}

// Coefficients on input ports, with and without the scale-value port.
TEST(BiquadCodegenModels, CoefficientPorts) {
  for (int s = 0; s < 4; ++s) {
    Model m;
    m.params = dialog({{0, "2"}, {1, std::to_string(s)}, {5, "1"}});
    m.coefficientPorts = {"[[0.5, 0.3], [0.25, -0.2], [0.125, 0.1]]", "[[-0.5, 0.2], [0.25, 0.1]]", "[0.5, -1.5, 2]"};
    expectBitExact(std::string(kForms[s]) + "_ports_with_scale_values", m);
    Model noScale = m;
    noScale.params = dialog({{0, "2"}, {1, std::to_string(s)}, {5, "2"}});
    noScale.coefficientPorts.pop_back();
    expectBitExact(std::string(kForms[s]) + "_ports_without_scale_values", noScale);
  }
}

// Fixed-point input, frame and sample processing: wide internal types, and narrow accumulators
// and states with rounding and saturation on every conversion (each product is converted into
// the accumulator type before it is added, as in the simulation).
TEST(BiquadCodegenModels, FixedPointStructuresBitForBit) {
  const std::vector<std::pair<int, std::string>> narrow = {
      {27, "1"}, {28, "12"}, {30, "0"}, {31, "24"}, {32, "20"}, {24, "19"}, {33, "0"}, {34, "18"}, {35, "13"},
      {25, "12"}, {36, "0"}, {37, "14"}, {38, "11"}, {26, "11"}, {15, "2"}, {17, "16"}, {18, "13"}, {16, "2"},
      {19, "16"}, {20, "12"}, {21, "2"}, {22, "14"}, {23, "11"}, {39, "0"}, {40, "16"}, {41, "12"}};
  const std::vector<std::pair<int, std::string>> wide = {
      {27, "1"}, {28, "16"}, {30, "0"}, {31, "32"}, {32, "28"}, {24, "28"}, {33, "0"}, {34, "40"}, {35, "28"},
      {25, "28"}, {36, "0"}, {37, "32"}, {38, "28"}, {26, "28"}, {15, "2"}, {17, "32"}, {18, "28"}, {16, "2"},
      {19, "32"}, {20, "28"}, {21, "2"}, {22, "32"}, {23, "28"}, {39, "0"}, {40, "32"}, {41, "26"}};
  struct Setting {
    const char *name;
    const std::vector<std::pair<int, std::string>> *types;
    const char *rounding, *overflow;
  } settings[] = {{"wide", &wide, "3", "1"}, {"narrow_zero_saturate", &narrow, "7", "2"},
                  {"narrow_nearest_wrap", &narrow, "4", "1"}, {"narrow_convergent_saturate", &narrow, "2", "2"}};
  for (const Setting &t : settings)
  for (int s = 0; s < 4; ++s)
    for (bool frame : {true, false}) {
      std::vector<std::pair<int, std::string>> p = *t.types;
      p.push_back({42, t.rounding});
      p.push_back({43, t.overflow});
      p.push_back({1, std::to_string(s)});
      p.push_back({2, "[[0.25, 0.4, -0.1, 1, -0.3, 0.2], [0.4, -0.2, 0.3, 1, 0.25, 0.1]]"});
      p.push_back({3, "[0.5, 1, 1]"});
      p.push_back({9, frame ? "1" : "2"});
      Model m;
      m.params = dialog(p);
      m.frame = frame ? 4 : 1;
      m.fixedPoint = R"({"word_length": 16, "fraction_length": 14})";
      expectBitExact(std::string(kForms[s]) + "_" + t.name + (frame ? "_frame" : "_sample"), m);
      if (t.types == &wide) {
        m.complexInput = true;  // complex data with real coefficients
        expectBitExact(std::string(kForms[s]) + "_" + t.name + (frame ? "_frame" : "_sample") + "_complex", m);
      }
    }
}

}  // namespace
