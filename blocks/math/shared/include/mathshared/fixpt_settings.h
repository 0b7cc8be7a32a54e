// The fixed-point dialog settings the sum and product blocks share: four settings (intermediate
// product, product output, accumulator, output), each a mode popup followed by its word and
// fraction lengths, then the rounding and overflow popups.
#pragma once

#include <tes.h>

namespace mathshared {

struct FixptSettingParams {
  int interProdMode, prodOutMode, accumMode, outputMode, rounding, overflow;
  bool systemObject = false;  // the system-object build's catalogs, no block path
};

// Word and fraction length of one setting.
struct WordFrac {
  int wordLength = 0;
  int fracLength = 0;
};
// The lengths given after the mode popup at `modeIndex`.
WordFrac givenSetting(const TesStruct *S, int modeIndex);
// The lengths of input port 0.
WordFrac inputLengths(TesStruct *S);

// Where a setting's lengths come from by its mode popup: 0 the lengths given after the popup,
// 2 input port 0's, 3 the product output setting, 4 the accumulator setting, 5 the block's
// internal rule. A source the setting does not offer is left empty: its mode, like every other
// mode, gives 0 and 0 and sets `resolved` (when given) to false.
struct SettingSources {
  WordFrac (*productOutput)(TesStruct *) = nullptr;
  WordFrac (*accumulator)(TesStruct *) = nullptr;
  WordFrac (*internalRule)(TesStruct *) = nullptr;
};
WordFrac settingByMode(TesStruct *S, int modeIndex, const SettingSources &sources, bool *resolved = nullptr);

// The checks of every setting, in order; the first failure raises its id and stops.
void checkFixptSettings(TesStruct *S, const FixptSettingParams &p);

// The rounding popup (1..7) as the fixed-point library's code (3 for any other value) and the
// overflow popup (2 saturates: 1, else 0).
int roundingCode(const TesStruct *S, int roundingIndex);
int overflowCode(const TesStruct *S, int overflowIndex);

}  // namespace mathshared
