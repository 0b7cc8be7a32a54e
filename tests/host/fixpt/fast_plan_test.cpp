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
    fxp_type type(int maxWl, int typical)
    {
        const int wl = range(0, 5) == 0 ? range(1, maxWl) : range(1, maxWl < typical ? maxWl : typical);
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

// The plan's result and overflow flag for x, or a failure when it leaves its bound.
template <class W>
void expectCore(const BasicQuantizer<W> &q, W x, fxp_s128 core, int coreOverflow, const std::string &what)
{
    W o = 0;
    W v;
    switch (q.cls) {
    case PlanClass::Exact: v = quantize<PlanClass::Exact>(x, q, o); break;
    case PlanClass::Checked: v = quantize<PlanClass::Checked>(x, q, o); break;
    default: v = quantize<PlanClass::General>(x, q, o); break;
    }
    W o2 = 0;
    ASSERT_TRUE(quantize(x, q, o2) == v) << what;
    ASSERT_TRUE(static_cast<W>(core) == v) << what << " x " << static_cast<double>(x);
    ASSERT_EQ(coreOverflow, static_cast<int>(o)) << what << " x " << static_cast<double>(x);
    ASSERT_TRUE(q.out.lo <= v && v <= q.out.hi) << what << " x " << static_cast<double>(x);
}

template <class W> BasicBound<W> boundOf(fxp_type t);
template <> Bound boundOf<int64_t>(fxp_type t) { return typeBound(t); }
template <> WideBound boundOf<Wide>(fxp_type t) { return wideTypeBound(t); }

struct ValidPlans {
    int conversions = 0, products = 0, sums = 0;
};

// Random conversions, products and accumulator sums planned in word W against the core. Types
// reach word lengths around the word's limit (typical) more often than the rest.
template <class W> ValidPlans compareWithCore(unsigned seed, int typical)
{
    Random r(seed);
    ValidPlans valid;
    const auto fits = [](fxp_type t) { return t.wl <= kMaxWordLengthOf<W>(t.is_signed != 0); };
    for (int trial = 0; trial < 6000; ++trial) {
        const int rnd = r.range(0, 7), ovf = r.range(0, 2);
        const fxp_type a = r.type(128, typical), b = r.type(128, typical), t = r.type(128, typical);
        const std::string modes = " rounding " + std::to_string(rnd) + " overflow " + std::to_string(ovf);

        // Conversion a -> t.
        const BasicQuantizer<W> c = makeQuantizer(boundOf<W>(a), a.fl, t, rnd, ovf);
        if (!fits(a) || !fits(t)) {
            EXPECT_FALSE(c.valid) << name(a) << " -> " << name(t);
        }
        if (c.valid) {
            ++valid.conversions;
            for (fxp_s128 x : r.values(a)) {
                int o = 0;
                const fxp_s128 core = fxp_convert(x, a, t, rnd, ovf, &o);
                expectCore<W>(c, static_cast<W>(x), core, o, name(a) + " -> " + name(t) + modes);
                if (::testing::Test::HasFatalFailure()) return valid;
            }
        }

        // Product a * b -> t.
        const BasicBound<W> pb = productBound(boundOf<W>(a), boundOf<W>(b));
        const BasicQuantizer<W> m = makeQuantizer(pb, int64_t{a.fl} + b.fl, t, rnd, ovf);
        if (!fits(t)) {
            EXPECT_FALSE(m.valid);
        }
        if (m.valid) {
            ++valid.products;
            const std::vector<fxp_s128> xs = r.values(a), ys = r.values(b);
            for (size_t i = 0; i < xs.size(); ++i) {
                int o = 0;
                const fxp_s128 core = fxp_mul(xs[i], a, ys[i], b, t, rnd, ovf, &o);
                expectCore<W>(m, static_cast<W>(xs[i]) * static_cast<W>(ys[i]), core, o,
                              name(a) + " * " + name(b) + " -> " + name(t) + modes);
                if (::testing::Test::HasFatalFailure()) return valid;
            }
        }

        // Accumulator sum and difference in t of values of t.
        for (bool subtract : {false, true}) {
            const BasicBound<W> tb = boundOf<W>(t);
            const BasicBound<W> sb = subtract ? differenceBound(tb, tb) : sumBound(tb, tb);
            const BasicQuantizer<W> s = makeQuantizer(sb, t.fl, t, rnd, ovf);
            if (!fits(t)) {
                EXPECT_FALSE(s.valid);
            }
            if (!s.valid) continue;
            ++valid.sums;
            const std::vector<fxp_s128> xs = r.values(t), ys = r.values(t);
            for (size_t i = 0; i < xs.size(); ++i) {
                int o = 0;
                const fxp_s128 core = subtract
                    ? fxp_sub(xs[i], t, ys[i], t, t, FXP_ROUND_FLOOR, ovf, &o)
                    : fxp_add(xs[i], t, ys[i], t, t, FXP_ROUND_FLOOR, ovf, &o);
                const W x = static_cast<W>(xs[i]), y = static_cast<W>(ys[i]);
                expectCore<W>(s, subtract ? x - y : x + y, core, o, name(t) + (subtract ? " -" : " +") + modes);
                if (::testing::Test::HasFatalFailure()) return valid;
            }
        }
    }
    return valid;
}

TEST(FastPlans, ConversionsProductsAndSumsMatchTheCore)
{
    const ValidPlans valid = compareWithCore<int64_t>(1412, 40);
    // The comparison must have exercised the plans, not only refused them.
    EXPECT_GT(valid.conversions, 1000);
    EXPECT_GT(valid.products, 500);
    EXPECT_GT(valid.sums, 1000);
}

// The 128-bit word: intermediates of 63 to 126 bits (32-bit products, guard-bit accumulators)
// and signed ones of 127 bits planned, wider ones refused.
TEST(FastPlans, WidePlansMatchTheCore)
{
    const ValidPlans valid = compareWithCore<Wide>(1413, 96);
    EXPECT_GT(valid.conversions, 1000);
    EXPECT_GT(valid.products, 500);
    EXPECT_GT(valid.sums, 1000);
}

// The 32-bit multiply-accumulate (64-bit product, 72-bit accumulator) is planned in the wide
// word, including the extreme product -2^31 * -2^31 and accumulations beyond 64 bits.
TEST(FastPlans, WideMacOf32BitTypesIsPlanned)
{
    const fxp_type x = fxp_make_type(32, 31, 1), c = fxp_make_type(32, 30, 1);
    const fxp_type p = fxp_make_type(64, 61, 1), acc = fxp_make_type(72, 61, 1);
    EXPECT_FALSE(makeQuantizer(productBound(typeBound(x), typeBound(c)), 61, p, FXP_ROUND_FLOOR,
                               FXP_OVERFLOW_SATURATE).valid);
    const WideQuantizer product = makeQuantizer(productBound(wideTypeBound(x), wideTypeBound(c)), 61, p,
                                                FXP_ROUND_FLOOR, FXP_OVERFLOW_SATURATE);
    const WideQuantizer toAcc = makeQuantizer(product.out, p.fl, acc, FXP_ROUND_FLOOR, FXP_OVERFLOW_SATURATE);
    const WideQuantizer sum = makeQuantizer(sumBound(wideTypeBound(acc), toAcc.out), acc.fl, acc,
                                            FXP_ROUND_FLOOR, FXP_OVERFLOW_SATURATE);
    ASSERT_TRUE(product.valid && toAcc.valid && sum.valid);
    EXPECT_EQ(product.cls, PlanClass::Exact);
    EXPECT_EQ(sum.cls, PlanClass::Checked);

    const fxp_s128 m = fxp_min_stored(x), mc = fxp_min_stored(c);
    fxp_s128 coreAcc = 0;
    Wide planAcc = 0;
    int coreOverflow = 0;
    Wide planOverflow = 0;
    for (int i = 0; i < 600; ++i) {
        const fxp_s128 prod = fxp_mul(m, x, mc, c, p, FXP_ROUND_FLOOR, FXP_OVERFLOW_SATURATE, &coreOverflow);
        coreAcc = fxp_add(coreAcc, acc, prod, p, acc, FXP_ROUND_FLOOR, FXP_OVERFLOW_SATURATE, &coreOverflow);
        const Wide pp = quantize(static_cast<Wide>(m) * static_cast<Wide>(mc), product, planOverflow);
        planAcc = quantize(planAcc + quantize(pp, toAcc, planOverflow), sum, planOverflow);
        ASSERT_TRUE(pp == static_cast<Wide>(prod)) << i;
        ASSERT_TRUE(planAcc == static_cast<Wide>(coreAcc)) << i;
    }
    EXPECT_EQ(coreOverflow, 1);  // the accumulator saturated on the way
    EXPECT_EQ(static_cast<int>(planOverflow), 1);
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
