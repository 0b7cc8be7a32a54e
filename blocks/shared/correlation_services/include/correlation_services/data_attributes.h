// The fixed-point data-attribute builders of the correlation family, shared with the blocks that
// use them: a handle for one quantity from its data-type id and the calling block's rules.
#pragma once

#include <fixpt_attributes.h>
#include <tes.h>

namespace correlation_services {

using DSPFixpt::DSPDataAttributesHandle;

// What a calling block's copy reads: its rounding and overflow popups and its accumulator and
// product-output rules (word length, fraction length).
struct BlockFixptRules {
  int roundingParam;
  int overflowParam;
  void (*accumulator)(TesStruct *S, int *wordLength, int *fracLength);
  void (*productOutput)(TesStruct *S, int *wordLength, int *fracLength);
};

// The convolution/correlation form. Id -10: the empty handle (lengths 0, overflow 0, rounding
// 3, real, unsigned, empty label) with the two labels. Otherwise the type's lengths and
// signedness; a fixed-point type takes the block's overflow and rounding, another the given
// ones; ids above 1 take the given accumulator and product lengths, a zero word length replaced
// by the block's own rule; double and single carry none.
DSPDataAttributesHandle &createDataAttributesHandle(DSPDataAttributesHandle &handle, TesStruct *S, int dataTypeId,
                                                    int complexity, const char *label, int prodWordLength,
                                                    int prodFracLength, int accWordLength, int accFracLength,
                                                    const char *prodLabel, const char *accLabel, int overflow,
                                                    int rounding, int overrideChoice, const BlockFixptRules &rules);

// The autocorrelation form: the same, except that the empty handle (id -10) carries the given
// overflow and rounding codes, the labels "Product output" and "Accumulator" and override 2.
DSPDataAttributesHandle &createDataAttributesHandleWithDefaults(
    DSPDataAttributesHandle &handle, TesStruct *S, int dataTypeId, int complexity, const char *label,
    int prodWordLength, int prodFracLength, int accWordLength, int accFracLength, const char *prodLabel,
    const char *accLabel, int overflow, int rounding, int overrideChoice, const BlockFixptRules &rules);

}  // namespace correlation_services
