// Quantizer plans of the integer kernels against the exact core: random source and target types
// over word lengths 1 to 128 and fraction lengths from below zero to beyond the word length,
// signed and unsigned, every rounding and overflow code (and unknown ones), for conversions,
// products and accumulator sums. A valid plan must give the core's stored integer and overflow
// flag and stay within its declared output bound; types the plans cannot hold must be refused.
#include <fixpt.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using namespace DSPFixpt::fast;

class Random {
public:
    explicit Random(unsigned seed) : rng_(seed) {}
    int range(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    fxp_type type(int maxWl)
    {
        const int wl = range(0, 5) == 0 ? range(1, maxWl) : range(1, maxWl < 40 ? maxWl : 40);
        return fxp_make_type(wl, range(-8, wl + 8), range(0, 1));
    }
    // Stored integers: the extremes, values near zero and random ones.
    std::vector<fxp_s128> values(fxp_type t)
    {
        std::vector<fxp_s128> v{fxp_min_stored(t), fxp_max_stored(t), 0};
        for (int i = 0; i < 12; ++i) {
            fxp_u128 bits = (static_cast<fxp_u128>(rng_()) << 64) | rng_();
            if (i < 4) bits &= 0xff;
            v.push_back(fxp_canonical(static_cast<fxp_s128>(bits), t));
        }
        return v;
    }

private:
    std::mt19937_64 rng_;
};

std::string name(fxp_type t)
{
    return std::string(t.is_signed ? "s" : "u") + std::to_string(t.wl) + "," + std::to_string(t.fl);
}

bool fits(fxp_type t) { return t.wl <= 62; }

// The plan's result and overflow flag for x, or a failure when it leaves its bound.
void expectCore(const Quantizer &q, int64_t x, fxp_s128 core, int coreOverflow,
                const std::string &what)
{
    int64_t o = 0;
    int64_t v;
    switch (q.cls) {
    case PlanClass::Exact: v = quantize<PlanClass::Exact>(x, q, o); break;
    case PlanClass::Checked: v = quantize<PlanClass::Checked>(x, q, o); break;
    default: v = quantize<PlanClass::General>(x, q, o); break;
    }
    int64_t o2 = 0;
    ASSERT_EQ(quantize(x, q, o2), v) << what;
    ASSERT_EQ(static_cast<int64_t>(core), v) << what << " x " << x;
    ASSERT_EQ(coreOverflow, o) << what << " x " << x;
    ASSERT_TRUE(q.out.lo <= v && v <= q.out.hi) << what << " x " << x;
}

TEST(FastPlans, ConversionsProductsAndSumsMatchTheCore)
{
    Random r(1412);
    int valid[3] = {0, 0, 0};
    for (int trial = 0; trial < 6000; ++trial) {
        const int rnd = r.range(0, 7), ovf = r.range(0, 2);
        const fxp_type a = r.type(128), b = r.type(128), t = r.type(128);
        const std::string modes = " rounding " + std::to_string(rnd) + " overflow " + std::to_string(ovf);

        // Conversion a -> t.
        const Quantizer c = makeQuantizer(typeBound(a), a.fl, t, rnd, ovf);
        if (!fits(a) || !fits(t)) {
            EXPECT_FALSE(c.valid) << name(a) << " -> " << name(t);
        }
        if (c.valid) {
            ++valid[0];
            for (fxp_s128 x : r.values(a)) {
                int o = 0;
                const fxp_s128 core = fxp_convert(x, a, t, rnd, ovf, &o);
                expectCore(c, static_cast<int64_t>(x), core, o, name(a) + " -> " + name(t) + modes);
                if (HasFatalFailure()) return;
            }
        }

        // Product a * b -> t.
        const Bound pb = productBound(typeBound(a), typeBound(b));
        const Quantizer m = makeQuantizer(pb, int64_t{a.fl} + b.fl, t, rnd, ovf);
        if (!fits(t)) {
            EXPECT_FALSE(m.valid);
        }
        if (m.valid) {
            ++valid[1];
            const std::vector<fxp_s128> xs = r.values(a), ys = r.values(b);
            for (size_t i = 0; i < xs.size(); ++i) {
                int o = 0;
                const fxp_s128 core = fxp_mul(xs[i], a, ys[i], b, t, rnd, ovf, &o);
                expectCore(m, static_cast<int64_t>(xs[i]) * static_cast<int64_t>(ys[i]), core, o,
                           name(a) + " * " + name(b) + " -> " + name(t) + modes);
                if (HasFatalFailure()) return;
            }
        }

        // Accumulator sum and difference in t of values of t.
        for (bool subtract : {false, true}) {
            const Bound tb = typeBound(t);
            const Bound sb = subtract ? differenceBound(tb, tb) : sumBound(tb, tb);
            const Quantizer s = makeQuantizer(sb, t.fl, t, rnd, ovf);
            if (!fits(t)) {
                EXPECT_FALSE(s.valid);
            }
            if (!s.valid) continue;
            ++valid[2];
            const std::vector<fxp_s128> xs = r.values(t), ys = r.values(t);
            for (size_t i = 0; i < xs.size(); ++i) {
                int o = 0;
                const fxp_s128 core = subtract
                    ? fxp_sub(xs[i], t, ys[i], t, t, FXP_ROUND_FLOOR, ovf, &o)
                    : fxp_add(xs[i], t, ys[i], t, t, FXP_ROUND_FLOOR, ovf, &o);
                const int64_t x = static_cast<int64_t>(xs[i]), y = static_cast<int64_t>(ys[i]);
                expectCore(s, subtract ? x - y : x + y, core, o, name(t) + (subtract ? " -" : " +") + modes);
                if (HasFatalFailure()) return;
            }
        }
    }
    // The comparison must have exercised the plans, not only refused them.
    EXPECT_GT(valid[0], 1000);
    EXPECT_GT(valid[1], 500);
    EXPECT_GT(valid[2], 1000);
}

// Range logs record the extremes of a call as stored integers of the quantity's type, so the
// record reads the same real-world extremes as if every value had been recorded.
TEST(FastPlans, RangeLogGivesTheRecordsExtremes)
{
    const fxp_type t = fxp_make_type(12, 14, 1);
    const int64_t values[] = {17, -2048, 2047, 0, -3, 100};
    fxpBlockProperties each, once;
    RangeLog log;
    for (int64_t v : values) {
        each.recordStored(v, t);
        log.add(v);
    }
    log.overflows = 3;
    each.recordOverflows(3);
    log.flushTo(&once, t);
    EXPECT_EQ(once.minimum(), each.minimum());
    EXPECT_EQ(once.maximum(), each.maximum());
    EXPECT_EQ(once.overflows(), 3);
    EXPECT_TRUE(log.empty());
    // An empty log leaves the record untouched.
    fxpBlockProperties untouched;
    RangeLog{}.flushTo(&untouched, t);
    EXPECT_FALSE(untouched.hasRange());
}

}  // namespace
