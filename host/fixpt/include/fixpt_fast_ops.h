// The operations of fixed-point caches on stored integers: each assignment, product and compound
// sum of a cache's run() becomes one of these, planned once from the DSPFixpt::Fixpt values it
// involves (their types, modes and logging records) and applied to int64 values, one at a time or
// on eight lanes (complex values with real factors as pairs, one at a time). The results and the
// min/max logs equal those of the Fixpt operators, which stay the exact path for whatever the
// plans do not cover (floating values, complex products of complex values, types past what the
// int64 or 128-bit plans hold).
#pragma once

#include <fixpt_fast.h>
#include <fixpt_fast_lanes.h>
#include <fixpt_fast_wide_lanes.h>
#include <fixpt_value.h>

#include <type_traits>
#include <vector>

namespace DSPFixpt::fast {

// What kernels on a word W hold eight lanes in (V8 for int64, W8 for 128-bit words), the
// lanes' running logs, and what a quantization of a T reports its overflows in.
template <class W> struct LanesOf;
template <> struct LanesOf<int64_t> {
    using type = V8;
    using Log = LaneLog;
};
template <> struct LanesOf<Wide> {
    using type = W8;
    using Log = WideLaneLog;
};
template <class T> using FlagsOf = std::conditional_t<std::is_same_v<T, W8>, V8, T>;
template <class T> constexpr bool kScalar = std::is_same_v<T, int64_t> || std::is_same_v<T, Wide>;

// The logging record a group of operations writes (a value's own, or a
// product's) with the running log of the current call.
template <class W> struct BasicSink {
    const Fixpt *value = nullptr;
    fxp_type type{0, 0, 0};
    bool product = false; // the record of value's product with a right operand of `right`
    fxp_type right{0, 0, 0};
    BasicRangeLog<W> log;

    // Records the call's extremes and overflows; a product record is made only
    // when a product was formed (as the Fixpt operator would).
    void flush()
    {
        if (log.empty()) return;
        log.flushTo(product ? value->productRecord(right) : value->getFxpBlockProperties(), type);
    }
};
using Sink = BasicSink<int64_t>;

// The log of one planned operation over a call: results on single values in `log`, results on
// eight lanes (eight channels at once) per lane in `lanes` until mergeLanes() adds the lanes that
// held channels. flush() hands the whole to the sink.
template <class W> struct BasicOpLog {
    using Lane = typename LanesOf<W>::type;
    BasicSink<W> *sink = nullptr;
    BasicRangeLog<W> log;
    typename LanesOf<W>::Log lanes;

    [[gnu::always_inline]] void record(W v, W overflow)
    {
        log.add(v);
        log.overflows += static_cast<int64_t>(overflow);
    }
    [[gnu::always_inline]] void record(Lane v, V8 overflow) { lanes.add(v, overflow); }
    void mergeLanes(int count) { lanes.mergeInto(log, count); }
    void flush()
    {
        if (sink) sink->log.merge(log);
        log = BasicRangeLog<W>{};
    }
};
using OpLog = BasicOpLog<int64_t>;

// What a kernel specialised outside its loop knows of a plan: that it leaves values as they are
// (Exact without a shift), that it is Exact, that it never rounds (Checked; an Exact plan checked
// gives the same results), that it rounds (General), or nothing (the class is read at run time).
enum class Known : uint8_t { Identity, Exact, Checked, General, Any };

template <Known K, class T, class W>
[[gnu::always_inline]] inline T quantizeKnown(T x, const BasicQuantizer<W> &q, FlagsOf<T> &o)
{
    constexpr PlanClass c = K == Known::Exact     ? PlanClass::Exact
                            : K == Known::Checked ? PlanClass::Checked
                                                  : PlanClass::General;
    if constexpr (K == Known::Identity)
        return x;
    else if constexpr (K == Known::Any)
        return quantize(x, q, o);
    else if constexpr (kScalar<T>)
        return quantize<c>(x, q, o);
    else
        return quantize8<c>(x, q, o);
}

// Whether a plan may be applied as K.
template <class W> inline bool admits(Known k, const BasicQuantizer<W> &q)
{
    switch (k) {
    case Known::Identity: return q.cls == PlanClass::Exact && q.left == 0;
    case Known::Exact: return q.cls == PlanClass::Exact;
    case Known::Checked: return q.cls != PlanClass::General;
    case Known::General: return q.cls == PlanClass::General;
    default: return true;
    }
}

// The exact product of two values. On 128-bit lanes the operands are within int64 (the wide
// planner makes sure of it) and the product is formed from their low words.
template <class T> [[gnu::always_inline]] inline T exactProduct(T a, T b)
{
    if constexpr (std::is_same_v<T, W8>)
        return multiplyWords(a.lo, b.lo);
    else
        return a * b;
}

// dst = x: x converted into the sink's type. T: the word W, or its eight lanes.
template <class W> struct BasicConvert : BasicOpLog<W> {
    BasicQuantizer<W> q;
    template <class T> [[gnu::always_inline]] T operator()(T x) { return apply<Known::Any>(x); }
    template <Known K, class T> [[gnu::always_inline]] T apply(T x)
    {
        FlagsOf<T> o{};
        const T v = quantizeKnown<K>(x, q, o);
        this->record(v, o);
        return v;
    }
};
using Convert = BasicConvert<int64_t>;

// acc += x or acc -= x: x converted into the accumulator's type, then the sum in that type; one
// overflow counted when either step overflowed.
template <class W> struct BasicAccumulate : BasicOpLog<W> {
    BasicQuantizer<W> convert, sum;
    bool subtract = false;
    template <class T> [[gnu::always_inline]] T operator()(T acc, T x)
    {
        return apply<Known::Any, Known::Any>(acc, x);
    }
    template <Known KC, Known KS, class T> [[gnu::always_inline]] T apply(T acc, T x)
    {
        FlagsOf<T> o{};
        const T c = quantizeKnown<KC>(x, convert, o);
        const T v = quantizeKnown<KS>(subtract ? acc - c : acc + c, sum, o);
        this->record(v, o);
        return v;
    }
};
using Accumulate = BasicAccumulate<int64_t>;

// left * right: the exact product into left's product type, logged in left's product record.
template <class W> struct BasicMultiply : BasicOpLog<W> {
    BasicQuantizer<W> q;
    template <class T> [[gnu::always_inline]] T operator()(T a, T b)
    {
        return apply<Known::Any>(a, b);
    }
    template <Known K, class T> [[gnu::always_inline]] T apply(T a, T b)
    {
        FlagsOf<T> o{};
        const T v = quantizeKnown<K>(exactProduct(a, b), q, o);
        this->record(v, o);
        return v;
    }
};
using Multiply = BasicMultiply<int64_t>;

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

// Stored integers of a value's type as words W (every type of at most 64 bits, or 127 in the
// 128-bit word).
void loadStored(const void *buffer, int64_t first, int64_t count, fxp_type t, Wide *out);
void storeStored(void *buffer, int64_t first, int64_t count, fxp_type t, const Wide *in);

// The copy in words W of a value's elements for one call (the value checked by the plans).
template <class W> struct BasicElements {
    const Fixpt *value = nullptr;
    std::vector<W> data;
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
    W &operator[](int64_t i) { return data[static_cast<size_t>(i)]; }
    // Complex element i of a complex value (real and imaginary parts in two slots).
    Pair pair(int64_t i)
        requires std::is_same_v<W, int64_t>
    {
        return {data[static_cast<size_t>(2 * i)], data[static_cast<size_t>(2 * i + 1)]};
    }
    void setPair(int64_t i, Pair v)
        requires std::is_same_v<W, int64_t>
    {
        data[static_cast<size_t>(2 * i)] = v.re;
        data[static_cast<size_t>(2 * i + 1)] = v.im;
    }
};
using Elements = BasicElements<int64_t>;

// Channels c .. c + count - 1 of a layout with `width` values per channel at channel stride
// `stride` into lane rows (value i of channel c + l at rows[i * 8 + l], zeros in the lanes past
// count), and back.
template <class W>
void gatherChannels(const W *src, int64_t stride, int width, int c, int count, W *rows)
{
    for (int i = 0; i < width; ++i)
        for (int l = 0; l < kLanes; ++l)
            rows[i * kLanes + l] = l < count ? src[(c + l) * stride + i] : 0;
}
template <class W>
void scatterChannels(const W *rows, int64_t stride, int width, int c, int count, W *dst)
{
    for (int i = 0; i < width; ++i)
        for (int l = 0; l < count; ++l)
            dst[(c + l) * stride + i] = rows[i * kLanes + l];
}

// Merges the logs of the operations of a call into their sinks.
template <class... Ops> void flushOps(Ops &...ops)
{
    (ops.flush(), ...);
}

// A value seen by the plans: its type and the bound of what it holds.
template <class W> struct BasicOperand {
    fxp_type type{0, 0, 0};
    BasicBound<W> bound;
};
using Operand = BasicOperand<int64_t>;

// Makes the plans of one cache in words W; ok() is false as soon as one operation falls outside
// them. In the 128-bit word the factors of products must lie within int64 (the lanes multiply
// low words).
template <class W> class BasicPlanner
{
public:
    using Word = W;
    // A real (or, with `complex`, a complex) fixed-point value of at most kMaxWordLengthOf<W> bits
    // with at least `count` elements (and writable when `written`); anything else makes the plan
    // invalid.
    BasicOperand<W> operand(const Fixpt &v, int64_t count, bool written, bool complex = false);
    // The sink of v's own record, or of its product record with right operands of
    // type `right`.
    BasicSink<W> *sink(const Fixpt &v);
    BasicSink<W> *productSink(const Fixpt &left, const Fixpt &right);

    // dst = src.
    BasicConvert<W> convert(const BasicOperand<W> &src, const Fixpt &dst);
    // dst = product, dst += / -= x.
    BasicAccumulate<W> accumulate(const BasicOperand<W> &x, const Fixpt &acc, bool subtract);
    // left * right (left's product type and modes).
    BasicMultiply<W> multiply(const Fixpt &left, const BasicOperand<W> &l, const Fixpt &right,
                              const BasicOperand<W> &r);
    // What a planned operation leaves in its target.
    static BasicOperand<W> result(const BasicConvert<W> &c, const Fixpt &dst);
    static BasicOperand<W> result(const BasicAccumulate<W> &a, const Fixpt &dst);
    static BasicOperand<W> result(const BasicMultiply<W> &m);

    bool ok() const { return ok_; }
    void flush()
    {
        for (BasicSink<W> &s : sinks_)
            s.flush();
    }

private:
    BasicQuantizer<W> checkedPlan(const BasicQuantizer<W> &q)
    {
        if (!q.valid) ok_ = false;
        return q;
    }
    bool ok_ = true;
    std::vector<BasicSink<W>> sinks_; // reserved up front: plans keep pointers into it
    static constexpr size_t kMaxSinks = 32;
};
using Planner = BasicPlanner<int64_t>;
using WidePlanner = BasicPlanner<Wide>;
extern template class BasicPlanner<int64_t>;
extern template class BasicPlanner<Wide>;

} // namespace DSPFixpt::fast
