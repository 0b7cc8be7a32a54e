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
    unsigned prodWl, accWl = 0;
    int prodFl, accFl = 0;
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

    Operand operand(bool complex = false)
    {
        Operand o;
        o.t = type();
        o.prodWl = static_cast<unsigned>(range(0, 9) < 8 ? range(1, 64) : range(65, 128));
        o.prodFl = range(-4, 70);
        o.rnd = range(0, 7);  // 7: an unknown code (floor)
        o.ovf = range(0, 2);  // 2: an unknown code (saturate)
        int bytes = fxp_container_bytes(o.t.wl);
        o.bytes.resize(static_cast<size_t>(bytes) * kCount * (complex ? 2 : 1));
        for (auto &b : o.bytes) b = static_cast<unsigned char>(bits());  // stale upper bits too
        if (range(0, 3) == 0) {
            // Extremes of the range, where rounding and overflow corners live.
            fxp_s128 edge = range(0, 1) ? fxp_max_stored(o.t) : fxp_min_stored(o.t);
            fxp_store_stored(o.bytes.data(), 0, o.t.wl, o.t.is_signed, edge);
        }
        o.accWl = static_cast<unsigned>(range(0, 9) < 8 ? range(1, 64) : range(65, 129));
        o.accFl = range(-4, 70);
        DSPDataAttributesHandle h(static_cast<unsigned>(o.t.wl), o.t.fl, o.accWl, o.accFl, o.prodWl,
                                  o.prodFl, nullptr, o.ovf, o.rnd, complex, o.t.is_signed != 0, "v",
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

// Complex times complex: four products into the product type (internal result 0, each logged),
// re = A(p1 - p2) and im = A(p3 + p4) in the accumulator type (internal result 1).
TEST(FixptPlan, ComplexProductsMatchTheExactCore)
{
    Random r(71);
    for (int trial = 0; trial < 4000; ++trial) {
        SCOPED_TRACE(trial);
        Operand a = r.operand(true);
        Operand srcs[3] = {r.operand(true), r.operand(true), r.operand(true)};
        fxpBlockProperties wantProd, wantAcc;
        for (int step = 0; step < 12; ++step) {
            Operand &b = srcs[r.range(0, 2)];
            int ka = r.range(0, kCount - 1), kb = r.range(0, kCount - 1);
            fxp_s128 ar = stored(a, 2 * ka), ai = stored(a, 2 * ka + 1);
            fxp_s128 br = stored(b, 2 * kb), bi = stored(b, 2 * kb + 1);
            Fixpt &acc = (*a.value)[ka] * (*b.value)[kb];
            bool sgn = a.t.is_signed || b.t.is_signed;
            int pwl = a.prodWl;
            fxp_type P = fxp_make_type(pwl, a.prodFl, sgn);
            fxp_type A = a.accWl >= 1 && a.accWl <= 128
                ? fxp_make_type(static_cast<int32_t>(a.accWl), a.accFl, sgn)
                : fxp_make_type(P.wl >= 128 ? 128 : P.wl + 1, P.fl, sgn);
            const fxp_s128 xs[4][2] = {{ar, br}, {ai, bi}, {ar, bi}, {ai, br}};
            fxp_s128 p[4];
            for (int i = 0; i < 4; ++i) {
                int o = 0;
                p[i] = fxp_mul(xs[i][0], a.t, xs[i][1], b.t, P, a.rnd, a.ovf, &o);
                wantProd.recordStored(p[i], P);
                if (o) wantProd.recordOverflows(o);
            }
            int o = 0;
            fxp_s128 re = fxp_sub(p[0], P, p[1], P, A, a.rnd, a.ovf, &o);
            fxp_s128 im = fxp_add(p[2], P, p[3], P, A, a.rnd, a.ovf, &o);
            wantAcc.recordStored(re, A);
            wantAcc.recordStored(im, A);
            if (o) wantAcc.recordOverflows(o);
            Fixpt &prod = *a.value->getInternalResult(0);
            ASSERT_EQ(&acc, a.value->getInternalResult(1));
            ASSERT_EQ(prod.getAttributes().getWordLength(), static_cast<unsigned>(P.wl));
            ASSERT_EQ(prod.getAttributes().getFracLength(), P.fl);
            ASSERT_EQ(acc.getAttributes().getWordLength(), static_cast<unsigned>(A.wl));
            ASSERT_EQ(acc.getAttributes().getFracLength(), A.fl);
            ASSERT_EQ(acc.getAttributes().isSigned(), sgn);
            ASSERT_TRUE(prod.getStoredInteger() == p[3]);
            ASSERT_TRUE(acc.getStoredInteger() == re);
            ASSERT_TRUE(acc.getStoredInteger(true) == im);
            expectSameLog(*prod.getFxpBlockProperties(), wantProd);
            expectSameLog(*acc.getFxpBlockProperties(), wantAcc);
        }
    }
}

// Complex targets: =, += and -= from complex or real sources; each part converted on its own with
// its overflow counted, the two sums sharing one overflow flag.
TEST(FixptPlan, ComplexAssignmentAndSumsMatchTheExactCore)
{
    Random r(5);
    for (int trial = 0; trial < 4000; ++trial) {
        SCOPED_TRACE(trial);
        Operand a = r.operand(true);
        Operand srcs[3] = {r.operand(true), r.operand(false), r.operand(true)};
        fxpBlockProperties wantLog;
        for (int step = 0; step < 16; ++step) {
            int which = r.range(0, 2);
            Operand &b = srcs[which];
            bool bComplex = which != 1;
            int ka = r.range(0, kCount - 1), kb = r.range(0, kCount - 1);
            fxp_s128 ar = stored(a, 2 * ka), ai = stored(a, 2 * ka + 1);
            fxp_s128 br = stored(b, bComplex ? 2 * kb : kb), bi = bComplex ? stored(b, 2 * kb + 1) : 0;
            std::vector<unsigned char> before = a.bytes;
            int op = r.range(0, 2), o1 = 0, o2 = 0, o = 0;
            fxp_s128 cr = fxp_convert(br, b.t, a.t, a.rnd, a.ovf, &o1);
            fxp_s128 ci = fxp_convert(bi, b.t, a.t, a.rnd, a.ovf, &o2);
            fxp_s128 re = cr, im = ci;
            if (op == 0) {
                (*a.value)[ka] = (*b.value)[kb];
            } else if (op == 1) {
                (*a.value)[ka] += (*b.value)[kb];
                re = fxp_add(ar, a.t, cr, a.t, a.t, FXP_ROUND_FLOOR, a.ovf, &o);
                im = fxp_add(ai, a.t, ci, a.t, a.t, FXP_ROUND_FLOOR, a.ovf, &o);
            } else {
                (*a.value)[ka] -= (*b.value)[kb];
                re = fxp_sub(ar, a.t, cr, a.t, a.t, FXP_ROUND_FLOOR, a.ovf, &o);
                im = fxp_sub(ai, a.t, ci, a.t, a.t, FXP_ROUND_FLOOR, a.ovf, &o);
            }
            wantLog.recordStored(re, a.t);
            wantLog.recordStored(im, a.t);
            if (o1 + o2 + o) wantLog.recordOverflows(o1 + o2 + o);
            fxp_store_stored(before.data(), 2 * ka, a.t.wl, a.t.is_signed, re);
            fxp_store_stored(before.data(), 2 * ka + 1, a.t.wl, a.t.is_signed, im);
            ASSERT_EQ(a.bytes, before) << "op " << op;
        }
        expectSameLog(*a.value->getFxpBlockProperties(), wantLog);
    }
}

}  // namespace
