// Dialog-parameter views, checkers with their presets and error modes, popups and check boxes.
#include <tescommon/params.h>

#include <cmath>
#include <functional>
#include <limits>

#include "record_fixture.h"

namespace {

using DSPTesCommon::dspParam;
using DSPTesCommon::dspParamCheckerID;
using tctest::doubles;
using tctest::fragment;
using tctest::RecordTest;
using tctest::scalar;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// ---- Views ------------------------------------------------------------------------------------

class Views : public RecordTest {};

TEST_F(Views, ShapesOfDoubleArrays) {
  struct Case {
    qySize rows, cols;
    bool scalar, row, col, vector;
  } cases[] = {
      {1, 1, true, false, true, true},    // a single element is a column only
      {1, 3, false, true, false, true},
      {3, 1, false, false, true, true},
      {2, 3, false, false, false, false},
      {0, 0, false, false, false, false},
      {1, 0, false, true, false, true},
  };
  for (const Case &c : cases) {
    std::vector<qy::ArrayPtr> params;
    params.push_back(doubles(c.rows, c.cols));
    makeRecord(std::move(params));
    dspParam v(rec(), 0, 0, fragment("mapBlkX"));
    SCOPED_TRACE(testing::Message() << c.rows << "x" << c.cols);
    EXPECT_EQ(tqGetErrorStatus(rec()), nullptr);
    EXPECT_EQ(v.isScalar(), c.scalar);
    EXPECT_EQ(v.isRowVector(), c.row);
    EXPECT_EQ(v.isColumnVector(), c.col);
    EXPECT_EQ(v.isVector(), c.vector);
    EXPECT_EQ(v.getNumberOfRows(), c.rows);
    EXPECT_EQ(v.getNumberOfColumns(), c.cols);
    EXPECT_EQ(v.getNumberOfElements(), c.rows * c.cols);
    EXPECT_EQ(v.isEmpty(), c.rows * c.cols == 0);
  }
}

TEST_F(Views, ValuesOfAnyNumericOrLogicalClass) {
  qy::ArrayPtr ints = tctest::numeric(qyINT16_CLASS, 1, 3);
  int16_t *d = static_cast<int16_t *>(qyGetData(ints.get()));
  d[0] = -300, d[1] = 7, d[2] = 32767;
  qy::ArrayPtr logical(qyCreateLogicalScalar(1));
  qy::ArrayPtr cplx(qyCreateDoubleMatrix(1, 2, qyCOMPLEX));
  qyGetPr(cplx.get())[1] = 2.5;
  qyGetPi(cplx.get())[1] = -4.0;
  std::vector<qy::ArrayPtr> params;
  params.push_back(std::move(ints));
  params.push_back(std::move(logical));
  params.push_back(std::move(cplx));
  makeRecord(std::move(params));

  dspParam i16(rec(), 0, 0, fragment("mapBlkA"));
  EXPECT_EQ(i16.getRealValueAsDouble(0), -300.0);
  EXPECT_EQ(i16.getRealValueAsDouble(2), 32767.0);
  EXPECT_EQ(i16.getImagValueAsDouble(2), 0.0);
  EXPECT_EQ(i16.getRealValueAsDouble(3), 0.0);  // out of range reads 0
  EXPECT_EQ(i16.getRealValueAsDouble(-1), 0.0);
  dspParam b(rec(), 0, 1, fragment("mapBlkB"));
  EXPECT_EQ(b.getRealValueAsDouble(0), 1.0);
  dspParam c(rec(), 2, "Coefficients");
  EXPECT_TRUE(c.isComplex());
  EXPECT_EQ(c.getRealValueAsDouble(1), 2.5);
  EXPECT_EQ(c.getImagValueAsDouble(1), -4.0);
  EXPECT_EQ(c.getValueWithMaxAbsVal(), -4.0);  // real and imaginary parts compete
  EXPECT_EQ(tqGetErrorStatus(rec()), nullptr);
}

TEST_F(Views, OpeningANonNumericParameterReportsItsFragment) {
  std::vector<qy::ArrayPtr> params;
  params.push_back(tctest::text("abc"));
  params.push_back(qy::ArrayPtr(qyCreateCellMatrix(1, 1)));
  makeRecord(std::move(params));
  for (int index : {0, 1, 5}) {
    clearError();
    dspParam v(rec(), 0, index, fragment("mapBlkDelay"));
    EXPECT_FALSE(v.isValid());
    EXPECT_EQ(errorId(), "dsphost:param:notNumeric");
    EXPECT_EQ(errorArgs(), (std::vector<std::string>{"m/T", "dspshared:blockmessagefragment:mapBlkDelay"}));
    // The failed view answers as an empty real array.
    EXPECT_TRUE(v.isEmpty());
    EXPECT_EQ(v.getNumberOfElements(), 0);
    EXPECT_EQ(v.getRealValueAsDouble(0), 0.0);
  }
  clearError();
  dspParam named(rec(), 0, "Delay");
  ASSERT_TRUE(error());
  EXPECT_EQ(error()->args[1].type, "string");
  EXPECT_EQ(error()->args[1].value, "Delay");
  clearError();
  dspParam prefixed(rec(), 0, 1, "Initial condition");
  ASSERT_TRUE(error());
  EXPECT_EQ(error()->args[1].value, "Initial condition");
}

TEST_F(Views, BestPrecisionOfTheLargestMagnitude) {
  std::vector<qy::ArrayPtr> params;
  params.push_back(doubles(1, 3, {0.5, -3.0, 2.0}));
  params.push_back(tctest::complexScalar(1.0, 4.0));
  params.push_back(doubles(1, 2, {0.0, 0.0}));
  makeRecord(std::move(params));
  EXPECT_EQ(dspParam(rec(), 0, 0, fragment("f")).getBestPrecisionFracLength(16, true), 13);
  EXPECT_EQ(dspParam(rec(), 0, 1, fragment("f")).getBestPrecisionFracLength(16, true), 12);
  EXPECT_EQ(dspParam(rec(), 0, 2, fragment("f")).getBestPrecisionFracLength(16, true), 15);
  EXPECT_EQ(dspParam(rec(), 0, 2, fragment("f")).getBestPrecisionFracLength(16, false), 16);
}

TEST_F(Views, ComparisonsOverAllOrTheFirstElement) {
  std::vector<qy::ArrayPtr> params;
  params.push_back(doubles(1, 3, {2.0, 3.0, -1.0}));
  params.push_back(doubles(0, 0));
  params.push_back(doubles(1, 2, {1.0, 1.0}));
  makeRecord(std::move(params));
  dspParam v(rec(), 0, 0, fragment("f"));
  EXPECT_FALSE(v.isGreaterThan(0.0, 0));
  EXPECT_TRUE(v.isGreaterThan(0.0, 1));
  EXPECT_TRUE(v.isEqualTo(2.0, 1));
  EXPECT_FALSE(v.isEqualTo(2.0, 0));
  EXPECT_FALSE(dspParam(rec(), 0, 1, fragment("f")).isGreaterThan(-1.0, 0));  // empty
  EXPECT_TRUE(dspParam(rec(), 0, 2, fragment("f")).isEqualTo(1.0, 0));
}

// ---- Checkers ---------------------------------------------------------------------------------

using Configure = std::function<void(dspParamCheckerID &)>;
using MakeValue = std::function<qy::ArrayPtr()>;

qy::ArrayPtr threeD() {
  qySize dims[3] = {1, 2, 2};
  return qy::ArrayPtr(qyCreateNumericArray(3, dims, qyDOUBLE_CLASS, qyREAL));
}

struct CheckCase {
  const char *what;
  Configure configure;
  MakeValue value;
  const char *failure;  // "" = passes
  std::vector<std::string> extraArgs;  // bounds after the path and the fragment
};

class Checkers : public RecordTest {
 protected:
  // Runs the checker on parameter 0 holding value; returns the id reported in mode 0.
  std::string run(const dspParamCheckerID &c, qy::ArrayPtr value, int errorMode = 0, int condition = 0,
                  bool *passed = nullptr) {
    std::vector<qy::ArrayPtr> params;
    params.push_back(std::move(value));
    makeRecord(std::move(params));
    bool ok = c.check(rec(), 0, fragment("mapBlkValue"), errorMode, condition);
    if (passed) *passed = ok;
    // Mode 0 reports exactly the failures; mode 1 never reports.
    if (errorMode == 0) EXPECT_EQ(ok, tqGetErrorStatus(rec()) == nullptr);
    else EXPECT_EQ(tqGetErrorStatus(rec()), nullptr);
    return errorId();
  }
};

TEST_F(Checkers, EachRuleRejectsWhatItsSettingRejects) {
  auto wl = [](dspParamCheckerID &c) { c = DSPTesCommon::dspGetWordLengthChecker(0, 2, 128); };
  auto fl = [](dspParamCheckerID &c) { c = DSPTesCommon::dspGetFracLengthChecker(0); };
  auto u32 = [](dspParamCheckerID &c) {
    c.setIntegerValuedCheck(1);
    c.setIntegerRangeCheck(0.0, 4294967295.0);
  };
  auto none = [](dspParamCheckerID &) {};
  auto int32Scalar = [] {
    qy::ArrayPtr a = tctest::numeric(qyINT32_CLASS, 1, 1);
    return a;
  };
  const CheckCase cases[] = {
      {"no settings, any double", none, [] { return doubles(2, 2); }, "", {}},
      {"no settings, text", none, [] { return tctest::text("x"); }, "dsphost:param:notNumeric", {}},
      {"type 6, int32", [](auto &c) { c.setTypeCheck(6); }, int32Scalar, "dsphost:param:notDouble", {}},
      {"type 6, logical", [](auto &c) { c.setTypeCheck(6); }, [] { return qy::ArrayPtr(qyCreateLogicalScalar(1)); }, "dsphost:param:notDouble", {}},
      {"type 1, int32", [](auto &c) { c.setTypeCheck(1); }, int32Scalar, "", {}},
      {"type 6 before dimensions", [](auto &c) { c.setTypeCheck(6); c.setDimensionsCheck(1); }, [] { return tctest::numeric(qyINT8_CLASS, 2, 2); }, "dsphost:param:notDouble", {}},
      {"real only, complex", [](auto &c) { c.setComplexityCheck(1); }, [] { return tctest::complexScalar(1, 0); }, "dsphost:param:notReal", {}},
      {"scalar, 1x2", [](auto &c) { c.setDimensionsCheck(1); }, [] { return doubles(1, 2); }, "dsphost:param:notScalar", {}},
      {"scalar, empty", [](auto &c) { c.setDimensionsCheck(1); }, [] { return doubles(0, 0); }, "dsphost:param:notScalar", {}},
      {"vector, 2x2", [](auto &c) { c.setDimensionsCheck(2); }, [] { return doubles(2, 2); }, "dsphost:param:notVector", {}},
      {"vector, 3x1", [](auto &c) { c.setDimensionsCheck(2); }, [] { return doubles(3, 1); }, "", {}},
      {"vector, empty", [](auto &c) { c.setDimensionsCheck(2); }, [] { return doubles(0, 0); }, "", {}},
      {"matrix, 2x3", [](auto &c) { c.setDimensionsCheck(5); }, [] { return doubles(2, 3); }, "", {}},
      {"matrix, 3-D", [](auto &c) { c.setDimensionsCheck(5); }, threeD, "dsphost:param:notMatrix", {}},
      {"integer, 2.5", [](auto &c) { c.setValueClassCheck(1); }, [] { return scalar(2.5); }, "dsphost:param:notInteger", {}},
      {"integer, inf", [](auto &c) { c.setValueClassCheck(1); }, [] { return scalar(kInf); }, "dsphost:param:notInteger", {}},
      {"integer, complex part", [](auto &c) { c.setIntegerValuedCheck(1); }, [] { return tctest::complexScalar(1, 0.5); }, "dsphost:param:notInteger", {}},
      {"integer, -3", [](auto &c) { c.setValueClassCheck(1); }, [] { return scalar(-3); }, "", {}},
      {"real class, NaN", [](auto &c) { c.setValueClassCheck(2); }, [] { return scalar(kNaN); }, "dsphost:param:isNaN", {}},
      {"real class, -inf", [](auto &c) { c.setValueClassCheck(2); }, [] { return scalar(-kInf); }, "", {}},
      {"any numeric, NaN", [](auto &c) { c.setValueClassCheck(5); }, [] { return scalar(kNaN); }, "", {}},
      {"> 0, 0", [](auto &c) { c.setValueCheck(5, 0.0, 0); }, [] { return scalar(0); }, "dsphost:param:notGreaterThan", {"0"}},
      {"> 0, NaN", [](auto &c) { c.setValueCheck(5, 0.0, 0); }, [] { return scalar(kNaN); }, "dsphost:param:notGreaterThan", {"0"}},
      {"> 0, 1e-300", [](auto &c) { c.setValueCheck(5, 0.0, 0); }, [] { return scalar(1e-300); }, "", {}},
      {">= 0, 0", [](auto &c) { c.setValueCheck(7, 0.0, 0); }, [] { return scalar(0); }, "", {}},
      {">= 1, 0.5", [](auto &c) { c.setValueCheck(7, 1.0, 0); }, [] { return scalar(0.5); }, "dsphost:param:notAtLeast", {"1"}},
      {"<= 1.5, 2", [](auto &c) { c.setValueCheck(8, 1.5, 0); }, [] { return scalar(2); }, "dsphost:param:notAtMost", {"1.5"}},
      {"in [0, 3], 3", [](auto &c) { c.setValueCheck(9, 0, 3, 0); }, [] { return scalar(3); }, "", {}},
      {"in [0, 3], -0.25", [](auto &c) { c.setValueCheck(9, 0, 3, 0); }, [] { return scalar(-0.25); }, "dsphost:param:outOfRange", {"0", "3"}},
      {">= 0 on every element", [](auto &c) { c.setValueCheck(7, 0.0, 0); }, [] { return doubles(1, 2, {1, -1}); }, "dsphost:param:notAtLeast", {"0"}},
      {">= 0 on the first element", [](auto &c) { c.setValueCheck(7, 0.0, 1); }, [] { return doubles(1, 2, {1, -1}); }, "", {}},
      {"value check on real parts", [](auto &c) { c.setValueCheck(5, 0.0, 0); }, [] { return tctest::complexScalar(1, -5); }, "", {}},
      {"refuse empty", [](auto &c) { c.setBasicCheck(true, true); }, [] { return doubles(0, 0); }, "dsphost:param:empty", {}},
      {"vector of 3, [1 2]", [](auto &c) { c.setVectorSizeCheck(1, 3); }, [] { return doubles(1, 2); }, "dsphost:param:wrongVectorSize", {"3"}},
      {"vector of 3, 3x1", [](auto &c) { c.setVectorSizeCheck(1, 3); }, [] { return doubles(3, 1); }, "", {}},
      {"vector of >= 2, scalar", [](auto &c) { c.setMatrixSizeCheck(3, 1, 0, 2); }, [] { return scalar(1); }, "dsphost:param:tooFewElements", {"2"}},
      {"vector of >= 2, 2x2", [](auto &c) { c.setMatrixSizeCheck(3, 1, 0, 2); }, [] { return doubles(2, 2); }, "dsphost:param:tooFewElements", {"2"}},
      {"vector of >= 2, 1x4", [](auto &c) { c.setMatrixSizeCheck(3, 1, 0, 2); }, [] { return doubles(1, 4); }, "", {}},
      {"presets (1, 6, 1), int8", [](auto &c) { c.setPresetChecks(1, 6, 1); }, [] { return tctest::numeric(qyINT8_CLASS, 1, 1); }, "dsphost:param:notDouble", {}},
      {"word length 1", wl, [] { return scalar(1); }, "dsphost:param:outOfRange", {"2", "128"}},
      {"word length 129", wl, [] { return scalar(129); }, "dsphost:param:outOfRange", {"2", "128"}},
      {"word length 128", wl, [] { return scalar(128); }, "", {}},
      {"word length 16.5", wl, [] { return scalar(16.5); }, "dsphost:param:notInteger", {}},
      {"word length [8 8]", wl, [] { return doubles(1, 2, {8, 8}); }, "dsphost:param:notScalar", {}},
      {"word length complex", wl, [] { return tctest::complexScalar(8, 1); }, "dsphost:param:notReal", {}},
      {"fraction length -5", fl, [] { return scalar(-5); }, "", {}},
      {"fraction length 0.5", fl, [] { return scalar(0.5); }, "dsphost:param:notInteger", {}},
      // Whole numbers are read as host ints unless the caller asks for another range: beyond it
      // they are refused as out of range, naming the range.
      {"fraction length -2^31", fl, [] { return scalar(-2147483648.0); }, "", {}},
      {"fraction length 2^31 - 1", fl, [] { return scalar(2147483647.0); }, "", {}},
      {"fraction length -2^31 - 1", fl, [] { return scalar(-2147483649.0); }, "dsphost:param:integerOutOfRange",
       {"-2147483648", "2147483647"}},
      {"fraction length 2^31", fl, [] { return scalar(2147483648.0); }, "dsphost:param:integerOutOfRange",
       {"-2147483648", "2147483647"}},
      {"fraction length -1e308", fl, [] { return scalar(-1e308); }, "dsphost:param:integerOutOfRange",
       {"-2147483648", "2147483647"}},
      {"uint32 range, 2^32 - 1", u32, [] { return scalar(4294967295.0); }, "", {}},
      {"uint32 range, 3e9 at least 0", [](auto &c) {
         c.setIntegerValuedCheck(1);
         c.setIntegerRangeCheck(0.0, 4294967295.0);
         c.setValueCheck(DSPTesCommon::PARAM_VALUE_AT_LEAST, 0.0);
       },
       [] { return scalar(3e9); }, "", {}},
      {"uint32 range, 2^32", u32, [] { return scalar(4294967296.0); }, "dsphost:param:integerOutOfRange",
       {"0", "4294967295"}},
      {"uint32 range, -1", u32, [] { return scalar(-1.0); }, "dsphost:param:integerOutOfRange", {"0", "4294967295"}},
      {"uint32 range, 2.5 is no integer", u32, [] { return scalar(2.5); }, "dsphost:param:notInteger", {}},
      {"uint32 range, NaN is no integer", u32, [] { return scalar(std::nan("")); }, "dsphost:param:notInteger", {}},
  };
  for (const CheckCase &c : cases) {
    SCOPED_TRACE(c.what);
    dspParamCheckerID checker(0);
    c.configure(checker);
    bool passed = false;
    std::string id = run(checker, c.value(), 0, 0, &passed);
    EXPECT_EQ(id, c.failure);
    EXPECT_EQ(passed, std::string(c.failure).empty());
    if (!id.empty()) {
      std::vector<std::string> expected{"m/T", "dspshared:blockmessagefragment:mapBlkValue"};
      expected.insert(expected.end(), c.extraArgs.begin(), c.extraArgs.end());
      EXPECT_EQ(errorArgs(), expected);
      EXPECT_EQ(error()->args[1].type, "msgid");
    }
  }
}

TEST_F(Checkers, ErrorModeOneOnlyAnswers) {
  dspParamCheckerID c = DSPTesCommon::dspGetWordLengthChecker(0, 2, 128);
  bool passed = true;
  EXPECT_EQ(run(c, scalar(200), 1, 0, &passed), "");
  EXPECT_FALSE(passed);
  EXPECT_EQ(tqGetErrorStatus(rec()), nullptr);
  EXPECT_EQ(run(c, scalar(20), 1, 0, &passed), "");
  EXPECT_TRUE(passed);
}

TEST_F(Checkers, ConditionOneSkipsEmptyParametersOnlyInSizesOnlyMode) {
  dspParamCheckerID c = DSPTesCommon::dspGetIntegerValuedScalarChecker(0);
  bool passed = false;
  model().simMode = tes::kModeSizesOnly;
  EXPECT_EQ(run(c, doubles(0, 0), 0, 1, &passed), "");
  EXPECT_TRUE(passed);
  model().simMode = tes::kModeSizesOnly;
  EXPECT_EQ(run(c, doubles(0, 0), 0, 0, &passed), "dsphost:param:notScalar");  // condition 0
  model().simMode = tes::kModeSizesOnly;
  EXPECT_EQ(run(c, scalar(0.5), 0, 1, &passed), "dsphost:param:notInteger");  // not empty
  model().simMode = tes::kModeNormal;
  EXPECT_EQ(run(c, doubles(0, 0), 0, 1, &passed), "dsphost:param:notScalar");  // mode 0
}

TEST_F(Checkers, SettingsCopyAndReset) {
  dspParamCheckerID a(0);
  a.setDimensionsCheck(1);
  a.setValueCheck(5, 0.0, 0);
  dspParamCheckerID b(0);
  b = a;
  EXPECT_EQ(run(b, scalar(-1)), "dsphost:param:notGreaterThan");
  b.setValueCheck(7, -1.0, 0);  // the copy changes alone
  EXPECT_EQ(run(b, scalar(-1)), "");
  EXPECT_EQ(run(a, scalar(-1)), "dsphost:param:notGreaterThan");
  a.reset();
  EXPECT_EQ(run(a, doubles(3, 3, std::vector<double>(9, -1.0))), "");
}

TEST_F(Checkers, PlainNameFormNamesTheParameterAsText) {
  dspParamCheckerID c(0);
  c.setDimensionsCheck(1);
  makeRecord([] {
    std::vector<qy::ArrayPtr> p;
    p.push_back(doubles(1, 2));
    return p;
  }());
  EXPECT_FALSE(c.check(rec(), 0, "Initial condition", 0, 0));
  ASSERT_TRUE(error());
  EXPECT_EQ(error()->args[1].type, "string");
  EXPECT_EQ(error()->args[1].value, "Initial condition");
}

// ---- Popups and check boxes -------------------------------------------------------------------

class Popups : public RecordTest {};

TEST_F(Popups, PopupIsARealIntegerDoubleScalarInRange) {
  struct Case {
    MakeValue value;
    int lo, hi;
    bool ok;
  } cases[] = {
      {[] { return scalar(1); }, 1, 7, true},
      {[] { return scalar(7); }, 1, 7, true},
      {[] { return scalar(-2); }, -2, 5, true},
      {[] { return scalar(0); }, 1, 7, false},
      {[] { return scalar(8); }, 1, 7, false},
      {[] { return scalar(2.5); }, 1, 7, false},
      {[] { return scalar(kNaN); }, 1, 7, false},
      {[] { return tctest::complexScalar(2, 1); }, 1, 7, false},
      {[] { return doubles(1, 2, {1, 1}); }, 1, 7, false},
      {[] { return doubles(0, 0); }, 1, 7, false},
      {[] { return tctest::numeric(qyINT32_CLASS, 1, 1); }, 0, 7, false},
  };
  for (auto &c : cases) {
    std::vector<qy::ArrayPtr> p;
    p.push_back(scalar(1));
    p.push_back(c.value());
    makeRecord(std::move(p));
    EXPECT_EQ(DSPTesCommon::dspIsPopupParamValid(rec(), 1, c.lo, c.hi), c.ok);
    if (c.ok) {
      EXPECT_FALSE(error());
    } else {
      EXPECT_EQ(errorId(), "dsphost:param:invalidPopup");
      EXPECT_EQ(errorArgs(), (std::vector<std::string>{"m/T", "2", std::to_string(c.lo), std::to_string(c.hi)}));
    }
  }
}

TEST_F(Popups, CheckboxIsZeroOrOne) {
  struct Case {
    MakeValue value;
    bool ok;
  } cases[] = {
      {[] { return scalar(0); }, true},
      {[] { return scalar(1); }, true},
      {[] { return qy::ArrayPtr(qyCreateLogicalScalar(1)); }, true},
      {[] { return scalar(2); }, false},
      {[] { return scalar(0.5); }, false},
      {[] { return doubles(0, 0); }, false},
      {[] { return tctest::text("1"); }, false},
  };
  for (auto &c : cases) {
    std::vector<qy::ArrayPtr> p;
    p.push_back(c.value());
    makeRecord(std::move(p));
    EXPECT_EQ(DSPTesCommon::dspIsCheckboxParamValid(rec(), 0), c.ok);
    EXPECT_EQ(errorId(), c.ok ? "" : "dsphost:param:invalidCheckbox");
  }
  EXPECT_FALSE(DSPTesCommon::dspIsCheckboxParamValid(rec(), 3));  // missing parameter
}

}  // namespace
