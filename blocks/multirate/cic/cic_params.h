// The CIC filter block's dialog parameters and the rules every method reads from them.
#pragma once

#include <multirate/dialog_params.h>
#include <tes.h>

#include "section_lengths.h"

namespace cicblock {

using namespace multirate::params;

namespace param {
enum : int {
  kFilterSource = 0, kFilterType, kResampleFactor, kDifferentialDelay, kNumSections, kInterpOutputFraming,
  kLengthMode, kSectionWordLengths, kSectionFractionLengths, kOutputWordLength, kOutputFractionLength,
  kInitialCondition, kInterpRateOption, kInterpInputProcessing, kDecimInputProcessing,
  kFilterObjectInputWordLength, kFilterObjectInputFractionLength, kCount
};
}

int paramCount(const TesStruct *S, int index);

inline int filterType(const TesStruct *S) { return paramInt(S, param::kFilterType); }
inline bool isCICDecimator(const TesStruct *S) { return cic::isDecimator(filterType(S)); }
int rateOption(const TesStruct *S);
inline bool isCICSingleRate(const TesStruct *S) { return rateOption(S) == 1; }
inline int resampleFactor(const TesStruct *S) { return paramInt(S, param::kResampleFactor); }

// The dialog's length settings, as the length rules read them.
cic::CicSettings lengthSettings(const TesStruct *S);

// Frame length K and channel count C of input port 0; an empty input gives C = 0.
int getCICFrameAndChannels(TesStruct *S, int *K, int *C);

}  // namespace cicblock
