// The two-word lane forms of the 128-bit plans against the exact core: random types over word
// lengths 1 to 128, fraction lengths beyond both ends, signed and unsigned, every rounding and
// overflow code; each lane of a conversion, product or sum, and eight multiply-accumulates side by
// side with their range logs, on the base instruction set and on the 512-bit unit where present.
#include <fixpt.h>
#include <fixpt_fast_wide_lanes.h>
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
    fxp_type type(int maxWl) { return typeOf(range(1, maxWl)); }
    fxp_type typeOf(int wl) { return fxp_make_type(wl, range(-8, wl + 8), range(0, 1)); }
    // Stored integers of t: the extremes, small values and random ones.
    fxp_s128 value(fxp_type t)
    {
        switch (range(0, 5)) {
        case 0: return fxp_min_stored(t);
        case 1: return fxp_max_stored(t);
        case 2: return fxp_canonical(static_cast<fxp_s128>(rng_() & 0xff), t);
        default: {
            const fxp_u128 bits = (static_cast<fxp_u128>(rng_()) << 64) | rng_();
            return fxp_canonical(static_cast<fxp_s128>(bits), t);
        }
        }
    }

private:
    std::mt19937_64 rng_;
};

std::string name(fxp_type t)
{
    return std::string(t.is_signed ? "s" : "u") + std::to_string(t.wl) + "," + std::to_string(t.fl);
}

W8 lanesOf(const Wide *v)
{
    W8 x;
    for (int i = 0; i < kLanes; ++i) {
        x.hi[i] = static_cast<int64_t>(v[i] >> 64);
        x.lo[i] = static_cast<uint64_t>(v[i]);
    }
    return x;
}

// One lane quantization of eight values, compiled for either unit through runLaneFrames.
struct QuantizeLanes {
    const WideQuantizer *q;
    const Wide *in;
    Wide out[kLanes];
    int64_t flags[kLanes];
    [[gnu::always_inline]] void laneFrames()
    {
        V8 f{};
        const W8 r = quantize8(lanesOf(in), *q, f);
        for (int i = 0; i < kLanes; ++i) {
            out[i] = laneValue(r, i);
            flags[i] = f[i];
        }
    }
};

std::vector<bool> units()
{
    std::vector<bool> u{false};
    if (hasLaneUnit512()) u.push_back(true);
    return u;
}

// Eight values through the lanes against the core's result and overflow flag for each.
void expectLanes(const WideQuantizer &q, const Wide *in, const fxp_s128 *core, const int *coreOverflow,
                 const std::string &what)
{
    for (bool wide : units()) {
        QuantizeLanes k{&q, in, {}, {}};
        runLaneFrames(k, wide);
        for (int i = 0; i < kLanes; ++i) {
            ASSERT_TRUE(k.out[i] == static_cast<Wide>(core[i]))
                << what << " lane " << i << " x " << static_cast<double>(in[i]) << " unit " << wide;
            ASSERT_EQ(k.flags[i], coreOverflow[i]) << what << " lane " << i << " unit " << wide;
        }
    }
}

TEST(FastWideLanes, ConversionsProductsAndSumsMatchTheCore)
{
    Random r(1414);
    int planned = 0;
    for (int trial = 0; trial < 4000; ++trial) {
        const int rnd = r.range(0, 7), ovf = r.range(0, 2);
        const fxp_type a = r.type(r.range(0, 1) ? 128 : 40), b = r.type(40), t = r.type(128);
        const std::string modes = " rounding " + std::to_string(rnd) + " overflow " + std::to_string(ovf);
        Wide in[kLanes];
        fxp_s128 core[kLanes];
        int o[kLanes];

        const WideQuantizer c = makeQuantizer(wideTypeBound(a), a.fl, t, rnd, ovf);
        if (c.valid) {
            ++planned;
            for (int i = 0; i < kLanes; ++i) {
                const fxp_s128 x = r.value(a);
                in[i] = static_cast<Wide>(x);
                o[i] = 0;
                core[i] = fxp_convert(x, a, t, rnd, ovf, &o[i]);
            }
            expectLanes(c, in, core, o, name(a) + " -> " + name(t) + modes);
            if (HasFatalFailure()) return;
        }

        const WideQuantizer m = makeQuantizer(productBound(wideTypeBound(a), wideTypeBound(b)),
                                              int64_t{a.fl} + b.fl, t, rnd, ovf);
        if (m.valid) {
            ++planned;
            for (int i = 0; i < kLanes; ++i) {
                const fxp_s128 x = r.value(a), y = r.value(b);
                in[i] = static_cast<Wide>(x) * static_cast<Wide>(y);
                o[i] = 0;
                core[i] = fxp_mul(x, a, y, b, t, rnd, ovf, &o[i]);
            }
            expectLanes(m, in, core, o, name(a) + " * " + name(b) + " -> " + name(t) + modes);
            if (HasFatalFailure()) return;
        }

        const WideQuantizer s = makeQuantizer(differenceBound(wideTypeBound(t), wideTypeBound(t)), t.fl, t,
                                              rnd, ovf);
        if (s.valid) {
            ++planned;
            for (int i = 0; i < kLanes; ++i) {
                const fxp_s128 x = r.value(t), y = r.value(t);
                in[i] = static_cast<Wide>(x) - static_cast<Wide>(y);
                o[i] = 0;
                core[i] = fxp_sub(x, t, y, t, t, FXP_ROUND_FLOOR, ovf, &o[i]);
            }
            expectLanes(s, in, core, o, name(t) + " -" + modes);
            if (HasFatalFailure()) return;
        }
    }
    EXPECT_GT(planned, 4000);
}

// Eight accumulations of kSteps products: product into its type, into the accumulator's type,
// then the sum, with the running logs of products and sums, as the caches' kernels keep them.
constexpr int kSteps = 300;

// R: the sum's range check as known outside the loop (Any: read from the plan per step).
template <RangeCheck R = RangeCheck::Any>
struct MacLanes {
    const WideQuantizer *product, *toAccumulator, *sum;
    const int64_t *x, *c;  // kSteps rows of eight lanes
    WideLaneLog products, sums;
    Wide acc[kLanes];
    [[gnu::always_inline]] void laneFrames()
    {
        W8 a = splatWide(0);
        for (int s = 0; s < kSteps; ++s) {
            V8 o{};
            const W8 p = quantize8(multiplyWithinWord(load8(x + s * kLanes), load8(c + s * kLanes)), *product, o);
            products.add(p, o);
            o = V8{};
            const W8 x = a + quantize8(p, *toAccumulator, o);
            if constexpr (R == RangeCheck::Any)
                a = quantize8(x, *sum, o);
            else
                a = quantize8<PlanClass::Checked, R>(x, *sum, o);
            sums.add(a, o);
        }
        for (int i = 0; i < kLanes; ++i) acc[i] = laneValue(a, i);
    }
};

TEST(FastWideLanes, MultiplyAccumulateMatchesTheCoreWithLogs)
{
    Random r(1415);
    int planned = 0;
    for (int trial = 0; trial < 300; ++trial) {
        const int rnd = r.range(0, 4), ovf = r.range(0, 1);
        // Operands whose exact products fit one word; products and accumulators beyond 62 bits.
        const fxp_type x = r.typeOf(r.range(2, 32)), c = r.typeOf(r.range(2, 32));
        const fxp_type p = r.typeOf(r.range(40, 126));
        const fxp_type a = trial % 3 == 0 ? r.typeOf(r.range(p.wl, 126)) : fxp_make_type(p.wl + 8 > 126 ? 126 : p.wl + 8, p.fl, 1);
        const Bound xb = typeBound(x), cb = typeBound(c);
        if (!productBound(xb, cb).valid) continue;
        const WideQuantizer qp = makeQuantizer(productBound(widen(xb), widen(cb)), int64_t{x.fl} + c.fl, p, rnd, ovf);
        const WideQuantizer qa = makeQuantizer(qp.out, p.fl, a, rnd, ovf);
        const WideQuantizer qs = makeQuantizer(sumBound(wideTypeBound(a), qa.out), a.fl, a, FXP_ROUND_FLOOR, ovf);
        if (!qp.valid || !qa.valid || !qs.valid) continue;
        ++planned;
        std::vector<int64_t> xs(kSteps * kLanes), cs(kSteps * kLanes);
        // Some trials run every lane at the extremes so that the accumulators saturate or wrap.
        const bool extremes = trial % 4 == 0;
        for (size_t i = 0; i < xs.size(); ++i) {
            xs[i] = static_cast<int64_t>(extremes ? fxp_min_stored(x) : r.value(x));
            cs[i] = static_cast<int64_t>(extremes ? (x.is_signed ? fxp_min_stored(c) : fxp_max_stored(c)) : r.value(c));
        }
        // The core, lane by lane.
        WideRangeLog coreProducts, coreSums;
        fxp_s128 coreAcc[kLanes];
        for (int l = 0; l < kLanes; ++l) {
            fxp_s128 acc = 0;
            for (int s = 0; s < kSteps; ++s) {
                int o = 0;
                const fxp_s128 prod = fxp_mul(xs[s * kLanes + l], x, cs[s * kLanes + l], c, p, rnd, ovf, &o);
                coreProducts.add(static_cast<Wide>(prod));
                coreProducts.overflows += o;
                int o2 = 0;
                const fxp_s128 inAcc = fxp_convert(prod, p, a, rnd, ovf, &o2);
                acc = fxp_add(acc, a, inAcc, a, a, FXP_ROUND_FLOOR, ovf, &o2);
                coreSums.add(static_cast<Wide>(acc));
                coreSums.overflows += o2 != 0;
            }
            coreAcc[l] = acc;
        }
        const std::string what = name(x) + " * " + name(c) + " -> " + name(p) + " += " + name(a) +
                                 " rounding " + std::to_string(rnd) + " overflow " + std::to_string(ovf);
        auto expectCore = [&](auto k, bool wide, const std::string &form) {
            runLaneFrames(k, wide);
            for (int l = 0; l < kLanes; ++l)
                ASSERT_TRUE(k.acc[l] == static_cast<Wide>(coreAcc[l])) << what << form << " lane " << l;
            WideRangeLog products, sums;
            k.products.mergeInto(products, kLanes);
            k.sums.mergeInto(sums, kLanes);
            EXPECT_TRUE(products.lo == coreProducts.lo && products.hi == coreProducts.hi) << what << form;
            EXPECT_TRUE(sums.lo == coreSums.lo && sums.hi == coreSums.hi) << what << form;
            EXPECT_EQ(products.overflows, coreProducts.overflows) << what << form;
            EXPECT_EQ(sums.overflows, coreSums.overflows) << what << form;
        };
        for (bool wide : units()) {
            expectCore(MacLanes<>{&qp, &qa, &qs, xs.data(), cs.data(), {}, {}, {}}, wide, "");
            if (HasFatalFailure()) return;
            // The sum's range check chosen outside the loop, as specialised kernels take it.
            if (qs.cls == PlanClass::General) continue;
            switch (rangeCheckOf(qs)) {
            case RangeCheck::SaturateHighWords:
                expectCore(MacLanes<RangeCheck::SaturateHighWords>{&qp, &qa, &qs, xs.data(), cs.data(), {}, {}, {}},
                           wide, " (high words)");
                break;
            case RangeCheck::Saturate:
                expectCore(MacLanes<RangeCheck::Saturate>{&qp, &qa, &qs, xs.data(), cs.data(), {}, {}, {}}, wide,
                           " (saturate)");
                break;
            default:
                expectCore(MacLanes<RangeCheck::Wrap>{&qp, &qa, &qs, xs.data(), cs.data(), {}, {}, {}}, wide,
                           " (wrap)");
                break;
            }
            if (HasFatalFailure()) return;
        }
    }
    EXPECT_GT(planned, 150);
}

// Sums, differences and the lesser and greater of 128-bit lanes against the compiler's 128-bit
// integers, with values on both sides of the word boundaries (carries, borrows, ties of the high
// words), on both units.
struct WordPairs {
    const Wide *a, *b;
    Wide sum[kLanes], difference[kLanes], least[kLanes], greatest[kLanes];
    [[gnu::always_inline]] void laneFrames()
    {
        const W8 x = lanesOf(a), y = lanesOf(b);
        const W8 s = x + y, d = x - y, lo = minimum(x, y), hi = maximum(x, y);
        for (int i = 0; i < kLanes; ++i) {
            sum[i] = laneValue(s, i);
            difference[i] = laneValue(d, i);
            least[i] = laneValue(lo, i);
            greatest[i] = laneValue(hi, i);
        }
    }
};

TEST(FastWideLanes, SumsDifferencesAndExtremesOfWordsAreExact)
{
    const Wide two64 = Wide{1} << 64, limit = kLimitOf<Wide>;
    // Within +-(2^126 - 1), so that every sum and difference stays in the word.
    const Wide edges[] = {-limit + 1, -limit + 2, -two64 - 1, -two64, -two64 + 1, -1, 0, 1,
                          two64 - 1, two64, two64 + 1, 3 * two64 + 5, 3 * two64 - 5, limit - 2, limit - 1,
                          static_cast<Wide>(INT64_MIN), static_cast<Wide>(INT64_MAX)};
    std::vector<Wide> values(std::begin(edges), std::end(edges));
    std::mt19937_64 rng(1419);
    for (int i = 0; i < 47; ++i)
        values.push_back(static_cast<Wide>((static_cast<fxp_u128>(rng()) << 64) | rng()) >> 2);
    for (bool wide : units())
        for (size_t i = 0; i + kLanes <= values.size(); ++i)
            for (size_t j = 0; j + kLanes <= values.size(); j += 3) {
                WordPairs k{&values[i], &values[j], {}, {}, {}, {}};
                runLaneFrames(k, wide);
                for (int l = 0; l < kLanes; ++l) {
                    const Wide a = values[i + l], b = values[j + l];
                    ASSERT_TRUE(k.sum[l] == a + b && k.difference[l] == a - b) << "pair " << i + l << ", " << j + l;
                    ASSERT_TRUE(k.least[l] == (a < b ? a : b) && k.greatest[l] == (a > b ? a : b))
                        << "pair " << i + l << ", " << j + l << " unit " << wide;
                }
            }
}

// Lanes of 128-bit products of any int64 factors (the kernels' products in the 128-bit word):
// the extremes, values around 2^32 where the partial products carry, and random ones.
TEST(FastWideLanes, ProductsOfWordsAreExact)
{
    std::mt19937_64 rng(1418);
    const int64_t edges[] = {INT64_MIN, INT64_MIN + 1, -(int64_t{1} << 32), -(int64_t{1} << 32) + 1, -1, 0, 1,
                             0xffffffff, int64_t{1} << 32, INT64_MAX};
    std::vector<int64_t> values(std::begin(edges), std::end(edges));
    for (int i = 0; i < 54; ++i) values.push_back(static_cast<int64_t>(rng()));
    for (size_t i = 0; i + kLanes <= values.size(); i += 2)
        for (size_t j = 0; j + kLanes <= values.size(); j += 3) {
            const W8 p = multiplyWords((U8)load8(&values[i]), (U8)load8(&values[j]));
            for (int l = 0; l < kLanes; ++l)
                ASSERT_TRUE(laneValue(p, l) == static_cast<Wide>(values[i + l]) * values[j + l])
                    << values[i + l] << " * " << values[j + l];
        }
}

}  // namespace
