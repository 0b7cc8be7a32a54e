// Dialog readers that the math blocks share: the word and fraction length of a fixed-point
// setting triple, the minimum signed word length of one setting, and the input-processing value.
// Each block passes its own parameter positions where they differ.
#pragma once

#include <tes.h>

namespace mathshared {

// The first element of dialog parameter `index`, truncated; 0 when missing, empty or NaN, and
// saturated to the int range.
int paramInt(const TesStruct *S, int index);

// The setting triple (mode, word length, fraction length) at modeIndex: mode 0 gives the two
// parameters that follow it, mode 2 input port 0's lengths, any other mode 0 and 0. Returns the
// fraction length. The cumulative block's intermediate product sits at 6.
int getFixptSettingWordFrac(TesStruct *S, unsigned *wordLength, unsigned *fracLength, int modeIndex = 6);

// A setting whose word length, on a signed fixed-point input, must hold a sign bit and one more.
struct SignedSetting {
  int modeIndex;
  int wordLengthIndex;
  const char *name;  // as the message names it
};
inline constexpr SignedSetting kCumulativeIntermediateProduct{6, 7, "intermediate product"};
inline constexpr SignedSetting kRowColIntermediateProduct{4, 5, "intermediate product"};
inline constexpr SignedSetting kDifferenceAccumulator{5, 6, "accumulator"};

// With a signed fixed-point input `port`, mode 0 and a word length below 2, raises
// "dspshared:block:sgnFixptWdLenWrong1" with the block path and the setting's name (with
// systemObject "dspshared:system:sgnFixptWdLenWrong1", no path). Returns 0; callers test the
// block's error status.
int checkSignedSettingWordLength(TesStruct *S, int port, const SignedSetting &setting, bool systemObject = false);

// The integer value of dialog parameter 1.
int inputProcessingParam(const TesStruct *S);

}  // namespace mathshared
