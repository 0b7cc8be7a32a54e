// The block LMS filter block's dialog parameters, port predicates and message raisers.
#pragma once

#include <resource_core/BaseMsgID.h>
#include <tes.h>

#include "common/dialog_readers.h"

#include <string_view>

namespace blms {

namespace param {
inline constexpr int kFilterLength = 0;
inline constexpr int kBlockSize = 1;
inline constexpr int kStepSizeSource = 2;
inline constexpr int kStepSize = 3;
inline constexpr int kLeakage = 4;
inline constexpr int kInitialWeights = 6;
inline constexpr int kAdapt = 7;
inline constexpr int kResetMode = 8;
inline constexpr int kWeightsOutput = 9;
inline constexpr int kCount = 10;
}  // namespace param

inline constexpr int kInputBufferDWork = 0;
inline constexpr int kWeightsDWork = 1;
inline constexpr int kEphStateDWork = 2;
inline constexpr int kLeakageRtp = 0;
inline constexpr int kInitialWeightsRtp = 1;
inline constexpr int kStepSizeRtp = 2;

using adaptive::paramInt;
using adaptive::paramEmpty;
using adaptive::paramOn;

// L and B: the integer part of the parameter, 1 when it is empty.
int getFilterLength(const TesStruct *S);
int getBlockLength(const TesStruct *S);
inline bool isStepSizeFromPort(const TesStruct *S) { return paramInt(S, param::kStepSizeSource) == 2; }
inline int resetMode(const TesStruct *S) { return paramInt(S, param::kResetMode); }
inline bool isEdgeResetMode(const TesStruct *S) { return resetMode(S) >= 1 && resetMode(S) <= 3; }
inline int adaptPortIndex(const TesStruct *S) { return 2 + (isStepSizeFromPort(S) ? 1 : 0); }
bool isAdaptPortPresent(const TesStruct *S);
inline int resetPortIndex(const TesStruct *S) { return adaptPortIndex(S) + (isAdaptPortPresent(S) ? 1 : 0); }
bool hasAdaptPort(const TesStruct *S);
bool isResetPortPresent(const TesStruct *S);
bool hasResetPort(const TesStruct *S);
bool hasEdgeResetPort(const TesStruct *S);

void raiseError(TesStruct *S, std::string_view key);        // "dsp:block:<key>", block path
void raiseSharedError(TesStruct *S, std::string_view key);  // "dspshared:block:<key>", block path
resource_core::BaseMsgID &fragment(resource_core::BaseMsgID &id, std::string_view key);
inline bool hasError(const TesStruct *S) { return tqGetErrorStatus(S) != nullptr; }

// Methods (blms_methods.cpp, run_time.cpp, codegen).
void mdlInitializeSizes(TesStruct *S);
void mdlInitializeSampleTimes(TesStruct *S);
void mdlCheckParameters(TesStruct *S);
void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info);
void mdlSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info);
void mdlSetDefaultPortDimensionInfo(TesStruct *S);
void mdlSetInputPortDataType(TesStruct *S, int port, int type);
void mdlSetOutputPortDataType(TesStruct *S, int port, int type);
void mdlSetInputPortComplexSignal(TesStruct *S, int port, int c);
void mdlSetOutputPortComplexSignal(TesStruct *S, int port, int c);
void mdlSetInputPortFrameData(TesStruct *S, int port, int frame);
void mdlSetWorkWidths(TesStruct *S);
void mdlStart(TesStruct *S);
void mdlInitializeConditions(TesStruct *S);
void mdlOutputs(TesStruct *S, int tid);
void mdlProcessParameters(TesStruct *S);
void mdlTerminate(TesStruct *S);
void mdlVELCG(TesStruct *S, void *hostData);

}  // namespace blms
