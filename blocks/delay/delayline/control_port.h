// Port-based sample times of a block with a data input, an optional slower control input and
// outputs at the data rate, and the shared dimension propagation of such blocks. Written for any
// number of ports so that other blocks with a control input can use them unchanged.
#pragma once

#include <resource_core/BaseMsgID.h>
#include <tes.h>

namespace controlport {

// Index of the first input whose period is not +inf (0 when all are constant or there is none).
int getFirstNonConstantInputPort(const TesStruct *S);
// No input period is still inherited (-1).
bool allInputSampleTimesKnown(const TesStruct *S);

void mdlSetInputPortSampleTime(TesStruct *S, int port, double period, double offset);
void mdlSetOutputPortSampleTime(TesStruct *S, int port, double period, double offset);
// The final check, once every port's sample time is settled.
void checkControlPortSampleTimes(TesStruct *S);
inline void mdlInitializeSampleTimes(TesStruct *S) { checkControlPortSampleTimes(S); }

// Whether the period P is a whole multiple (at least 1) of the reference T, within 2^-45 of the
// ratio.
bool isWholeMultiple(double P, double T);

// Input 0's dimensions go to output 0 as well; the output's go to input 0.
void setInputAndOutputDims(TesStruct *S, int port, const DimsInfo *info);
void setOutputAndInputDims(TesStruct *S, int port, const DimsInfo *info);

// The fragment naming the delay parameter in messages.
resource_core::BaseMsgID &mapBlkDelay(resource_core::BaseMsgID &id);

}  // namespace controlport
