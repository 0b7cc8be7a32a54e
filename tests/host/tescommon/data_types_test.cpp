// Data-type support masks, port type setters, fixed-point registration with the override, word
// and fraction lengths, and element operations.
#include <tescommon/data_types.h>
#include <tescommon/port_predicates.h>

#include <cstring>

#include <fixpt_minmax_log.h>

#include "record_fixture.h"

namespace {

using namespace DSPTesCommon;

class DataTypes : public tctest::RecordTest {
 protected:
  void SetUp() override {
    makeRecord({});
    ASSERT_TRUE(tqSetNumInputPorts(rec(), 2));
    ASSERT_TRUE(tqSetNumOutputPorts(rec(), 1));
  }
  int fixpt(bool isSigned, int wl, int fl) { return tqRegisterFixPtDataType(rec(), isSigned, wl, fl, false); }
  int scaledDouble(bool isSigned, int wl, int fl) { return tqRegisterFixPtDataType(rec(), isSigned, wl, fl, true); }
};

TEST_F(DataTypes, MasksTheBlocksPass) {
  const int sfix = fixpt(true, 16, 15), ufix = fixpt(false, 8, 0);
  const int sflt = scaledDouble(true, 16, 15), uflt = scaledDouble(false, 8, 0);
  // Admitted ids per mask, among {0..8, sfix, ufix, scaled doubles}.
  struct Case {
    unsigned mask;
    std::vector<int> admitted;
  } cases[] = {
      {3, {0, 1}},
      {131, {0, 1, 7}},
      {255, {0, 1, 2, 3, 4, 5, 6, 7}},
      {0x1FF, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
      {0x101, {0, 8}},
      {0x103, {0, 1, 8}},
      {0x6FF, {0, 1, 2, 3, 4, 5, 6, 7, sfix, ufix}},
      {0x6fff, {0, 1, 2, 3, 4, 5, 6, 7, 8, sfix, ufix, sflt, uflt}},
      {0x66FF, {0, 1, 2, 3, 4, 5, 6, 7, sfix, ufix, sflt, uflt}},
      {0x67FF, {0, 1, 2, 3, 4, 5, 6, 7, 8, sfix, ufix, sflt, uflt}},
      {8788, {2, 4, 6, sfix, sflt}},  // CIC: signed integers and signed fixed point, no floats
      {8791, {0, 1, 2, 4, 6, sfix, sflt}},
      {9047, {0, 1, 2, 4, 6, 8, sfix, sflt}},
      {28415, {0, 1, 2, 3, 4, 5, 6, 7, sfix, ufix, sflt, uflt}},
  };
  std::vector<int> all{0, 1, 2, 3, 4, 5, 6, 7, 8, sfix, ufix, sflt, uflt};
  for (const Case &c : cases) {
    for (int id : all) {
      bool expected = std::find(c.admitted.begin(), c.admitted.end(), id) != c.admitted.end();
      clearError();
      SCOPED_TRACE(testing::Message() << "mask " << c.mask << " id " << id);
      EXPECT_EQ(dspIsDataTypeSupported(rec(), id, 0, 0, nullptr, c.mask, 0), expected);
      EXPECT_EQ(errorId(), expected ? "" : "dsphost:dataType:unsupported");
    }
    EXPECT_TRUE(dspIsDataTypeSupported(rec(), -1, 0, 1, "Out", c.mask, 0));  // inherited
  }
}

TEST_F(DataTypes, RefusalNamesTypeDirectionAndPort) {
  // The last argument is the port as the text reads it, also when the block names no port.
  EXPECT_FALSE(dspIsDataTypeSupported(rec(), tes::kTypeInt8, 0, 1, "Coefficients", 3, 0));
  EXPECT_EQ(errorArgs(), (std::vector<std::string>{"m/T", "int8", "output", "the output port 'Coefficients'"}));
  for (const char *unnamed : {static_cast<const char *>(nullptr), ""}) {
    clearError();
    EXPECT_FALSE(dspIsDataTypeSupported(rec(), tes::kTypeInt8, 0, 0, unnamed, 3, 0));
    EXPECT_EQ(errorArgs(), (std::vector<std::string>{"m/T", "int8", "input", "an input port"}));
  }
  clearError();
  EXPECT_FALSE(dspIsDataTypeSupported(rec(), tes::kTypeInt8, 0, 0, nullptr, 3, 1));  // silent
  EXPECT_FALSE(error());
}

TEST_F(DataTypes, FloatingDefaultsFillUnsetPortsAndReportConflicts) {
  tqSetInputPortDataType(rec(), 1, tes::kTypeSingle);
  EXPECT_TRUE(checkAndSetAllPortsToDblOrSngl(rec(), tes::kTypeSingle));
  EXPECT_EQ(tqGetInputPortDataType(rec(), 0), tes::kTypeSingle);
  EXPECT_EQ(tqGetOutputPortDataType(rec(), 0), tes::kTypeSingle);

  SetUp();
  tqSetOutputPortDataType(rec(), 0, tes::kTypeInt16);
  EXPECT_FALSE(checkAndSetAllPortsToDblOrSngl(rec(), tes::kTypeDouble));
  EXPECT_EQ(errorId(), "dsphost:dataType:portConflict");
  EXPECT_EQ(errorArgs(), (std::vector<std::string>{"m/T", "output", "1", "int16", "double"}));

  SetUp();
  EXPECT_TRUE(dspSetAutonomousOutputPortDT(rec(), 0, tes::kTypeUint32, 0));
  EXPECT_TRUE(dspSetAutonomousOutputPortDT(rec(), 0, tes::kTypeUint32, 0));
  EXPECT_FALSE(dspSetAutonomousOutputPortDT(rec(), 0, tes::kTypeInt32, 0));
  EXPECT_FALSE(dspSetAutonomousOutputPortDT(rec(), 4, tes::kTypeInt32, 0));
}

TEST_F(DataTypes, ComplexityOfUnsignedFixedPointPortsIsRefused) {
  int ufix = fixpt(false, 8, 2);
  tqSetInputPortDataType(rec(), 0, ufix);
  EXPECT_FALSE(DSP_FIXPT_HS11_CheckandSetPortComplexity(rec(), 0, 1, 0));
  EXPECT_EQ(errorId(), "dsphost:dataType:complexUnsignedFixpt");
  clearError();
  EXPECT_TRUE(DSP_FIXPT_HS11_CheckandSetPortComplexity(rec(), 0, 0, 0));
  EXPECT_EQ(tqGetOutputPortComplexSignal(rec(), 0), 0);  // the partner took it
  EXPECT_TRUE(DSP_FIXPT_HS11_CheckandSetPortComplexity(rec(), 0, 1, 1));
  EXPECT_EQ(tqGetInputPortComplexSignal(rec(), 0), 0);  // already set: left alone
}

// The type rules take a built-in integer as fixed point of its signedness: a rule that refuses
// signed fixed point of one bit, or complex unsigned fixed point, must refuse int16 or uint8 too.
TEST_F(DataTypes, SignednessClassesCountTheBuiltInIntegers) {
  const int sfix = fixpt(true, 16, 15), ufix = fixpt(false, 8, 0);
  const int sflt = scaledDouble(true, 16, 15), uflt = scaledDouble(false, 8, 0);
  struct Case {
    int id;
    bool isSigned, isUnsigned, complexRefused;
  } cases[] = {
      {0, false, false, false},    {1, false, false, false},   {2, true, false, false},
      {3, false, true, true},      {4, true, false, false},    {5, false, true, true},
      {6, true, false, false},     {7, false, true, true},     {8, false, false, false},
      {sfix, true, false, false},  {ufix, false, true, true},  {sflt, false, false, false},
      {uflt, false, false, true},
  };
  for (const Case &c : cases) {
    SetUp();
    SCOPED_TRACE(c.id);
    tqSetInputPortDataType(rec(), 0, c.id);
    tqSetOutputPortDataType(rec(), 0, c.id);
    EXPECT_EQ(isInputPortSignedFixpt(rec(), 0), c.isSigned);
    EXPECT_EQ(isOutputPortSignedFixpt(rec(), 0), c.isSigned);
    EXPECT_EQ(isInputPortUnsignedFixpt(rec(), 0), c.isUnsigned);
    EXPECT_EQ(isOutputPortUnsignedFixpt(rec(), 0), c.isUnsigned);
    EXPECT_EQ(DSP_FIXPT_HS11_CheckandSetPortComplexity(rec(), 0, 1, 0), !c.complexRefused);
    EXPECT_EQ(DSP_FIXPT_HS11_CheckandSetPortComplexity(rec(), 0, 1, 1), !c.complexRefused);
    EXPECT_EQ(errorId(), c.complexRefused ? "dsphost:dataType:complexUnsignedFixpt" : "");
  }
}

TEST_F(DataTypes, WordAndFractionLengthsOfEveryKindOfType) {
  const int s = fixpt(true, 20, -3), u = fixpt(false, 128, 130), d = scaledDouble(true, 12, 4);
  struct Case {
    int id, wl, fl, sgn;
    bool fixptClass, scaled;
  } cases[] = {
      {0, 0, 0, 1, false, false},  {1, 0, 0, 1, false, false},  {2, 8, 0, 1, false, false},
      {3, 8, 0, 0, false, false},  {4, 16, 0, 1, false, false}, {7, 32, 0, 0, false, false},
      {8, 8, 0, 0, false, false},  {s, 20, -3, 1, true, false}, {u, 128, 130, 0, true, false},
      {d, 12, 4, 1, false, true},  {-1, 0, 0, 1, false, false}, {99, 0, 0, 0, false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(dspGetDataTypeWordLength(rec(), c.id), c.wl);
    EXPECT_EQ(dspGetDataTypeFracLength(rec(), c.id), c.fl);
    EXPECT_EQ(dspGetDataTypeSignedStatus(rec(), c.id), c.sgn);
    EXPECT_EQ(isDataTypeFixpt(rec(), c.id), c.fixptClass);
    EXPECT_EQ(isDataTypeScaledDouble(rec(), c.id), c.scaled);
  }
  tqSetInputPortDataType(rec(), 0, s);
  tqSetOutputPortDataType(rec(), 0, u);
  EXPECT_EQ(dspGetInputPortWordLength(rec(), 0), 20);
  EXPECT_EQ(dspGetInputPortFracLength(rec(), 0), -3);
  EXPECT_TRUE(isInputPortSignedFixpt(rec(), 0));
  EXPECT_TRUE(isInputPortUnitSlopeZeroBiasFixpt(rec(), 0));
  EXPECT_TRUE(isOutputPortUnsignedFixpt(rec(), 0));
  EXPECT_FALSE(isOutputPortSignedFixpt(rec(), 0));
  EXPECT_EQ(dspGetOutputPortSignedStatus(rec(), 0), 0);
  EXPECT_TRUE(anyInputOrOutputDtypesFixpt(rec()));
}

TEST_F(DataTypes, RegistrationFollowsTheModelOverride) {
  // (override, applies to, override argument) -> kind of id: 'f' fixed point, 's' scaled double,
  // or the floating id.
  struct Case {
    int override, appliesTo, arg;
    char expect;
  } cases[] = {
      {0, 0, 2, 'f'}, {1, 0, 2, 'D'}, {2, 0, 0, 'S'}, {3, 0, 2, 's'}, {1, 0, 1, 'f'},
      {3, 0, 1, 'f'}, {1, 1, 2, 'f'}, {1, 2, 2, 'D'}, {3, 2, 0, 's'}, {2, 1, 0, 'f'},
  };
  for (const Case &c : cases) {
    SetUp();
    model().dataTypeOverride = c.override;
    model().dataTypeOverrideAppliesTo = c.appliesTo;
    SCOPED_TRACE(testing::Message() << c.override << " " << c.appliesTo << " " << c.arg);
    EXPECT_EQ(getDTOverrideFlag(rec()), c.override);
    EXPECT_EQ(getDTOverrideAppliesToFlag(rec()), c.appliesTo);
    int id = dspGetFixPtDataTypeIDFromAttribs(rec(), 1, 16, 12, c.arg);
    switch (c.expect) {
      case 'D': EXPECT_EQ(id, tes::kTypeDouble); break;
      case 'S': EXPECT_EQ(id, tes::kTypeSingle); break;
      case 'f': EXPECT_TRUE(isDataTypeFixpt(rec(), id)); break;
      case 's': EXPECT_TRUE(isDataTypeScaledDouble(rec(), id)); break;
    }
    if (c.expect == 'f' || c.expect == 's') {
      EXPECT_GE(id, tes::kFirstRegisteredType);
      EXPECT_EQ(dspGetDataTypeWordLength(rec(), id), 16);
      EXPECT_EQ(dspGetDataTypeFracLength(rec(), id), 12);
      // The same attributes give the same id.
      EXPECT_EQ(dspGetFixPtDataTypeIDFromAttribs(rec(), 1, 16, 12, c.arg), id);
    }
  }
  model().dataTypeOverride = 0;
}

TEST_F(DataTypes, RegistrationRefusesWordLengthsOutside1To128) {
  for (int wl : {0, -4, 129}) {
    clearError();
    EXPECT_EQ(dspGetFixPtDataTypeIDFromAttribs(rec(), 1, wl, 0, 2), -1);
    EXPECT_EQ(errorId(), "dsphost:fixpt:badWordLength");
  }
  clearError();
  EXPECT_GE(dspGetFixPtDataTypeIDFromAttribs(rec(), 0, 1, 0, 2), tes::kFirstRegisteredType);
  EXPECT_GE(dspGetFixPtDataTypeIDFromAttribs(rec(), 1, 128, 200, 2), tes::kFirstRegisteredType);
  EXPECT_FALSE(error());
  EXPECT_TRUE(dspSetOutputPortFixpt(rec(), 0, 24, 20, 1, 2, 0));
  EXPECT_EQ(dspGetOutputPortWordLength(rec(), 0), 24);
  EXPECT_EQ(dspGetOutputPortFracLength(rec(), 0), 20);
  EXPECT_FALSE(dspSetOutputPortFixpt(rec(), 0, 200, 20, 1, 2, 0));
}

// ---- Element operations -----------------------------------------------------------------------

template <class T>
T negated(TesStruct *S, int id, T v) {
  EXPECT_TRUE(negate_any_data_type(S, id, &v));
  return v;
}

TEST_F(DataTypes, NegationSaturatesTheMostNegativeValue) {
  EXPECT_EQ(negated<double>(rec(), 0, 2.5), -2.5);
  EXPECT_EQ(negated<float>(rec(), 1, -0.5f), 0.5f);
  EXPECT_EQ(negated<int8_t>(rec(), 2, -128), 127);
  EXPECT_EQ(negated<int8_t>(rec(), 2, 5), -5);
  EXPECT_EQ(negated<int16_t>(rec(), 4, INT16_MIN), INT16_MAX);
  EXPECT_EQ(negated<int32_t>(rec(), 6, INT32_MIN), INT32_MAX);
  EXPECT_EQ(negated<uint8_t>(rec(), 3, 7), 0);
  EXPECT_EQ(negated<uint32_t>(rec(), 7, 0), 0u);
  // sfix12 in 2 bytes, sign-extended: -2048 -> 2047; 5 -> -5.
  int s12 = fixpt(true, 12, 3);
  EXPECT_EQ(negated<int16_t>(rec(), s12, -2048), 2047);
  EXPECT_EQ(negated<int16_t>(rec(), s12, 5), -5);
  EXPECT_EQ(negated<int16_t>(rec(), s12, 0), 0);
  int u12 = fixpt(false, 12, 0);
  EXPECT_EQ(negated<uint16_t>(rec(), u12, 4095), 0);
  int s128 = fixpt(true, 128, 0);
  __int128 minimum = static_cast<__int128>(static_cast<unsigned __int128>(1) << 127);
  __int128 r = negated<__int128>(rec(), s128, minimum);
  EXPECT_TRUE(r == ~minimum);
  int sd = scaledDouble(true, 8, 0);
  EXPECT_EQ(negated<double>(rec(), sd, -128.0), 128.0);  // scaled doubles do not saturate
  int unknown = 0;
  EXPECT_FALSE(negate_any_data_type(rec(), 77, &unknown));
}

TEST_F(DataTypes, InterleavingWidensRealDataWithTheZeroElement) {
  int16_t re[3] = {1, -2, 3};
  int16_t zero = 0x7a7a;
  int16_t out[6];
  std::memset(out, 0xff, sizeof out);
  interleaveRealDataWithImagElement(out, re, 3, 2, &zero);
  EXPECT_EQ(std::vector<int16_t>(out, out + 6), (std::vector<int16_t>{1, 0x7a7a, -2, 0x7a7a, 3, 0x7a7a}));
  interleaveRealDataWithImagElement(out, re, 2, 2, nullptr);
  EXPECT_EQ(out[1], 0);
}

TEST_F(DataTypes, LoggingRecordsAreBoundToTheBlock) {
  fxpBlockProperties props;
  dspFxpBlockProp_SetYFunOrZeb(&props, rec());
  EXPECT_EQ(props.owner, rec());
  dspFxpBlockProp_SetYFunOrZeb(nullptr, rec());  // harmless
}

TEST_F(DataTypes, DefaultTypeIsDouble) {
  EXPECT_EQ(tsGetDefaultDataTypeFromBlockContext(rec()), tes::kTypeDouble);
}

}  // namespace
