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

template <class W> BasicBound<W> typeBoundIn(fxp_type t)
{
    if constexpr (std::is_same_v<W, Wide>)
        return wideTypeBound(t);
    else
        return typeBound(t);
}

template <class W>
BasicOperand<W> BasicPlanner<W>::operand(const Fixpt &v, int64_t count, bool written, bool complex)
{
    BasicOperand<W> o;
    o.type = ownType(v);
    if (v.getKind() != DSPFixpt::ValueKind::Fixed || v.isComplex() != complex || v.getValPtr() == nullptr ||
        v.getNumElements() < count || (written && v.isReadOnly()))
        ok_ = false;
    o.bound = typeBoundIn<W>(o.type);
    if (!o.bound.valid) ok_ = false;
    return o;
}

template <class W> BasicSink<W> *BasicPlanner<W>::sink(const Fixpt &v)
{
    for (BasicSink<W> &s : sinks_)
        if (!s.product && s.value == &v) return &s;
    if (sinks_.capacity() < kMaxSinks) sinks_.reserve(kMaxSinks);
    if (sinks_.size() == kMaxSinks) {
        ok_ = false;
        return &sinks_.front();
    }
    sinks_.push_back({&v, ownType(v), false, {0, 0, 0}, {}});
    return &sinks_.back();
}

template <class W> BasicSink<W> *BasicPlanner<W>::productSink(const Fixpt &left, const Fixpt &right)
{
    const fxp_type r = ownType(right);
    for (BasicSink<W> &s : sinks_)
        if (s.product && s.value == &left && sameType(s.right, r)) return &s;
    if (sinks_.capacity() < kMaxSinks) sinks_.reserve(kMaxSinks);
    if (sinks_.size() == kMaxSinks) {
        ok_ = false;
        return &sinks_.front();
    }
    sinks_.push_back({&left, left.productTypeWith(r), true, r, {}});
    return &sinks_.back();
}

template <class W>
BasicConvert<W> BasicPlanner<W>::convert(const BasicOperand<W> &src, const Fixpt &dst)
{
    const DSPFixpt::DSPDataAttributesHandle &a = dst.getAttributes();
    BasicConvert<W> c;
    c.q = checkedPlan(makeQuantizer(src.bound, src.type.fl, ownType(dst), a.getRoundingMode(),
                                    a.getOverflowMode()));
    c.sink = sink(dst);
    return c;
}

template <class W>
BasicAccumulate<W> BasicPlanner<W>::accumulate(const BasicOperand<W> &x, const Fixpt &acc,
                                               bool subtract)
{
    const DSPFixpt::DSPDataAttributesHandle &a = acc.getAttributes();
    const fxp_type t = ownType(acc);
    BasicAccumulate<W> r;
    r.subtract = subtract;
    r.convert =
        checkedPlan(makeQuantizer(x.bound, x.type.fl, t, a.getRoundingMode(), a.getOverflowMode()));
    const BasicBound<W> accBound = typeBoundIn<W>(t);
    const BasicBound<W> sum =
        subtract ? differenceBound(accBound, r.convert.out) : sumBound(accBound, r.convert.out);
    r.sum = checkedPlan(makeQuantizer(sum, t.fl, t, FXP_ROUND_FLOOR, a.getOverflowMode()));
    r.sink = sink(acc);
    return r;
}

template <class W>
BasicMultiply<W> BasicPlanner<W>::multiply(const Fixpt &left, const BasicOperand<W> &l,
                                           const Fixpt &right, const BasicOperand<W> &r)
{
    const DSPFixpt::DSPDataAttributesHandle &a = left.getAttributes();
    BasicMultiply<W> m;
    m.sink = productSink(left, right);
    const fxp_type p = m.sink->type;
    if (p.wl == 0) ok_ = false;
    if constexpr (std::is_same_v<W, Wide>) {
        const auto inWord = [](const WideBound &b) {
            return b.valid && b.lo >= INT64_MIN && b.hi <= INT64_MAX;
        };
        if (!inWord(l.bound) || !inWord(r.bound)) ok_ = false;
    }
    m.q = checkedPlan(makeQuantizer(productBound(l.bound, r.bound), int64_t{l.type.fl} + r.type.fl,
                                    p, a.getRoundingMode(), a.getOverflowMode()));
    return m;
}

template <class W>
BasicOperand<W> BasicPlanner<W>::result(const BasicConvert<W> &c, const Fixpt &dst)
{
    return {ownType(dst), c.q.out};
}

template <class W>
BasicOperand<W> BasicPlanner<W>::result(const BasicAccumulate<W> &a, const Fixpt &dst)
{
    return {ownType(dst), a.sum.out};
}

template <class W> BasicOperand<W> BasicPlanner<W>::result(const BasicMultiply<W> &m)
{
    return {m.sink->type, m.q.out};
}

template class BasicPlanner<int64_t>;
template class BasicPlanner<Wide>;

void loadStored(const void *buffer, int64_t first, int64_t count, fxp_type t, Wide *out)
{
    for (int64_t i = 0; i < count; ++i)
        out[i] = fxp_load_stored(buffer, first + i, t.wl, t.is_signed);
}

void storeStored(void *buffer, int64_t first, int64_t count, fxp_type t, const Wide *in)
{
    for (int64_t i = 0; i < count; ++i)
        fxp_store_stored(buffer, first + i, t.wl, t.is_signed, in[i]);
}

} // namespace DSPFixpt::fast
