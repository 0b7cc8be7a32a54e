// The delay block's methods on the host record.
#pragma once

#include <tes.h>

namespace delayline {

void mdlInitializeSizes(TesStruct *S);
void mdlCheckParameters(TesStruct *S);
void mdlSetInputPortFrameData(TesStruct *S, int port, int frame);
void mdlSetInputPortDataType(TesStruct *S, int port, int dataTypeId);
void mdlSetOutputPortDataType(TesStruct *S, int port, int dataTypeId);
void mdlSetInputPortComplexSignal(TesStruct *S, int port, int complexity);
void mdlSetOutputPortComplexSignal(TesStruct *S, int port, int complexity);
void mdlSetWorkWidths(TesStruct *S);
void mdlStart(TesStruct *S);
void mdlInitializeConditions(TesStruct *S);
void mdlOutputs(TesStruct *S, int tid);
void mdlUpdate(TesStruct *S, int tid);
void mdlTerminate(TesStruct *S);

// Work-vector indices, by the table order (CIRC_BUF_IDX only beyond the frame).
int circBufIdxDWork(bool allWithinFrame);  // -1 when absent
int icBuffDWork(bool allWithinFrame);
int getEphStateDWork(const TesStruct *S, bool allWithinFrame);
int getPortDataDWork(const TesStruct *S, bool allWithinFrame);

}  // namespace delayline
