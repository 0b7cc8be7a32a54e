// The fixed-point quantities of the digital filter: their labels and the data-attribute handles
// that the cache builders bind to storage. Scratch quantities (accumulators, tap sum, section input
// and output, multiplicand) take their types from the dialog rules of type_rules.h; views take the
// type and complexity of the port, work vector or run-time parameter they are bound to.
#pragma once

#include <fixpt_attributes.h>
#include <tes.h>

namespace digitalfilter::fixpt {

using DSPFixpt::DSPDataAttributesHandle;

// Labels under which the host's fixed-point tools log minimum and maximum values.
namespace label {
inline constexpr const char *kInput = "Input";
inline constexpr const char *kOutput = "Output";
inline constexpr const char *kState = "State";
inline constexpr const char *kInputState = "Input state";
inline constexpr const char *kOutputState = "Output state";
inline constexpr const char *kAccumulator = "Accumulator";
inline constexpr const char *kProductOutput = "Product output";
inline constexpr const char *kNumCoeffs = "Numerator coefficients";
inline constexpr const char *kDenCoeffs = "Denominator coefficients";
inline constexpr const char *kScaleValues = "Scale values";
inline constexpr const char *kSectionInput = "Section input";
inline constexpr const char *kSectionOutput = "Section output";
inline constexpr const char *kTapSum = "Tap sum";
inline constexpr const char *kMultiplicand = "Multiplicand";
}  // namespace label

// Side of the IIR and section quantities that differ in fraction length.
enum class Side { Numerator = 0, Denominator = 1 };

// "Accumulator": the accumulator rule (FIR, all-pole, lattice).
DSPDataAttributesHandle makeAccumulatorAttributes(TesStruct *S, bool isComplex);
// "Accumulator" of one side: the accumulator word length with that side's fraction length; its
// product-output pair likewise.
DSPDataAttributesHandle makeNumDenAccumulatorAttributes(TesStruct *S, Side side, bool isComplex);
// "Tap sum": the tap-sum rule, complexity of input port 0.
DSPDataAttributesHandle makeTapSumAttributes(TesStruct *S);
// "Section input" (which 0) or "Section output" (1): the section rule, complexity of output 0.
DSPDataAttributesHandle makeSectionIOAttributes(TesStruct *S, int which);
// "Multiplicand": the multiplicand's data type, complexity of output port 0. Raises
// "dsp:block:invalidModeMultcanFixpt" for a mode without a rule (the caller tests the status).
DSPDataAttributesHandle makeMultiplicandAttributes(TesStruct *S);

// Views. Product and accumulator pairs of 0 are taken from the dialog's settings.
DSPDataAttributesHandle inputPortAttributes(TesStruct *S, int port, const char *label,
                                            int prodWordLength = 0, int prodFracLength = 0,
                                            int accWordLength = 0, int accFracLength = 0);
DSPDataAttributesHandle outputPortAttributes(TesStruct *S, const char *label);
DSPDataAttributesHandle dworkAttributes(TesStruct *S, int index, const char *label);
DSPDataAttributesHandle rtpAttributes(TesStruct *S, int index, const char *label,
                                      int prodWordLength = 0, int prodFracLength = 0,
                                      int accWordLength = 0, int accFracLength = 0);

// Product-output and accumulator pairs of one side, for the IIR and section coefficient views.
struct SidePairs {
  int prodWordLength = 0, prodFracLength = 0, accWordLength = 0, accFracLength = 0;
};
SidePairs sidePairs(TesStruct *S, Side side);

}  // namespace digitalfilter::fixpt
