#include <fixpt_fast_ops.h>

namespace DSPFixpt::fast {

namespace {

fxp_type ownType(const Fixpt &v)
{
    return v.getAttributes().type();
}

bool sameType(fxp_type a, fxp_type b)
{
    return a.wl == b.wl && a.fl == b.fl && a.is_signed == b.is_signed;
}

} // namespace

Operand Planner::operand(const Fixpt &v, int64_t count, bool written, bool complex)
{
    Operand o;
    o.type = ownType(v);
    if (v.getKind() != DSPFixpt::ValueKind::Fixed || v.isComplex() != complex || v.getValPtr() == nullptr ||
        v.getNumElements() < count || (written && v.isReadOnly()))
        ok_ = false;
    o.bound = typeBound(o.type);
    if (!o.bound.valid) ok_ = false;
    return o;
}

Sink *Planner::sink(const Fixpt &v)
{
    for (Sink &s : sinks_)
        if (!s.product && s.value == &v) return &s;
    if (sinks_.capacity() < kMaxSinks) sinks_.reserve(kMaxSinks);
    if (sinks_.size() == kMaxSinks) {
        ok_ = false;
        return &sinks_.front();
    }
    sinks_.push_back({&v, ownType(v), false, {0, 0, 0}, {}});
    return &sinks_.back();
}

Sink *Planner::productSink(const Fixpt &left, const Fixpt &right)
{
    const fxp_type r = ownType(right);
    for (Sink &s : sinks_)
        if (s.product && s.value == &left && sameType(s.right, r)) return &s;
    if (sinks_.capacity() < kMaxSinks) sinks_.reserve(kMaxSinks);
    if (sinks_.size() == kMaxSinks) {
        ok_ = false;
        return &sinks_.front();
    }
    sinks_.push_back({&left, left.productTypeWith(r), true, r, {}});
    return &sinks_.back();
}

Convert Planner::convert(const Operand &src, const Fixpt &dst)
{
    const DSPFixpt::DSPDataAttributesHandle &a = dst.getAttributes();
    Convert c;
    c.q = checkedPlan(makeQuantizer(src.bound, src.type.fl, ownType(dst), a.getRoundingMode(),
                                    a.getOverflowMode()));
    c.sink = sink(dst);
    return c;
}

Accumulate Planner::accumulate(const Operand &x, const Fixpt &acc, bool subtract)
{
    const DSPFixpt::DSPDataAttributesHandle &a = acc.getAttributes();
    const fxp_type t = ownType(acc);
    Accumulate r;
    r.subtract = subtract;
    r.convert =
        checkedPlan(makeQuantizer(x.bound, x.type.fl, t, a.getRoundingMode(), a.getOverflowMode()));
    const Bound accBound = typeBound(t);
    const Bound sum =
        subtract ? differenceBound(accBound, r.convert.out) : sumBound(accBound, r.convert.out);
    r.sum = checkedPlan(makeQuantizer(sum, t.fl, t, FXP_ROUND_FLOOR, a.getOverflowMode()));
    r.sink = sink(acc);
    return r;
}

Multiply Planner::multiply(const Fixpt &left, const Operand &l, const Fixpt &right,
                           const Operand &r)
{
    const DSPFixpt::DSPDataAttributesHandle &a = left.getAttributes();
    Multiply m;
    m.sink = productSink(left, right);
    const fxp_type p = m.sink->type;
    if (p.wl == 0) ok_ = false;
    m.q = checkedPlan(makeQuantizer(productBound(l.bound, r.bound), int64_t{l.type.fl} + r.type.fl,
                                    p, a.getRoundingMode(), a.getOverflowMode()));
    return m;
}

Operand Planner::result(const Convert &c, const Fixpt &dst)
{
    return {ownType(dst), c.q.out};
}

Operand Planner::result(const Accumulate &a, const Fixpt &dst)
{
    return {ownType(dst), a.sum.out};
}

Operand Planner::result(const Multiply &m)
{
    return {m.sink->type, m.q.out};
}

void gatherChannels(const int64_t *src, int64_t stride, int width, int c, int count, int64_t *rows)
{
    constexpr int lanes = kLanes;
    for (int i = 0; i < width; ++i)
        for (int l = 0; l < lanes; ++l)
            rows[i * lanes + l] = l < count ? src[(c + l) * stride + i] : 0;
}

void scatterChannels(const int64_t *rows, int64_t stride, int width, int c, int count, int64_t *dst)
{
    constexpr int lanes = kLanes;
    for (int i = 0; i < width; ++i)
        for (int l = 0; l < count; ++l)
            dst[(c + l) * stride + i] = rows[i * lanes + l];
}

} // namespace DSPFixpt::fast
