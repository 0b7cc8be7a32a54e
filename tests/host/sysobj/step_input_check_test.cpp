// The step-input check on ports agreed by hand: built-in, integer and fixed-point types (fixed
// point against floating and the reverse, by signedness, word length and fraction length),
// complexity, stated frame data and fixed or variable dimensions.
#include <gtest/gtest.h>
#include <sysobj/step_input_check.h>
#include <zeb.h>

#include "adaptor_fixture.h"

namespace {

using sysobj::StepInput;

struct AgreedPort {
  int type;  // a built-in id, or kFix for the registered fixed-point type below
  int complexity = 0;
  std::vector<int> dims = {4, 1};
  int dimsMode = 0;
  int frame = 1;
};
constexpr int kFix = -100;

StepInput builtin(int type, std::vector<int> dims = {4, 1}, bool complex = false) {
  StepInput in;
  in.dataType = type;
  in.complex = complex;
  in.dims = std::move(dims);
  in.frame = 1;
  return in;
}

StepInput fixedPoint(bool isSigned, int wl, int fl, bool complex = false) {
  return sysobj::describeFixedPointInput(isSigned, wl, fl, complex, {4, 1}, true);
}

// The attribute in which the input disagrees with the port ("" when it agrees).
std::string mismatchOf(const AgreedPort &agreed, const StepInput &given, bool scaledDouble = false) {
  AdaptorFixture f;
  TesStruct *S = f.S();
  EXPECT_TRUE(tqSetNumInputPorts(S, 1));
  const int type = agreed.type == kFix ? tqRegisterFixPtDataType(S, true, 16, 15, scaledDouble) : agreed.type;
  std::vector<int> dims = agreed.dims;
  DimsInfo info = tqGetDefaultDimsInfo();
  info.numDims = static_cast<int>(dims.size());
  info.width = 1;
  for (int d : dims) info.width *= d;
  info.dims = dims.data();
  EXPECT_TRUE(tqSetInputPortDimensionInfo(S, 0, &info));
  tqSetInputPortDataType(S, 0, type);
  tqSetInputPortComplexSignal(S, 0, agreed.complexity);
  tqSetInputPortDimensionsMode(S, 0, agreed.dimsMode);
  tqSetInputPortFrameData(S, 0, agreed.frame);
  auto m = sysobj::findInputMismatch(S, 0, given);
  return m ? m->attribute : "";
}

TEST(StepInputCheck, TypesAgreeByIdOrByTheirStoredIntegers) {
  const AgreedPort dbl{tes::kTypeDouble}, i16{tes::kTypeInt16}, fix{kFix}, unset{tes::kTypeInherited};
  struct Case {
    const char *what;
    AgreedPort agreed;
    StepInput given;
    const char *mismatch;
  };
  const std::vector<Case> cases = {
      {"double on double", dbl, builtin(tes::kTypeDouble), ""},
      {"single on double", dbl, builtin(tes::kTypeSingle), "data type"},
      {"int16 on double", dbl, builtin(tes::kTypeInt16), "data type"},
      {"logical on double", dbl, builtin(tes::kTypeBoolean), "data type"},
      {"uint16 on int16", i16, builtin(tes::kTypeUint16), "data type"},
      {"sfix16_En0 on int16", i16, fixedPoint(true, 16, 0), ""},
      {"sfix16_En15 on int16", i16, fixedPoint(true, 16, 15), "data type"},
      {"fixed point on double", dbl, fixedPoint(true, 16, 15), "data type"},
      {"double on fixed point", fix, builtin(tes::kTypeDouble), "data type"},
      {"single on fixed point", fix, builtin(tes::kTypeSingle), "data type"},
      {"int16 on sfix16_En15", fix, builtin(tes::kTypeInt16), "data type"},
      {"the same fixed point", fix, fixedPoint(true, 16, 15), ""},
      {"another signedness", fix, fixedPoint(false, 16, 15), "data type"},
      {"another word length", fix, fixedPoint(true, 32, 15), "data type"},
      {"another fraction length", fix, fixedPoint(true, 16, 14), "data type"},
      {"a port left unset", unset, builtin(tes::kTypeDouble), "data type"},
  };
  for (const auto &c : cases) EXPECT_EQ(mismatchOf(c.agreed, c.given), c.mismatch) << c.what;
  // Stored integers never fill a scaled-double port (its elements are doubles).
  EXPECT_EQ(mismatchOf(fix, fixedPoint(true, 16, 15), true), "data type");
}

TEST(StepInputCheck, ComplexityFrameDataAndDimensions) {
  const AgreedPort real{tes::kTypeDouble}, complex{tes::kTypeDouble, 1}, unsetComplexity{tes::kTypeDouble, -1};
  EXPECT_EQ(mismatchOf(real, builtin(tes::kTypeDouble, {4, 1}, true)), "complexity");
  EXPECT_EQ(mismatchOf(complex, builtin(tes::kTypeDouble)), "complexity");
  EXPECT_EQ(mismatchOf(complex, fixedPoint(true, 16, 15, true)), "data type");
  EXPECT_EQ(mismatchOf(unsetComplexity, builtin(tes::kTypeDouble, {4, 1}, true)), "complexity");

  // A host array states no frame status: the port's own stands. A value that states one must
  // match it.
  const AgreedPort sampleBased{tes::kTypeDouble, 0, {4, 1}, 0, 0};
  EXPECT_EQ(mismatchOf(sampleBased, builtin(tes::kTypeDouble)), "");
  StepInput stated = builtin(tes::kTypeDouble);
  stated.frameStated = true;
  EXPECT_EQ(mismatchOf(sampleBased, stated), "frame data");
  EXPECT_EQ(mismatchOf(real, stated), "");

  const AgreedPort vector{tes::kTypeDouble, 0, {4}};
  const AgreedPort variable{tes::kTypeDouble, 0, {8, 2}, 1};
  struct Case {
    AgreedPort agreed;
    std::vector<int> given;
    const char *mismatch;
  };
  const std::vector<Case> cases = {
      {real, {4, 1}, ""},       {real, {1, 4}, "dimensions"}, {real, {5, 1}, "dimensions"},
      {real, {4}, ""},          {vector, {4, 1}, ""},         {vector, {1, 4}, ""},
      {vector, {2, 2}, ""},     {vector, {3, 1}, "dimensions"},
      {variable, {8, 2}, ""},   {variable, {3, 2}, ""},       {variable, {0, 0}, ""},
      {variable, {9, 2}, "dimensions"}, {variable, {8, 3}, "dimensions"}, {variable, {16}, "dimensions"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(mismatchOf(c.agreed, builtin(tes::kTypeDouble, c.given)), c.mismatch)
        << "port " << c.agreed.dims.size() << "-D mode " << c.agreed.dimsMode << ", input "
        << c.given.size() << "-D " << (c.given.empty() ? 0 : c.given[0]);
  }
}

TEST(StepInputCheck, RefusalNamesThePortAttributeAndBothSides) {
  AdaptorFixture f;
  TesStruct *S = f.S();
  ASSERT_TRUE(tqSetNumInputPorts(S, 2));
  int dims[2] = {4, 1};
  DimsInfo info{4, 2, dims, nullptr};
  ASSERT_TRUE(tqSetInputPortDimensionInfo(S, 1, &info));
  tqSetInputPortDataType(S, 1, tes::kTypeDouble);
  tqSetInputPortComplexSignal(S, 1, 0);
  try {
    sysobj::checkStepInput(S, 1, builtin(tes::kTypeInt16), "lms");
    FAIL() << "nothing was raised";
  } catch (const zeb::HostError &e) {
    EXPECT_EQ(e.id(), "dsphost:sysobj:portMismatch");
    EXPECT_EQ(e.args(), (std::vector<std::string>{"lms", "input 2", "data type", "double", "int16"}));
    EXPECT_NE(e.message().find("lms: input 2 disagrees with its port in data type"), std::string::npos)
        << e.message();
  }
  EXPECT_NO_THROW(sysobj::checkStepInput(S, 1, builtin(tes::kTypeDouble), "lms"));
  EXPECT_EQ(sysobj::typeNameOf(fixedPoint(false, 8, -2)), "ufix8_E2");
}

}  // namespace
