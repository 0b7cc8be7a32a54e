// Data attributes of one fixed-point quantity of a block (DSPFixpt::DSPDataAttributesHandle) and
// the model-wide settings that decide how a quantity is stored and computed.
#pragma once

#include <fixpt_core.h>
#include <fixpt_minmax_log.h>

#include <cstddef>
#include <memory>
#include <string>
#include <utility>

struct TesStruct_tag;
namespace sysobj {
class SysObjAdaptorYFun;
}

// Host rounding and overflow codes (the values of FXP_ROUND_* and FXP_OVERFLOW_*).
enum fxpModeRounding_tag {
    FXP_ROUND_MODE_ZERO = FXP_ROUND_ZERO,
    FXP_ROUND_MODE_NEAREST = FXP_ROUND_NEAREST,
    FXP_ROUND_MODE_CEILING = FXP_ROUND_CEILING,
    FXP_ROUND_MODE_FLOOR = FXP_ROUND_FLOOR,
    FXP_ROUND_MODE_SIMPLEST = FXP_ROUND_SIMPLEST,
    FXP_ROUND_MODE_ROUND = FXP_ROUND_ROUND,
    FXP_ROUND_MODE_CONVERGENT = FXP_ROUND_CONVERGENT
};
enum fxpModeOverflow_tag { FXP_OVERFLOW_MODE_WRAP = FXP_OVERFLOW_WRAP, FXP_OVERFLOW_MODE_SATURATE = FXP_OVERFLOW_SATURATE };

namespace DSPFixpt {

// How a value is held and computed (D3, D10).
enum class ValueKind {
    Fixed,         // stored integers in containers (fixpt_storage.h), exact arithmetic
    Double,        // IEEE double, one IEEE operation per step
    Single,        // IEEE single
    ScaledDouble,  // doubles on no grid; would-be overflows of the fixed type are counted
};

// Model-wide settings read when handles and values are made. The engine sets them at start.
struct ModelSettings {
    // Data-type override: 0 none, 1 double, 2 single, 3 scaled doubles; applies to: 0 all,
    // 1 floating point, 2 fixed point.
    static void setDataTypeOverride(int overrideFlag, int appliesTo);
    static int dataTypeOverride();
    static int dataTypeOverrideAppliesTo();

    // What a buffer holds, for views: the engine registers its port, work-vector and run-time
    // parameter buffers here so that a view over a single-precision buffer is read as single
    // (a handle of a floating quantity carries word length 0 for double and single alike).
    // Answer std::nullopt-like -1 for an unknown address.
    using StorageKindResolver = int (*)(const void *storage);  // ValueKind as int, or -1
    static void setStorageKindResolver(StorageKindResolver resolver);
    static StorageKindResolver storageKindResolver();

    // What the values of a block hold when its data is floating point although it runs on a
    // fixed-point path (range logging): the engine answers Double or Single (as int) for such a
    // block record, -1 otherwise. Every handle that block makes then describes a floating
    // quantity of that kind, whatever its word length, so that logging never changes a
    // floating-point result.
    using OwnerKindResolver = int (*)(const void *owner);
    static void setOwnerKindResolver(OwnerKindResolver resolver);
    static OwnerKindResolver ownerKindResolver();
};

// Error collector given to a handle in place of the block record: the handle leaves a text in it
// when its fixed-point lengths are invalid (word length outside 1..128, product or accumulator
// word length above 128).
class FixptTesObj {
public:
    explicit FixptTesObj(const void *owner = nullptr) : owner_(owner) {}
    virtual ~FixptTesObj() = default;
    const std::string &getErrMsg() const { return error_; }
    void setErrMsg(std::string text) { error_ = std::move(text); }
    const void *getOwner() const { return owner_; }

private:
    const void *owner_;
    std::string error_;
};

// The collector of a block built as a plug-in (record S).
class FixptYFcnTesObj : public FixptTesObj {
public:
    explicit FixptYFcnTesObj(TesStruct_tag *S) : FixptTesObj(S) {}
};

// Describes one quantity: its own type, the product and accumulator types of operations where it
// is the left operand, rounding and overflow modes, complexity, labels, and its logging record.
//
// A word length of 0 describes a floating quantity (double unless the model override says single
// or ModelSettings' resolver says otherwise for a view; setFloatingDataType fixes it). Copies carry
// the same attributes and a fresh, empty logging record.
class DSPDataAttributesHandle {
public:
    // The empty handle (data-type id -10): lengths 0, overflow 0, rounding 3, real, unsigned,
    // labels "", "Product output", "Accumulator".
    DSPDataAttributesHandle();
    DSPDataAttributesHandle(unsigned int wordLength, int fracLength, unsigned int accWordLength,
                            int accFracLength, unsigned int prodWordLength, int prodFracLength,
                            TesStruct_tag *S, int overflowMode, int roundingMode, bool isComplex,
                            bool isSigned, std::string label, std::string prodLabel,
                            std::string accLabel, int overrideKind, bool finalFlag);
    DSPDataAttributesHandle(unsigned int wordLength, int fracLength, unsigned int accWordLength,
                            int accFracLength, unsigned int prodWordLength, int prodFracLength,
                            sysobj::SysObjAdaptorYFun *A, int overflowMode, int roundingMode,
                            bool isComplex, bool isSigned, std::string label, std::string prodLabel,
                            std::string accLabel, int overrideKind, bool finalFlag);
    // Without an owning block (host code and tests).
    DSPDataAttributesHandle(unsigned int wordLength, int fracLength, unsigned int accWordLength,
                            int accFracLength, unsigned int prodWordLength, int prodFracLength,
                            std::nullptr_t, int overflowMode, int roundingMode, bool isComplex,
                            bool isSigned, std::string label, std::string prodLabel,
                            std::string accLabel, int overrideKind, bool finalFlag)
        : DSPDataAttributesHandle(wordLength, fracLength, accWordLength, accFracLength,
                                  prodWordLength, prodFracLength,
                                  static_cast<TesStruct_tag *>(nullptr), overflowMode,
                                  roundingMode, isComplex, isSigned, std::move(label),
                                  std::move(prodLabel), std::move(accLabel), overrideKind,
                                  finalFlag)
    {
    }
    // With an error collector: the quantity is fixed point, and invalid lengths leave their text
    // in the collector (and in getErrMsg()).
    DSPDataAttributesHandle(unsigned int wordLength, int fracLength, unsigned int accWordLength,
                            int accFracLength, unsigned int prodWordLength, int prodFracLength,
                            FixptTesObj *errors, int overflowMode, int roundingMode, bool isComplex,
                            bool isSigned, std::string label, std::string prodLabel,
                            std::string accLabel, int overrideKind, bool finalFlag);
    DSPDataAttributesHandle(const DSPDataAttributesHandle &other);
    DSPDataAttributesHandle &operator=(const DSPDataAttributesHandle &other);
    virtual ~DSPDataAttributesHandle();

    const std::string &getLabel() const { return label_; }
    const std::string &getProductLabel() const { return prodLabel_; }
    const std::string &getAccumulatorLabel() const { return accLabel_; }
    bool isSigned() const { return signed_; }
    bool isComplex() const { return complex_; }
    unsigned int getWordLength() const { return wl_; }
    int getFracLength() const { return fl_; }
    unsigned int getProductWordLength() const { return prodWl_; }
    int getProductFracLength() const { return prodFl_; }
    unsigned int getAccumulatorWordLength() const { return accWl_; }
    int getAccumulatorFracLength() const { return accFl_; }
    int getOverflowMode() const { return overflow_; }
    int getRoundingMode() const { return rounding_; }
    int getOverrideKind() const { return overrideKind_; }
    bool getFinalFlag() const { return final_; }
    const void *getOwner() const { return owner_; }

    // Kind of values made from this handle (model override applied); for views over registered
    // buffers the buffer's kind wins.
    ValueKind getValueKind() const { return kind_; }
    bool isFloating() const { return kind_ == ValueKind::Double || kind_ == ValueKind::Single; }
    // Makes a floating handle double (data-type id 0) or single (1).
    void setFloatingDataType(int dataTypeId);

    // A pending error of the handle ("" when none): a word length above 128 (with a collector
    // also a word length of 0 and product or accumulator word lengths above 128).
    const std::string &getErrMsg() const { return error_; }

    // The quantity's logging record; shared by the values that write this quantity.
    fxpBlockProperties *getFxpBlockProperties() const { return log_.get(); }

    // Attribute nodes of the values produced by operators on a value with these attributes
    // (slots of Fixpt::getInternalResult); null where absent.
    static constexpr int kNumChildren = 5;
    const DSPDataAttributesHandle *getChild(int i) const
    {
        return i >= 0 && i < kNumChildren ? children_[i] : nullptr;
    }

    // Core types. The product and accumulator types fall back to the full-precision product
    // of the operands when their word length is 0 or above 128.
    fxp_type type() const { return fxp_make_type(static_cast<int32_t>(wl_), fl_, signed_); }

private:
    friend class Fixpt;
    friend class FixptFactory;
    void init(const void *owner);
    // The kind the owner's floating data asks for (Double or Single), or -1.
    static int ownerFloatingKind(const void *owner);

    unsigned int wl_ = 0, accWl_ = 0, prodWl_ = 0;
    int fl_ = 0, accFl_ = 0, prodFl_ = 0;
    const void *owner_ = nullptr;
    int overflow_ = 0, rounding_ = FXP_ROUND_FLOOR;
    bool complex_ = false, signed_ = false;
    std::string label_, prodLabel_ = "Product output", accLabel_ = "Accumulator";
    int overrideKind_ = 2;
    bool final_ = true;
    ValueKind kind_ = ValueKind::Double;
    std::string error_;
    std::shared_ptr<fxpBlockProperties> log_;
    mutable const DSPDataAttributesHandle *children_[kNumChildren] = {};
};

// Walks the attribute tree below a handle as the blocks' min/max collection does: the first four
// children with `record` true, the fifth with false; then, when `record` is set, enters the
// handle's logging record under its label or merges it into the entry already there.
template <class LabelMap>
void collectMinMaxLogs(const DSPDataAttributesHandle &handle, LabelMap &map, bool record)
{
    for (int i = 0; i < DSPDataAttributesHandle::kNumChildren; ++i) {
        if (const DSPDataAttributesHandle *child = handle.getChild(i))
            collectMinMaxLogs(*child, map, i < 4);
    }
    if (!record) return;
    auto it = map.find(handle.getLabel());
    if (it == map.end()) map.emplace(handle.getLabel(), handle.getFxpBlockProperties());
    else fxpLogUpdateMinMax(it->second, handle.getFxpBlockProperties());
}

}  // namespace DSPFixpt
