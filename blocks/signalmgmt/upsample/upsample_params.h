// The upsample block's dialog parameters and the predicates every method uses, and its methods.
#pragma once

#include <tes.h>

namespace upsample {

namespace param {
constexpr int kFactor = 0, kOffset = 1, kInitialCondition = 2, kRateOption = 3, kMode = 4, kChannels = 5,
              kCount = 6;
}

constexpr int kCountDWork = 0, kInputIdxDWork = 1, kBufferDWork = 2, kReadBufIdxDWork = 3, kWriteBufIdxDWork = 4;

// 0 when parameter 0 is empty, else its value truncated.
int getUpsampleFactor(const TesStruct *S);
// The factor and offset are usable: a real whole factor of at least 1 and an offset in 0..N-1.
bool factorAndOffsetValid(const TesStruct *S);
// Single-rate processing: the rate option says so, the factor or offset is unusable (the
// parameter check reports it), the factor is still empty in simulation mode 1, or N is 1.
bool isSingleRateMode(const TesStruct *S);
bool isColumnsAsChannels(const TesStruct *S);
bool isFrameBasedSingleRate(const TesStruct *S);
bool isRepetition(const TesStruct *S);

void mdlInitializeSizes(TesStruct *S);
void mdlCheckParameters(TesStruct *S);
void mdlInitializeSampleTimes(TesStruct *S);
void mdlSetInputPortSampleTime(TesStruct *S, int port, double t, double o);
void mdlSetOutputPortSampleTime(TesStruct *S, int port, double t, double o);
void mdlSetInputPortDataType(TesStruct *S, int port, int id);
void mdlSetOutputPortDataType(TesStruct *S, int port, int id);
void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info);
void mdlSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info);
void mdlSetWorkWidths(TesStruct *S);
void mdlStart(TesStruct *S);
void mdlInitializeConditions(TesStruct *S);
void mdlOutputs(TesStruct *S, int tid);
void mdlDisable(TesStruct *S);
void mdlTerminate(TesStruct *S);

}  // namespace upsample
