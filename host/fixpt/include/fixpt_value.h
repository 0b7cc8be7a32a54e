// DSPFixpt::Fixpt: a fixed-point (or logged floating) value bound to buffer storage or owning its
// own, with the conversions and operators the blocks' fixed-point run times use.
//
// Semantics (one exact core, fixpt_core.h):
// - A value is a sequence of elements; operators act on the current element (operator[] or
//   setIndex). Complex element k occupies slots 2k and 2k + 1 (fixpt_storage.h).
// - a = b converts b into a's type with a's rounding and overflow modes; a = (int64)v assigns
//   the real-world integer v the same way.
// - a += b, a -= b: b converted into a's type first, then the exact sum with a's overflow mode.
// - a * b: the exact product converted into a's product type (signed when either operand is),
//   held by a as internal result 0. Complex times complex: re = A(P(ar br) - P(ai bi)),
//   im = A(P(ar bi) + P(ai br)) in a's product (P) and accumulator (A) types; the four products
//   are logged in internal result 0, the result is internal result 1.
// - a *= b: the exact product rounded once into a's type.
// - -a, conj(a), real(): a's own type and overflow mode, held as internal result 4.
// - norm(): real P(x x) (internal 0); complex A(P(re re) + P(im im)) (internal 1).
// - divide(n, d): the exact quotient in this value's type; zero divisor as in fixpt_core.h.
// - Floating values (double, single) do one IEEE operation in their precision; scaled doubles
//   compute in double and count would-be overflows of their fixed type.
// - A product type with word length 0 (or above 128) falls back to the full-precision product of
//   the operands, an accumulator type likewise to one bit above the product (capped at 128 bits).
// - Floating operands of fixed-point operations enter exactly (NaN as 0, infinities as values
//   beyond every range).
// - Every write by assignment, compound assignment, shift, division or complexEquals records the
//   written real-world values (and overflows) in the value's logging record; reset() and
//   resetImag() do not record.
// - Reads outside the bound elements or through a null binding give 0; writes there, or through
//   a read-only view, do nothing.
#pragma once

#include <fixpt_attributes.h>
#include <fixpt_plan.h>

#include <cstdint>
#include <cstring>

namespace DSPFixpt {

enum CopyType { VALUE_COPY = 0, SHARED_BINDING = 1 };

class Fixpt {
public:
    virtual ~Fixpt();
    Fixpt(const Fixpt &) = delete;

    // Current element.
    Fixpt &operator[](int k)
    {
        index_ = k;
        return *this;
    }
    void setIndex(int k) { index_ = k; }
    int getIndex() const { return index_; }
    int getNumElements() const { return count_; }
    bool isComplex() const { return complex_; }
    ValueKind getKind() const { return kind_; }

    // Assignment into this value's type.
    Fixpt &operator=(const Fixpt &rhs)
    {
        if (isRealFixed() && rhs.isRealFixed() && canAccess() && rhs.canAccess() && !readOnly_ &&
            &rhs != this) {
            int o = 0;
            plan::Step st = convertStep(rhs.type_);
            fxp_s128 v = st.valid
                ? plan::finish(plan::applyStep(rhs.smallAt(rhs.index_), st, attrs_.rounding_),
                               range_, attrs_.overflow_, o)
                : fxp_convert(rhs.rawAt(rhs.index_), rhs.type_, type_, attrs_.rounding_,
                              attrs_.overflow_, &o);
            putRaw(index_, v, o);
            return *this;
        }
        return assignGeneral(rhs);
    }
    Fixpt &operator=(int64_t realWorldInteger);
    Fixpt &operator=(int realWorldInteger) { return *this = static_cast<int64_t>(realWorldInteger); }
    void assignDouble(double re, double im = 0.0);
    void complexEquals(const Fixpt &re, const Fixpt &im);

    Fixpt &operator+=(const Fixpt &rhs)
    {
        addSub(rhs, false);
        return *this;
    }
    Fixpt &operator-=(const Fixpt &rhs)
    {
        addSub(rhs, true);
        return *this;
    }
    Fixpt &operator*=(const Fixpt &rhs);
    Fixpt &operator>>=(int bits);

    // Results held by this value (valid until the next operation of the same kind on it).
    Fixpt &operator*(const Fixpt &rhs) const
    {
        if (isRealFixed() && rhs.isRealFixed() && canAccess() && rhs.canAccess() &&
            attrs_.prodWl_ >= 1 && attrs_.prodWl_ <= 128) {
            // Real fixed-point operands: the exact product of the stored integers, rounded once.
            const plan::MulPlan &mp = mulPlan(rhs.type_);
            int o = 0;
            fxp_s128 p = mp.step.valid
                ? plan::finish(plan::applyStep(smallAt(index_) * rhs.smallAt(rhs.index_), mp.step,
                                               attrs_.rounding_),
                               mp.productRange, attrs_.overflow_, o)
                : fxp_mul(rawAt(index_), type_, rhs.rawAt(rhs.index_), rhs.type_, mp.product,
                          attrs_.rounding_, attrs_.overflow_, &o);
            Fixpt *prod = internal_[0];
            if (!prod) prod = &internal(0, false);
            prod->complex_ = false;
            prod->index_ = 0;
            if (!plan::sameType(prod->type_, mp.product)) prod->setFixedType(mp.product);
            prod->putRaw(0, p, o);
            return *prod;
        }
        return multiplyGeneral(rhs);
    }
    Fixpt &operator-() const;
    Fixpt &conj() const;
    Fixpt &norm() const;
    Fixpt &square() const;
    Fixpt &real() const;

    void reset();
    void resetImag();

    // Quotient dividend / divisor into this value's type (current element, or element k).
    virtual void divide(const Fixpt &dividend, const Fixpt &divisor);
    void divide(const Fixpt &dividend, const Fixpt &divisor, int k)
    {
        index_ = k;
        divide(dividend, divisor);
    }

    // Tests on the real-world value (complex: the real part; isZero both parts).
    bool isZero() const;
    bool isPositive() const;
    bool isNegative() const;
    bool isNonPositive() const;
    bool operator<(const Fixpt &o) const { return compare(o) == -1; }
    bool operator<=(const Fixpt &o) const { int c = compare(o); return c == -1 || c == 0; }
    bool operator>(const Fixpt &o) const { return compare(o) == 1; }
    bool operator>=(const Fixpt &o) const { int c = compare(o); return c == 1 || c == 0; }
    bool operator==(const Fixpt &o) const { return compare(o) == 0; }
    bool operator!=(const Fixpt &o) const { return compare(o) != 0; }

    // Largest integer not above the value; nearest integer, ties up. Saturated to int; NaN 0.
    int floor() const;
    int nearest() const;

    // Real-world value of the current element (rounded to nearest double).
    double toDouble() const;
    double imagToDouble() const;
    // Stored integer of the current element (fixed-point values).
    fxp_s128 getStoredInteger(bool imaginary = false) const;
    void setStoredInteger(fxp_s128 re, fxp_s128 im = 0);

    // Rebinding after tuning or refresh (views keep their attributes and element count).
    void setValPtr(void *storage) { rebind(storage, false); }
    void rebindValuePointer(void *storage) { rebind(storage, false); }
    void rebindValuePointer(const void *storage) { rebind(const_cast<void *>(storage), true); }
    const void *getValPtr() const { return data_; }

    const DSPDataAttributesHandle &getAttributes() const { return attrs_; }
    fxpBlockProperties *getFxpBlockProperties() const { return attrs_.getFxpBlockProperties(); }
    // Internal results 0..4 (null until an operator produced them): 0 product, 1 accumulated sum,
    // 4 own-type result of negation, conjugate and real(); 2 and 3 are not used.
    static constexpr int kNumInternalResults = DSPDataAttributesHandle::kNumChildren;
    Fixpt *getInternalResult(int i) const
    {
        return i >= 0 && i < kNumInternalResults ? internal_[i] : nullptr;
    }

    // For kernels on stored integers (fixpt_fast.h): whether writes are dropped, the type of
    // the product this value forms as left operand with a right operand of type `right` (word
    // length 0 when the product falls back to full precision), and that product's logging
    // record (internal result 0, made when absent).
    bool isReadOnly() const { return readOnly_; }
    fxp_type productTypeWith(fxp_type right) const;
    fxpBlockProperties *productRecord(fxp_type right) const;
    // The logging record of the sums that this value's complex-by-complex products as left operand
    // form (internal result 1, made when absent, of type `sum`).
    fxpBlockProperties *complexProductSumRecord(fxp_type sum) const;

    // The current element's value in the core's terms (used by the factory and the host).
    struct Num {
        ValueKind kind;
        fxp_type t;       // Fixed and ScaledDouble: the type of re (and of im unless ti differs)
        fxp_s128 re, im;  // Fixed
        double fre, fim;  // floating kinds
        bool complex;
        fxp_type ti;      // type of im; a floating operand in exact form has one type per part
    };
    Num load() const;

private:
    friend class FixptFactory;
    Fixpt(const DSPDataAttributesHandle &attrs, void *data, int count, bool owned, bool readOnly,
          ValueKind kind);

    int slotsPerElement() const { return complex_ ? 2 : 1; }
    void setFixedType(fxp_type t);
    // Container bytes of type_ for fixed-point values (0 for floating kinds) and the shift that
    // extends the low word-length bits of a container of up to 8 bytes; kept with type_.
    void cacheLayout();
    [[gnu::always_inline]] bool isRealFixed() const { return containerBytes_ != 0 && !complex_; }
    // Container bits of slot `slot` (containers of up to 8 bytes).
    [[gnu::always_inline]] uint64_t containerAt(int64_t slot) const
    {
        const unsigned char *p = static_cast<const unsigned char *>(data_);
        switch (containerBytes_) {
        case 1: { uint8_t v; std::memcpy(&v, p + slot, 1); return v; }
        case 2: { uint16_t v; std::memcpy(&v, p + 2 * slot, 2); return v; }
        case 4: { uint32_t v; std::memcpy(&v, p + 4 * slot, 4); return v; }
        default: { uint64_t v; std::memcpy(&v, p + 8 * slot, 8); return v; }
        }
    }
    // Stored integer in slot `slot` (fixed-point values).
    [[gnu::always_inline]] fxp_s128 rawAt(int64_t slot) const
    {
        if (containerBytes_ > 8 || containerBytes_ == 0)
            return fxp_load_stored(data_, slot, type_.wl, type_.is_signed);
        uint64_t bits = containerAt(slot) << extendShift_;
        return type_.is_signed ? static_cast<fxp_s128>(static_cast<int64_t>(bits) >> extendShift_)
                               : static_cast<fxp_s128>(bits >> extendShift_);
    }
    // The same for types of at most plan::kMaxWordLength bits (range_ valid).
    [[gnu::always_inline]] int64_t smallAt(int64_t slot) const
    {
        uint64_t bits = containerAt(slot) << extendShift_;
        return type_.is_signed ? static_cast<int64_t>(bits) >> extendShift_
                               : static_cast<int64_t>(bits >> extendShift_);
    }
    // Plans keyed by the other operand's type (two of each are kept; see fixpt_plan.h). A step
    // is valid only when both types have at most plan::kMaxWordLength bits.
    [[gnu::always_inline]] plan::Step convertStep(fxp_type source) const
    {
        if (plan::sameType(convertPlans_[0].source, source)) return convertPlans_[0].step;
        if (plan::sameType(convertPlans_[1].source, source)) return convertPlans_[1].step;
        return buildConvertPlan(source).step;
    }
    [[gnu::always_inline]] const plan::MulPlan &mulPlan(fxp_type right) const
    {
        if (plan::sameType(mulPlans_[0].right, right)) return mulPlans_[0];
        if (plan::sameType(mulPlans_[1].right, right)) return mulPlans_[1];
        return buildMulPlan(right);
    }
    const plan::ConvertPlan &buildConvertPlan(fxp_type source) const;
    const plan::MulPlan &buildMulPlan(fxp_type right) const;
    // Writes the canonical stored integer v (a core result in type_) into slot `slot` and records
    // it and its overflows in the logging record.
    [[gnu::always_inline]] void putRaw(int64_t slot, fxp_s128 v, int overflows)
    {
        unsigned char *p = static_cast<unsigned char *>(data_);
        switch (containerBytes_) {
        case 1: { uint8_t b = static_cast<uint8_t>(v); std::memcpy(p + slot, &b, 1); break; }
        case 2: { uint16_t b = static_cast<uint16_t>(v); std::memcpy(p + 2 * slot, &b, 2); break; }
        case 4: { uint32_t b = static_cast<uint32_t>(v); std::memcpy(p + 4 * slot, &b, 4); break; }
        case 8: { uint64_t b = static_cast<uint64_t>(v); std::memcpy(p + 8 * slot, &b, 8); break; }
        default: fxp_store_stored(data_, slot, type_.wl, type_.is_signed, v); break;
        }
        fxpBlockProperties *log = attrs_.log_.get();
        log->recordStored(v, type_);
        if (overflows) log->recordOverflows(overflows);
    }
    [[gnu::always_inline]] bool canAccess() const { return data_ && index_ >= 0 && index_ < count_; }
    void store(const Num &v, int64_t overflows, bool record = true);
    Num convertToMine(const Num &src, int64_t &overflows) const;
    Fixpt &internal(int slot, bool isComplex) const;
    fxp_type productType(const Num &a, const Num &b) const;
    fxp_type accumulatorType(const Num &a, const Num &b) const;
    void addSub(const Fixpt &rhs, bool subtract)
    {
        if (isRealFixed() && rhs.isRealFixed() && canAccess() && rhs.canAccess() && !readOnly_) {
            int o = 0, ovf = attrs_.overflow_;
            plan::Step st = convertStep(rhs.type_);
            if (st.valid) {
                int64_t b = plan::finish(plan::applyStep(rhs.smallAt(rhs.index_), st,
                                                         attrs_.rounding_),
                                         range_, ovf, o);
                int64_t a = smallAt(index_);
                int64_t r = plan::finish(subtract ? a - b : a + b, range_, ovf, o);
                putRaw(index_, r, o);
                return;
            }
            fxp_s128 b = fxp_convert(rhs.rawAt(rhs.index_), rhs.type_, type_, attrs_.rounding_,
                                     ovf, &o);
            fxp_s128 a = rawAt(index_);
            fxp_s128 r = subtract ? fxp_sub(a, type_, b, type_, type_, FXP_ROUND_FLOOR, ovf, &o)
                                  : fxp_add(a, type_, b, type_, type_, FXP_ROUND_FLOOR, ovf, &o);
            putRaw(index_, r, o);
            return;
        }
        addSubGeneral(rhs, subtract);
    }
    void addSubGeneral(const Fixpt &rhs, bool subtract);
    bool complexConvert(const Fixpt &rhs, int64_t &re, int64_t &im, int &overflows) const;
    Fixpt &assignGeneral(const Fixpt &rhs);
    Fixpt &multiplyGeneral(const Fixpt &rhs) const;
    void rebind(void *storage, bool readOnly);
    // -1, 0, 1, or 2 when unordered (NaN).
    int compare(const Fixpt &o) const;
    int compareNum(const Num &a, const Num &b) const;
    Fixpt &multiplyInto(const Num &a, const Num &b) const;

    DSPDataAttributesHandle attrs_;
    ValueKind kind_;
    void *data_;
    int count_;
    int index_ = 0;
    bool owned_;
    bool readOnly_;
    bool complex_;
    fxp_type type_;  // the attributes' own type, cached for the element accessors
    uint8_t containerBytes_ = 0;
    uint8_t extendShift_ = 0;
    plan::SmallType range_;  // type_ when it has at most plan::kMaxWordLength bits
    mutable plan::ConvertPlan convertPlans_[2];
    mutable plan::MulPlan mulPlans_[2];
    mutable uint8_t nextConvertPlan_ = 0, nextMulPlan_ = 0;
    mutable Fixpt *internal_[kNumInternalResults] = {};
};

class FixptFactory {
public:
    // A view over count elements of existing storage (ports, work vectors, run-time parameters).
    static Fixpt *createFixpt(const DSPDataAttributesHandle &attrs, void *storage, int count);
    static Fixpt *createFixpt(const DSPDataAttributesHandle &attrs, std::nullptr_t, int count)
    {
        return createFixpt(attrs, static_cast<void *>(nullptr), count);
    }
    // A read-only view: writes through it are dropped.
    static Fixpt *createFixpt(const DSPDataAttributesHandle &attrs, const void *storage, int count);
    // A value owning count elements, each holding the stored integer `initial` (0: zero).
    static Fixpt *createFixpt(const DSPDataAttributesHandle &attrs, int count, int64_t initial);
    // SHARED_BINDING (1): the same storage, attributes and logging record with an element index
    // of its own. VALUE_COPY (0): a value owning one element, holding the current element.
    static Fixpt *createFixpt(const Fixpt &source, int copyType);
};

}  // namespace DSPFixpt
