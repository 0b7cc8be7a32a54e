#include <fixpt_value.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>

namespace DSPFixpt {
namespace {

// A double as an exact fixed-point value (the core's rule, shared with generated code).
void exactFixed(double x, fxp_s128 &v, fxp_type &t)
{
    fxp_exact_from_double(x, &v, &t);
}

float toSingle(double v)
{
    if (v > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
    if (v < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(v);
}

int elementBytes(ValueKind kind, unsigned int wl)
{
    switch (kind) {
    case ValueKind::Fixed: return fxp_container_bytes(static_cast<int32_t>(wl));
    case ValueKind::Single: return 4;
    default: return 8;
    }
}

bool validType(unsigned int wl) { return wl >= 1 && wl <= 128; }

int saturateToInt(double v)
{
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<int>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

}  // namespace

Fixpt::Fixpt(const DSPDataAttributesHandle &attrs, void *data, int count, bool owned,
             bool readOnly, ValueKind kind)
    : attrs_(attrs), kind_(kind), data_(data), count_(count < 0 ? 0 : count), owned_(owned),
      readOnly_(readOnly), complex_(attrs.isComplex()), type_(attrs.type())
{
    cacheLayout();
}

void Fixpt::cacheLayout()
{
    containerBytes_ = kind_ == ValueKind::Fixed ? static_cast<uint8_t>(fxp_container_bytes(type_.wl)) : 0;
    extendShift_ = containerBytes_ >= 1 && containerBytes_ <= 8 ? static_cast<uint8_t>(64 - type_.wl) : 0;
    range_ = containerBytes_ ? plan::smallType(type_) : plan::SmallType{};
    // Plans depend on this value's own type.
    for (plan::ConvertPlan &p : convertPlans_) p = plan::ConvertPlan{};
    for (plan::MulPlan &p : mulPlans_) p = plan::MulPlan{};
}

const plan::ConvertPlan &Fixpt::buildConvertPlan(fxp_type source) const
{
    plan::ConvertPlan &p = convertPlans_[nextConvertPlan_];
    nextConvertPlan_ ^= 1;
    p.source = source;
    p.step = range_.valid && plan::smallType(source).valid ? plan::convertStep(source, type_)
                                                           : plan::Step{};
    return p;
}

const plan::MulPlan &Fixpt::buildMulPlan(fxp_type right) const
{
    plan::MulPlan &p = mulPlans_[nextMulPlan_];
    nextMulPlan_ ^= 1;
    p.right = right;
    p.product = fxp_make_type(static_cast<int32_t>(attrs_.prodWl_), attrs_.prodFl_,
                              type_.is_signed || right.is_signed);
    p.productRange = plan::smallType(p.product);
    p.step = range_.valid && plan::smallType(right).valid && p.productRange.valid
                 ? plan::productStep(type_, right, p.product)
                 : plan::Step{};
    p.accumulator = validType(attrs_.accWl_)
        ? fxp_make_type(static_cast<int32_t>(attrs_.accWl_), attrs_.accFl_, p.product.is_signed)
        : fxp_make_type(p.product.wl >= 128 ? 128 : p.product.wl + 1, p.product.fl, p.product.is_signed);
    p.accumulatorRange = plan::smallType(p.accumulator);
    // A sum of two products has one bit more than the product type.
    p.sumStep = p.step.valid && p.accumulatorRange.valid && p.product.wl + 1 <= plan::kMaxWordLength
        ? plan::convertStep(fxp_make_type(p.product.wl + 1, p.product.fl, 1), p.accumulator)
        : plan::Step{};
    return p;
}

fxp_type Fixpt::productTypeWith(fxp_type right) const
{
    if (!validType(attrs_.prodWl_)) return fxp_make_type(0, 0, 0);
    return fxp_make_type(static_cast<int32_t>(attrs_.prodWl_), attrs_.prodFl_,
                         type_.is_signed || right.is_signed);
}

fxpBlockProperties *Fixpt::productRecord(fxp_type right) const
{
    Fixpt &prod = internal(0, false);
    const fxp_type p = productTypeWith(right);
    if (p.wl && !plan::sameType(prod.type_, p)) prod.setFixedType(p);
    return prod.attrs_.getFxpBlockProperties();
}

fxpBlockProperties *Fixpt::complexProductSumRecord(fxp_type sum) const
{
    Fixpt &acc = internal(1, true);
    if (sum.wl && !plan::sameType(acc.type_, sum)) acc.setFixedType(sum);
    return acc.attrs_.getFxpBlockProperties();
}

void Fixpt::setFixedType(fxp_type t)
{
    if (plan::sameType(type_, t) && attrs_.wl_ == static_cast<unsigned>(t.wl) && attrs_.fl_ == t.fl &&
        attrs_.signed_ == (t.is_signed != 0))
        return;
    attrs_.wl_ = static_cast<unsigned>(t.wl);
    attrs_.fl_ = t.fl;
    attrs_.signed_ = t.is_signed;
    type_ = t;
    cacheLayout();
}

Fixpt::~Fixpt()
{
    for (Fixpt *p : internal_) delete p;
    if (owned_) std::free(data_);
}

Fixpt::Num Fixpt::load() const
{
    Num v{kind_, type_, 0, 0, 0.0, 0.0, complex_, type_};
    if (!canAccess()) return v;
    int64_t s = static_cast<int64_t>(index_) * slotsPerElement();
    switch (kind_) {
    case ValueKind::Fixed:
        v.re = fxp_load_stored(data_, s, v.t.wl, v.t.is_signed);
        if (complex_) v.im = fxp_load_stored(data_, s + 1, v.t.wl, v.t.is_signed);
        break;
    case ValueKind::Single:
        v.fre = fxp_load_single(data_, s);
        if (complex_) v.fim = fxp_load_single(data_, s + 1);
        break;
    default:
        v.fre = fxp_load_double(data_, s);
        if (complex_) v.fim = fxp_load_double(data_, s + 1);
        break;
    }
    return v;
}

void Fixpt::store(const Num &v, int64_t overflows, bool record)
{
    if (!canAccess() || readOnly_) return;
    int64_t s = static_cast<int64_t>(index_) * slotsPerElement();
    fxpBlockProperties *log = attrs_.getFxpBlockProperties();
    if (record && overflows) log->recordOverflows(overflows);
    switch (kind_) {
    case ValueKind::Fixed: {
        fxp_type t = type_;
        fxp_store_stored(data_, s, t.wl, t.is_signed, v.re);
        if (record) log->recordStored(v.re, t);
        if (complex_) {
            fxp_store_stored(data_, s + 1, t.wl, t.is_signed, v.im);
            if (record) log->recordStored(v.im, t);
        }
        break;
    }
    case ValueKind::Single:
        fxp_store_single(data_, s, static_cast<float>(v.fre));
        if (complex_) fxp_store_single(data_, s + 1, static_cast<float>(v.fim));
        break;
    default:
        fxp_store_double(data_, s, v.fre);
        if (complex_) fxp_store_double(data_, s + 1, v.fim);
        break;
    }
    if (record && kind_ != ValueKind::Fixed) {
        log->recordValue(v.fre);
        if (complex_) log->recordValue(v.fim);
    }
}

Fixpt::Num Fixpt::convertToMine(const Num &src, int64_t &overflows) const
{
    Num d{kind_, type_, 0, 0, 0.0, 0.0, complex_, type_};
    int rnd = attrs_.getRoundingMode(), ovf = attrs_.getOverflowMode();
    auto toDoubleOf = [&](fxp_s128 sv, fxp_type st, double fv) {
        return src.kind == ValueKind::Fixed ? fxp_to_double(sv, st) : fv;
    };
    switch (kind_) {
    case ValueKind::Fixed: {
        auto part = [&](fxp_s128 sv, fxp_type st, double fv) {
            int o = 0;
            fxp_s128 r = src.kind == ValueKind::Fixed ? fxp_convert(sv, st, d.t, rnd, ovf, &o)
                                                      : fxp_from_double(fv, d.t, rnd, ovf, &o);
            overflows += o;
            return r;
        };
        d.re = part(src.re, src.t, src.fre);
        if (complex_) d.im = part(src.im, src.ti, src.fim);
        break;
    }
    case ValueKind::Double:
        d.fre = toDoubleOf(src.re, src.t, src.fre);
        d.fim = toDoubleOf(src.im, src.ti, src.fim);
        break;
    case ValueKind::Single:
        d.fre = src.kind == ValueKind::Fixed ? fxp_to_single(src.re, src.t) : toSingle(src.fre);
        d.fim = src.kind == ValueKind::Fixed ? fxp_to_single(src.im, src.ti) : toSingle(src.fim);
        break;
    case ValueKind::ScaledDouble: {
        d.fre = toDoubleOf(src.re, src.t, src.fre);
        d.fim = toDoubleOf(src.im, src.ti, src.fim);
        if (validType(attrs_.getWordLength())) {
            double hi = fxp_to_double(fxp_max_stored(d.t), d.t);
            double lo = fxp_to_double(fxp_min_stored(d.t), d.t);
            overflows += (d.fre > hi || d.fre < lo);
            if (complex_) overflows += (d.fim > hi || d.fim < lo);
        }
        break;
    }
    }
    return d;
}

Fixpt &Fixpt::internal(int slot, bool isComplex) const
{
    Fixpt *&p = internal_[slot];
    if (!p) {
        DSPDataAttributesHandle h(attrs_);
        if (slot == 0) {
            h.label_ = attrs_.prodLabel_;
            h.wl_ = attrs_.prodWl_;
            h.fl_ = attrs_.prodFl_;
        } else if (slot == 1) {
            h.label_ = attrs_.accLabel_;
            h.wl_ = attrs_.accWl_;
            h.fl_ = attrs_.accFl_;
        }
        // Room for one complex element of any kind.
        void *buf = std::calloc(2, 16);
        if (!buf) throw std::bad_alloc();
        p = new Fixpt(h, buf, 1, true, false, kind_);
        attrs_.children_[slot] = &p->attrs_;
    }
    p->complex_ = isComplex;
    p->index_ = 0;
    return *p;
}

fxp_type Fixpt::productType(const Num &a, const Num &b) const
{
    bool sgn = a.t.is_signed || b.t.is_signed;
    if (validType(attrs_.prodWl_))
        return fxp_make_type(static_cast<int32_t>(attrs_.prodWl_), attrs_.prodFl_, sgn);
    int wl = a.t.wl + b.t.wl;
    return fxp_make_type(wl > 128 ? 128 : wl, a.t.fl + b.t.fl, sgn);
}

fxp_type Fixpt::accumulatorType(const Num &a, const Num &b) const
{
    fxp_type p = productType(a, b);
    if (validType(attrs_.accWl_))
        return fxp_make_type(static_cast<int32_t>(attrs_.accWl_), attrs_.accFl_, p.is_signed);
    return fxp_make_type(p.wl >= 128 ? 128 : p.wl + 1, p.fl, p.is_signed);
}

// Operands of a fixed-point operation in exact fixed form.
static Fixpt::Num asFixed(const Fixpt::Num &n)
{
    if (n.kind == ValueKind::Fixed) return n;
    Fixpt::Num f = n;
    exactFixed(n.fre, f.re, f.t);
    exactFixed(n.fim, f.im, f.ti);
    f.kind = ValueKind::Fixed;
    return f;
}

static double asDouble(const Fixpt::Num &n, bool imag)
{
    if (n.kind == ValueKind::Fixed) return imag ? fxp_to_double(n.im, n.ti) : fxp_to_double(n.re, n.t);
    return imag ? n.fim : n.fre;
}

static float asSingle(const Fixpt::Num &n, bool imag)
{
    if (n.kind == ValueKind::Fixed) return imag ? fxp_to_single(n.im, n.ti) : fxp_to_single(n.re, n.t);
    return toSingle(imag ? n.fim : n.fre);
}

Fixpt &Fixpt::multiplyInto(const Num &a, const Num &bIn) const
{
    int rnd = attrs_.getRoundingMode(), ovf = attrs_.getOverflowMode();
    if (kind_ == ValueKind::Fixed) {
        Num b = asFixed(bIn);
        fxp_type P = productType(a, b);
        if (a.complex && b.complex) {
            Fixpt &prod = internal(0, false);
            prod.setFixedType(P);
            fxp_s128 p[4];
            const fxp_s128 xs[4][2] = {{a.re, b.re}, {a.im, b.im}, {a.re, b.im}, {a.im, b.re}};
            const fxp_type ts[4][2] = {{a.t, b.t}, {a.ti, b.ti}, {a.t, b.ti}, {a.ti, b.t}};
            for (int i = 0; i < 4; ++i) {
                int o = 0;
                p[i] = fxp_mul(xs[i][0], ts[i][0], xs[i][1], ts[i][1], P, rnd, ovf, &o);
                Num v{ValueKind::Fixed, P, p[i], 0, 0.0, 0.0, false, P};
                prod.store(v, o);
            }
            Fixpt &acc = internal(1, true);
            fxp_type A = accumulatorType(a, b);
            acc.setFixedType(A);
            int o = 0;
            Num v{ValueKind::Fixed, A, 0, 0, 0.0, 0.0, true, A};
            v.re = fxp_sub(p[0], P, p[1], P, A, rnd, ovf, &o);
            v.im = fxp_add(p[2], P, p[3], P, A, rnd, ovf, &o);
            acc.store(v, o);
            return acc;
        }
        Fixpt &prod = internal(0, a.complex || b.complex);
        prod.setFixedType(P);
        int o = 0;
        Num v{ValueKind::Fixed, P, 0, 0, 0.0, 0.0, prod.complex_, P};
        v.re = fxp_mul(a.re, a.t, b.re, b.t, P, rnd, ovf, &o);
        if (a.complex) v.im = fxp_mul(a.im, a.ti, b.re, b.t, P, rnd, ovf, &o);
        else if (b.complex) v.im = fxp_mul(a.re, a.t, b.im, b.ti, P, rnd, ovf, &o);
        prod.store(v, o);
        return prod;
    }
    bool both = a.complex && bIn.complex;
    Fixpt &out = internal(both ? 1 : 0, a.complex || bIn.complex);
    Num v{kind_, out.type_, 0, 0, 0.0, 0.0, out.complex_, out.type_};
    if (kind_ == ValueKind::Single) {
        float ar = asSingle(a, false), ai = asSingle(a, true);
        float br = asSingle(bIn, false), bi = asSingle(bIn, true);
        if (both) {
            v.fre = ar * br - ai * bi;
            v.fim = ar * bi + ai * br;
        } else {
            v.fre = ar * br;
            v.fim = a.complex ? ai * br : ar * bi;
        }
    } else {
        double ar = asDouble(a, false), ai = asDouble(a, true);
        double br = asDouble(bIn, false), bi = asDouble(bIn, true);
        if (both) {
            v.fre = ar * br - ai * bi;
            v.fim = ar * bi + ai * br;
        } else {
            v.fre = ar * br;
            v.fim = a.complex ? ai * br : ar * bi;
        }
    }
    int64_t overflows = 0;
    if (kind_ == ValueKind::ScaledDouble) v = out.convertToMine(v, overflows);
    out.store(v, overflows);
    return out;
}

Fixpt &Fixpt::multiplyGeneral(const Fixpt &rhs) const
{
    if (containerBytes_ && rhs.containerBytes_ && complex_ && rhs.complex_ && canAccess() &&
        rhs.canAccess() && validType(attrs_.prodWl_)) {
        const plan::MulPlan &mp = mulPlan(rhs.type_);
        if (mp.sumStep.valid) {
            // Complex fixed-point operands within the planned range: as multiplyInto, on int64.
            int rnd = attrs_.rounding_, ovf = attrs_.overflow_;
            int64_t ar = smallAt(2 * int64_t{index_}), ai = smallAt(2 * int64_t{index_} + 1);
            int64_t br = rhs.smallAt(2 * int64_t{rhs.index_}), bi = rhs.smallAt(2 * int64_t{rhs.index_} + 1);
            Fixpt &prod = internal(0, false);
            prod.setFixedType(mp.product);
            const int64_t xs[4][2] = {{ar, br}, {ai, bi}, {ar, bi}, {ai, br}};
            int64_t p[4];
            for (int i = 0; i < 4; ++i) {
                int o = 0;
                p[i] = plan::finish(plan::applyStep(xs[i][0] * xs[i][1], mp.step, rnd), mp.productRange, ovf, o);
                prod.putRaw(0, p[i], o);
            }
            Fixpt &acc = internal(1, true);
            acc.setFixedType(mp.accumulator);
            int o = 0;
            int64_t re = plan::finish(plan::applyStep(p[0] - p[1], mp.sumStep, rnd), mp.accumulatorRange, ovf, o);
            int64_t im = plan::finish(plan::applyStep(p[2] + p[3], mp.sumStep, rnd), mp.accumulatorRange, ovf, o);
            acc.putRaw(0, re, o);
            acc.putRaw(1, im, 0);
            return acc;
        }
    }
    return multiplyInto(load(), rhs.load());
}

Fixpt &Fixpt::square() const
{
    Num a = load();
    return multiplyInto(a, a);
}

// Complex fixed-point targets within the planned range, as convertToMine and store: each part
// converted on its own (a real source has imaginary part 0), overflows counted per part.
bool Fixpt::complexConvert(const Fixpt &rhs, int64_t &re, int64_t &im, int &overflows) const
{
    if (!containerBytes_ || !rhs.containerBytes_ || !complex_ || !canAccess() || !rhs.canAccess() ||
        readOnly_)
        return false;
    plan::Step st = convertStep(rhs.type_);
    if (!st.valid) return false;
    int rnd = attrs_.rounding_, ovf = attrs_.overflow_, o1 = 0, o2 = 0;
    int64_t s = int64_t{rhs.index_} * rhs.slotsPerElement();
    int64_t xr = rhs.smallAt(s), xi = rhs.complex_ ? rhs.smallAt(s + 1) : 0;
    re = plan::finish(plan::applyStep(xr, st, rnd), range_, ovf, o1);
    im = plan::finish(plan::applyStep(xi, st, rnd), range_, ovf, o2);
    overflows = o1 + o2;
    return true;
}

Fixpt &Fixpt::assignGeneral(const Fixpt &rhs)
{
    if (&rhs == this) return *this;
    int64_t re, im;
    int o;
    if (complexConvert(rhs, re, im, o)) {
        int64_t s = 2 * int64_t{index_};
        putRaw(s, re, o);
        putRaw(s + 1, im, 0);
        return *this;
    }
    int64_t overflows = 0;
    Num v = convertToMine(rhs.load(), overflows);
    store(v, overflows);
    return *this;
}

Fixpt &Fixpt::operator=(int64_t realWorldInteger)
{
    Num src{ValueKind::Fixed, fxp_make_type(64, 0, 1), realWorldInteger, 0, 0.0, 0.0, false, fxp_make_type(64, 0, 1)};
    int64_t overflows = 0;
    Num v = convertToMine(src, overflows);
    store(v, overflows);
    return *this;
}

void Fixpt::assignDouble(double re, double im)
{
    Num src{ValueKind::Double, fxp_make_type(1, 0, 1), 0, 0, re, im, true, fxp_make_type(1, 0, 1)};
    int64_t overflows = 0;
    Num v = convertToMine(src, overflows);
    store(v, overflows);
}

void Fixpt::complexEquals(const Fixpt &re, const Fixpt &im)
{
    int64_t overflows = 0;
    Num r = convertToMine(re.load(), overflows);
    Num i = convertToMine(im.load(), overflows);
    r.im = i.re;
    r.fim = i.fre;
    store(r, overflows);
}

void Fixpt::addSubGeneral(const Fixpt &rhs, bool subtract)
{
    int64_t br, bi;
    int ob;
    if (complexConvert(rhs, br, bi, ob)) {
        // The parts' sums share one overflow flag, counted once, after the conversion's.
        int64_t s = 2 * int64_t{index_};
        int64_t ar = smallAt(s), ai = smallAt(s + 1);
        int o = 0, ovf = attrs_.overflow_;
        int64_t rr = plan::finish(subtract ? ar - br : ar + br, range_, ovf, o);
        int64_t ri = plan::finish(subtract ? ai - bi : ai + bi, range_, ovf, o);
        putRaw(s, rr, ob + o);
        putRaw(s + 1, ri, 0);
        return;
    }
    int64_t overflows = 0;
    Num b = convertToMine(rhs.load(), overflows);
    Num a = load();
    Num r = a;
    switch (kind_) {
    case ValueKind::Fixed: {
        int ovf = attrs_.getOverflowMode(), o = 0;
        fxp_type t = a.t;
        r.re = subtract ? fxp_sub(a.re, t, b.re, t, t, FXP_ROUND_FLOOR, ovf, &o)
                        : fxp_add(a.re, t, b.re, t, t, FXP_ROUND_FLOOR, ovf, &o);
        if (complex_) {
            r.im = subtract ? fxp_sub(a.im, t, b.im, t, t, FXP_ROUND_FLOOR, ovf, &o)
                            : fxp_add(a.im, t, b.im, t, t, FXP_ROUND_FLOOR, ovf, &o);
        }
        overflows += o;
        break;
    }
    case ValueKind::Single: {
        float ar = static_cast<float>(a.fre), ai = static_cast<float>(a.fim);
        float br = static_cast<float>(b.fre), bi = static_cast<float>(b.fim);
        r.fre = subtract ? ar - br : ar + br;
        r.fim = subtract ? ai - bi : ai + bi;
        break;
    }
    default:
        r.fre = subtract ? a.fre - b.fre : a.fre + b.fre;
        r.fim = subtract ? a.fim - b.fim : a.fim + b.fim;
        if (kind_ == ValueKind::ScaledDouble) {
            int64_t unused = 0;
            Num check = convertToMine(r, unused);
            overflows += unused;
            r = check;
        }
        break;
    }
    store(r, overflows);
}

Fixpt &Fixpt::operator*=(const Fixpt &rhs)
{
    Num a = load(), bIn = rhs.load();
    int64_t overflows = 0;
    Num r = a;
    if (kind_ == ValueKind::Fixed) {
        Num b = asFixed(bIn);
        int rnd = attrs_.getRoundingMode(), ovf = attrs_.getOverflowMode(), o = 0;
        if (a.complex && b.complex) {
            // Partial products held exactly when they fit 128 bits (else to 128 bits at the
            // finest binary point, floor); each sum is exact before it is rounded into a's type.
            auto exactProduct = [&](fxp_s128 x, fxp_type tx, fxp_s128 y, fxp_type ty, fxp_type &tp) {
                int bits = fxp__product_bits(tx, ty) + 1;
                tp = fxp_make_type(bits > 128 ? 128 : bits, tx.fl + ty.fl, 1);
                int unused = 0;
                return fxp_mul(x, tx, y, ty, tp, FXP_ROUND_FLOOR, FXP_OVERFLOW_SATURATE, &unused);
            };
            fxp_type t1, t2, t3, t4;
            fxp_s128 p1 = exactProduct(a.re, a.t, b.re, b.t, t1);
            fxp_s128 p2 = exactProduct(a.im, a.ti, b.im, b.ti, t2);
            fxp_s128 p3 = exactProduct(a.re, a.t, b.im, b.ti, t3);
            fxp_s128 p4 = exactProduct(a.im, a.ti, b.re, b.t, t4);
            r.re = fxp_sub(p1, t1, p2, t2, a.t, rnd, ovf, &o);
            r.im = fxp_add(p3, t3, p4, t4, a.t, rnd, ovf, &o);
        } else {
            r.re = fxp_mul(a.re, a.t, b.re, b.t, a.t, rnd, ovf, &o);
            if (complex_) r.im = a.complex ? fxp_mul(a.im, a.ti, b.re, b.t, a.t, rnd, ovf, &o)
                                           : fxp_mul(a.re, a.t, b.im, b.ti, a.t, rnd, ovf, &o);
        }
        overflows += o;
    } else {
        Num prod = r;
        if (kind_ == ValueKind::Single) {
            float ar = asSingle(a, false), ai = asSingle(a, true);
            float br = asSingle(bIn, false), bi = asSingle(bIn, true);
            bool both = a.complex && bIn.complex;
            prod.fre = both ? ar * br - ai * bi : ar * br;
            prod.fim = both ? ar * bi + ai * br : (a.complex ? ai * br : ar * bi);
        } else {
            double ar = asDouble(a, false), ai = asDouble(a, true);
            double br = asDouble(bIn, false), bi = asDouble(bIn, true);
            bool both = a.complex && bIn.complex;
            prod.fre = both ? ar * br - ai * bi : ar * br;
            prod.fim = both ? ar * bi + ai * br : (a.complex ? ai * br : ar * bi);
        }
        r = prod;
        if (kind_ == ValueKind::ScaledDouble) r = convertToMine(prod, overflows);
    }
    store(r, overflows);
    return *this;
}

Fixpt &Fixpt::operator>>=(int bits)
{
    Num a = load(), r = a;
    if (kind_ == ValueKind::Fixed) {
        r.re = fxp_shift_right(a.re, a.t, bits);
        r.im = fxp_shift_right(a.im, a.t, bits);
    } else {
        r.fre = std::ldexp(a.fre, -bits);
        r.fim = std::ldexp(a.fim, -bits);
    }
    store(r, 0);
    return *this;
}

Fixpt &Fixpt::operator-() const
{
    Num a = load();
    Fixpt &out = internal(4, complex_);
    int64_t overflows = 0;
    Num r = a;
    if (kind_ == ValueKind::Fixed) {
        int ovf = attrs_.getOverflowMode(), o = 0;
        r.re = fxp_neg(a.re, a.t, ovf, &o);
        if (complex_) r.im = fxp_neg(a.im, a.t, ovf, &o);
        overflows = o;
    } else {
        r.fre = -a.fre;
        r.fim = -a.fim;
    }
    out.store(r, overflows);
    return out;
}

Fixpt &Fixpt::conj() const
{
    Num a = load();
    Fixpt &out = internal(4, complex_);
    int64_t overflows = 0;
    Num r = a;
    if (complex_) {
        if (kind_ == ValueKind::Fixed) {
            int o = 0;
            r.im = fxp_neg(a.im, a.t, attrs_.getOverflowMode(), &o);
            overflows = o;
        } else {
            r.fim = -a.fim;
        }
    }
    out.store(r, overflows);
    return out;
}

Fixpt &Fixpt::real() const
{
    Num a = load();
    Fixpt &out = internal(4, false);
    a.complex = false;
    out.store(a, 0);
    return out;
}

Fixpt &Fixpt::norm() const
{
    Num a = load();
    int rnd = attrs_.getRoundingMode(), ovf = attrs_.getOverflowMode();
    if (kind_ == ValueKind::Fixed) {
        fxp_type P = productType(a, a);
        Fixpt &prod = internal(0, false);
        prod.setFixedType(P);
        int o = 0;
        fxp_s128 p1 = fxp_mul(a.re, a.t, a.re, a.t, P, rnd, ovf, &o);
        prod.store(Num{ValueKind::Fixed, P, p1, 0, 0.0, 0.0, false, P}, o);
        if (!complex_) return prod;
        o = 0;
        fxp_s128 p2 = fxp_mul(a.im, a.t, a.im, a.t, P, rnd, ovf, &o);
        prod.store(Num{ValueKind::Fixed, P, p2, 0, 0.0, 0.0, false, P}, o);
        Fixpt &acc = internal(1, false);
        fxp_type A = accumulatorType(a, a);
        acc.setFixedType(A);
        o = 0;
        fxp_s128 s = fxp_add(p1, P, p2, P, A, rnd, ovf, &o);
        acc.store(Num{ValueKind::Fixed, A, s, 0, 0.0, 0.0, false, A}, o);
        return acc;
    }
    Fixpt &out = internal(complex_ ? 1 : 0, false);
    Num v{kind_, out.type_, 0, 0, 0.0, 0.0, false, out.type_};
    if (kind_ == ValueKind::Single) {
        float re = static_cast<float>(a.fre), im = static_cast<float>(a.fim);
        v.fre = complex_ ? re * re + im * im : re * re;
    } else {
        v.fre = complex_ ? a.fre * a.fre + a.fim * a.fim : a.fre * a.fre;
    }
    int64_t overflows = 0;
    if (kind_ == ValueKind::ScaledDouble) v = out.convertToMine(v, overflows);
    out.store(v, overflows);
    return out;
}

void Fixpt::reset()
{
    Num z{kind_, type_, 0, 0, 0.0, 0.0, complex_, type_};
    store(z, 0, false);
}

void Fixpt::resetImag()
{
    if (!complex_) return;
    Num a = load();
    a.im = 0;
    a.fim = 0.0;
    store(a, 0, false);
}

void Fixpt::divide(const Fixpt &dividend, const Fixpt &divisor)
{
    Num n = dividend.load(), d = divisor.load();
    int64_t overflows = 0;
    bool complexDivisor = d.complex && (d.kind == ValueKind::Fixed ? d.im != 0 : d.fim != 0.0);
    Num r{kind_, type_, 0, 0, 0.0, 0.0, complex_, type_};
    if (kind_ == ValueKind::Fixed && !complexDivisor) {
        Num nf = asFixed(n), df = asFixed(d);
        int rnd = attrs_.getRoundingMode(), ovf = attrs_.getOverflowMode(), o = 0;
        r.re = fxp_div(nf.re, nf.t, df.re, df.t, r.t, rnd, ovf, &o);
        if (complex_ && n.complex) r.im = fxp_div(nf.im, nf.ti, df.re, df.t, r.t, rnd, ovf, &o);
        overflows = o;
    } else {
        // IEEE division in double (single for single values); a complex divisor of a fixed-point
        // quotient also goes through double.
        double nr = asDouble(n, false), ni = asDouble(n, true);
        double dr = asDouble(d, false), di = asDouble(d, true);
        Num q{ValueKind::Double, fxp_make_type(1, 0, 1), 0, 0, 0.0, 0.0, true, fxp_make_type(1, 0, 1)};
        if (kind_ == ValueKind::Single) {
            float a = static_cast<float>(nr), b = static_cast<float>(ni);
            float c = static_cast<float>(dr), e = static_cast<float>(di);
            if (complexDivisor) {
                float den = c * c + e * e;
                q.fre = (a * c + b * e) / den;
                q.fim = (b * c - a * e) / den;
            } else {
                q.fre = a / c;
                q.fim = b / c;
            }
        } else if (complexDivisor) {
            double den = dr * dr + di * di;
            q.fre = (nr * dr + ni * di) / den;
            q.fim = (ni * dr - nr * di) / den;
        } else {
            q.fre = nr / dr;
            q.fim = ni / dr;
        }
        if (!n.complex && !complexDivisor) q.fim = 0.0;
        r = convertToMine(q, overflows);
    }
    store(r, overflows);
}

int Fixpt::compareNum(const Num &a, const Num &b) const
{
    if (a.kind == ValueKind::Fixed && b.kind == ValueKind::Fixed) return fxp_compare(a.re, a.t, b.re, b.t);
    if (a.kind != ValueKind::Fixed && b.kind != ValueKind::Fixed) {
        if (std::isnan(a.fre) || std::isnan(b.fre)) return 2;
        return a.fre < b.fre ? -1 : a.fre > b.fre ? 1 : 0;
    }
    if ((a.kind != ValueKind::Fixed && std::isnan(a.fre)) ||
        (b.kind != ValueKind::Fixed && std::isnan(b.fre)))
        return 2;
    Num x = asFixed(a), y = asFixed(b);
    return fxp_compare(x.re, x.t, y.re, y.t);
}

int Fixpt::compare(const Fixpt &o) const { return compareNum(load(), o.load()); }

bool Fixpt::isZero() const
{
    Num a = load();
    if (kind_ == ValueKind::Fixed) return a.re == 0 && a.im == 0;
    return a.fre == 0.0 && a.fim == 0.0;
}

bool Fixpt::isPositive() const
{
    Num a = load();
    return kind_ == ValueKind::Fixed ? fxp_sign(a.re, a.t) > 0 : a.fre > 0.0;
}

bool Fixpt::isNegative() const
{
    Num a = load();
    return kind_ == ValueKind::Fixed ? fxp_sign(a.re, a.t) < 0 : a.fre < 0.0;
}

bool Fixpt::isNonPositive() const
{
    Num a = load();
    return kind_ == ValueKind::Fixed ? fxp_sign(a.re, a.t) <= 0 : a.fre <= 0.0;
}

int Fixpt::floor() const
{
    Num a = load();
    if (kind_ == ValueKind::Fixed) return fxp_to_int32(a.re, a.t, FXP_ROUND_FLOOR);
    return saturateToInt(std::floor(a.fre));
}

int Fixpt::nearest() const
{
    Num a = load();
    if (kind_ == ValueKind::Fixed) return fxp_to_int32(a.re, a.t, FXP_ROUND_NEAREST);
    if (std::isnan(a.fre)) return 0;
    double f = std::floor(a.fre);
    return saturateToInt(a.fre - f >= 0.5 ? f + 1.0 : f);
}

double Fixpt::toDouble() const { return asDouble(load(), false); }
double Fixpt::imagToDouble() const { return asDouble(load(), true); }

fxp_s128 Fixpt::getStoredInteger(bool imaginary) const
{
    Num a = load();
    return imaginary ? a.im : a.re;
}

void Fixpt::setStoredInteger(fxp_s128 re, fxp_s128 im)
{
    if (kind_ != ValueKind::Fixed) return;
    Num v{kind_, type_, fxp_canonical(re, type_), fxp_canonical(im, type_),
          0.0, 0.0, complex_, type_};
    store(v, 0);
}

void Fixpt::rebind(void *storage, bool readOnly)
{
    if (owned_) std::free(data_);
    owned_ = false;
    data_ = storage;
    readOnly_ = readOnly;
}

namespace {

ValueKind viewKind(const DSPDataAttributesHandle &attrs, const void *storage)
{
    ModelSettings::StorageKindResolver resolver = ModelSettings::storageKindResolver();
    int answer = (resolver && storage) ? resolver(storage) : -1;
    bool floatingHandle = attrs.getWordLength() == 0;
    if (answer == static_cast<int>(ValueKind::Double) || answer == static_cast<int>(ValueKind::Single))
        return static_cast<ValueKind>(answer);
    if (!floatingHandle && answer == static_cast<int>(ValueKind::ScaledDouble)) return ValueKind::ScaledDouble;
    // Without an answer for the buffer, a handle made under the scaled-double override views
    // storage of its type, which the host keeps as doubles.
    if (!floatingHandle && answer < 0 && attrs.getValueKind() == ValueKind::ScaledDouble) return ValueKind::ScaledDouble;
    if (!floatingHandle) return ValueKind::Fixed;
    return attrs.getValueKind() == ValueKind::Single ? ValueKind::Single : ValueKind::Double;
}

}  // namespace

Fixpt *FixptFactory::createFixpt(const DSPDataAttributesHandle &attrs, void *storage, int count)
{
    return new Fixpt(attrs, storage, count, false, false, viewKind(attrs, storage));
}

Fixpt *FixptFactory::createFixpt(const DSPDataAttributesHandle &attrs, const void *storage, int count)
{
    return new Fixpt(attrs, const_cast<void *>(storage), count, false, true, viewKind(attrs, storage));
}

Fixpt *FixptFactory::createFixpt(const DSPDataAttributesHandle &attrs, int count, int64_t initial)
{
    ValueKind kind = attrs.getValueKind();
    if (count < 0) count = 0;
    size_t slots = static_cast<size_t>(count) * (attrs.isComplex() ? 2 : 1);
    void *buf = std::calloc(slots ? slots : 1, static_cast<size_t>(elementBytes(kind, attrs.getWordLength())));
    if (!buf) throw std::bad_alloc();
    Fixpt *p = new Fixpt(attrs, buf, count, true, false, kind);
    if (initial != 0) {
        for (int k = 0; k < count; ++k) {
            p->index_ = k;
            Fixpt::Num v{kind, attrs.type(), 0, 0, static_cast<double>(initial), 0.0, p->complex_, attrs.type()};
            if (kind == ValueKind::Fixed) v.re = fxp_canonical(initial, attrs.type());
            p->store(v, 0, false);
        }
        p->index_ = 0;
    }
    return p;
}

Fixpt *FixptFactory::createFixpt(const Fixpt &source, int copyType)
{
    if (copyType == SHARED_BINDING) {
        Fixpt *p = new Fixpt(source.attrs_, source.data_, source.count_, false, source.readOnly_, source.kind_);
        p->attrs_.log_ = source.attrs_.log_;
        p->complex_ = source.complex_;
        p->index_ = source.index_;
        return p;
    }
    void *buf = std::calloc(2, 16);
    if (!buf) throw std::bad_alloc();
    Fixpt *p = new Fixpt(source.attrs_, buf, 1, true, false, source.kind_);
    p->complex_ = source.complex_;
    p->store(source.load(), 0, false);
    return p;
}

}  // namespace DSPFixpt
