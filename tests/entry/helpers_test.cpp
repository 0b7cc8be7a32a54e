// Shared block helpers reached from a real block build's methods: fixed-point setting checks
// and resolvers, the rounding map, message-id shapes as the host receives them, the host service
// accessors and plain-text warnings.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <DSPTesCommon.h>
#include <fixpt_attributes.h>
#include <fixpt_minmax_log.h>

#include "block_harness.h"

namespace entry_test {
namespace {

constexpr const char *kPath = "entry_model/tst_entryblock";

// Dialog parameters of the test block: 2 the probe; the settings at 5..22 (accumulator 5-7,
// coefficient 8-10, product output 11-13, state 14-16, output 17-19, rounding 20, overflow 21).
// Modes default to 2 (nothing checked beyond the popup).
std::vector<double> params(int probe, std::map<int, double> set = {}) {
  std::vector<double> p(23, 0.0);
  p[0] = p[1] = 1;
  p[2] = probe;
  for (int mode : {5, 8, 11, 14, 17}) p[mode] = 2;
  p[20] = 1;
  p[21] = 1;
  for (auto [i, v] : set) p[i] = v;
  return p;
}

struct Probe {
  bool warnedFrameUpgrade = false;  // call-information flag 0x20000 after the call
  std::vector<std::string> said;
  std::string error;
  std::vector<tes::DiagnosticArg> args;
};

// Runs mdlCheckParameters with the probe; prepare may adjust the record after set-up.
Probe runProbe(std::vector<double> p, const std::function<void(TesStruct *)> &prepare = {}) {
  BlockHarness h("tst_entryblock");
  TesStruct *S = h.makeRecord(p);
  EXPECT_TRUE(h.setUp().outcome.ok);
  if (prepare) prepare(S);
  h.clearWarnings();
  EXPECT_TRUE(h.call(112).ok);
  Probe out;
  out.warnedFrameUpgrade = (tqGetCallInfo(S)->flags & tes::kCallFlagWarnFrameUpgrade) != 0;
  for (const std::string &w : h.warnings()) out.said.push_back(w);
  if (auto d = h.error()) {
    out.error = d->id;
    out.args = d->args;
  }
  return out;
}

std::vector<std::string> values(const std::vector<tes::DiagnosticArg> &args) {
  std::vector<std::string> v;
  for (const auto &a : args) v.push_back(a.value);
  return v;
}

TEST(FixptSettings, Checks) {
  struct Case {
    const char *what;
    std::map<int, double> set;
    std::string error;
    std::vector<std::string> args;
  };
  const std::vector<Case> cases = {
      {"mode 2 checks nothing beyond the popup", {{6, 0}, {7, 0.5}}, "", {}},
      {"bad accumulator word length", {{5, 0}, {6, 200}},
       "dspshared:block:sgnFixptWdLenWrong1", {kPath, "accumulator"}},
      {"fractional accumulator fraction length", {{5, 0}, {6, 16}, {7, 1.5}},
       "dspshared:block:fixptFracLenNotInt1", {kPath, "accumulator"}},
      {"mode 1 leaves the fraction length alone", {{5, 1}, {6, 16}, {7, 1.5}}, "", {}},
      {"first failure ends the checks", {{5, 0}, {6, 200}, {8, 0}, {9, 300}},
       "dspshared:block:sgnFixptWdLenWrong1", {kPath, "accumulator"}},
      {"coefficients checked after the accumulator", {{8, 0}, {9, 300}},
       "dspshared:block:sgnFixptWdLenWrong1", {kPath, "first coefficient"}},
      {"output last", {{17, 0}, {18, 16}, {19, 0.25}},
       "dspshared:block:fixptFracLenNotInt1", {kPath, "output"}},
  };
  for (const Case &c : cases) {
    Probe r = runProbe(params(5, c.set));
    EXPECT_EQ(r.error, c.error) << c.what;
    EXPECT_EQ(values(r.args), c.args) << c.what;
  }
  // A popup outside -2..5 is reported by the helper library, and nothing after it is checked.
  Probe popup = runProbe(params(5, {{5, 7}, {8, 0}, {9, 300}}));
  EXPECT_NE(popup.error, "");
  EXPECT_EQ(popup.error, "dsphost:param:invalidPopup");
}

TEST(FixptSettings, RoundingAndOverflowMaps) {
  const int expected[8] = {0, 2, 6, 3, 1, 5, 4, 0};
  for (int popup = 1; popup <= 7; ++popup) {
    Probe r = runProbe(params(6, {{20, double(popup)}, {21, 2}}));
    ASSERT_EQ(r.said.size(), 1u);
    EXPECT_NE(r.said[0].find("rounding " + std::to_string(expected[popup]) + " overflow 1"),
              std::string::npos)
        << popup;
  }
}

// Input port 0 as a signed 16-bit type with 12 fraction bits.
void fixedInput(TesStruct *S) {
  tqSetInputPortDataType(S, 0, tqRegisterFixPtDataType(S, true, 16, 12, false));
}

TEST(FixptSettings, ResolversAndRunTimePath) {
  struct Case {
    const char *what;
    std::map<int, double> set;
    std::function<void(TesStruct *)> prepare;
    std::string said;
  };
  const std::vector<Case> cases = {
      {"accumulator like product output like input", {{5, 3}, {11, 2}}, fixedInput,
       "float 0 logging 0 acc 16,12 prod 16,12"},
      {"specified", {{5, 0}, {6, 32}, {7, 20}, {11, 0}, {12, 24}, {13, 18}}, fixedInput,
       "float 0 logging 0 acc 32,20 prod 24,18"},
      {"unresolved modes", {{5, 1}, {11, 4}}, fixedInput, "float 0 logging 0 acc 0,0 prod 0,0"},
      {"double input", {}, [](TesStruct *S) { tqSetInputPortDataType(S, 0, 0); },
       "float 1 logging 0"},
      {"double input with min/max logging", {},
       [](TesStruct *S) {
         tqSetInputPortDataType(S, 0, 0);
         S->model->minMaxOverflowLogging = 1;
       },
       "float 0 logging 1"},
      {"double input, no host service function", {},
       [](TesStruct *S) {
         tqSetInputPortDataType(S, 0, 0);
         S->model->minMaxOverflowLogging = 1;
         tqGetCallInfo(S)->service = nullptr;
       },
       "float 1 logging 0"},
  };
  for (const Case &c : cases) {
    Probe r = runProbe(params(10, c.set), c.prepare);
    ASSERT_EQ(r.said.size(), 1u) << c.what;
    EXPECT_NE(r.said[0].find(c.said), std::string::npos) << c.what << ": " << r.said[0];
  }
}

TEST(FixptSettings, Coefficients) {
  const int best = DSPTesCommon::dspComputeBestPrecFracLength(0.75, 16, 1);
  const int bestOfParam = DSPTesCommon::dspComputeBestPrecFracLength(-3.0, 12, 1);
  struct Case {
    std::map<int, double> set;
    std::string said;
  };
  const std::vector<Case> cases = {
      {{{8, 0}, {9, 16}, {10, 9}, {3, -3}}, "coef 16,9 param 16,9"},
      {{{8, 1}, {9, 16}, {3, -3}},
       "coef 16," + std::to_string(best) + " param 16," +
           std::to_string(DSPTesCommon::dspComputeBestPrecFracLength(-3.0, 16, 1))},
      {{{8, 2}, {3, -3}},  // the input's word length (12)
       "coef 12," + std::to_string(DSPTesCommon::dspComputeBestPrecFracLength(0.75, 12, 1)) +
           " param 12," + std::to_string(bestOfParam)},
      {{{8, 4}, {3, -3}}, "coef 0,0 param 0,0"},
  };
  for (const Case &c : cases) {
    Probe r = runProbe(params(18, c.set), [](TesStruct *S) {
      tqSetInputPortDataType(S, 0, tqRegisterFixPtDataType(S, true, 12, 8, false));
    });
    ASSERT_EQ(r.said.size(), 1u);
    EXPECT_NE(r.said[0].find(c.said), std::string::npos) << r.said[0] << " / " << c.said;
  }
}

TEST(FixptSettings, InputProcessingModeAsksForTheFrameUpgradeWarning) {
  struct Case {
    double mode;
    int width;
    int frame;
    bool warned;
  };
  const std::vector<Case> cases = {
      {3, 4, 0, true},    // sample based, not a scalar
      {3, 1, 0, false},   // a scalar
      {3, 4, 1, false},   // frame based
      {2, 4, 0, false},   // another mode
  };
  for (const Case &c : cases) {
    Probe r = runProbe(params(17, {{22, c.mode}}), [&](TesStruct *S) {
      tqSetInputPortVectorDimension(S, 0, c.width);
      tqSetInputPortFrameData(S, 0, c.frame);
    });
    ASSERT_EQ(r.said.size(), 1u);
    EXPECT_NE(r.said[0].find("processing " + std::to_string(int(c.mode))), std::string::npos);
    EXPECT_EQ(r.warnedFrameUpgrade, c.warned) << c.mode << " " << c.width << " " << c.frame;
  }
}

TEST(FixptSettings, OutputTypeMatchesSettings) {
  auto fixedOutput = [](int wordLength, int fracLength) {
    return [=](TesStruct *S) {
      fixedInput(S);
      tqSetOutputPortDataType(S, 0, tqRegisterFixPtDataType(S, true, wordLength, fracLength, false));
    };
  };
  struct Case {
    const char *what;
    std::map<int, double> set;
    std::function<void(TesStruct *)> prepare;
    std::string said;
  };
  const std::vector<Case> cases = {
      {"same lengths", {{17, 0}, {18, 16}, {19, 12}}, fixedOutput(16, 12), "matches 1 signed 1"},
      {"other fraction length", {{17, 0}, {18, 16}, {19, 10}}, fixedOutput(16, 12),
       "matches 0 signed 1"},
      {"other word length", {{17, 0}, {18, 20}, {19, 12}}, fixedOutput(16, 12),
       "matches 0 signed 1"},
      {"setting not resolved", {{17, 2}}, fixedOutput(16, 12), "matches 1 signed 1"},
      {"floating output", {{17, 0}, {18, 8}, {19, 1}},
       [](TesStruct *S) { tqSetOutputPortDataType(S, 0, 0); }, "matches 1"},
      {"unsigned input", {},
       [](TesStruct *S) { tqSetInputPortDataType(S, 0, tes::kTypeUint8); }, "signed 0"},
  };
  for (const Case &c : cases) {
    Probe r = runProbe(params(19, c.set), c.prepare);
    ASSERT_EQ(r.said.size(), 1u) << c.what;
    EXPECT_NE(r.said[0].find(c.said), std::string::npos) << c.what << ": " << r.said[0];
  }
}

TEST(DataAttributes, Handles) {
  // "No type" ignores what it is given beside the record and the two default modes.
  Probe fixed = runProbe(params(15, {{5, 0}, {6, 32}, {7, 20}, {11, 0}, {12, 24}, {13, 18},
                                     {20, 4}, {21, 2}}),
                         fixedInput);
  ASSERT_EQ(fixed.said.size(), 2u);
  EXPECT_NE(fixed.said[0].find("none 0,0 acc 0,0 prod 0,0 ovf 0 rnd 3 signed 0 complex 0 labels "
                               "'','Product output','Accumulator' override 2"),
            std::string::npos)
      << fixed.said[0];
  // A fixed-point input takes the block's modes (rounding popup 4 -> 1, overflow popup 2 -> 1)
  // and its accumulator and product-output settings.
  EXPECT_NE(fixed.said[1].find("input 16,12 acc 32,20 prod 24,18 ovf 1 rnd 1 signed 1 complex 0 "
                               "labels 'Input','Product output','Accumulator' override 2"),
            std::string::npos)
      << fixed.said[1];
  // Accumulator like the product output, which is like the input.
  Probe chained = runProbe(params(15, {{5, 3}, {11, 2}}), fixedInput);
  EXPECT_NE(chained.said.at(1).find("input 16,12 acc 16,12 prod 16,12"), std::string::npos)
      << chained.said[1];
  // Double input: no product or accumulator type, the caller's default modes.
  Probe dbl = runProbe(params(15, {{5, 0}, {6, 32}, {20, 4}, {21, 2}}),
                       [](TesStruct *S) { tqSetInputPortDataType(S, 0, 0); });
  EXPECT_NE(dbl.said.at(1).find("input 0,0 acc 0,0 prod 0,0 ovf 0 rnd 3 signed 1"),
            std::string::npos)
      << dbl.said[1];
  // Floating handles say which float they are: a single buffer is read 4 bytes per element.
  const std::string doubleKind =
      " kind " + std::to_string(static_cast<int>(DSPFixpt::ValueKind::Double));
  const std::string singleKind =
      " kind " + std::to_string(static_cast<int>(DSPFixpt::ValueKind::Single));
  EXPECT_NE(dbl.said.at(1).find(doubleKind), std::string::npos) << dbl.said[1];
  Probe sgl = runProbe(params(15, {{5, 0}}), [](TesStruct *S) { tqSetInputPortDataType(S, 0, 1); });
  EXPECT_NE(sgl.said.at(1).find(singleKind), std::string::npos) << sgl.said[1];
}

TEST(DataAttributes, MinMaxLogsMergeByLabel) {
  fixpt::MinMaxLogs::clear();
  fixpt::MinMaxLogs::setPathResolver(
      [](const void *owner) { return std::string(tqGetPath(static_cast<const TesStruct *>(owner))); });
  runProbe(params(16));
  fixpt::MinMaxLogs::setPathResolver(nullptr);
  std::vector<fixpt::SavedLog> logs = fixpt::MinMaxLogs::forBlock(kPath);
  std::vector<std::string> labels;
  for (const auto &l : logs) labels.push_back(l.label);
  // One entry per label, in byte-wise order; both "State" values in one entry.
  EXPECT_EQ(labels, (std::vector<std::string>{"Output", "Product output", "State"}));
  for (const auto &l : logs) {
    if (l.label == "State") {
      EXPECT_EQ(l.minimum, -2.0);  // from b; the negation -3 held by a is not logged
      EXPECT_EQ(l.maximum, 3.0);   // from a
    }
    if (l.label == "Product output") {
      EXPECT_EQ(l.minimum, -6.0);
    }
    if (l.label == "Output") {
      EXPECT_EQ(l.minimum, -6.0);
      EXPECT_EQ(l.maximum, -3.0);
    }
  }
  fixpt::MinMaxLogs::clear();
}

TEST(MessageIds, ShapesAsTheHostReceivesThem) {
  // Three integers: a negative fraction length stays negative.
  Probe ints = runProbe(params(7));
  EXPECT_EQ(ints.error, "dsp:block:inFltFraLenMismatch");
  ASSERT_EQ(ints.args.size(), 4u);
  EXPECT_EQ(ints.args[0].type, "string");
  EXPECT_EQ(values(ints.args), (std::vector<std::string>{kPath, "16", "-3", "8"}));
  EXPECT_EQ(ints.args[2].type, "int64");

  // A fragment names the parameter inside the helper library's own message.
  Probe fragment = runProbe(params(9, {{6, 200}}));
  EXPECT_NE(fragment.error, "");
  bool named = false;
  for (const auto &a : fragment.args)
    named = named || a.value == "dspshared:blockmessagefragment:mapBlkWordLength";
  EXPECT_TRUE(named) << fragment.error;
  EXPECT_EQ(fragment.error.rfind("dsphost:param:", 0), 0u) << fragment.error;

  // Block path only, also when the path is empty.
  Probe path = runProbe(params(14), [](TesStruct *S) { S->blockPath.clear(); });
  EXPECT_EQ(path.error, "dspshared:block:rtpAllocFailed");
  EXPECT_EQ(values(path.args), (std::vector<std::string>{""}));
}

TEST(Warnings, TextsAreNeverFormats) {
  // A prepared string of a warning id, and a plain block warning, keep their percent signs.
  Probe prepared = runProbe(params(8));
  ASSERT_EQ(prepared.said.size(), 1u);
  EXPECT_NE(prepared.said[0].find("see %s%n here"), std::string::npos);
  EXPECT_NE(prepared.said[0].find(kPath), std::string::npos);
  Probe plain = runProbe(params(13));
  ASSERT_EQ(plain.said.size(), 1u);
  EXPECT_EQ(plain.said[0], std::string("block '") + kPath + "': %s%n%x");
}

int answeringService(TesStruct *, int code, int, void *block) {
  if (code == 183) *static_cast<char *>(block) = 'x';
  if (code == 312) *static_cast<int *>(block) += 1;
  return 0;
}

TEST(ServiceAccessors, DefaultsAndAnswers) {
  const std::string defaults =
      "183=? 187=-1 21=0 194=-1 20=0 42=-1 312=7 189=0 236=-1 252=null";
  Probe none = runProbe(params(11), [](TesStruct *S) { tqGetCallInfo(S)->service = nullptr; });
  ASSERT_EQ(none.said.size(), 1u);
  EXPECT_NE(none.said[0].find(defaults), std::string::npos) << none.said[0];
  // The host's own service function does not know these codes and leaves the presets.
  Probe host = runProbe(params(11));
  EXPECT_NE(host.said.at(0).find(defaults), std::string::npos) << host.said[0];
  // An answering host: the accessors return what it wrote into the data block.
  Probe answering =
      runProbe(params(11), [](TesStruct *S) { tqGetCallInfo(S)->service = answeringService; });
  EXPECT_NE(answering.said.at(0).find("183=x"), std::string::npos);
  EXPECT_NE(answering.said.at(0).find("312=8"), std::string::npos);
}

}  // namespace
}  // namespace entry_test
