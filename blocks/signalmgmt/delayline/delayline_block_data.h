// The delay line's parameters, its per-instance record and its methods on the host record.
#pragma once

#include <tes.h>

#include "delayline_layout.h"

namespace sigdelayline {

namespace param {
constexpr int kSize = 0, kInitialConditions = 1, kIncludeCurrent = 2, kEnablePort = 3, kOutputBuffer = 4,
              kOutputFrame = 5, kCount = 6;
}

constexpr int kBuffDWork = 0, kOffsetDWork = 1;

// The record kept in the user data: the layout the steps run on.
struct DelayLineBlockData {
  DelayLineLayout layout;
};

int getDelayLineSize(TesStruct *S);
bool includesCurrentInput(const TesStruct *S);
bool hasEnablePort(const TesStruct *S);
// (frame length, channels) of input 0: a 1-D input is one channel.
void frameAndChannels(const TesStruct *S, int *F, int *C);

void mdlInitializeSizes(TesStruct *S);
void mdlCheckParameters(TesStruct *S);
void mdlInitializeSampleTimes(TesStruct *S);
void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info);
void mdlSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info);
void mdlSetDefaultPortDimensionInfo(TesStruct *S);
void mdlSetInputPortDataType(TesStruct *S, int port, int id);
void mdlSetOutputPortDataType(TesStruct *S, int port, int id);
void mdlSetInputPortComplexSignal(TesStruct *S, int port, int c);
// The input takes the proposed frame status; the output keeps the one its dialog parameter set.
void mdlSetInputPortFrameData(TesStruct *S, int port, int frame);
void mdlSetOutputPortComplexSignal(TesStruct *S, int port, int c);
void mdlSetWorkWidths(TesStruct *S);
void mdlStart(TesStruct *S);
void mdlInitializeConditions(TesStruct *S);
void mdlOutputs(TesStruct *S, int tid);
void mdlUpdate(TesStruct *S, int tid);
void mdlTerminate(TesStruct *S);

}  // namespace sigdelayline
