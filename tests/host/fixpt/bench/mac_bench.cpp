// Multiply-accumulate through the fixed-point core, through DSPFixpt values and through the
// integer kernels' plans (fixpt_fast.h, made once from run-time types, in int64 or 128-bit words),
// in 16-, 32-, 64- and 100-bit types, against a plain int64 multiply-accumulate loop.
//
// Types for word length w: x s{w}n{w-1}, coefficients s{w}n{w-2}; product the full-precision
// product (capped at 128 bits, then quantized); accumulator 8 guard bits above the product
// (capped at 128).
#include <benchmark/benchmark.h>
#include <fixpt.h>
#include <fixpt_fast_lanes.h>
#include <fixpt_fast_ops.h>
#include <fixpt_fast_wide_lanes.h>

#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kN = 1024;

struct MacTypes {
    fxp_type x, c, p, a;
};

MacTypes typesFor(int w)
{
    MacTypes t;
    t.x = fxp_make_type(w, w - 1, 1);
    t.c = fxp_make_type(w, w - 2, 1);
    int pw = 2 * w > 128 ? 128 : 2 * w;
    int pf = (w - 1) + (w - 2) - (2 * w - pw);
    t.p = fxp_make_type(pw, pf, 1);
    t.a = fxp_make_type(pw + 8 > 128 ? 128 : pw + 8, pf, 1);
    return t;
}

std::vector<fxp_s128> randomStored(fxp_type t, unsigned seed)
{
    std::mt19937_64 rng(seed);
    std::vector<fxp_s128> v(kN);
    for (auto &e : v) {
        fxp_u128 bits = (static_cast<fxp_u128>(rng()) << 64) | rng();
        e = fxp_canonical(static_cast<fxp_s128>(bits), t);
    }
    return v;
}

// The loop starts on a cache line wherever the linker places the function (a one-cycle loop that
// crosses a line boundary ran at half speed).
__attribute__((optimize("align-loops=64"))) void BM_PlainInt64Mac(benchmark::State &state)
{
    std::mt19937_64 rng(1);
    std::vector<int64_t> x(kN), c(kN);
    for (int i = 0; i < kN; ++i) {
        x[i] = static_cast<int16_t>(rng());
        c[i] = static_cast<int16_t>(rng());
    }
    for (auto _ : state) {
        int64_t acc = 0;
        for (int i = 0; i < kN; ++i) acc += x[i] * c[i];
        benchmark::DoNotOptimize(acc);
    }
    state.SetItemsProcessed(state.iterations() * kN);
}
BENCHMARK(BM_PlainInt64Mac);

// The same loop kept scalar (no vectorisation), the closer comparison for one MAC at a time.
__attribute__((noinline, optimize("no-tree-vectorize", "align-loops=64"))) int64_t scalarMac(const int64_t *x,
                                                                                         const int64_t *c)
{
    int64_t acc = 0;
    for (int i = 0; i < kN; ++i) acc += x[i] * c[i];
    return acc;
}

void BM_PlainInt64MacScalar(benchmark::State &state)
{
    std::mt19937_64 rng(1);
    std::vector<int64_t> x(kN), c(kN);
    for (int i = 0; i < kN; ++i) {
        x[i] = static_cast<int16_t>(rng());
        c[i] = static_cast<int16_t>(rng());
    }
    for (auto _ : state) benchmark::DoNotOptimize(scalarMac(x.data(), c.data()));
    state.SetItemsProcessed(state.iterations() * kN);
}
BENCHMARK(BM_PlainInt64MacScalar);

__attribute__((noinline)) fxp_s128 coreMac(const fxp_s128 *x, const fxp_s128 *c, const MacTypes &t, int *o)
{
    fxp_s128 acc = 0;
    for (int i = 0; i < kN; ++i) {
        fxp_s128 p = fxp_mul(x[i], t.x, c[i], t.c, t.p, FXP_ROUND_FLOOR, FXP_OVERFLOW_SATURATE, o);
        acc = fxp_add(acc, t.a, p, t.p, t.a, FXP_ROUND_FLOOR, FXP_OVERFLOW_SATURATE, o);
    }
    return acc;
}

void BM_CoreMac(benchmark::State &state)
{
    MacTypes t = typesFor(static_cast<int>(state.range(0)));
    std::vector<fxp_s128> x = randomStored(t.x, 2), c = randomStored(t.c, 3);
    for (auto _ : state) {
        int o = 0;
        benchmark::DoNotOptimize(coreMac(x.data(), c.data(), t, &o));
        benchmark::DoNotOptimize(o);
    }
    state.SetItemsProcessed(state.iterations() * kN);
}
BENCHMARK(BM_CoreMac)->Arg(16)->Arg(32)->Arg(64)->Arg(100);

// The form generated C takes: types are literals, so the inlined fast paths fold to a few
// instructions per step.
__attribute__((noinline)) fxp_s128 coreMacLiteral16(const fxp_s128 *x, const fxp_s128 *c, int *o)
{
    fxp_s128 acc = 0;
    for (int i = 0; i < kN; ++i) {
        fxp_s128 p = fxp_mul(x[i], fxp_make_type(16, 15, 1), c[i], fxp_make_type(16, 14, 1),
                             fxp_make_type(32, 29, 1), FXP_ROUND_FLOOR, FXP_OVERFLOW_SATURATE, o);
        acc = fxp_add(acc, fxp_make_type(40, 29, 1), p, fxp_make_type(32, 29, 1),
                      fxp_make_type(40, 29, 1), FXP_ROUND_FLOOR, FXP_OVERFLOW_SATURATE, o);
    }
    return acc;
}

void BM_CoreMacLiteralTypes16(benchmark::State &state)
{
    MacTypes t = typesFor(16);
    std::vector<fxp_s128> x = randomStored(t.x, 2), c = randomStored(t.c, 3);
    for (auto _ : state) {
        int o = 0;
        benchmark::DoNotOptimize(coreMacLiteral16(x.data(), c.data(), &o));
        benchmark::DoNotOptimize(o);
    }
    state.SetItemsProcessed(state.iterations() * kN);
}
BENCHMARK(BM_CoreMacLiteralTypes16);

void BM_FixptValueMac(benchmark::State &state)
{
    int w = static_cast<int>(state.range(0));
    MacTypes t = typesFor(w);
    int bytes = fxp_container_bytes(w);
    std::vector<unsigned char> xb(static_cast<size_t>(kN) * bytes), cb(static_cast<size_t>(kN) * bytes);
    std::vector<fxp_s128> x = randomStored(t.x, 2), c = randomStored(t.c, 3);
    for (int i = 0; i < kN; ++i) {
        fxp_store_stored(xb.data(), i, w, 1, x[i]);
        fxp_store_stored(cb.data(), i, w, 1, c[i]);
    }
    auto attrs = [&](fxp_type own) {
        return DSPFixpt::DSPDataAttributesHandle(
            static_cast<unsigned>(own.wl), own.fl, static_cast<unsigned>(t.a.wl), t.a.fl,
            static_cast<unsigned>(t.p.wl), t.p.fl, nullptr, FXP_OVERFLOW_SATURATE, FXP_ROUND_FLOOR,
            false, true, "v", "Product output", "Accumulator", 2, true);
    };
    using DSPFixpt::FixptFactory;
    std::unique_ptr<DSPFixpt::Fixpt> xv(FixptFactory::createFixpt(attrs(t.x), static_cast<void *>(xb.data()), kN));
    std::unique_ptr<DSPFixpt::Fixpt> cv(FixptFactory::createFixpt(attrs(t.c), static_cast<void *>(cb.data()), kN));
    std::unique_ptr<DSPFixpt::Fixpt> acc(FixptFactory::createFixpt(attrs(t.a), 1, 0));
    for (auto _ : state) {
        acc->reset();
        for (int i = 0; i < kN; ++i) *acc += (*cv)[i] * (*xv)[i];
        benchmark::DoNotOptimize(acc->getStoredInteger());
    }
    state.SetItemsProcessed(state.iterations() * kN);
}
BENCHMARK(BM_FixptValueMac)->Arg(16)->Arg(32)->Arg(64)->Arg(100);

// Complex values: four products into the product type, two sums into the accumulator type, then
// the accumulation, per step.
void BM_FixptValueComplexMac16(benchmark::State &state)
{
    MacTypes t = typesFor(16);
    std::vector<int16_t> xb(2 * kN), cb(2 * kN);
    std::mt19937_64 rng(4);
    for (auto &v : xb) v = static_cast<int16_t>(rng());
    for (auto &v : cb) v = static_cast<int16_t>(rng());
    auto attrs = [&](fxp_type own) {
        return DSPFixpt::DSPDataAttributesHandle(
            static_cast<unsigned>(own.wl), own.fl, static_cast<unsigned>(t.a.wl), t.a.fl,
            static_cast<unsigned>(t.p.wl), t.p.fl, nullptr, FXP_OVERFLOW_SATURATE, FXP_ROUND_FLOOR,
            true, true, "v", "Product output", "Accumulator", 2, true);
    };
    using DSPFixpt::FixptFactory;
    std::unique_ptr<DSPFixpt::Fixpt> xv(FixptFactory::createFixpt(attrs(t.x), static_cast<void *>(xb.data()), kN));
    std::unique_ptr<DSPFixpt::Fixpt> cv(FixptFactory::createFixpt(attrs(t.c), static_cast<void *>(cb.data()), kN));
    std::unique_ptr<DSPFixpt::Fixpt> acc(FixptFactory::createFixpt(attrs(t.a), 1, 0));
    for (auto _ : state) {
        acc->reset();
        for (int i = 0; i < kN; ++i) *acc += (*cv)[i] * (*xv)[i];
        benchmark::DoNotOptimize(acc->getStoredInteger());
    }
    state.SetItemsProcessed(state.iterations() * kN);
}
BENCHMARK(BM_FixptValueComplexMac16);

// Plans made from run-time types: product into the product type, product into the accumulator,
// the sum checked in the accumulator type, with the running min/max logs of the product and the
// accumulator as the caches keep them. One accumulation at a time (scalar), and eight independent
// ones (lanes, as eight outputs or channels of a filter).
struct MacPlans {
    DSPFixpt::fast::Quantizer product, toAccumulator, sum;
};

MacPlans macPlans(const MacTypes &t)
{
    using namespace DSPFixpt::fast;
    MacPlans p;
    p.product = makeQuantizer(productBound(typeBound(t.x), typeBound(t.c)), int64_t{t.x.fl} + t.c.fl, t.p,
                              FXP_ROUND_FLOOR, FXP_OVERFLOW_SATURATE);
    p.toAccumulator = makeQuantizer(p.product.out, t.p.fl, t.a, FXP_ROUND_FLOOR, FXP_OVERFLOW_SATURATE);
    p.sum = makeQuantizer(sumBound(typeBound(t.a), p.toAccumulator.out), t.a.fl, t.a, FXP_ROUND_FLOOR,
                          FXP_OVERFLOW_SATURATE);
    return p;
}

__attribute__((noinline)) int64_t plannedMac(const int64_t *x, const int64_t *c, const MacPlans &p,
                                             DSPFixpt::fast::RangeLog &products,
                                             DSPFixpt::fast::RangeLog &sums)
{
    using DSPFixpt::fast::quantize;
    int64_t acc = 0;
    DSPFixpt::fast::RangeLog lp = products, ls = sums;  // in registers over the loop
    for (int i = 0; i < kN; ++i) {
        int64_t o = 0;
        const int64_t prod = quantize(x[i] * c[i], p.product, o);
        lp.add(prod);
        lp.overflows += o;
        o = 0;
        acc = quantize(acc + quantize(prod, p.toAccumulator, o), p.sum, o);
        ls.add(acc);
        ls.overflows += o;
    }
    products = lp;
    sums = ls;
    return acc;
}

void BM_PlannedMac(benchmark::State &state)
{
    const MacTypes t = typesFor(static_cast<int>(state.range(0)));
    const MacPlans p = macPlans(t);
    if (!p.product.valid || !p.toAccumulator.valid || !p.sum.valid) {
        state.SkipWithError("types outside the plans");
        return;
    }
    std::vector<fxp_s128> xs = randomStored(t.x, 2), cs = randomStored(t.c, 3);
    std::vector<int64_t> x(xs.begin(), xs.end()), c(cs.begin(), cs.end());
    DSPFixpt::fast::RangeLog products, sums;
    for (auto _ : state) benchmark::DoNotOptimize(plannedMac(x.data(), c.data(), p, products, sums));
    benchmark::DoNotOptimize(products);
    state.SetItemsProcessed(state.iterations() * kN);
}
BENCHMARK(BM_PlannedMac)->Arg(16)->Arg(32);

// The same accumulation planned in the 128-bit word, for intermediates beyond 62 bits (the 32-bit
// case: 64-bit product, 72-bit accumulator). Stored inputs stay int64.
struct WideMacPlans {
    DSPFixpt::fast::WideQuantizer product, toAccumulator, sum;
};

WideMacPlans wideMacPlans(const MacTypes &t)
{
    using namespace DSPFixpt::fast;
    WideMacPlans p;
    p.product = makeQuantizer(productBound(wideTypeBound(t.x), wideTypeBound(t.c)), int64_t{t.x.fl} + t.c.fl,
                              t.p, FXP_ROUND_FLOOR, FXP_OVERFLOW_SATURATE);
    p.toAccumulator = makeQuantizer(p.product.out, t.p.fl, t.a, FXP_ROUND_FLOOR, FXP_OVERFLOW_SATURATE);
    p.sum = makeQuantizer(sumBound(wideTypeBound(t.a), p.toAccumulator.out), t.a.fl, t.a, FXP_ROUND_FLOOR,
                          FXP_OVERFLOW_SATURATE);
    return p;
}

// Specialised by the plans' classes outside the loop, as the caches' kernels are.
template <DSPFixpt::fast::PlanClass P, DSPFixpt::fast::PlanClass A, DSPFixpt::fast::PlanClass S>
__attribute__((noinline)) DSPFixpt::fast::Wide plannedWideMac(const int64_t *x, const int64_t *c,
                                                              const WideMacPlans &p,
                                                              DSPFixpt::fast::WideRangeLog &products,
                                                              DSPFixpt::fast::WideRangeLog &sums)
{
    using DSPFixpt::fast::quantize;
    using DSPFixpt::fast::Wide;
    Wide acc = 0;
    DSPFixpt::fast::WideRangeLog lp = products, ls = sums;
    for (int i = 0; i < kN; ++i) {
        Wide o = 0;
        const Wide prod = quantize<P>(static_cast<Wide>(x[i]) * c[i], p.product, o);
        lp.add(prod);
        lp.overflows += static_cast<int64_t>(o);
        o = 0;
        acc = quantize<S>(acc + quantize<A>(prod, p.toAccumulator, o), p.sum, o);
        ls.add(acc);
        ls.overflows += static_cast<int64_t>(o);
    }
    products = lp;
    sums = ls;
    return acc;
}

void BM_PlannedWideMac(benchmark::State &state)
{
    const MacTypes t = typesFor(static_cast<int>(state.range(0)));
    const WideMacPlans p = wideMacPlans(t);
    using DSPFixpt::fast::PlanClass;
    if (!p.product.valid || p.product.cls != PlanClass::Exact || p.toAccumulator.cls != PlanClass::Exact ||
        p.sum.cls != PlanClass::Checked) {
        state.SkipWithError("types outside the plans this loop is made for");
        return;
    }
    std::vector<fxp_s128> xs = randomStored(t.x, 2), cs = randomStored(t.c, 3);
    std::vector<int64_t> x(xs.begin(), xs.end()), c(cs.begin(), cs.end());
    DSPFixpt::fast::WideRangeLog products, sums;
    for (auto _ : state)
        benchmark::DoNotOptimize(plannedWideMac<PlanClass::Exact, PlanClass::Exact, PlanClass::Checked>(
            x.data(), c.data(), p, products, sums));
    benchmark::DoNotOptimize(products);
    state.SetItemsProcessed(state.iterations() * kN);
}
BENCHMARK(BM_PlannedWideMac)->Arg(16)->Arg(32)->Arg(48);

// Eight accumulations side by side: element i of lane l is x[8 i + l] c[8 i + l]. Lanes cross
// the call only through memory (the vector calling convention differs between the units).
__attribute__((target("avx512f,avx512dq,avx512vl,avx512bw"), noinline)) void
plannedMacLanes(const int64_t *x, const int64_t *c, const MacPlans &p,
                DSPFixpt::fast::LaneLog &products, DSPFixpt::fast::LaneLog &sums, int64_t *out)
{
    using namespace DSPFixpt::fast;
    V8 acc{};
    LaneLog lp = products, ls = sums;
    for (int i = 0; i < kN; i += kLanes) {
        V8 o{};
        const V8 prod = quantize8<PlanClass::Exact>(load8(x + i) * load8(c + i), p.product, o);
        lp.add(prod, o);
        o = V8{};
        acc = quantize8<PlanClass::Checked>(acc + quantize8<PlanClass::Exact>(prod, p.toAccumulator, o),
                                            p.sum, o);
        ls.add(acc, o);
    }
    products = lp;
    sums = ls;
    store8(out, acc);
}

void BM_PlannedMacLanes(benchmark::State &state)
{
    using namespace DSPFixpt::fast;
    const MacTypes t = typesFor(static_cast<int>(state.range(0)));
    const MacPlans p = macPlans(t);
    if (!DSPFixpt::fast::hasLaneUnit512() || p.product.cls != PlanClass::Exact ||
        p.toAccumulator.cls != PlanClass::Exact || p.sum.cls != PlanClass::Checked) {
        state.SkipWithError("needs the 512-bit unit and plans of the classes this loop is made for");
        return;
    }
    std::vector<fxp_s128> xs = randomStored(t.x, 2), cs = randomStored(t.c, 3);
    std::vector<int64_t> x(xs.begin(), xs.end()), c(cs.begin(), cs.end());
    LaneLog products, sums;
    int64_t out[kLanes];
    for (auto _ : state) {
        plannedMacLanes(x.data(), c.data(), p, products, sums, out);
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(state.iterations() * kN);
}
BENCHMARK(BM_PlannedMacLanes)->Arg(16)->Arg(32);

// Wide accumulations side by side, two int64 words a lane: the products fit one word (32-bit
// operands) and are logged as int64 lanes, the accumulator and its log take both words. The loop
// is specialised by what the plans need, found once from the run-time types as the caches' kernels
// do: products and their conversions into the accumulator leave values as they are, the sum's range
// check saturates on whole high words. Each lane's sum is a serial chain (add, carry, range check)
// whose latency exceeds the work of one step, so independent sums are taken as Groups lane groups
// interleaved, as a kernel with independent outputs or channels does: with two groups, element i
// of sum 8 g + l is x[16 i + 8 g + l] c[16 i + 8 g + l].
using DSPFixpt::fast::Known;
using DSPFixpt::fast::RangeCheck;

// One step of eight sums: the products of x[0 .. 7] and c[0 .. 7] added to acc, logged in lp and ls.
template <Known P, Known A, RangeCheck R>
[[gnu::always_inline]] inline void wideMacStep(const int64_t *x, const int64_t *c, const WideMacPlans &p,
                                               DSPFixpt::fast::LaneLog &lp, DSPFixpt::fast::W8 &acc,
                                               DSPFixpt::fast::WideLaneLog &ls)
{
    using namespace DSPFixpt::fast;
    V8 o{};
    const W8 prod = quantizeKnown<P>(multiplyWithinWord(load8(x), load8(c)), p.product, o);
    lp.add((V8)prod.lo, o);
    o = V8{};
    acc = quantize8<PlanClass::Checked, R>(acc + quantizeKnown<A>(prod, p.toAccumulator, o), p.sum, o);
    ls.add(acc, o);
}

template <int Groups, Known P, Known A, RangeCheck R>
__attribute__((target("avx512f,avx512dq,avx512vl,avx512bw"), noinline)) void
plannedWideMacLanes(const int64_t *x, const int64_t *c, const WideMacPlans &p, DSPFixpt::fast::LaneLog &products,
                    DSPFixpt::fast::WideLaneLog &sums, DSPFixpt::fast::Wide *out)
{
    static_assert(Groups == 1 || Groups == 2);
    using namespace DSPFixpt::fast;
    W8 acc0 = splatWide(0), acc1 = splatWide(0);
    LaneLog lp = products;
    WideLaneLog ls0 = sums, ls1;
    for (int i = 0; i < kN; i += Groups * kLanes) {
        wideMacStep<P, A, R>(x + i, c + i, p, lp, acc0, ls0);
        if constexpr (Groups == 2) wideMacStep<P, A, R>(x + i + kLanes, c + i + kLanes, p, lp, acc1, ls1);
    }
    products = lp;
    if constexpr (Groups == 2) {
        ls0.lo = minimum(ls0.lo, ls1.lo);
        ls0.hi = maximum(ls0.hi, ls1.hi);
        ls0.overflows += ls1.overflows;
    }
    sums = ls0;
    for (int l = 0; l < kLanes; ++l) {
        out[l] = laneValue(acc0, l);
        if constexpr (Groups == 2) out[kLanes + l] = laneValue(acc1, l);
    }
}

template <int Groups>
void BM_PlannedWideMacLanes(benchmark::State &state)
{
    using namespace DSPFixpt::fast;
    const MacTypes t = typesFor(static_cast<int>(state.range(0)));
    const WideMacPlans p = wideMacPlans(t);
    if (!hasLaneUnit512() || !productBound(typeBound(t.x), typeBound(t.c)).valid || !resultsFitWord(p.product) ||
        !admits(Known::Identity, p.product) || !admits(Known::Identity, p.toAccumulator) ||
        p.sum.cls != PlanClass::Checked) {
        state.SkipWithError("needs the 512-bit unit, products within one word and plans of the forms this loop is made for");
        return;
    }
    std::vector<fxp_s128> xs = randomStored(t.x, 2), cs = randomStored(t.c, 3);
    std::vector<int64_t> x(xs.begin(), xs.end()), c(cs.begin(), cs.end());
    LaneLog products;
    WideLaneLog sums;
    Wide out[Groups * kLanes];
    const auto loop = rangeCheckOf(p.sum) == RangeCheck::SaturateHighWords
                          ? plannedWideMacLanes<Groups, Known::Identity, Known::Identity, RangeCheck::SaturateHighWords>
                          : plannedWideMacLanes<Groups, Known::Identity, Known::Identity, RangeCheck::Any>;
    for (auto _ : state) {
        loop(x.data(), c.data(), p, products, sums, out);
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(state.iterations() * kN);
}
// Sixteen sums in two interleaved groups (the figure), and eight in one group for comparison.
BENCHMARK_TEMPLATE(BM_PlannedWideMacLanes, 2)->Name("BM_PlannedWideMacLanes")->Arg(16)->Arg(32);
BENCHMARK_TEMPLATE(BM_PlannedWideMacLanes, 1)->Name("BM_PlannedWideMacOneLaneGroup")->Arg(16)->Arg(32);

}  // namespace
