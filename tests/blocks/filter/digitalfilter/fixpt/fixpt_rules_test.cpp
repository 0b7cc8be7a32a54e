// The fixed-point type rules of the digital filter and the data attributes of its scratch
// quantities, on a host record whose dialog and port types are set directly.
#include <gtest/gtest.h>

#include <DSPTesCommon.h>
#include <engine/model.h>
#include <tes.h>
#include <tes_engine.h>

#include <string>
#include <utility>
#include <vector>

#include "fixpt_quantities.h"
#include "type_rules.h"

namespace {

using namespace digitalfilter;
using namespace digitalfilter::fixpt;

// Dialog FIR direct form; product output 32/30, accumulator 32/30 (mode 0), state and output
// 16/15; rounding popup 4 (host code 1), overflow popup 2 (saturate).
std::vector<std::string> dialog(const std::vector<std::pair<int, std::string>> &changes) {
  std::vector<std::string> p = {
      "1", "1", "0", "0", "0", "[1.0]", "[1.0]", "[0.5]", "[[1],[0],[0],[0],[0]]", "[1, 1]",
      "0", "0", "0", "1", "1", "16", "15", "15", "15", "1", "16", "15", "1", "16", "16", "15",
      "16", "15", "1", "16", "15", "15", "15", "15", "0", "16", "15", "0", "32", "30", "0", "32",
      "30", "0", "16", "15", "0", "16", "15", "4", "2"};
  for (const auto &[index, value] : changes) p[index] = value;
  return p;
}

// A block record with three input ports and one output port; input 0 is 24/20 unless set.
class Record {
 public:
  explicit Record(const std::vector<std::pair<int, std::string>> &changes) {
    model_ = tes::createModelRecord("m");
    tes::BlockRecordSpec recordSpec;
    recordSpec.pluginName = "blk_digitalfilter";
    recordSpec.blockPath = "m/f";
    for (const std::string &p : dialog(changes)) recordSpec.dialogParams.push_back(engine::arrayFromJson(p));
    S = tes::createBlockRecord(model_, std::move(recordSpec));
    tqSetNumInputPorts(S, 3);
    tqSetNumOutputPorts(S, 1);
    for (int port = 0; port < 3; ++port) tqSetInputPortComplexSignal(S, port, 0);
    tqSetOutputPortComplexSignal(S, 0, 0);
    tqSetInputPortDataType(S, 0, fixptType(24, 20));
    tqSetOutputPortDataType(S, 0, fixptType(16, 15));
  }
  ~Record() {
    tes::destroyRecord(S);
    tes::destroyRecord(model_);
  }
  int fixptType(int wl, int fl) const {
    return DSPTesCommon::dspGetFixPtDataTypeIDFromAttribs(S, 1, wl, fl, 1);
  }
  std::string errorId() const {
    auto d = tes::parseDiagnostic(tes::errorStatus(S));
    return d ? d->id : "";
  }
  TesStruct *S = nullptr;

 private:
  TesStruct *model_ = nullptr;
};

struct Lengths {
  int wl, num, den;
  bool operator==(const Lengths &) const = default;
};
std::ostream &operator<<(std::ostream &o, const Lengths &l) {
  return o << "(" << l.wl << ", " << l.num << ", " << l.den << ")";
}

TEST(FixptRules, ProductOutputAndAccumulatorSides) {
  const struct {
    const char *name;
    std::vector<std::pair<int, std::string>> changes;
    Lengths product, accumulator;
  } table[] = {
      {"dialog source: both sides the same", {{31, "28"}, {32, "27"}}, {32, 30, 30}, {32, 30, 30}},
      {"filter object: denominator fraction lengths",
       {{0, "3"}, {31, "28"}, {32, "27"}},
       {32, 30, 28},
       {32, 30, 27}},
      {"accumulator like a product output like the input", {{37, "2"}, {40, "3"}},
       {24, 20, 20}, {24, 20, 20}},
      {"accumulator like the input", {{40, "2"}}, {32, 30, 30}, {24, 20, 20}},
      {"modes without a rule", {{37, "1"}, {40, "4"}}, {0, 0, 0}, {0, 0, 0}},
  };
  for (const auto &t : table) {
    SCOPED_TRACE(t.name);
    Record r(t.changes);
    Lengths p{}, a{};
    getProductOutputLengthsNumDen(r.S, &p.wl, &p.num, &p.den);
    getAccumulatorLengthsNumDen(r.S, &a.wl, &a.num, &a.den);
    EXPECT_EQ(p, t.product);
    EXPECT_EQ(a, t.accumulator);
  }
}

TEST(FixptRules, OutputSetting) {
  const struct {
    const char *name;
    std::vector<std::pair<int, std::string>> changes;
    bool dynamicInput;
    bool resolved;
    int wl, fl;
  } table[] = {
      {"specified", {{47, "20"}, {48, "12"}}, false, true, 20, 12},
      {"like the input", {{46, "2"}}, false, true, 24, 20},
      {"like the input, still untyped", {{46, "2"}}, true, false, 0, -999},
      {"accumulator, IIR DF1, filter object: denominator fraction length",
       {{0, "3"}, {1, "0"}, {2, "2"}, {46, "4"}, {32, "27"}}, false, true, 32, 27},
      {"accumulator, IIR DF2", {{0, "3"}, {1, "0"}, {2, "4"}, {46, "4"}, {32, "27"}}, false, true,
       32, 30},
      {"no rule", {{46, "1"}}, false, false, 0, -999},
  };
  for (const auto &t : table) {
    SCOPED_TRACE(t.name);
    Record r(t.changes);
    if (t.dynamicInput) tqSetInputPortDataType(r.S, 0, -1);
    int wl = 1, fl = 1;
    EXPECT_EQ(getOutputWordFracLength(r.S, &wl, &fl), t.resolved);
    EXPECT_EQ(wl, t.wl);
    EXPECT_EQ(fl, t.fl);
  }
}

TEST(FixptRules, SectionTapSumAndMultiplicand) {
  {
    Record r({{1, "3"}, {22, "1"}});
    int a = 0, b = 0, c = 0, d = 0;
    getStageIOWordFracLengths(r.S, &a, &b, &c, &d);
    EXPECT_EQ(std::vector<int>({a, b, c, d}), std::vector<int>({24, 20, 24, 20}));
  }
  {
    Record r({{1, "3"}, {22, "2"}, {23, "18"}, {24, "19"}, {25, "10"}, {26, "21"}, {27, "11"}});
    int a = 0, b = 0, c = 0, d = 0;
    getStageIOWordFracLengths(r.S, &a, &b, &c, &d);
    EXPECT_EQ(std::vector<int>({a, b, c, d}), std::vector<int>({18, 10, 18, 11}));
  }
  {
    Record r({{0, "3"}, {1, "3"}, {22, "3"}, {23, "18"}, {24, "19"}, {25, "10"}, {26, "21"}, {27, "11"}});
    int a = 0, b = 0, c = 0, d = 0;
    getStageIOWordFracLengths(r.S, &a, &b, &c, &d);
    EXPECT_EQ(std::vector<int>({a, b, c, d}), std::vector<int>({19, 10, 21, 11}));
  }
  {
    Record r({{2, "7"}, {19, "2"}, {20, "17"}, {21, "13"}});
    int wl = 0, fl = 0;
    getTapSumWordFracLength(r.S, &wl, &fl);
    EXPECT_EQ(std::make_pair(wl, fl), std::make_pair(17, 13));
  }
  {
    Record r({{28, "1"}});
    EXPECT_EQ(getMultiplicandDataTypeId(r.S), tqGetOutputPortDataType(r.S, 0));
    EXPECT_NE(getMultiplicandDataTypeId(r.S), tqGetInputPortDataType(r.S, 0));
  }
  {
    Record r({{28, "3"}, {29, "20"}, {30, "9"}});
    EXPECT_EQ(getMultiplicandDataTypeId(r.S), r.fixptType(20, 9));
  }
  {
    Record r({{28, "4"}});
    EXPECT_EQ(getMultiplicandDataTypeId(r.S), 0);
    EXPECT_EQ(r.errorId(), "dsp:block:invalidModeMultcanFixpt");
  }
}

TEST(FixptRules, StateTypes) {
  {
    Record r({{1, "2"}, {2, "0"}, {43, "0"}});  // all-pole DF: the output's type
    EXPECT_EQ(getStateDataTypeId(r.S), tqGetOutputPortDataType(r.S, 0));
  }
  {
    Record r({{1, "1"}, {2, "0"}, {43, "0"}});  // FIR DF: the input's type
    EXPECT_EQ(getStateDataTypeId(r.S), tqGetInputPortDataType(r.S, 0));
  }
  {
    Record r({{1, "0"}, {2, "5"}, {43, "4"}});
    EXPECT_EQ(getStateDataTypeId(r.S), r.fixptType(32, 30));
  }
  {
    Record r({{1, "0"}, {2, "5"}, {43, "5"}});
    EXPECT_EQ(getStateDataTypeId(r.S), tqGetInputPortDataType(r.S, 0));
    EXPECT_EQ(r.errorId(), "dsp:block:invalidModeMemFixpt");
  }
  {
    Record r({{0, "3"}, {1, "0"}, {2, "3"}, {43, "0"}, {33, "12"}});
    int zero = 0, pole = 0;
    getDF1StateDataTypeIds(r.S, &zero, &pole);
    EXPECT_EQ(zero, r.fixptType(16, 15));
    EXPECT_EQ(pole, r.fixptType(16, 12));
  }
  // Complex input makes every state complex; complex coefficients (here from port 1) do so
  // except for the FIR direct and folded forms, whose states hold inputs.
  const struct {
    const char *structure;
    int filterType;
    bool complexInput, complexCoefficients, complexStates;
  } table[] = {{"7", 1, true, false, true},
               {"0", 1, false, true, false},
               {"5", 0, false, true, true},
               {"1", 1, false, true, true}};
  for (const auto &t : table) {
    Record r({{0, "2"}, {1, std::to_string(t.filterType)}, {2, t.structure}});
    tqSetInputPortComplexSignal(r.S, 0, t.complexInput ? 1 : 0);
    tqSetInputPortComplexSignal(r.S, 1, t.complexCoefficients ? 1 : 0);
    EXPECT_EQ(isStateComplex(r.S), t.complexStates)
        << "type " << t.filterType << " structure " << t.structure;
  }
}

// The scratch quantities: their own type from the rules, the product-output and accumulator
// types of the products they start, the block's modes, labels and complexity.
TEST(FixptQuantities, ScratchAttributes) {
  Record r({{0, "3"}, {1, "3"}, {2, "3"}, {31, "28"}, {32, "27"}, {22, "2"}, {23, "18"},
            {24, "19"}, {25, "10"}, {26, "21"}, {27, "11"}, {28, "1"}});
  tqSetOutputPortComplexSignal(r.S, 0, 1);
  auto check = [](const DSPDataAttributesHandle &h, const char *label, int wl, int fl, int prodFl,
                  int accFl, bool isComplex) {
    SCOPED_TRACE(label);
    EXPECT_EQ(h.getLabel(), label);
    EXPECT_EQ(h.getWordLength(), static_cast<unsigned>(wl));
    EXPECT_EQ(h.getFracLength(), fl);
    EXPECT_EQ(h.getProductWordLength(), 32u);
    EXPECT_EQ(h.getProductFracLength(), prodFl);
    EXPECT_EQ(h.getAccumulatorWordLength(), 32u);
    EXPECT_EQ(h.getAccumulatorFracLength(), accFl);
    EXPECT_EQ(h.isComplex(), isComplex);
    EXPECT_TRUE(h.isSigned());
    EXPECT_EQ(h.getRoundingMode(), 1);  // popup 4
    EXPECT_EQ(h.getOverflowMode(), 1);  // popup 2: saturate
    EXPECT_EQ(h.getProductLabel(), "Product output");
    EXPECT_EQ(h.getAccumulatorLabel(), "Accumulator");
  };
  check(makeNumDenAccumulatorAttributes(r.S, Side::Numerator, true), "Accumulator", 32, 30, 30, 30,
        true);
  check(makeNumDenAccumulatorAttributes(r.S, Side::Denominator, false), "Accumulator", 32, 27, 28,
        27, false);
  check(makeAccumulatorAttributes(r.S, false), "Accumulator", 32, 30, 30, 30, false);
  check(makeSectionIOAttributes(r.S, 0), "Section input", 19, 10, 30, 30, true);
  check(makeSectionIOAttributes(r.S, 1), "Section output", 21, 11, 30, 30, true);
  const DSPDataAttributesHandle m = makeMultiplicandAttributes(r.S);
  EXPECT_EQ(m.getLabel(), "Multiplicand");
  EXPECT_EQ(m.getWordLength(), 16u);  // multiplicand mode 1: the output's type
  EXPECT_EQ(m.getFracLength(), 15);
  EXPECT_TRUE(m.isComplex());
  EXPECT_EQ(r.errorId(), "");

  Record tap({{2, "7"}, {19, "2"}, {20, "17"}, {21, "13"}});
  tqSetInputPortComplexSignal(tap.S, 0, 1);
  check(makeTapSumAttributes(tap.S), "Tap sum", 17, 13, 30, 30, true);
}

}  // namespace
