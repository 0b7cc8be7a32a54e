// Min/max logging of fixed-point quantities: one fxpBlockProperties record per quantity, the
// merge and save calls the blocks make, and the host's table of saved logs per block.
#pragma once

#include <fixpt_core.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

struct TesStruct_tag;

// Logging record of one quantity: minimum and maximum of the real-world values written into it
// and the number of writes that overflowed.
struct fxpBlockProperties {
    // Records one written value (a stored integer of type t, or a floating value).
    [[gnu::always_inline]] void recordStored(fxp_s128 stored, fxp_type t)
    {
        if (hasStored && storedType.wl == t.wl && storedType.fl == t.fl &&
            storedType.is_signed == t.is_signed && (t.is_signed || t.wl < 128)) {
            if (stored < storedMin) storedMin = stored;
            else if (stored > storedMax) storedMax = stored;
            return;
        }
        recordStoredSlow(stored, t);
    }
    void recordValue(double value);
    void recordOverflows(int64_t count) { overflowCount += count; }

    bool hasRange() const;
    double minimum() const;  // +inf when nothing was recorded
    double maximum() const;  // -inf when nothing was recorded
    int64_t overflows() const { return overflowCount; }

    // Block instance (record or adaptor) this record belongs to, used to find the block path when
    // the record is saved.
    const void *owner = nullptr;

    // Merges another record into this one (min of minima, max of maxima, counts added).
    void merge(const fxpBlockProperties &other);
    void clear();

private:
    void recordStoredSlow(fxp_s128 stored, fxp_type t);
    void flushStored() const;

    mutable double minValue = std::numeric_limits<double>::infinity();
    mutable double maxValue = -std::numeric_limits<double>::infinity();
    int64_t overflowCount = 0;
    // Extremes of stored integers of one type, converted to real-world values only when read, so
    // that recording costs two integer comparisons.
    mutable bool hasStored = false;
    mutable fxp_type storedType{0, 0, 0};
    mutable fxp_s128 storedMin = 0, storedMax = 0;
};

// Merges `from` into `into`; merging a record into itself changes nothing.
void fxpLogUpdateMinMax(fxpBlockProperties *into, const fxpBlockProperties *from);

// Merges the record into the host's table under (block path of the record's owner, label).
// Returns 0; a null record or label is ignored (returns 1).
int fxpInstrumentLogSaveNamed(fxpBlockProperties *record, const char *label);

// Block-properties set-up calls of the blocks: store only.
void fxpBlockProp_SetYFun(fxpBlockProperties *props, TesStruct_tag *S, bool isYFun);
void fxpErrorForLegacyYfuns(fxpBlockProperties *props, int flag);

namespace fixpt {

struct SavedLog {
    std::string label;
    double minimum;  // +inf when nothing was recorded
    double maximum;  // -inf when nothing was recorded
    int64_t overflows;
};

// The host's table of saved logs: (block path, label) -> (min, max, overflow count). The engine
// clears it at each start and reads it after terminate. Thread safe.
class MinMaxLogs {
public:
    // Logs saved for a block, in byte-wise label order.
    static std::vector<SavedLog> forBlock(const std::string &blockPath);
    // Paths of the blocks that saved logs, in byte-wise order.
    static std::vector<std::string> blocks();
    static void clear();
    // One line per block and label: "<path>: <label>: min <v> max <v> overflows <n>", or
    // "<path>: <label>: no value logged, overflows <n>" for a label saved before any value.
    static std::string report();

    // How a record's owner (the instance record or adaptor given to the attribute handle) maps to
    // a block path. Without a resolver, or when it answers "", the path of the innermost
    // CurrentBlock scope on this thread is used, else "".
    using PathResolver = std::function<std::string(const void *owner)>;
    static void setPathResolver(PathResolver resolver);

    // Names the block whose methods run on this thread while the object lives.
    class CurrentBlock {
    public:
        explicit CurrentBlock(std::string path);
        ~CurrentBlock();
        CurrentBlock(const CurrentBlock &) = delete;
        CurrentBlock &operator=(const CurrentBlock &) = delete;

    private:
        std::string previous_;
    };

    static void save(const fxpBlockProperties &record, const std::string &label);
};

}  // namespace fixpt
