// The LMS filter block's dialog parameters, the predicates on them and on its ports, and its
// message raisers. The source is compiled twice: the block build (blk_lmsfilter) and the
// system-object build (sob_lmsfilter, LMS_SYSTEM_OBJECT defined), which differ in their message
// catalogs and in the meaning of weights-output value 2.
#pragma once

#include <resource_core/BaseMsgID.h>
#include <tes.h>

#include "common/dialog_readers.h"

#include <string_view>

namespace lms {

#ifdef LMS_SYSTEM_OBJECT
inline constexpr bool kSystemObject = true;
#else
inline constexpr bool kSystemObject = false;
#endif

namespace param {
inline constexpr int kAlgorithm = 0;
inline constexpr int kFilterLength = 1;
inline constexpr int kStepSizeSource = 2;
inline constexpr int kStepSize = 3;
inline constexpr int kLeakage = 4;
inline constexpr int kInitialWeights = 5;
inline constexpr int kAdapt = 6;
inline constexpr int kResetMode = 7;
inline constexpr int kWeightsOutput = 8;
// Fixed-point settings: mode, word length, fraction length.
inline constexpr int kStepSizeType = 9;
inline constexpr int kLeakageType = 12;
inline constexpr int kProductUU = 15;     // "product output"
inline constexpr int kProductWU = 18;     // "second product output"
inline constexpr int kProductMuE = 21;    // "third product output"
inline constexpr int kProductQU = 24;     // "fourth product output"
inline constexpr int kQuotient = 27;      // "fifth product output"
inline constexpr int kAccumulatorUU = 30; // "accumulator"
inline constexpr int kAccumulatorWU = 33; // "second accumulator"
inline constexpr int kWeightsType = 36;   // "state"
inline constexpr int kRounding = 39;
inline constexpr int kOverflow = 40;
inline constexpr int kCount = 41;
}  // namespace param

// Work vectors and run-time parameters.
inline constexpr int kBufferIndexDWork = 0;
inline constexpr int kInputBufferDWork = 1;
inline constexpr int kWeightsDWork = 2;
inline constexpr int kLeakageRtp = 0;
inline constexpr int kInitialWeightsRtp = 1;
inline constexpr int kStepSizeRtp = 2;

using adaptive::paramInt;
using adaptive::paramEmpty;
using adaptive::paramOn;

inline int algorithm(const TesStruct *S) { return paramInt(S, param::kAlgorithm); }
inline int filterLength(const TesStruct *S) { return paramInt(S, param::kFilterLength); }
inline int resetMode(const TesStruct *S) { return paramInt(S, param::kResetMode); }

bool isStepSizeFromPort(const TesStruct *S);
bool hasAdaptOption(const TesStruct *S);
bool hasResetOption(const TesStruct *S);
bool hasWeightsOutput(const TesStruct *S);
// Ports: the adapt input at 2 + s, the reset input at 2 + s + a (by the options, never by the
// connections).
inline int adaptPortIndex(const TesStruct *S) { return 2 + (isStepSizeFromPort(S) ? 1 : 0); }
inline int resetPortIndex(const TesStruct *S) { return adaptPortIndex(S) + (hasAdaptOption(S) ? 1 : 0); }
bool hasAdaptPort(const TesStruct *S);
bool hasResetPort(const TesStruct *S);
bool hasEdgeResetPort(const TesStruct *S);

// "dsp:block:<key>" (block path) or "dsp:system:<key>".
void raiseError(TesStruct *S, std::string_view key);
// "dspshared:block:<key>" (block path) or "dspshared:system:<key>".
void raiseSharedError(TesStruct *S, std::string_view key);
void raiseSharedSettingError(TesStruct *S, std::string_view key, std::string_view setting);
resource_core::BaseMsgID &fragment(resource_core::BaseMsgID &id, std::string_view key);
inline bool hasError(const TesStruct *S) { return tqGetErrorStatus(S) != nullptr; }

}  // namespace lms
