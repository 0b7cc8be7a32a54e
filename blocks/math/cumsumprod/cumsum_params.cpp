#include "cumsum_params.h"

#include <DSPTesCommon.h>
#include <mathshared/dialog_helpers.h>

namespace cumsumprod {

int paramInt(const TesStruct *S, int index) { return mathshared::paramInt(S, index); }

bool isRunningMode(const TesStruct *S) { return paramInt(S, param::kDirection) == kDirRunning; }
int resetMode(const TesStruct *S) { return paramInt(S, param::kResetMode); }
bool hasResetPort(const TesStruct *S) { return isRunningMode(S) && resetMode(S) != 0; }
bool isEdgeResetMode(const TesStruct *S) {
  const int m = resetMode(S);
  return hasResetPort(S) && m >= 1 && m <= 3;
}
bool isProductMode(const TesStruct *S) { return paramInt(S, param::kOperation) == 1; }
bool isSumMode(const TesStruct *S) { return paramInt(S, param::kOperation) == 0; }

bool cumulatesDownColumns(const TesStruct *S) {
  const int d = paramInt(S, param::kDirection);
  if (d == kDirColumns) return true;
  if (d == kDirRows) return isInput1D(S);
  return d == kDirRunning && paramInt(S, param::kChannelLayout) == 1;
}

bool usesInputCache(const TesStruct *S) {
  return isRunningMode(S) && isProductMode(S) && (paramInt(S, param::kChannelLayout) != 1 || inputRows(S) == 1);
}

int frameLength(const TesStruct *S) { return paramInt(S, param::kChannelLayout) == 1 ? inputRows(S) : 1; }

int numChannels(const TesStruct *S) {
  return paramInt(S, param::kChannelLayout) == 1 ? inputCols(S) : inputRows(S) * inputCols(S);
}

bool isMultiTaskingMultiRate(const TesStruct *S) {
  return tqGetNumSampleTimes(S) > 1 && DSPTesCommon::isModelMultiTasking(const_cast<TesStruct *>(S));
}

bool needsPortData(const TesStruct *S) { return hasResetPort(S) && isMultiTaskingMultiRate(S); }

WordFrac intermediateProductSetting(TesStruct *S) {
  unsigned wl = 0, fl = 0;
  mathshared::getFixptSettingWordFrac(S, &wl, &fl, param::kInterProdMode);
  return {static_cast<int>(wl), static_cast<int>(fl)};
}

WordFrac productOutputSetting(TesStruct *S) { return mathshared::settingByMode(S, param::kProdOutMode, {}); }

WordFrac accumulatorSetting(TesStruct *S) {
  return mathshared::settingByMode(S, param::kAccumMode, {.productOutput = productOutputSetting});
}

WordFrac outputSetting(TesStruct *S, bool *resolved) {
  return mathshared::settingByMode(S, param::kOutputMode,
                                   {.productOutput = productOutputSetting, .accumulator = accumulatorSetting}, resolved);
}

int roundingCode(const TesStruct *S) { return mathshared::roundingCode(S, param::kRounding); }

int overflowCode(const TesStruct *S) { return mathshared::overflowCode(S, param::kOverflow); }

}  // namespace cumsumprod
