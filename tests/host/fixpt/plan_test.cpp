// The planned fast paths of DSPFixpt values (assignment, +=, -=, * on real fixed-point views)
// against the exact core over random types, modes and container contents: stored integers,
// container bytes, internal product types and min/max/overflow logs must match bit for bit,
// including types beyond the planned range and plans evicted by alternating operand types.
#include <fixpt.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

using namespace DSPFixpt;

namespace {

constexpr int kCount = 4;

struct Operand {
    fxp_type t;
    unsigned prodWl;
    int prodFl;
    int rnd, ovf;
    std::vector<unsigned char> bytes;
    std::unique_ptr<Fixpt> value;
};

class Random {
public:
    explicit Random(unsigned seed) : rng_(seed) {}
    int range(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    uint64_t bits() { return rng_(); }

    fxp_type type()
    {
        // Mostly short types (the planned range), some up to 100 bits.
        int wl = range(0, 9) < 8 ? range(1, 34) : range(35, 100);
        return fxp_make_type(wl, range(-8, wl + 8), range(0, 1));
    }

    Operand operand()
    {
        Operand o;
        o.t = type();
        o.prodWl = static_cast<unsigned>(range(0, 9) < 8 ? range(1, 64) : range(65, 128));
        o.prodFl = range(-4, 70);
        o.rnd = range(0, 7);  // 7: an unknown code (floor)
        o.ovf = range(0, 2);  // 2: an unknown code (saturate)
        int bytes = fxp_container_bytes(o.t.wl);
        o.bytes.resize(static_cast<size_t>(bytes) * kCount);
        for (auto &b : o.bytes) b = static_cast<unsigned char>(bits());  // stale upper bits too
        if (range(0, 3) == 0) {
            // Extremes of the range, where rounding and overflow corners live.
            fxp_s128 edge = range(0, 1) ? fxp_max_stored(o.t) : fxp_min_stored(o.t);
            fxp_store_stored(o.bytes.data(), 0, o.t.wl, o.t.is_signed, edge);
        }
        DSPDataAttributesHandle h(static_cast<unsigned>(o.t.wl), o.t.fl, 40, 0, o.prodWl, o.prodFl,
                                  nullptr, o.ovf, o.rnd, false, o.t.is_signed != 0, "v",
                                  "Product output", "Accumulator", 2, true);
        o.value.reset(FixptFactory::createFixpt(h, static_cast<void *>(o.bytes.data()), kCount));
        return o;
    }

private:
    std::mt19937_64 rng_;
};

fxp_s128 stored(const Operand &o, int k) { return fxp_load_stored(o.bytes.data(), k, o.t.wl, o.t.is_signed); }

void expectSameLog(const fxpBlockProperties &got, const fxpBlockProperties &want)
{
    EXPECT_EQ(got.minimum(), want.minimum());
    EXPECT_EQ(got.maximum(), want.maximum());
    EXPECT_EQ(got.overflows(), want.overflows());
}

TEST(FixptPlan, FastPathsMatchTheExactCore)
{
    Random r(20261217);
    for (int trial = 0; trial < 10000; ++trial) {
        SCOPED_TRACE(trial);
        Operand a = r.operand();
        Operand srcs[3] = {r.operand(), r.operand(), r.operand()};
        fxpBlockProperties wantLog, wantProdLog;
        for (int step = 0; step < 24; ++step) {
            Operand &b = srcs[r.range(0, 2)];
            int ka = r.range(0, kCount - 1), kb = r.range(0, kCount - 1);
            fxp_s128 x = stored(a, ka), y = stored(b, kb);
            std::vector<unsigned char> before = a.bytes;
            int o = 0, op = r.range(0, 3);
            fxp_s128 want = 0;
            if (op == 0) {
                (*a.value)[ka] = (*b.value)[kb];
                want = fxp_convert(y, b.t, a.t, a.rnd, a.ovf, &o);
            } else if (op == 1 || op == 2) {
                if (op == 1) (*a.value)[ka] += (*b.value)[kb];
                else (*a.value)[ka] -= (*b.value)[kb];
                fxp_s128 c = fxp_convert(y, b.t, a.t, a.rnd, a.ovf, &o);
                want = op == 1 ? fxp_add(x, a.t, c, a.t, a.t, FXP_ROUND_FLOOR, a.ovf, &o)
                               : fxp_sub(x, a.t, c, a.t, a.t, FXP_ROUND_FLOOR, a.ovf, &o);
            } else {
                Fixpt &p = (*a.value)[ka] * (*b.value)[kb];
                fxp_type P = fxp_make_type(static_cast<int32_t>(a.prodWl), a.prodFl,
                                           a.t.is_signed || b.t.is_signed);
                fxp_s128 wantP = fxp_mul(x, a.t, y, b.t, P, a.rnd, a.ovf, &o);
                ASSERT_EQ(p.getAttributes().getWordLength(), static_cast<unsigned>(P.wl));
                ASSERT_EQ(p.getAttributes().getFracLength(), P.fl);
                ASSERT_EQ(p.getAttributes().isSigned(), P.is_signed != 0);
                ASSERT_TRUE(p.getStoredInteger() == wantP);
                wantProdLog.recordStored(wantP, P);
                if (o) wantProdLog.recordOverflows(o);
                expectSameLog(*p.getFxpBlockProperties(), wantProdLog);
                ASSERT_EQ(a.bytes, before);
                continue;
            }
            wantLog.recordStored(want, a.t);
            if (o) wantLog.recordOverflows(o);
            ASSERT_TRUE(stored(a, ka) == want) << "op " << op;
            // The container holds the value extended to its width; other elements are untouched.
            fxp_store_stored(before.data(), ka, a.t.wl, a.t.is_signed, want);
            ASSERT_EQ(a.bytes, before) << "op " << op;
        }
        expectSameLog(*a.value->getFxpBlockProperties(), wantLog);
    }
}

}  // namespace
