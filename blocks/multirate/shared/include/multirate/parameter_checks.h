// The dialog checks the multirate FIR blocks share: each reports through the helper library and
// returns false when the error status is set, so that a block's check method stops at its first
// failure in its own order.
#pragma once

#include <DSPTesCommon.h>
#include <entry/fixpt_settings.h>
#include <multirate/block_messages.h>
#include <multirate/dialog_params.h>
#include <tes.h>

#include <initializer_list>

namespace multirate {

// The parameter's name in the reports: the block fragments, or a build's own (the system-object
// build names them from the system fragments).
using FragmentNamer = BaseMsgID &(*)(BaseMsgID &id, std::string_view key);

// Popup parameters in order, each within [first, last]; false at the first one outside.
struct Popup {
  int param, first, last;
};
bool checkPopups(TesStruct *S, std::initializer_list<Popup> popups);

// The value check of a real, integer-valued scalar.
enum class IntegerBound { kNone, kAboveZero, kAtLeastZero, kWordLength /* 2 .. 128 */ };
bool checkIntegerScalar(TesStruct *S, int index, const char *fragmentKey, IntegerBound bound,
                        FragmentNamer name = fragment);
// Any numeric (double) value.
bool checkNumeric(TesStruct *S, int index, const char *fragmentKey, FragmentNamer name = fragment);
// When the coefficients come from a filter object: its arithmetic popup (0..2); for fixed point
// (2) its input word and fraction lengths.
bool checkFilterObjectSettings(TesStruct *S, const params::FilterObjectParams &object, FragmentNamer name = fragment);

// The coefficient, product-output, accumulator and output settings in that order, each by check.
using SettingCheck = bool (*)(TesStruct *S, const entry::FixptSetting &setting,
                              const DSPTesCommon::dspParamCheckerID &wordLengthChecker,
                              const DSPTesCommon::dspParamCheckerID &fracLengthChecker);
bool checkFirFixptSettings(TesStruct *S, const entry::FixptSettingsLayout &layout,
                           SettingCheck check = entry::checkFixptSetting);

// Input 0 of fixed point must have the filter object's input lengths:
// "dsp:block:inFltWdLenMismatch" / "inFltFraLenMismatch" with both lengths and the input's.
bool checkInputMatchesFilterObject(TesStruct *S, int wordLength, int fracLength);

}  // namespace multirate
