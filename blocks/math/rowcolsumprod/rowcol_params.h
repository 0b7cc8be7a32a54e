// The row/column sum and product block's dialog, the input geometry and the fixed-point setting
// readers with their two internal rules. Nothing is cached: every reader looks at the record.
#pragma once

#include <mathshared/fixpt_settings.h>
#include <mathshared/input_shape.h>
#include <tes.h>

namespace rowcolsumprod {

namespace param {
inline constexpr int kCount = 18;
inline constexpr int kDirection = 0;  // 1 per row, 2 per column, 3 whole input
inline constexpr int kOperation = 1;  // 1 sum, 2 product
inline constexpr int kOutputMin = 2;
inline constexpr int kOutputMax = 3;
inline constexpr int kInterProdMode = 4;
inline constexpr int kProdOutMode = 7;
inline constexpr int kAccumMode = 10;
inline constexpr int kOutputMode = 13;
inline constexpr int kRounding = 16;
inline constexpr int kOverflow = 17;
}  // namespace param

inline constexpr int kPerRow = 1, kPerColumn = 2, kWhole = 3;

int paramInt(const TesStruct *S, int index);
bool isProduct(const TesStruct *S);
// rows = the width of a 1-D input, else dimension 0; cols = 1 for a 1-D input, else dimension 1.
using mathshared::inputCols;
using mathshared::inputRows;
using mathshared::isInput1D;
// Per row applies to a 2-D input only; a 1-D input reduces over all its elements.
bool isPerRow(const TesStruct *S);
bool isWhole(const TesStruct *S);
bool isPerColumn(const TesStruct *S);
// Elements combined into one output: cols per row, rows per column, all for the whole input.
int reductionLength(const TesStruct *S);

using WordFrac = mathshared::WordFrac;
WordFrac intermediateProductSetting(TesStruct *S);
WordFrac productOutputSetting(TesStruct *S);
WordFrac accumulatorSetting(TesStruct *S);
// Modes 0, 2, 3 and 4; `resolved` false for any other mode.
WordFrac outputSetting(TesStruct *S, bool *resolved);
int roundingCode(const TesStruct *S);
int overflowCode(const TesStruct *S);

}  // namespace rowcolsumprod
