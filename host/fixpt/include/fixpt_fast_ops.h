// The operations of fixed-point caches on stored integers: each assignment, product and compound
// sum of a cache's run() becomes one of these, planned once from the DSPFixpt::Fixpt values it
// involves (their types, modes and logging records) and applied to int64 values, one at a time or
// on eight lanes (complex values with real factors as pairs, one at a time). The results and the
// min/max logs equal those of the Fixpt operators, which stay the exact path for whatever the
// plans do not cover (floating values, complex products of complex values, types above 62 bits).
#pragma once

#include <fixpt_fast.h>
#include <fixpt_fast_lanes.h>
#include <fixpt_value.h>

#include <type_traits>
#include <vector>

namespace DSPFixpt::fast {

// The logging record a group of operations writes (a value's own, or a
// product's) with the running log of the current call.
struct Sink {
    const Fixpt *value = nullptr;
    fxp_type type{0, 0, 0};
    bool product = false; // the record of value's product with a right operand of `right`
    fxp_type right{0, 0, 0};
    RangeLog log;

    // Records the call's extremes and overflows; a product record is made only
    // when a product was formed (as the Fixpt operator would).
    void flush()
    {
        if (log.empty()) return;
        log.flushTo(product ? value->productRecord(right) : value->getFxpBlockProperties(), type);
    }
};

// The log of one planned operation over a call: results on single values in `log`, results on
// eight lanes (eight channels at once) per lane in `lanes` until mergeLanes() adds the lanes that
// held channels. flush() hands the whole to the sink.
struct OpLog {
    Sink *sink = nullptr;
    RangeLog log;
    LaneLog lanes;

    [[gnu::always_inline]] void record(int64_t v, int64_t overflow)
    {
        log.add(v);
        log.overflows += overflow;
    }
    [[gnu::always_inline]] void record(V8 v, V8 overflow) { lanes.add(v, overflow); }
    void mergeLanes(int count) { lanes.mergeInto(log, count); }
    void flush()
    {
        if (sink) sink->log.merge(log);
        log = RangeLog{};
    }
};

// What a kernel specialised outside its loop knows of a plan: that it leaves values as they are
// (Exact without a shift), that it is Exact, that it never rounds (Checked; an Exact plan checked
// gives the same results), that it rounds (General), or nothing (the class is read at run time).
enum class Known : uint8_t { Identity, Exact, Checked, General, Any };

template <Known K, class T>
[[gnu::always_inline]] inline T quantizeKnown(T x, const Quantizer &q, T &o)
{
    constexpr PlanClass c = K == Known::Exact     ? PlanClass::Exact
                            : K == Known::Checked ? PlanClass::Checked
                                                  : PlanClass::General;
    if constexpr (K == Known::Identity)
        return x;
    else if constexpr (K == Known::Any)
        return quantize(x, q, o);
    else if constexpr (std::is_same_v<T, int64_t>)
        return quantize<c>(x, q, o);
    else
        return quantize8<c>(x, q, o);
}

// Whether a plan may be applied as K.
inline bool admits(Known k, const Quantizer &q)
{
    switch (k) {
    case Known::Identity: return q.cls == PlanClass::Exact && q.left == 0;
    case Known::Exact: return q.cls == PlanClass::Exact;
    case Known::Checked: return q.cls != PlanClass::General;
    case Known::General: return q.cls == PlanClass::General;
    default: return true;
    }
}

// dst = x: x converted into the sink's type. T: int64_t, or V8 for eight lanes.
struct Convert : OpLog {
    Quantizer q;
    template <class T> [[gnu::always_inline]] T operator()(T x) { return apply<Known::Any>(x); }
    template <Known K, class T> [[gnu::always_inline]] T apply(T x)
    {
        T o{};
        const T v = quantizeKnown<K>(x, q, o);
        record(v, o);
        return v;
    }
};

// acc += x or acc -= x: x converted into the accumulator's type, then the sum in that type; one
// overflow counted when either step overflowed.
struct Accumulate : OpLog {
    Quantizer convert, sum;
    bool subtract = false;
    template <class T> [[gnu::always_inline]] T operator()(T acc, T x)
    {
        return apply<Known::Any, Known::Any>(acc, x);
    }
    template <Known KC, Known KS, class T> [[gnu::always_inline]] T apply(T acc, T x)
    {
        T o{};
        const T c = quantizeKnown<KC>(x, convert, o);
        const T v = quantizeKnown<KS>(subtract ? acc - c : acc + c, sum, o);
        record(v, o);
        return v;
    }
};

// left * right: the exact product into left's product type, logged in left's product record.
struct Multiply : OpLog {
    Quantizer q;
    template <class T> [[gnu::always_inline]] T operator()(T a, T b)
    {
        return apply<Known::Any>(a, b);
    }
    template <Known K, class T> [[gnu::always_inline]] T apply(T a, T b)
    {
        T o{};
        const T v = quantizeKnown<K>(a * b, q, o);
        record(v, o);
        return v;
    }
};

// Complex values as pairs of stored integers, and the operations on them the way Fixpt counts
// their overflows: a conversion one per part, a scaling (complex by real) one for both parts, an
// accumulation one per part of its conversion and one for both sums.
struct Pair {
    int64_t re = 0, im = 0;
};

struct ComplexConvert {
    Convert c;
    [[gnu::always_inline]] Pair operator()(Pair x)
    {
        int64_t o1 = 0, o2 = 0;
        const Pair v{quantize(x.re, c.q, o1), quantize(x.im, c.q, o2)};
        c.log.add(v.re);
        c.log.add(v.im);
        c.log.overflows += o1 + o2;
        return v;
    }
    void flush() { c.flush(); }
};

struct ComplexScale {
    Multiply m;
    [[gnu::always_inline]] Pair operator()(Pair a, int64_t b)
    {
        int64_t o = 0;
        const Pair v{quantize(a.re * b, m.q, o), quantize(a.im * b, m.q, o)};
        m.log.add(v.re);
        m.log.add(v.im);
        m.log.overflows += o;
        return v;
    }
    // A real left operand: the same integer products.
    [[gnu::always_inline]] Pair operator()(int64_t a, Pair b) { return (*this)(b, a); }
    void flush() { m.flush(); }
};

struct ComplexAccumulate {
    Accumulate a;
    [[gnu::always_inline]] Pair operator()(Pair acc, Pair x)
    {
        int64_t o1 = 0, o2 = 0, o = 0;
        const int64_t cr = quantize(x.re, a.convert, o1), ci = quantize(x.im, a.convert, o2);
        const Pair v{quantize(a.subtract ? acc.re - cr : acc.re + cr, a.sum, o),
                     quantize(a.subtract ? acc.im - ci : acc.im + ci, a.sum, o)};
        a.log.add(v.re);
        a.log.add(v.im);
        a.log.overflows += o1 + o2 + o;
        return v;
    }
    void flush() { a.flush(); }
};

// A flag of withKnown: set when the plans of one group were found to be of class K.
template <Known K> struct When {
    bool set;
};

// Calls f.template operator()<Ks...>() with each When<K> turned into K (set) or Known::Any: a
// kernel's loop instantiated for what its plans are, chosen once a call.
template <Known... Ks, class F>
void withKnown(F &&f)
{
    f.template operator()<Ks...>();
}
template <Known... Ks, class F, Known K, class... Rest>
void withKnown(F &&f, When<K> w, Rest... rest)
{
    if (w.set)
        withKnown<Ks..., K>(f, rest...);
    else
        withKnown<Ks..., Known::Any>(f, rest...);
}

// Adds the first `count` lanes of each operation's lane log to its call log.
template <class... Ops> void mergeLanes(int count, Ops &...ops)
{
    (ops.mergeLanes(count), ...);
}

// Storage of a value the plans checked to be writable.
inline void *writable(const Fixpt &v)
{
    return const_cast<void *>(v.getValPtr());
}

// The int64 copy of a value's elements for one call (the value checked by the
// plans).
struct Elements {
    const Fixpt *value = nullptr;
    std::vector<int64_t> data;
    void bind(const Fixpt &v, int64_t count)
    {
        value = &v;
        data.assign(static_cast<size_t>(count), 0);
    }
    void load()
    {
        loadStored(value->getValPtr(), 0, static_cast<int64_t>(data.size()),
                   value->getAttributes().type(), data.data());
    }
    void store()
    {
        storeStored(writable(*value), 0, static_cast<int64_t>(data.size()),
                    value->getAttributes().type(), data.data());
    }
    int64_t &operator[](int64_t i) { return data[static_cast<size_t>(i)]; }
    // Complex element i of a complex value (real and imaginary parts in two slots).
    Pair pair(int64_t i) { return {data[static_cast<size_t>(2 * i)], data[static_cast<size_t>(2 * i + 1)]}; }
    void setPair(int64_t i, Pair v)
    {
        data[static_cast<size_t>(2 * i)] = v.re;
        data[static_cast<size_t>(2 * i + 1)] = v.im;
    }
};

// Channels c .. c + count - 1 of a layout with `width` values per channel at channel stride
// `stride` into lane rows (value i of channel c + l at rows[i * 8 + l], zeros in the lanes past
// count), and back.
void gatherChannels(const int64_t *src, int64_t stride, int width, int c, int count, int64_t *rows);
void scatterChannels(const int64_t *rows, int64_t stride, int width, int c, int count,
                     int64_t *dst);

// Merges the logs of the operations of a call into their sinks.
template <class... Ops> void flushOps(Ops &...ops)
{
    (ops.flush(), ...);
}

// A value seen by the plans: its type and the bound of what it holds.
struct Operand {
    fxp_type type{0, 0, 0};
    Bound bound;
};

// Makes the plans of one cache; ok() is false as soon as one operation falls
// outside them.
class Planner
{
public:
    // A real (or, with `complex`, a complex) fixed-point value of at most 62 bits with at least
    // `count` elements (and writable when `written`); anything else makes the plan invalid.
    Operand operand(const Fixpt &v, int64_t count, bool written, bool complex = false);
    // The sink of v's own record, or of its product record with right operands of
    // type `right`.
    Sink *sink(const Fixpt &v);
    Sink *productSink(const Fixpt &left, const Fixpt &right);

    // dst = src.
    Convert convert(const Operand &src, const Fixpt &dst);
    // dst = product, dst += / -= x.
    Accumulate accumulate(const Operand &x, const Fixpt &acc, bool subtract);
    // left * right (left's product type and modes).
    Multiply multiply(const Fixpt &left, const Operand &l, const Fixpt &right, const Operand &r);
    // What a planned operation leaves in its target.
    static Operand result(const Convert &c, const Fixpt &dst);
    static Operand result(const Accumulate &a, const Fixpt &dst);
    static Operand result(const Multiply &m);

    bool ok() const { return ok_; }
    void flush()
    {
        for (Sink &s : sinks_)
            s.flush();
    }

private:
    Quantizer checkedPlan(const Quantizer &q)
    {
        if (!q.valid) ok_ = false;
        return q;
    }
    bool ok_ = true;
    std::vector<Sink> sinks_; // reserved up front: plans keep pointers into it
    static constexpr size_t kMaxSinks = 32;
};

} // namespace DSPFixpt::fast
