// sob_window's fixed-point run time: the stored-integer plans against the value objects' operators
// (outputs and saved min/max logs, over rounding, saturation and wrapping settings, both modes and
// a variable-size input), complex data against its parts, floating input under min/max logging,
// and the generated code of fixed-point settings against stepping the object.
#include <cg/block_context.h>
#include <cg/program.h>
#include <fixpt_fast.h>
#include <fixpt_minmax_log.h>
#include <gtest/gtest.h>
#include <qy.h>
#include <sysobj/runtime.h>
#include <tes_record.h>
#include <winfcn/window_functions.h>

#include <algorithm>
#include <cmath>
#include <dlfcn.h>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>
#include <sysobj_codegen.h>

namespace {

// mode, length, sample mode, sample time, type, sampling, attenuation, beta, sidelobes, level,
// user name, user flag, user args, generated type (13 .. 17), window setting (18 .. 20), product
// (21 .. 23), output (24 .. 26), rounding, overflow.
std::vector<double> baseParams() {
  return {1, 8, 1, 1, 6, 1, 50, 5, 4, -30, 0, 0, 0, 0, 1, 0, 16, 15, 0, 16, 15, 5, 32, 30, 3, 16, 15, 3, 1};
}

struct Settings {
  const char *name;
  std::map<int, double> params;  // changes to baseParams
  qyClassID input;
  bool variableSize = false;
  bool complex = false;
};

std::vector<qy::ArrayPtr> makeParams(const std::map<int, double> &changes) {
  std::vector<double> p = baseParams();
  for (const auto &[i, v] : changes) p[static_cast<size_t>(i)] = v;
  std::vector<qy::ArrayPtr> out;
  for (size_t i = 0; i < p.size(); ++i)
    out.push_back(qy::ArrayPtr(i == 10 ? qyCreateString("") : qyCreateDoubleScalar(p[i])));
  return out;
}

// Integers of the class spread over its whole range (extremes included), or doubles.
qy::ArrayPtr makeInput(qyClassID cls, int rows, int cols, std::mt19937 &rng, bool complex = false) {
  const qySize dims[2] = {static_cast<qySize>(rows), static_cast<qySize>(cols)};
  qy::ArrayPtr a(qyCreateNumericArray(2, dims, cls, complex ? qyCOMPLEX : qyREAL));
  const int n = rows * cols;
  for (void *part : {qyGetData(a.get()), complex ? qyGetImagData(a.get()) : nullptr}) {
    if (!part) continue;
    for (int i = 0; i < n; ++i) {
      const double u = std::uniform_real_distribution<double>(-1.0, 1.0)(rng);
      switch (cls) {
        case qyINT8_CLASS: static_cast<int8_t *>(part)[i] = static_cast<int8_t>(i == 0 ? -128 : std::lround(u * 127)); break;
        case qyINT16_CLASS:
          static_cast<int16_t *>(part)[i] = static_cast<int16_t>(i == 0 ? -32768 : std::lround(u * 32767));
          break;
        case qyINT32_CLASS:
          static_cast<int32_t *>(part)[i] = static_cast<int32_t>(i == 0 ? INT32_MIN : std::llround(u * 2147483647.0));
          break;
        default: static_cast<double *>(part)[i] = 40.0 * u; break;
      }
    }
  }
  return a;
}

std::vector<uint8_t> outputBytes(sysobj::SystemObject &obj, int port) {
  TesStruct *S = obj.record();
  const int type = tqGetOutputPortDataType(S, port);
  const size_t n = static_cast<size_t>(tqGetOutputPortWidth(S, port)) * static_cast<size_t>(tqGetDataTypeSize(S, type)) *
                   (tqGetOutputPortComplexSignal(S, port) == 1 ? 2 : 1);
  const auto *p = static_cast<const uint8_t *>(tqGetOutputPortSignal(S, port));
  return {p, p + n};
}

struct ObjectRun {
  std::vector<std::vector<uint8_t>> outputs;  // stored output of each step
  std::vector<fixpt::SavedLog> logs;
};

ObjectRun runObject(const Settings &s, bool plans, int steps = 3) {
  winfcn::registerWindowFunctions();
  DSPFixpt::fast::kernelsEnabled() = plans;
  fixpt::MinMaxLogs::clear();
  ObjectRun r;
  {
    sysobj::SystemObjectOptions o;
    o.deliverableFolder = TESSARYN_TEST_DELIVERABLE_DIR;
    o.name = "m/win";
    o.variableSizeInputs = s.variableSize;
    if (s.variableSize) o.maxInputDims = {{16, 3}};
    sysobj::SystemObject obj("sob_window", makeParams(s.params), o);
    obj.record()->model->minMaxOverflowLogging = 1;
    std::mt19937 rng(11);
    const int rowsOfStep[3] = {16, s.variableSize ? 4 : 16, s.variableSize ? 1 : 16};
    for (int k = 0; k < steps; ++k) {
      qy::ArrayPtr x = makeInput(s.input, rowsOfStep[k % 3], 3, rng);
      obj.step({x.get()});
      r.outputs.push_back(outputBytes(obj, 0));
    }
    obj.release();
  }
  r.logs = fixpt::MinMaxLogs::forBlock("m/win");
  DSPFixpt::fast::kernelsEnabled() = true;
  return r;
}

class WindowFixptPlans : public ::testing::TestWithParam<Settings> {};

TEST_P(WindowFixptPlans, StoredIntegerPlansGiveTheValueObjectsOutputsAndLogs) {
  const ObjectRun fast = runObject(GetParam(), true), exact = runObject(GetParam(), false);
  ASSERT_EQ(fast.outputs.size(), exact.outputs.size());
  for (size_t k = 0; k < fast.outputs.size(); ++k) EXPECT_EQ(fast.outputs[k], exact.outputs[k]) << "step " << k;
  ASSERT_EQ(fast.logs.size(), exact.logs.size());
  ASSERT_FALSE(exact.logs.empty());
  for (size_t i = 0; i < fast.logs.size(); ++i) {
    SCOPED_TRACE(exact.logs[i].label);
    EXPECT_EQ(fast.logs[i].label, exact.logs[i].label);
    EXPECT_EQ(fast.logs[i].minimum, exact.logs[i].minimum);
    EXPECT_EQ(fast.logs[i].maximum, exact.logs[i].maximum);
    EXPECT_EQ(fast.logs[i].overflows, exact.logs[i].overflows);
  }
}

// Popups: rounding 1 ceiling, 2 convergent, 3 floor, 4 nearest, 5 round, 6 simplest, 7 zero;
// overflow 1 wrap, 2 saturate. Output mode 0 into 8 bits overflows on most elements.
INSTANTIATE_TEST_SUITE_P(
    Settings, WindowFixptPlans,
    ::testing::Values(Settings{"exact_q15_int16", {}, qyINT16_CLASS},
                      Settings{"int16_out8_saturate_convergent", {{24, 0}, {25, 8}, {26, 0}, {27, 2}, {28, 2}}, qyINT16_CLASS},
                      Settings{"int16_out8_wrap_nearest", {{24, 0}, {25, 8}, {26, 2}, {27, 4}, {28, 1}}, qyINT16_CLASS},
                      Settings{"int8_product12_ceiling_window_best", {{18, 1}, {19, 10}, {21, 0}, {22, 12}, {23, 6}, {24, 3}, {27, 1}, {28, 2}},
                               qyINT8_CLASS},
                      Settings{"int32_input_type_round", {{18, 2}, {21, 2}, {24, 2}, {27, 5}, {28, 2}}, qyINT32_CLASS},
                      Settings{"int32_full_product_zero", {{24, 0}, {25, 20}, {26, 10}, {27, 7}, {28, 1}}, qyINT32_CLASS},
                      Settings{"both_mode_int16", {{0, 3}, {24, 0}, {25, 12}, {26, 4}, {27, 6}}, qyINT16_CLASS},
                      Settings{"variable_size_int16", {{5, 2}, {24, 0}, {25, 10}, {26, 3}, {28, 2}}, qyINT16_CLASS, true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(WindowFixpt, ComplexDataIsWindowedPartByPart) {
  // Complex values run on the value objects; each part must equal the real run of that part.
  winfcn::registerWindowFunctions();
  const Settings s{"", {{24, 0}, {25, 10}, {26, 2}, {27, 4}, {28, 2}}, qyINT16_CLASS};
  std::mt19937 rng(3);
  qy::ArrayPtr z = makeInput(qyINT16_CLASS, 16, 2, rng, true);
  const qySize dims[2] = {16, 2};
  qy::ArrayPtr re(qyCreateNumericArray(2, dims, qyINT16_CLASS, qyREAL)), im(qyCreateNumericArray(2, dims, qyINT16_CLASS, qyREAL));
  std::memcpy(qyGetData(re.get()), qyGetData(z.get()), 32 * sizeof(int16_t));
  std::memcpy(qyGetData(im.get()), qyGetImagData(z.get()), 32 * sizeof(int16_t));
  sysobj::SystemObjectOptions o;
  o.deliverableFolder = TESSARYN_TEST_DELIVERABLE_DIR;
  sysobj::SystemObject complexObj("sob_window", makeParams(s.params), o), realObj("sob_window", makeParams(s.params), o);
  complexObj.step({z.get()});
  const std::vector<uint8_t> zc = outputBytes(complexObj, 0);
  realObj.step({re.get()});
  const std::vector<uint8_t> yr = outputBytes(realObj, 0);
  realObj.step({im.get()});
  const std::vector<uint8_t> yi = outputBytes(realObj, 0);
  const size_t e = yr.size() / 32;  // bytes per element
  ASSERT_EQ(zc.size(), 2 * yr.size());
  for (size_t i = 0; i < 32; ++i) {
    EXPECT_EQ(0, std::memcmp(zc.data() + 2 * i * e, yr.data() + i * e, e)) << "real part " << i;
    EXPECT_EQ(0, std::memcmp(zc.data() + (2 * i + 1) * e, yi.data() + i * e, e)) << "imaginary part " << i;
  }
}

TEST(WindowFixpt, FloatingInputUnderLoggingGivesTheFloatingProductAndLogsIt) {
  const Settings s{"", {}, qyDOUBLE_CLASS};
  const ObjectRun logged = runObject(s, true, 1);
  winfcn::registerWindowFunctions();
  sysobj::SystemObjectOptions o;
  o.deliverableFolder = TESSARYN_TEST_DELIVERABLE_DIR;
  sysobj::SystemObject plain("sob_window", makeParams(s.params), o);
  std::mt19937 rng(11);
  qy::ArrayPtr x = makeInput(qyDOUBLE_CLASS, 16, 3, rng);
  plain.step({x.get()});
  EXPECT_EQ(logged.outputs[0], outputBytes(plain, 0));
  std::vector<double> y(48);
  std::memcpy(y.data(), logged.outputs[0].data(), sizeof(double) * 48);
  const fixpt::SavedLog *out = nullptr;
  for (const auto &l : logged.logs)
    if (l.label == "Output") out = &l;
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->minimum, *std::min_element(y.begin(), y.end()));
  EXPECT_EQ(out->maximum, *std::max_element(y.begin(), y.end()));
}

// The generate-only window's type from parameters 13 .. 17 under the model's data-type override.
struct GeneratedType {
  const char *name;
  int id, isSigned, wordLength, fracLength;
  int dtOverride, appliesTo;  // 0 none, 1 double, 2 single, 3 scaled doubles; 0 all, 1 floating, 2 fixed
  int expectedId;             // -1 .. 8, or -2 for a fixed-point type (scaled double when -3)
  bool expectedSigned = false;
  int expectedWordLength = 0, expectedFracLength = 0;
};

class WindowGeneratedType : public ::testing::TestWithParam<GeneratedType> {};

TEST_P(WindowGeneratedType, FollowsTheParametersAndTheOverride) {
  const GeneratedType &c = GetParam();
  winfcn::registerWindowFunctions();
  sysobj::SystemObjectOptions o;
  o.deliverableFolder = TESSARYN_TEST_DELIVERABLE_DIR;
  sysobj::SystemObject obj("sob_window", makeParams({{0, 2}, {14, double(c.isSigned)}, {15, double(c.id)},
                                                     {16, double(c.wordLength)}, {17, double(c.fracLength)}}),
                           o);
  // The sizes method reads the model's override: run it again under the override.
  TesStruct *S = obj.record();
  S->model->dataTypeOverride = c.dtOverride;
  S->model->dataTypeOverrideAppliesTo = c.appliesTo;
  void *lib = dlopen((std::string(TESSARYN_TEST_DELIVERABLE_DIR) + "/sob_window.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(lib, nullptr);
  auto sizes = reinterpret_cast<void (*)(sysobj::SysObjAdaptorYFun *)>(dlsym(lib, "mdlInitializeSizes"));
  ASSERT_NE(sizes, nullptr);
  sizes(obj.adaptor());
  dlclose(lib);
  ASSERT_EQ(tqGetErrorStatus(S), nullptr);
  const int id = tqGetOutputPortDataType(S, 0);
  if (c.expectedId >= -1) {
    EXPECT_EQ(id, c.expectedId);
    return;
  }
  const tes::DataTypeInfo *t = tqGetDataTypeInfo(S, id);
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(t->isFixedPoint);
  EXPECT_EQ(t->scaledDouble, c.expectedId == -3);
  EXPECT_EQ(t->isSigned, c.expectedSigned);
  EXPECT_EQ(t->wordLength, c.expectedWordLength);
  EXPECT_EQ(t->fractionLength, c.expectedFracLength);
}

INSTANTIATE_TEST_SUITE_P(
    Types, WindowGeneratedType,
    ::testing::Values(GeneratedType{"fixed_signed", -2, 1, 16, 14, 0, 0, -2, true, 16, 14},
                      GeneratedType{"fixed_unsigned", -2, 0, 8, 8, 0, 0, -2, false, 8, 8},
                      GeneratedType{"fixed_under_double", -2, 1, 16, 14, 1, 0, 0},
                      GeneratedType{"fixed_under_scaled_doubles", -2, 1, 16, 14, 3, 0, -3, true, 16, 14},
                      GeneratedType{"fixed_override_for_floating_only", -2, 1, 16, 14, 1, 1, -2, true, 16, 14},
                      GeneratedType{"int16_under_scaled_doubles", 4, 0, 16, 0, 3, 0, -3, true, 16, 0},
                      GeneratedType{"uint8_under_scaled_doubles", 3, 0, 16, 0, 3, 0, -3, false, 8, 0},
                      GeneratedType{"double_under_scaled_doubles", 0, 0, 16, 0, 3, 0, 0},
                      GeneratedType{"boolean_ignores_override", 8, 0, 16, 0, 2, 0, 8},
                      GeneratedType{"single_override_for_fixed_only", 1, 0, 16, 0, 1, 2, 1},
                      GeneratedType{"double_under_single", 0, 0, 16, 0, 2, 1, 1},
                      GeneratedType{"inherited", -1, 0, 16, 0, 0, 0, -1}),
    [](const auto &info) { return std::string(info.param.name); });

// A fixed-point type set on an output from outside against the dialog settings.
struct OutsideType {
  const char *name;
  std::map<int, double> params;
  int port, wordLength, fracLength;
  bool refused;
  bool inputTakesIt;
};

class WindowOutputTypeFromOutside : public ::testing::TestWithParam<OutsideType> {};

TEST_P(WindowOutputTypeFromOutside, AgreesWithTheSettingsOrIsRefused) {
  const OutsideType &c = GetParam();
  winfcn::registerWindowFunctions();
  sysobj::SystemObjectOptions o;
  o.deliverableFolder = TESSARYN_TEST_DELIVERABLE_DIR;
  sysobj::SystemObject obj("sob_window", makeParams(c.params), o);
  TesStruct *S = obj.record();
  const int id = tqRegisterFixPtDataType(S, true, c.wordLength, c.fracLength, false);
  void *lib = dlopen((std::string(TESSARYN_TEST_DELIVERABLE_DIR) + "/sob_window.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(lib, nullptr);
  auto setType = reinterpret_cast<void (*)(sysobj::SysObjAdaptorYFun *, int, int)>(dlsym(lib, "mdlSetOutputPortDataType"));
  ASSERT_NE(setType, nullptr);
  setType(obj.adaptor(), c.port, id);
  dlclose(lib);
  const char *status = tqGetErrorStatus(S);
  EXPECT_EQ(status != nullptr, c.refused) << (status ? status : "");
  EXPECT_EQ(tqGetInputPortDataType(S, 0) == id, c.inputTakesIt);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowOutputTypeFromOutside,
    ::testing::Values(OutsideType{"output_setting_agrees", {{24, 0}, {25, 16}, {26, 15}}, 0, 16, 15, false, false},
                      OutsideType{"output_fraction_differs", {{24, 0}, {25, 16}, {26, 15}}, 0, 16, 14, true, false},
                      OutsideType{"output_of_the_product_accepted", {{24, 3}}, 0, 20, 3, false, false},
                      OutsideType{"output_in_the_input_type_sets_the_input", {{24, 2}}, 0, 12, 5, false, true},
                      OutsideType{"window_setting_agrees", {{0, 3}, {18, 0}, {19, 16}, {20, 15}}, 1, 16, 15, false, false},
                      OutsideType{"window_word_length_differs", {{0, 3}, {18, 0}, {19, 16}, {20, 15}}, 1, 12, 15, true, false},
                      OutsideType{"window_of_the_input_before_the_input_is_known", {{0, 3}, {18, 2}}, 1, 7, 1, false, false}),
    [](const auto &info) { return std::string(info.param.name); });

class WindowFixptCodegen : public ::testing::TestWithParam<Settings> {};

TEST_P(WindowFixptCodegen, GeneratedCodeGivesTheObjectsStoredOutputs) {
  winfcn::registerWindowFunctions();
  sysobj::SystemObjectOptions o;
  o.deliverableFolder = TESSARYN_TEST_DELIVERABLE_DIR;
  sysobj::SystemObject obj("sob_window", makeParams(GetParam().params), o);
  std::mt19937 rng(5);
  qy::ArrayPtr x = makeInput(GetParam().input, 16, 3, rng, GetParam().complex);
  obj.step({x.get()});
  std::vector<std::vector<uint8_t>> expected;
  for (int p = 0; p < obj.numOutputs(); ++p) expected.push_back(outputBytes(obj, p));

  CG::ModelCodeUnit unit("so");
  CG::BlockCodeContext ctx(unit, "f");
  ASSERT_EQ(testsupport::generateObjectCode(obj, ctx), "");
  CG::ProgramSignal in;
  in.name = "u0";
  in.storage = ctx.inputVar(0);
  // The generated code reads complex input interleaved (re, im).
  const size_t e = qyGetElementSize(x.get());
  const auto *re = static_cast<const uint8_t *>(qyGetData(x.get()));
  const auto *im = static_cast<const uint8_t *>(qyGetImagData(x.get()));
  std::vector<uint8_t> u;
  for (size_t i = 0; i < 48; ++i) {
    u.insert(u.end(), re + i * e, re + (i + 1) * e);
    if (im) u.insert(u.end(), im + i * e, im + (i + 1) * e);
  }
  std::map<std::string, std::vector<uint8_t>> data{{"u0", u}};
  const std::vector<CG::ProgramSignal> sinks = testsupport::numberedSinks(ctx, obj.numOutputs());
  CG::ProgramSpec program(std::vector<CG::BlockCodeContext *>{&ctx}, {in}, sinks);
  CG::ProgramRun run = CG::compileAndRunProgram(unit, program, data, 1);
  ASSERT_TRUE(run.compiled && run.ran) << run.diagnostics << "\n" << run.source;
  for (int p = 0; p < obj.numOutputs(); ++p)
    EXPECT_EQ(run.sinks["y" + std::to_string(p)], expected[static_cast<size_t>(p)]) << "output " << p << "\n" << run.source;
}

INSTANTIATE_TEST_SUITE_P(
    Settings, WindowFixptCodegen,
    ::testing::Values(Settings{"exact_q15_int16", {}, qyINT16_CLASS},
                      Settings{"int16_out8_saturate_nearest", {{24, 0}, {25, 8}, {26, 0}, {27, 4}, {28, 2}}, qyINT16_CLASS},
                      Settings{"int8_product12_ceiling_wrap", {{21, 0}, {22, 12}, {23, 6}, {24, 3}, {27, 1}, {28, 1}}, qyINT8_CLASS},
                      Settings{"both_mode_int32_zero", {{0, 3}, {24, 0}, {25, 24}, {26, 6}, {27, 7}, {28, 2}}, qyINT32_CLASS},
                      Settings{"int16_output_in_input_type_round", {{21, 0}, {22, 20}, {23, 9}, {24, 2}, {27, 5}, {28, 2}},
                               qyINT16_CLASS},
                      Settings{"complex_int16_out10_nearest", {{24, 0}, {25, 10}, {26, 2}, {27, 4}, {28, 2}}, qyINT16_CLASS,
                               false, true}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
