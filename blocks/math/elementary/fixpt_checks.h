// Dialog checks and readers of the fixed-point settings (mode, word length, fraction length) of
// the elementary math blocks, each block passing its own parameter positions.
#pragma once

#include <tes.h>

#include <initializer_list>
#include <string_view>

namespace mathblk {

struct Setting {
  int mode, wordLength, fractionLength;
  const char *name;
};

// The mode popup must be in -2..5 (else the setting is skipped, the popup check reporting);
// modes 0 and 1 check the word length in minWordLength..128, a failure raising
// "dspshared:block:<wordLengthKey>" with the setting's name; mode 0 then checks the fraction
// length ("dspshared:block:fixptFracLenNotInt1"). False when the error status is set.
bool checkSetting(TesStruct *S, const Setting &s, int minWordLength, std::string_view wordLengthKey);

// Each setting in order while no error is pending, then the rounding popup 1..7 and the
// overflow popup 1..2.
bool checkSettings(TesStruct *S, std::initializer_list<Setting> settings, int minWordLength,
                   std::string_view wordLengthKey, int roundingParam, int overflowParam);

// Mode 0: the setting's two parameters.
void settingLengths(const TesStruct *S, const Setting &s, int *wl, int *fl);

// The data-type override code of a port quantity's handle: a built-in integer port (ids 2 to 8)
// keeps its integer storage whatever the model's override, so its handle is never overridden.
inline int portOverride(int dataTypeId) { return dataTypeId >= 2 && dataTypeId <= 8 ? 1 : 2; }

// Rounding popup 1..7 -> host rounding code by the table 2, 6, 3, 1, 5, 4, 0; overflow popup - 1.
int roundingCode(const TesStruct *S, int param);
int overflowCode(const TesStruct *S, int param);

}  // namespace mathblk
