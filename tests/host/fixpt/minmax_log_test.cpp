// Min/max logging: records, merging by label over the attribute tree, and the host's table of
// saved logs per block.
#include <fixpt.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>

using namespace DSPFixpt;

namespace {

struct FakeBlock {};  // stands in for an instance record: only its address is used

DSPDataAttributesHandle handle(const char *label, unsigned wl, int fl, bool cplx = false,
                               TesStruct_tag *owner = nullptr)
{
    return DSPDataAttributesHandle(wl, fl, 24, fl, 20, fl, owner, FXP_OVERFLOW_SATURATE,
                                   FXP_ROUND_FLOOR, cplx, true, label, "Product output",
                                   "Accumulator", 2, true);
}

std::unique_ptr<Fixpt> owned(const DSPDataAttributesHandle &h)
{
    return std::unique_ptr<Fixpt>(FixptFactory::createFixpt(h, 1, 0));
}

TEST(MinMaxRecord, TracksExtremesAcrossTypesAndMerges)
{
    fxpBlockProperties a, b;
    EXPECT_FALSE(a.hasRange());
    EXPECT_EQ(a.minimum(), INFINITY);
    a.recordStored(-40, fxp_make_type(8, 3, 1));  // -5
    a.recordStored(12, fxp_make_type(8, 3, 1));   // 1.5
    a.recordStored(3, fxp_make_type(16, 0, 1));   // 3 (other type)
    a.recordOverflows(2);
    EXPECT_EQ(a.minimum(), -5.0);
    EXPECT_EQ(a.maximum(), 3.0);
    b.recordValue(-7.25);
    b.recordValue(NAN);
    b.recordOverflows(1);
    fxpLogUpdateMinMax(&a, &b);
    EXPECT_EQ(a.minimum(), -7.25);
    EXPECT_EQ(a.maximum(), 3.0);
    EXPECT_EQ(a.overflows(), 3);
    fxpLogUpdateMinMax(&a, &a);  // merging into itself changes nothing
    EXPECT_EQ(a.overflows(), 3);
    fxpLogUpdateMinMax(nullptr, &a);
}

// The walk the block caches do at destruction, over values that share labels.
TEST(MinMaxRecord, AttributeTreeWalkMergesByLabelInByteOrder)
{
    auto state = owned(handle("State", 16, 8, true));
    auto scratch = owned(handle("State", 16, 8, true));
    auto coeff = owned(handle("Numerator coefficients", 16, 14, true));
    auto acc = owned(handle("Accumulator", 24, 8, true));
    auto accU = owned(handle("Accumulator u'u", 24, 8));

    state->assignDouble(2.0, -1.0);
    scratch->assignDouble(-3.0, 0.5);
    coeff->assignDouble(0.5, 0.25);
    *acc = coeff->conj() * *state;  // complex product from the conjugate (held by coeff)
    *accU = static_cast<int64_t>(9);

    std::map<std::string, fxpBlockProperties *> map;
    collectMinMaxLogs(coeff->getAttributes(), map, false);  // coefficients: operator results only
    collectMinMaxLogs(state->getAttributes(), map, true);
    collectMinMaxLogs(scratch->getAttributes(), map, true);
    collectMinMaxLogs(acc->getAttributes(), map, true);
    collectMinMaxLogs(accU->getAttributes(), map, true);

    std::string order;
    for (auto &[label, rec] : map) order += label + ";";
    // The conjugate (own label, fifth result) is not logged; its products and sums are.
    EXPECT_EQ(order, "Accumulator;Accumulator u'u;Product output;State;");
    EXPECT_EQ(map["State"]->minimum(), -3.0);
    EXPECT_EQ(map["State"]->maximum(), 2.0);
    // (0.5 - 0.25i)(2 - i) = 0.75 - 1i; "Accumulator" holds the complex product's sums and acc.
    EXPECT_EQ(map["Accumulator"]->minimum(), -1.0);
    EXPECT_EQ(map["Accumulator"]->maximum(), 0.75);
    EXPECT_EQ(map["Accumulator u'u"]->maximum(), 9.0);
    EXPECT_EQ(map["Product output"]->minimum(), -0.5);  // 0.5 * -1
}

TEST(MinMaxLogs, SavedPerBlockPathAndLabelAndMergedOnRepeat)
{
    fixpt::MinMaxLogs::clear();
    FakeBlock blockA, blockB;
    auto *ownerA = reinterpret_cast<TesStruct_tag *>(&blockA);
    auto *ownerB = reinterpret_cast<TesStruct_tag *>(&blockB);
    fixpt::MinMaxLogs::setPathResolver([&](const void *owner) -> std::string {
        if (owner == &blockA) return "model/A";
        return "";
    });

    auto out = owned(handle("Output", 16, 4, false, ownerA));
    out->assignDouble(-2.0);
    out->assignDouble(1.25);
    EXPECT_EQ(fxpInstrumentLogSaveNamed(out->getFxpBlockProperties(), "Output"), 0);
    auto more = owned(handle("Output", 8, 0, false, ownerA));
    *more = static_cast<int64_t>(500);  // saturates: one overflow
    fxpInstrumentLogSaveNamed(more->getFxpBlockProperties(), "Output");

    {
        // No path from the resolver: the block whose method is running.
        fixpt::MinMaxLogs::CurrentBlock running("model/B");
        auto b = owned(handle("Accumulator", 16, 0, false, ownerB));
        *b = static_cast<int64_t>(7);
        fxpInstrumentLogSaveNamed(b->getFxpBlockProperties(), "Accumulator");
    }
    EXPECT_EQ(fxpInstrumentLogSaveNamed(nullptr, "x"), 1);

    auto logsA = fixpt::MinMaxLogs::forBlock("model/A");
    ASSERT_EQ(logsA.size(), 1u);
    EXPECT_EQ(logsA[0].label, "Output");
    EXPECT_EQ(logsA[0].minimum, -2.0);
    EXPECT_EQ(logsA[0].maximum, 127.0);
    EXPECT_EQ(logsA[0].overflows, 1);
    auto logsB = fixpt::MinMaxLogs::forBlock("model/B");
    ASSERT_EQ(logsB.size(), 1u);
    EXPECT_EQ(logsB[0].maximum, 7.0);
    EXPECT_EQ(fixpt::MinMaxLogs::blocks(), (std::vector<std::string>{"model/A", "model/B"}));
    EXPECT_NE(fixpt::MinMaxLogs::report().find("model/A: Output: min -2 max 127 overflows 1"),
              std::string::npos);

    fixpt::MinMaxLogs::clear();
    fixpt::MinMaxLogs::setPathResolver(nullptr);
    EXPECT_TRUE(fixpt::MinMaxLogs::forBlock("model/A").empty());
}

TEST(MinMaxLogs, ReportSaysALabelHoldsNoValueUntilOneIsLogged)
{
    fixpt::MinMaxLogs::clear();
    fixpt::MinMaxLogs::CurrentBlock running("model/C");
    auto in = owned(handle("Input", 16, 0, false, nullptr));
    fxpInstrumentLogSaveNamed(in->getFxpBlockProperties(), "Input");
    EXPECT_EQ(fixpt::MinMaxLogs::report(), "model/C: Input: no value logged, overflows 0\n");

    *in = static_cast<int64_t>(-3);
    fxpInstrumentLogSaveNamed(in->getFxpBlockProperties(), "Input");
    EXPECT_EQ(fixpt::MinMaxLogs::report(), "model/C: Input: min -3 max -3 overflows 0\n");
    fixpt::MinMaxLogs::clear();
}

}  // namespace
