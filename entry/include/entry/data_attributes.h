// Data-attribute handles of a block's fixed-point quantities, from a data-type id and the
// block's fixed-point settings, and the min/max logs of the quantities' values.
#pragma once

#include <entry/fixpt_settings.h>
#include <fixpt_attributes.h>
#include <fixpt_value.h>

#include <map>
#include <string>

namespace entry {

using DSPFixpt::DSPDataAttributesHandle;

// The handle of one quantity. Id -10 gives the empty handle (lengths 0, the given modes, labels
// "", "Product output", "Accumulator", override 2). Otherwise the type's word and fraction length
// and signedness; a fixed-point type takes the block's overflow and rounding settings in place of
// the defaults; for ids other than double and single a zero accumulator or product word length
// is taken from the block's accumulator or product-output setting (double and single: 0).
DSPDataAttributesHandle &makeDataAttributesHandle(
    DSPDataAttributesHandle &handle, TesStruct *S, int dataTypeId, int complexity,
    const char *label, int prodWordLength, int prodFracLength, int accWordLength,
    int accFracLength, const char *prodLabel, const char *accLabel, int overflowDefault,
    int roundingDefault, int overrideCode,
    const FixptSettingsLayout &layout = kDigitalFilterSettings);

// The same with the type and complexity of work vector, input port (override code 2), output
// port or run-time parameter `index`.
DSPDataAttributesHandle &makeDWorkDataAttributes(
    DSPDataAttributesHandle &handle, TesStruct *S, int index, const char *label, int prodWordLength,
    int prodFracLength, int accWordLength, int accFracLength, const char *prodLabel,
    const char *accLabel, int overflowDefault, int roundingDefault, int overrideCode,
    const FixptSettingsLayout &layout = kDigitalFilterSettings);
DSPDataAttributesHandle &makeInputPortDataAttributes(
    DSPDataAttributesHandle &handle, TesStruct *S, int port, const char *label, int prodWordLength,
    int prodFracLength, int accWordLength, int accFracLength, const char *prodLabel,
    const char *accLabel, int overflowDefault, int roundingDefault,
    const FixptSettingsLayout &layout = kDigitalFilterSettings);
DSPDataAttributesHandle &makeOutputPortDataAttributes(
    DSPDataAttributesHandle &handle, TesStruct *S, int port, const char *label, int prodWordLength,
    int prodFracLength, int accWordLength, int accFracLength, const char *prodLabel,
    const char *accLabel, int overflowDefault, int roundingDefault, int overrideCode,
    const FixptSettingsLayout &layout = kDigitalFilterSettings);
DSPDataAttributesHandle &makeRTPDataAttributes(
    DSPDataAttributesHandle &handle, TesStruct *S, int index, const char *label, int prodWordLength,
    int prodFracLength, int accWordLength, int accFracLength, const char *prodLabel,
    const char *accLabel, int overflowDefault, int roundingDefault, int overrideCode,
    const FixptSettingsLayout &layout = kDigitalFilterSettings);

// Label -> logging record of the first quantity logged under it; byte-wise label order.
using MinMaxLogMap = std::map<std::string, fxpBlockProperties *>;

// First the values v holds (its first four internal results logged, the fifth walked only),
// then, when log is set, v's own record: entered under its label, or merged into the record
// already there.
void logDataAttributesMinMax(const DSPFixpt::Fixpt *v, MinMaxLogMap &map, bool log);
// Saves every entry once, in label order.
void saveMinMaxLogs(const MinMaxLogMap &map);

}  // namespace entry
