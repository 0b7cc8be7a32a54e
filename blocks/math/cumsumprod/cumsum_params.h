// The cumulative sum and product block's dialog and what it derives from the dialog and input 0.
// Nothing is cached: every reader looks at the record.
#pragma once

#include <mathshared/fixpt_settings.h>
#include <mathshared/input_shape.h>
#include <tes.h>

namespace cumsumprod {

namespace param {
inline constexpr int kCount = 20;
inline constexpr int kDirection = 0;       // 1 along columns, 2 along rows, 3 running
inline constexpr int kChannelLayout = 1;   // running: 1 columns are channels, 2 elements are channels
inline constexpr int kResetMode = 2;       // 0 none, 1 rising, 2 falling, 3 either, 4 non-zero
inline constexpr int kOperation = 3;       // 0 sum, 1 product
inline constexpr int kOutputMin = 4;
inline constexpr int kOutputMax = 5;
inline constexpr int kInterProdMode = 6;   // intermediate product: mode, word length, fraction length
inline constexpr int kProdOutMode = 9;     // product output
inline constexpr int kAccumMode = 12;      // accumulator
inline constexpr int kOutputMode = 15;     // output
inline constexpr int kRounding = 18;       // popup 1..7
inline constexpr int kOverflow = 19;       // popup 1..2
}  // namespace param

inline constexpr int kDirColumns = 1, kDirRows = 2, kDirRunning = 3;

int paramInt(const TesStruct *S, int index);

bool isRunningMode(const TesStruct *S);
bool hasResetPort(const TesStruct *S);
bool isEdgeResetMode(const TesStruct *S);
int resetMode(const TesStruct *S);
bool isProductMode(const TesStruct *S);
bool isSumMode(const TesStruct *S);
bool cumulatesDownColumns(const TesStruct *S);
bool usesInputCache(const TesStruct *S);

// Shape of input 0: rows (the width of a 1-D input) and columns (1 for a 1-D input).
using mathshared::inputCols;
using mathshared::inputRows;
using mathshared::isInput1D;
// Running mode: samples per channel per step and channels.
int frameLength(const TesStruct *S);
int numChannels(const TesStruct *S);

// More than one sample time in a multitasking model: the reset value crosses tasks through
// PortDataEPH.
bool isMultiTaskingMultiRate(const TesStruct *S);
bool needsPortData(const TesStruct *S);

// Fixed-point settings: word and fraction length by mode.
using WordFrac = mathshared::WordFrac;
WordFrac intermediateProductSetting(TesStruct *S);
WordFrac productOutputSetting(TesStruct *S);
WordFrac accumulatorSetting(TesStruct *S);
// Output: modes 0, 2, 3, 4; `resolved` false for any other mode.
WordFrac outputSetting(TesStruct *S, bool *resolved);
int roundingCode(const TesStruct *S);
int overflowCode(const TesStruct *S);

}  // namespace cumsumprod
