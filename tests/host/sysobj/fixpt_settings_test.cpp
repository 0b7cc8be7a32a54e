// Fixed-point settings through the adaptor: the setting check, the readers, the rounding table,
// the attribute handles and the merge of min/max logs.
#include <gtest/gtest.h>
#include <sysobj_entry/fixpt_settings.h>

#include "adaptor_fixture.h"

namespace {

using sysobj_entry::FixptSetting;

// Parameters: 0 mode, 1 word length, 2 fraction length.
std::string checkSetting(double mode, double wordLength, double fracLength,
                         sysobj_entry::WordLengthKey key, std::vector<std::string> *args) {
  AdaptorFixture f(params({mode, wordLength, fracLength}));
  sysobj_entry::checkFixptSettingParamsAdaptor(f.A(), FixptSetting{0, "product output"},
                                               MEROTesCommon::dspGetWordLengthChecker(0, 2, 128),
                                               MEROTesCommon::dspGetFracLengthChecker(0), key);
  return f.takeError(args);
}

TEST(FixptSettings, ModesDecideWhichLengthsAreChecked) {
  using K = sysobj_entry::WordLengthKey;
  struct Case {
    double mode, wl, fl;
    K key;
    const char *error;
  };
  const Case cases[] = {
      {0, 16, 15, K::SgnFixptWdLenWrong1, ""},
      {0, 1, 15, K::SgnFixptWdLenWrong1, "dspshared:system:sgnFixptWdLenWrong1"},
      {0, 129, 15, K::FixptWdLenWrong, "dspshared:system:fixptWdLenWrong"},
      {0, 16, 1.5, K::SgnFixptWdLenWrong1, "dspshared:system:fixptFracLenNotInt1"},
      {1, 16, 1.5, K::SgnFixptWdLenWrong1, ""},  // mode 1: word length only
      {1, 200, 1.5, K::SgnFixptWdLenWrong1, "dspshared:system:sgnFixptWdLenWrong1"},
      {-2, 200, 1.5, K::SgnFixptWdLenWrong1, ""},
      {-1, 200, 1.5, K::SgnFixptWdLenWrong1, ""},
      {2, 200, 1.5, K::SgnFixptWdLenWrong1, ""},
      {5, 200, 1.5, K::SgnFixptWdLenWrong1, ""},
  };
  for (const auto &c : cases) {
    std::vector<std::string> args;
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " wl " << c.wl << " fl " << c.fl);
    EXPECT_EQ(checkSetting(c.mode, c.wl, c.fl, c.key, &args), c.error);
    if (*c.error) {
      EXPECT_EQ(args, std::vector<std::string>{"product output"});
    }
  }
  // An invalid popup is reported by the popup check, not by a setting message.
  EXPECT_EQ(checkSetting(6, 200, 1.5, K::SgnFixptWdLenWrong1, nullptr), "dsphost:param:invalidPopup");
}

TEST(FixptSettings, ReadersFollowTheModes) {
  // Product setting at 0 (mode 0: 20, 12), accumulator setting at 3 (mode 3 reads the product).
  AdaptorFixture f(params({0, 20, 12, 3, 40, 30, 2, 9, 9}));
  auto *A = f.A();
  sysobj::tqSetNumInputPorts(A, 1);
  const int in = MEROTesCommon::dspGetFixPtDataTypeIDFromAttribs(A, 1, 18, 7, 2);
  sysobj::tqSetInputPortDataType(A, 0, in);
  int wl = -1, fl = -1;
  sysobj_entry::getFixptParamWordFracLength(A, 0, &wl, &fl);
  EXPECT_EQ(std::make_pair(wl, fl), std::make_pair(20, 12));
  sysobj_entry::getAccumulatorParamWordFracLength(A, 3, 0, &wl, &fl);
  EXPECT_EQ(std::make_pair(wl, fl), std::make_pair(20, 12));
  sysobj_entry::getFixptParamWordFracLength(A, 6, &wl, &fl);  // mode 2: input port 0
  EXPECT_EQ(std::make_pair(wl, fl), std::make_pair(18, 7));
  sysobj_entry::getFixptParamWordFracLength(A, 3, &wl, &fl);  // mode 3 outside an accumulator
  EXPECT_EQ(std::make_pair(wl, fl), std::make_pair(0, 0));
  sysobj_entry::getCoefficientWordFracLength(A, 6, &wl, &fl, 0.75, true);
  EXPECT_EQ(std::make_pair(wl, fl), std::make_pair(18, 17));
}

TEST(FixptSettings, RoundingAndOverflowPopups) {
  const int codes[] = {2, 6, 3, 1, 5, 4, 0};
  for (int v = 1; v <= 7; ++v) EXPECT_EQ(sysobj_entry::roundingCodeOfPopup(v), codes[v - 1]);
  AdaptorFixture f(params({7, 2}));
  EXPECT_EQ(sysobj_entry::getRoundingModeParam(f.A(), 0), 0);
  EXPECT_EQ(sysobj_entry::getOverflowModeParam(f.A(), 1), 1);
}

TEST(FixptSettings, AttributeHandles) {
  // Popups: overflow at 0 (2 -> saturate), rounding at 1 (1 -> code 2); product setting at 2,
  // accumulator setting at 5.
  AdaptorFixture f(params({2, 1, 0, 24, 20, 0, 40, 30}));
  auto *A = f.A();
  const sysobj_entry::AttributeSettings full{0, 1, 2, 5};
  const sysobj_entry::AttributeSettings shortForm{0, 1};

  auto none = sysobj_entry::makeDataAttributesHandle(A, full, tes::kTypeNone, true, "x", 5, 5, 5, 5,
                                                     "p", "a", 0, 3, 0);
  EXPECT_EQ(none.getWordLength(), 0u);
  EXPECT_EQ(none.getLabel(), "");
  EXPECT_EQ(none.getProductLabel(), "Product output");
  EXPECT_EQ(none.getAccumulatorLabel(), "Accumulator");
  EXPECT_EQ(none.getRoundingMode(), 3);
  EXPECT_EQ(none.getOverrideKind(), 2);
  EXPECT_FALSE(none.isComplex());
  EXPECT_EQ(none.getOwner(), A);

  auto dbl = sysobj_entry::makeDataAttributesHandle(A, full, tes::kTypeDouble, false, "Input", 16, 8,
                                                    32, 10, "p", "a", 0, 3, 2);
  EXPECT_EQ(dbl.getProductWordLength() + dbl.getAccumulatorWordLength(), 0u);
  EXPECT_EQ(dbl.getProductFracLength() + dbl.getAccumulatorFracLength(), 0);
  EXPECT_EQ(dbl.getRoundingMode(), 3);  // not fixed point: the defaults

  const int fix = MEROTesCommon::dspGetFixPtDataTypeIDFromAttribs(A, 1, 16, 15, 2);
  auto h = sysobj_entry::makeDataAttributesHandle(A, full, fix, false, "State", 0, 9, 0, 0, "p", "a", 0, 3, 2);
  EXPECT_EQ(std::make_pair(h.getWordLength(), h.getFracLength()), std::make_pair(16u, 15));
  EXPECT_EQ(std::make_pair(h.getProductWordLength(), h.getProductFracLength()), std::make_pair(24u, 20));
  EXPECT_EQ(std::make_pair(h.getAccumulatorWordLength(), h.getAccumulatorFracLength()), std::make_pair(40u, 30));
  EXPECT_EQ(h.getOverflowMode(), 1);
  EXPECT_EQ(h.getRoundingMode(), 2);
  EXPECT_TRUE(h.isSigned());

  auto s = sysobj_entry::makeDataAttributesHandle(A, shortForm, fix, false, "State", 0, 9, 32, 12, "p", "a", 0, 3, 2);
  EXPECT_EQ(std::make_pair(s.getProductWordLength(), s.getProductFracLength()), std::make_pair(0u, 0));
  EXPECT_EQ(std::make_pair(s.getAccumulatorWordLength(), s.getAccumulatorFracLength()), std::make_pair(32u, 12));
}

TEST(FixptSettings, FloatingPointPathUnlessLogging) {
  AdaptorFixture f;
  auto *A = f.A();
  sysobj::tqSetNumInputPorts(A, 1);
  sysobj::tqSetInputPortDataType(A, 0, tes::kTypeSingle);
  EXPECT_TRUE(sysobj_entry::useFloatingPointPath(A, 0));  // logging answer left at 3
  f.S()->model->minMaxOverflowLogging = 1;
  EXPECT_TRUE(sysobj_entry::isMinMaxOverflowLogging(A));
  EXPECT_FALSE(sysobj_entry::useFloatingPointPath(A, 0));
  sysobj::tqSetInputPortDataType(A, 0, tes::kTypeInt16);
  f.S()->model->minMaxOverflowLogging = 3;
  EXPECT_FALSE(sysobj_entry::useFloatingPointPath(A, 0));
}

TEST(FixptSettings, LogsOfEqualLabelsMerge) {
  AdaptorFixture f;
  const sysobj_entry::AttributeSettings shortForm{0, 1};
  auto handle = [&](const char *label) {
    return sysobj_entry::makeDataAttributesHandle(f.A(), shortForm, tes::kTypeDouble, false, label,
                                                  0, 0, 0, 0, "p", "a", 0, 3, 2);
  };
  auto a = handle("State"), b = handle("State"), out = handle("Output"), skipped = handle("Skipped");
  a.getFxpBlockProperties()->recordValue(-1.0);
  b.getFxpBlockProperties()->recordValue(3.0);
  b.getFxpBlockProperties()->recordOverflows(2);
  out.getFxpBlockProperties()->recordValue(0.5);
  sysobj_entry::MinMaxLogMap logs;
  for (const auto *h : {&a, &b, &out}) sysobj_entry::logDataAttributesMinMax(h, logs, true);
  sysobj_entry::logDataAttributesMinMax(&skipped, logs, false);  // flag clear: not entered
  ASSERT_EQ(logs.size(), 2u);
  EXPECT_EQ(logs.at("State")->minimum(), -1.0);
  EXPECT_EQ(logs.at("State")->maximum(), 3.0);
  EXPECT_EQ(logs.at("State")->overflows(), 2);
  EXPECT_EQ(logs.begin()->first, "Output");  // labels in byte order
}

}  // namespace
