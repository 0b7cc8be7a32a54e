#include <fixpt_minmax_log.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <mutex>
#include <utility>

void fxpBlockProperties::recordStoredSlow(fxp_s128 stored, fxp_type t)
{
    if (hasStored && storedType.wl == t.wl && storedType.fl == t.fl &&
        storedType.is_signed == t.is_signed) {
        if (fxp_compare(stored, t, storedMin, t) < 0) storedMin = stored;
        if (fxp_compare(stored, t, storedMax, t) > 0) storedMax = stored;
        return;
    }
    flushStored();
    hasStored = true;
    storedType = t;
    storedMin = storedMax = stored;
}

void fxpBlockProperties::recordValue(double value)
{
    if (std::isnan(value)) return;
    minValue = std::min(minValue, value);
    maxValue = std::max(maxValue, value);
}

void fxpBlockProperties::flushStored() const
{
    if (!hasStored) return;
    minValue = std::min(minValue, fxp_to_double(storedMin, storedType));
    maxValue = std::max(maxValue, fxp_to_double(storedMax, storedType));
    hasStored = false;
}

bool fxpBlockProperties::hasRange() const
{
    flushStored();
    return minValue <= maxValue;
}

double fxpBlockProperties::minimum() const
{
    flushStored();
    return minValue;
}

double fxpBlockProperties::maximum() const
{
    flushStored();
    return maxValue;
}

void fxpBlockProperties::merge(const fxpBlockProperties &other)
{
    if (&other == this) return;
    flushStored();
    other.flushStored();
    minValue = std::min(minValue, other.minValue);
    maxValue = std::max(maxValue, other.maxValue);
    overflowCount += other.overflowCount;
}

void fxpBlockProperties::clear()
{
    minValue = std::numeric_limits<double>::infinity();
    maxValue = -std::numeric_limits<double>::infinity();
    overflowCount = 0;
    hasStored = false;
}

void fxpLogUpdateMinMax(fxpBlockProperties *into, const fxpBlockProperties *from)
{
    if (into && from) into->merge(*from);
}

int fxpInstrumentLogSaveNamed(fxpBlockProperties *record, const char *label)
{
    if (!record || !label) return 1;
    fixpt::MinMaxLogs::save(*record, label);
    return 0;
}

void fxpBlockProp_SetYFun(fxpBlockProperties *props, TesStruct_tag *S, bool)
{
    if (props) props->owner = S;
}

void fxpErrorForLegacyYfuns(fxpBlockProperties *, int) {}

namespace fixpt {
namespace {

struct Entry {
    double minimum = std::numeric_limits<double>::infinity();
    double maximum = -std::numeric_limits<double>::infinity();
    int64_t overflows = 0;
};

struct Table {
    std::mutex mutex;
    std::map<std::string, std::map<std::string, Entry>> logs;
    MinMaxLogs::PathResolver resolver;
};

Table &table()
{
    static Table t;
    return t;
}

thread_local std::string currentBlockPath;

}  // namespace

std::vector<SavedLog> MinMaxLogs::forBlock(const std::string &blockPath)
{
    Table &t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    std::vector<SavedLog> out;
    auto it = t.logs.find(blockPath);
    if (it == t.logs.end()) return out;
    for (const auto &[label, e] : it->second) out.push_back({label, e.minimum, e.maximum, e.overflows});
    return out;
}

std::vector<std::string> MinMaxLogs::blocks()
{
    Table &t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    std::vector<std::string> out;
    for (const auto &entry : t.logs) out.push_back(entry.first);
    return out;
}

void MinMaxLogs::clear()
{
    Table &t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    t.logs.clear();
}

std::string MinMaxLogs::report()
{
    Table &t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    std::string out;
    char line[128];
    for (const auto &[path, labels] : t.logs) {
        for (const auto &[label, e] : labels) {
            // A label saved before any value reached it keeps the empty range (inf, -inf).
            if (e.minimum > e.maximum)
                std::snprintf(line, sizeof line, ": no value logged, overflows %lld\n",
                              static_cast<long long>(e.overflows));
            else
                std::snprintf(line, sizeof line, ": min %.17g max %.17g overflows %lld\n", e.minimum,
                              e.maximum, static_cast<long long>(e.overflows));
            out += path + ": " + label + line;
        }
    }
    return out;
}

void MinMaxLogs::setPathResolver(PathResolver resolver)
{
    Table &t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    t.resolver = std::move(resolver);
}

MinMaxLogs::CurrentBlock::CurrentBlock(std::string path) : previous_(std::move(currentBlockPath))
{
    currentBlockPath = std::move(path);
}

MinMaxLogs::CurrentBlock::~CurrentBlock() { currentBlockPath = std::move(previous_); }

void MinMaxLogs::save(const fxpBlockProperties &record, const std::string &label)
{
    Table &t = table();
    double mn = record.minimum(), mx = record.maximum();
    PathResolver resolver;
    {
        std::lock_guard<std::mutex> lock(t.mutex);
        resolver = t.resolver;
    }
    // The resolver runs outside the lock: it may be engine code that reads the table.
    std::string path;
    if (resolver && record.owner) path = resolver(record.owner);
    if (path.empty()) path = currentBlockPath;
    std::lock_guard<std::mutex> lock(t.mutex);
    Entry &e = t.logs[path][label];
    e.minimum = std::min(e.minimum, mn);
    e.maximum = std::max(e.maximum, mx);
    e.overflows += record.overflows();
}

}  // namespace fixpt
