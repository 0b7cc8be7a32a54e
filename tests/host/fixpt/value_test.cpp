// DSPFixpt values: storage layout, conversions on assignment, operators in the left operand's
// types, internal results, floating kinds, copies and rebinding.
#include <fixpt.h>
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>

using namespace DSPFixpt;

namespace {

constexpr int kFloor = FXP_ROUND_FLOOR, kNearest = FXP_ROUND_NEAREST, kConvergent = FXP_ROUND_CONVERGENT;
constexpr int kWrap = FXP_OVERFLOW_WRAP, kSat = FXP_OVERFLOW_SATURATE;

// A handle with its own type and product/accumulator pairs.
DSPDataAttributesHandle handle(unsigned wl, int fl, bool sgn, int rnd = kFloor, int ovf = kSat,
                               bool cplx = false, unsigned pwl = 32, int pfl = 0, unsigned awl = 40,
                               int afl = 0, const char *label = "Value")
{
    return DSPDataAttributesHandle(wl, fl, awl, afl, pwl, pfl, nullptr, ovf, rnd, cplx, sgn, label,
                                   "Product output", "Accumulator", 2, true);
}

std::unique_ptr<Fixpt> owned(const DSPDataAttributesHandle &h, int count = 1)
{
    return std::unique_ptr<Fixpt>(FixptFactory::createFixpt(h, count, 0));
}

TEST(FixptValue, ViewsUseTheContainerLayoutAndComplexInterleaving)
{
    // WL 12 signed lives in int16 containers, sign-extended; complex element k at slots 2k, 2k+1.
    int16_t buf[6] = {};
    auto h = handle(12, 4, true, kFloor, kSat, true);
    std::unique_ptr<Fixpt> v(FixptFactory::createFixpt(h, static_cast<void *>(buf), 3));
    (*v)[1].assignDouble(-1.5, 2.25);
    EXPECT_EQ(buf[2], -24);
    EXPECT_EQ(buf[3], 36);
    EXPECT_EQ(buf[0], 0);
    // Stale high bits of a container are ignored on reading.
    buf[4] = static_cast<int16_t>(0x7001);  // low 12 bits: 1
    EXPECT_EQ((*v)[2].toDouble(), 1.0 / 16);

    // WL 33 takes 8 bytes, WL 100 takes 16.
    int64_t b33[2] = {};
    auto h33 = handle(33, 0, true);
    std::unique_ptr<Fixpt> v33(FixptFactory::createFixpt(h33, static_cast<void *>(b33), 2));
    (*v33)[1] = static_cast<int64_t>(-(int64_t(1) << 32));
    EXPECT_EQ(b33[1], -(int64_t(1) << 32));
    unsigned char b100[32] = {};
    auto h100 = handle(100, 0, false);
    std::unique_ptr<Fixpt> v100(FixptFactory::createFixpt(h100, static_cast<void *>(b100), 2));
    (*v100)[1].setStoredInteger((fxp_s128)1 << 99);
    EXPECT_EQ(b100[16 + 12], 0x08);
    EXPECT_EQ(fxp_container_bytes(1), 1);
    EXPECT_EQ(fxp_container_bytes(64), 8);
    EXPECT_EQ(fxp_container_bytes(65), 16);
    EXPECT_EQ(fxp_container_bytes(129), 0);
}

TEST(FixptValue, AssignmentConvertsWithTheTargetsModes)
{
    auto src = owned(handle(16, 8, true));
    src->assignDouble(2.625);  // 2 + 5/8
    struct Case {
        int rnd, ovf;
        unsigned wl;
        int fl;
        double expected;
    } cases[] = {
        {kFloor, kSat, 8, 2, 2.5},      {kNearest, kSat, 8, 2, 2.75},
        {kConvergent, kSat, 8, 2, 2.5}, {FXP_ROUND_ZERO, kSat, 8, 2, 2.5},
        {kFloor, kSat, 4, 2, 1.75},     {kFloor, kWrap, 4, 2, -1.5},
    };
    for (const Case &c : cases) {
        auto dst = owned(handle(c.wl, c.fl, true, c.rnd, c.ovf));
        *dst = *src;
        EXPECT_EQ(dst->toDouble(), c.expected) << c.rnd << " " << c.ovf << " " << c.wl;
    }
    // The real-world integer, not the stored integer.
    auto d = owned(handle(16, 4, true));
    *d = static_cast<int64_t>(3);
    EXPECT_EQ(d->getStoredInteger(), 48);
    *d = static_cast<int64_t>(5000);
    EXPECT_EQ(d->getStoredInteger(), 32767);
}

TEST(FixptValue, CompoundAdditionConvertsTheRightOperandFirst)
{
    // acc (n0) += 0.75 + 0.75: each addend is floored to 0 before the sum, as generated code does.
    auto acc = owned(handle(8, 0, true));
    auto x = owned(handle(8, 2, true));
    x->assignDouble(0.75);
    *acc += *x;
    *acc += *x;
    EXPECT_EQ(acc->toDouble(), 0.0);
    // The sum saturates or wraps in the left operand's mode.
    auto s = owned(handle(8, 0, true, kFloor, kSat));
    auto w = owned(handle(8, 0, true, kFloor, kWrap));
    auto hundred = owned(handle(16, 0, true));
    *hundred = static_cast<int64_t>(100);
    *s = static_cast<int64_t>(100);
    *w = static_cast<int64_t>(100);
    *s += *hundred;
    *w += *hundred;
    EXPECT_EQ(s->toDouble(), 127);
    EXPECT_EQ(w->toDouble(), -56);
    *s -= *hundred;
    EXPECT_EQ(s->toDouble(), 27);
}

TEST(FixptValue, ProductTakesTheLeftOperandsProductTypeAndIsLogged)
{
    auto a = owned(handle(8, 7, true, kNearest, kSat, false, 10, 8));
    auto b = owned(handle(8, 0, false, kFloor, kSat, false, 32, 0));
    a->assignDouble(-0.5078125);  // -65/128
    *b = static_cast<int64_t>(3);
    Fixpt &p = *a * *b;  // -195/128 into s10n8: floor-free nearest -> -1.5234375
    EXPECT_EQ(&p, a->getInternalResult(0));
    EXPECT_TRUE(p.getAttributes().isSigned());
    EXPECT_EQ(p.getAttributes().getWordLength(), 10u);
    EXPECT_EQ(p.getAttributes().getLabel(), "Product output");
    EXPECT_EQ(p.toDouble(), -390.0 / 256);
    auto acc = owned(handle(16, 8, true));
    *acc = *a * *b;
    EXPECT_EQ(acc->toDouble(), -390.0 / 256);
    EXPECT_EQ(a->getInternalResult(0)->getFxpBlockProperties()->minimum(), -390.0 / 256);
    // Product of the most negative values saturates in the product type and counts an overflow.
    auto m = owned(handle(8, 7, true, kFloor, kSat, false, 8, 7));
    m->assignDouble(-1.0);
    Fixpt &sq = *m * *m;
    EXPECT_EQ(sq.getStoredInteger(), 127);
    EXPECT_EQ(sq.getFxpBlockProperties()->overflows(), 1);
}

TEST(FixptValue, ComplexProductSumsProductsInTheAccumulatorType)
{
    auto ha = handle(16, 14, true, kConvergent, kWrap, true, 24, 20, 20, 16);
    auto hb = handle(16, 10, true, kFloor, kSat, true);
    auto a = owned(ha), b = owned(hb);
    a->assignDouble(0.7, -1.3);
    b->assignDouble(5.1, 3.3);
    Fixpt &r = *a * *b;
    fxp_s128 re, im;
    int po = 0, so = 0;
    fxp_cmul(a->getStoredInteger(false), a->getStoredInteger(true), ha.type(),
             b->getStoredInteger(false), b->getStoredInteger(true), hb.type(),
             fxp_make_type(24, 20, 1), fxp_make_type(20, 16, 1), kConvergent, kWrap, &re, &im, &po,
             &so);
    EXPECT_EQ(&r, a->getInternalResult(1));
    EXPECT_EQ(r.getStoredInteger(false), re);
    EXPECT_EQ(r.getStoredInteger(true), im);
    EXPECT_EQ(r.getAttributes().getLabel(), "Accumulator");
    // All four partial products went through the product record.
    EXPECT_TRUE(a->getInternalResult(0)->getFxpBlockProperties()->hasRange());

    // Real times complex: each part one product, no sum.
    auto c = owned(handle(16, 8, true, kFloor, kSat, false, 32, 18));
    c->assignDouble(2.0);
    Fixpt &rc = *c * *b;
    EXPECT_TRUE(rc.isComplex());
    EXPECT_EQ(rc.toDouble(), 2 * b->toDouble());
    EXPECT_EQ(rc.imagToDouble(), 2 * b->imagToDouble());
}

TEST(FixptValue, NegationConjugateAndNormAtTheEdges)
{
    auto sat = owned(handle(8, 0, true, kFloor, kSat, true));
    auto wrap = owned(handle(8, 0, true, kFloor, kWrap, true));
    sat->setStoredInteger(-128, -128);
    wrap->setStoredInteger(-128, 5);
    EXPECT_EQ((-*sat).getStoredInteger(), 127);
    EXPECT_EQ((-*wrap).getStoredInteger(), -128);
    Fixpt &cj = sat->conj();
    EXPECT_EQ(cj.getStoredInteger(false), -128);
    EXPECT_EQ(cj.getStoredInteger(true), 127);
    EXPECT_EQ(&cj, sat->getInternalResult(4));

    // norm: A(P(re re) + P(im im)).
    auto z = owned(handle(8, 4, true, kFloor, kSat, true, 8, 4, 9, 4));
    z->assignDouble(3.0, 4.0);  // 9 and 16 saturate in s8n4 (max 7.9375)
    Fixpt &n = z->norm();
    EXPECT_EQ(n.toDouble(), 15.875);
    EXPECT_EQ(z->getInternalResult(0)->getFxpBlockProperties()->overflows(), 2);
}

TEST(FixptValue, DivisionRoundsExactlyAndDefinesAZeroDivisor)
{
    auto q = owned(handle(8, 4, true, kNearest, kWrap));
    auto n = owned(handle(16, 0, true)), d = owned(handle(16, 0, true));
    *n = static_cast<int64_t>(1);
    *d = static_cast<int64_t>(32);
    q->divide(*n, *d);  // 1/32 = half an lsb: ties up
    EXPECT_EQ(q->getStoredInteger(), 1);
    *n = static_cast<int64_t>(-1);
    q->divide(*n, *d);
    EXPECT_EQ(q->getStoredInteger(), 0);
    *d = static_cast<int64_t>(0);
    q->divide(*n, *d);
    EXPECT_EQ(q->getStoredInteger(), -128);
    *n = static_cast<int64_t>(7);
    q->divide(*n, *d, 0);
    EXPECT_EQ(q->getStoredInteger(), 127);
    *n = static_cast<int64_t>(0);
    q->divide(*n, *d);
    EXPECT_EQ(q->getStoredInteger(), 0);
}

TEST(FixptValue, ComparisonsSignTestsAndIntegerParts)
{
    auto a = owned(handle(8, 4, true)), b = owned(handle(32, 20, false));
    a->assignDouble(-2.5);
    b->assignDouble(0.0);
    EXPECT_TRUE(*a < *b);
    EXPECT_TRUE(*a <= *b);
    EXPECT_FALSE(*a == *b);
    EXPECT_TRUE(a->isNegative());
    EXPECT_TRUE(a->isNonPositive());
    EXPECT_TRUE(b->isZero());
    EXPECT_TRUE(b->isNonPositive());
    EXPECT_FALSE(b->isPositive());
    b->assignDouble(2.5);
    auto c = owned(handle(16, 1, true));
    c->assignDouble(2.5);
    EXPECT_TRUE(*b == *c);
    EXPECT_EQ(a->floor(), -3);
    EXPECT_EQ(a->nearest(), -2);
    EXPECT_EQ(c->nearest(), 3);
    // A double compared exactly with a fixed value.
    auto dbl = owned(handle(0, 0, true));
    dbl->assignDouble(2.5000000000000004);
    EXPECT_TRUE(*dbl > *c);
    dbl->assignDouble(NAN);
    EXPECT_FALSE(*dbl == *c);
    EXPECT_TRUE(*dbl != *c);
    EXPECT_EQ(dbl->floor(), 0);
}

TEST(FixptValue, FloatingHandlesComputeInTheirPrecision)
{
    auto hs = handle(0, 0, true);
    hs.setFloatingDataType(1);
    float sbuf[2] = {0.1f, 3.0f};
    std::unique_ptr<Fixpt> s(FixptFactory::createFixpt(hs, static_cast<void *>(sbuf), 2));
    EXPECT_EQ(s->getKind(), ValueKind::Single);
    // One current element per object: a second binding reads the other element.
    std::unique_ptr<Fixpt> s2(FixptFactory::createFixpt(*s, SHARED_BINDING));
    auto acc = owned(hs);
    *acc = (*s)[0] * (*s2)[1];
    EXPECT_EQ(acc->toDouble(), static_cast<double>(0.1f * 3.0f));
    *acc += (*s)[0];
    EXPECT_EQ(acc->toDouble(), static_cast<double>(0.1f * 3.0f + 0.1f));

    double dbuf[2] = {0.1, 3.0};
    auto hd = handle(0, 0, true);
    std::unique_ptr<Fixpt> d(FixptFactory::createFixpt(hd, static_cast<void *>(dbuf), 2));
    EXPECT_EQ(d->getKind(), ValueKind::Double);
    std::unique_ptr<Fixpt> d2(FixptFactory::createFixpt(*d, SHARED_BINDING));
    (*d2)[1] = (*d)[0] * (*d2)[1];
    EXPECT_EQ(dbuf[1], 0.1 * 3.0);
    EXPECT_EQ(d->getFxpBlockProperties()->maximum(), 0.1 * 3.0);

    // A fixed-point value assigned from a double takes NaN as 0 and infinity as the maximum.
    auto f = owned(handle(8, 0, true, kFloor, kWrap));
    (*d)[0].assignDouble(INFINITY);
    *f = (*d)[0];
    EXPECT_EQ(f->getStoredInteger(), 127);
    (*d)[0].assignDouble(NAN);
    *f = (*d)[0];
    EXPECT_EQ(f->getStoredInteger(), 0);

    // Floating operands enter fixed-point products exactly, each part on its own binary point.
    double zbuf[2] = {1e30, std::ldexp(1.0, -60)};
    auto hz = handle(0, 0, true, kFloor, kSat, true);
    std::unique_ptr<Fixpt> z(FixptFactory::createFixpt(hz, static_cast<void *>(zbuf), 1));
    auto one = owned(handle(16, 8, true, kFloor, kSat, false, 128, 10));
    one->assignDouble(1.0);
    Fixpt &p = *one * *z;
    EXPECT_EQ(p.toDouble(), 1e30);
    EXPECT_EQ(p.imagToDouble(), 0.0);
}

TEST(FixptValue, CopiesSharedBindingsAndRebinding)
{
    int8_t buf[4] = {1, 2, 3, 4};
    auto h = handle(8, 0, true);
    std::unique_ptr<Fixpt> v(FixptFactory::createFixpt(h, static_cast<void *>(buf), 4));
    std::unique_ptr<Fixpt> alt(FixptFactory::createFixpt(*v, SHARED_BINDING));
    (*v)[0];
    (*alt)[3] = static_cast<int64_t>(-9);
    EXPECT_EQ(buf[3], -9);
    EXPECT_EQ(v->getIndex(), 0);
    EXPECT_EQ(alt->getFxpBlockProperties(), v->getFxpBlockProperties());

    (*v)[2];
    std::unique_ptr<Fixpt> copy(FixptFactory::createFixpt(*v, VALUE_COPY));
    EXPECT_EQ(copy->toDouble(), 3);
    *copy = static_cast<int64_t>(50);
    EXPECT_EQ(buf[2], 3);
    EXPECT_NE(copy->getFxpBlockProperties(), v->getFxpBlockProperties());

    int8_t other[4] = {7, 7, 7, 7};
    v->setValPtr(other);
    EXPECT_EQ((*v)[1].toDouble(), 7);
    // Read-only views drop writes; null and out-of-range bindings read 0 and write nothing.
    std::unique_ptr<Fixpt> ro(FixptFactory::createFixpt(h, static_cast<const void *>(other), 4));
    *ro = static_cast<int64_t>(1);
    EXPECT_EQ(other[0], 7);
    std::unique_ptr<Fixpt> none(FixptFactory::createFixpt(h, nullptr, 4));
    *none = static_cast<int64_t>(1);
    EXPECT_EQ(none->toDouble(), 0);
    (*v)[4] = static_cast<int64_t>(1);
    EXPECT_EQ(v->toDouble(), 0);

    // Owned values start at the given stored integer.
    std::unique_ptr<Fixpt> counter(FixptFactory::createFixpt(handle(16, 2, true), 3, 5));
    EXPECT_EQ((*counter)[2].getStoredInteger(), 5);
}

TEST(FixptValue, ShiftResetAndComplexEquals)
{
    auto v = owned(handle(16, 0, true, kFloor, kSat, true));
    auto re = owned(handle(8, 1, true)), im = owned(handle(8, 1, true));
    re->assignDouble(-3.5);
    im->assignDouble(6.5);
    v->complexEquals(*re, *im);  // floor into n0
    EXPECT_EQ(v->getStoredInteger(false), -4);
    EXPECT_EQ(v->getStoredInteger(true), 6);
    *v >>= 1;
    EXPECT_EQ(v->getStoredInteger(false), -2);
    EXPECT_EQ(v->getStoredInteger(true), 3);
    v->resetImag();
    EXPECT_EQ(v->getStoredInteger(true), 0);
    v->reset();
    EXPECT_TRUE(v->isZero());
    // reset does not enter the log: the minimum is still the first written value.
    EXPECT_EQ(v->getFxpBlockProperties()->minimum(), -4);
}

TEST(FixptValue, ScaledDoublesComputeInDoubleAndCountWouldBeOverflows)
{
    ModelSettings::setDataTypeOverride(3, 0);
    auto h = handle(8, 4, true);
    ModelSettings::setDataTypeOverride(0, 0);
    EXPECT_EQ(h.getValueKind(), ValueKind::ScaledDouble);
    auto v = owned(h);
    v->assignDouble(9.03125);  // beyond s8n4 and off its grid
    EXPECT_EQ(v->toDouble(), 9.03125);
    EXPECT_EQ(v->getFxpBlockProperties()->overflows(), 1);
    // Exempt types (override argument 1) stay fixed.
    ModelSettings::setDataTypeOverride(3, 0);
    DSPDataAttributesHandle exempt(8, 4, 0, 0, 0, 0, nullptr, kSat, kFloor, false, true, "x", "p", "a", 1, true);
    ModelSettings::setDataTypeOverride(0, 0);
    EXPECT_EQ(exempt.getValueKind(), ValueKind::Fixed);
}

TEST(FixptValue, HandlesEmptyOversizedAndCopied)
{
    DSPDataAttributesHandle empty;
    EXPECT_EQ(empty.getLabel(), "");
    EXPECT_EQ(empty.getProductLabel(), "Product output");
    EXPECT_EQ(empty.getAccumulatorLabel(), "Accumulator");
    EXPECT_EQ(empty.getRoundingMode(), 3);
    EXPECT_EQ(empty.getWordLength(), 0u);
    auto big = handle(200, 0, true);
    EXPECT_NE(big.getErrMsg(), "");
    // With an error collector: invalid lengths leave a text there; valid ones leave it empty.
    FixptYFcnTesObj errors(nullptr), fine(nullptr);
    DSPDataAttributesHandle zero(0, 0, 40, 0, 32, 0, &errors, kSat, kFloor, false, true, "Accumulator",
                                 "Product output", "Accumulator", 2, true);
    EXPECT_NE(errors.getErrMsg(), "");
    EXPECT_EQ(zero.getErrMsg(), errors.getErrMsg());
    DSPDataAttributesHandle ok(40, 0, 40, 0, 32, 0, &fine, kSat, kFloor, false, true, "Accumulator",
                               "Product output", "Accumulator", 2, true);
    EXPECT_EQ(fine.getErrMsg(), "");
    EXPECT_EQ(ok.getValueKind(), ValueKind::Fixed);

    auto h = handle(16, 3, true);
    h.getFxpBlockProperties()->recordValue(4.0);
    DSPDataAttributesHandle copy(h);
    EXPECT_EQ(copy.getWordLength(), 16u);
    EXPECT_FALSE(copy.getFxpBlockProperties()->hasRange());
}

TEST(FixptValue, DotProductThroughViewsEqualsTheCore)
{
    // The FIR direct-form step: acc = x[0] c[0]; acc += x[k] c[k], each product into the
    // coefficient-side product type, then the accumulator type.
    int16_t x[5] = {-32768, 12345, -7, 32767, 100};
    int16_t c[5] = {-32768, -1, 30000, 2, -77};
    auto hx = handle(16, 15, true, kConvergent, kWrap, false, 24, 20, 26, 20);
    auto hc = handle(16, 14, true, kConvergent, kWrap, false, 24, 20, 26, 20);
    auto ha = handle(26, 20, true, kConvergent, kWrap);
    std::unique_ptr<Fixpt> xv(FixptFactory::createFixpt(hx, static_cast<void *>(x), 5));
    std::unique_ptr<Fixpt> cv(FixptFactory::createFixpt(hc, static_cast<void *>(c), 5));
    auto acc = owned(ha);
    *acc = (*xv)[0] * (*cv)[0];
    for (int k = 1; k < 5; ++k) *acc += (*cv)[k] * (*xv)[k];

    fxp_type tx = hx.type(), tc = hc.type(), tp = fxp_make_type(24, 20, 1), ta = ha.type();
    fxp_s128 expect = fxp_convert(fxp_mul(x[0], tx, c[0], tc, tp, kConvergent, kWrap, nullptr), tp,
                                  ta, kConvergent, kWrap, nullptr);
    for (int k = 1; k < 5; ++k) {
        fxp_s128 p = fxp_mul(c[k], tc, x[k], tx, tp, kConvergent, kWrap, nullptr);
        expect = fxp_add(expect, ta, fxp_convert(p, tp, ta, kConvergent, kWrap, nullptr), ta, ta,
                         kConvergent, kWrap, nullptr);
    }
    EXPECT_EQ(acc->getStoredInteger(), expect);
}

// Random types, modes and values: every operator equals the core operation D3 defines for it.
TEST(FixptValue, OperatorsEqualTheCoreOverRandomTypes)
{
    std::mt19937_64 rng(7);
    auto pick = [&](int lo, int hi) { return static_cast<int>(lo + rng() % static_cast<uint64_t>(hi - lo + 1)); };
    const int wls[] = {1, 7, 8, 16, 32, 33, 53, 64, 65, 100, 128};
    auto randType = [&] {
        int wl = wls[pick(0, 10)];
        return fxp_make_type(wl, pick(-10, wl + 10), wl == 1 ? 0 : pick(0, 1));
    };
    auto randStored = [&](fxp_type t) {
        fxp_u128 bits = (static_cast<fxp_u128>(rng()) << 64) | rng();
        return fxp_canonical(static_cast<fxp_s128>(bits), t);
    };
    for (int i = 0; i < 400; ++i) {
        fxp_type ta = randType(), tb = randType(), tp = randType(), tacc = randType();
        int rnd = pick(0, 6), ovf = pick(0, 1);
        auto ha = DSPDataAttributesHandle(static_cast<unsigned>(ta.wl), ta.fl, static_cast<unsigned>(tacc.wl), tacc.fl,
                                          static_cast<unsigned>(tp.wl), tp.fl, nullptr, ovf, rnd, true, ta.is_signed,
                                          "a", "Product output", "Accumulator", 2, true);
        auto hb = handle(static_cast<unsigned>(tb.wl), tb.fl, tb.is_signed, pick(0, 6), pick(0, 1), true);
        auto a = owned(ha), b = owned(hb);
        fxp_s128 ar = randStored(ta), ai = randStored(ta), br = randStored(tb), bi = randStored(tb);
        a->setStoredInteger(ar, ai);
        b->setStoredInteger(br, bi);
        SCOPED_TRACE(i);

        // Complex product into the accumulator type over product-type partial products.
        fxp_type P = fxp_make_type(tp.wl, tp.fl, ta.is_signed || tb.is_signed);
        fxp_type A = fxp_make_type(tacc.wl, tacc.fl, P.is_signed);
        fxp_s128 re, im;
        int po = 0, so = 0;
        fxp_cmul(ar, ai, ta, br, bi, tb, P, A, rnd, ovf, &re, &im, &po, &so);
        Fixpt &prod = *a * *b;
        ASSERT_EQ(prod.getStoredInteger(false), re);
        ASSERT_EQ(prod.getStoredInteger(true), im);

        // norm: A(P(re re) + P(im im)) with P signed as the value.
        fxp_type Pn = fxp_make_type(tp.wl, tp.fl, ta.is_signed), An = fxp_make_type(tacc.wl, tacc.fl, ta.is_signed);
        fxp_s128 n = fxp_add(fxp_mul(ar, ta, ar, ta, Pn, rnd, ovf, nullptr), Pn,
                             fxp_mul(ai, ta, ai, ta, Pn, rnd, ovf, nullptr), Pn, An, rnd, ovf, nullptr);
        ASSERT_EQ(a->norm().getStoredInteger(), n);

        // a += b: b into a's type with a's modes, then the sum in a's overflow mode.
        fxp_s128 sr = fxp_add(ar, ta, fxp_convert(br, tb, ta, rnd, ovf, nullptr), ta, ta, FXP_ROUND_FLOOR, ovf, nullptr);
        fxp_s128 si = fxp_add(ai, ta, fxp_convert(bi, tb, ta, rnd, ovf, nullptr), ta, ta, FXP_ROUND_FLOOR, ovf, nullptr);
        *a += *b;
        ASSERT_EQ(a->getStoredInteger(false), sr);
        ASSERT_EQ(a->getStoredInteger(true), si);

        // Real quotient of the real parts into a's type.
        auto q = owned(handle(static_cast<unsigned>(ta.wl), ta.fl, ta.is_signed, rnd, ovf));
        auto nr = owned(handle(static_cast<unsigned>(tb.wl), tb.fl, tb.is_signed));
        auto dr = owned(handle(static_cast<unsigned>(tp.wl), tp.fl, tp.is_signed));
        fxp_s128 nv = randStored(tb), dv = randStored(tp);
        nr->setStoredInteger(nv);
        dr->setStoredInteger(dv);
        q->divide(*nr, *dr);
        ASSERT_EQ(q->getStoredInteger(), fxp_div(nv, tb, dv, tp, ta, rnd, ovf, nullptr));

        // Real product and assignment through the stored-integer fast paths.
        auto x = owned(handle(static_cast<unsigned>(ta.wl), ta.fl, ta.is_signed, rnd, ovf, false,
                              static_cast<unsigned>(tp.wl), tp.fl));
        x->setStoredInteger(ar);
        nr->setStoredInteger(br);
        ASSERT_EQ((*x * *nr).getStoredInteger(), fxp_mul(ar, ta, br, tb, P, rnd, ovf, nullptr));
        *q = *nr;
        ASSERT_EQ(q->getStoredInteger(), fxp_convert(br, tb, ta, rnd, ovf, nullptr));
    }
}

TEST(Fltpt, ViewsAndFilledArrays)
{
    double data[3] = {1, 2, 3};
    {
        Fltpt<double> view(data, 3);
        EXPECT_FALSE(view.ownsData());
        view[1] = 5;
    }
    EXPECT_EQ(data[1], 5);
    Fltpt<std::complex<float>> filled(4, {1.0f, -1.0f});
    EXPECT_TRUE(filled.ownsData());
    EXPECT_EQ(filled[3], std::complex<float>(1.0f, -1.0f));
    Fltpt<float> empty(0, 0.0f);
    EXPECT_EQ(empty.getNumElements(), 0);
    EXPECT_THROW(Fltpt<double>(-1, 0.0), std::bad_alloc);
}

}  // namespace
