// The frame status conversion block's methods on the host record.
#pragma once

#include <tes.h>

namespace frameconvert {

void mdlCheckParameters(TesStruct *S);
void mdlInitializeSizes(TesStruct *S);
void mdlInitializeSampleTimes(TesStruct *S);
void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info);
void mdlSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info);
void mdlSetInputPortFrameData(TesStruct *S, int port, int frame);
void mdlSetInputPortDataType(TesStruct *S, int port, int id);
void mdlSetOutputPortDataType(TesStruct *S, int port, int id);
void mdlSetInputPortComplexSignal(TesStruct *S, int port, int c);
void mdlSetOutputPortComplexSignal(TesStruct *S, int port, int c);
void mdlSetWorkWidths(TesStruct *S);
void mdlOutputs(TesStruct *S, int tid);
void mdlVEL(TesStruct *S);
void mdlTerminate(TesStruct *S);

}  // namespace frameconvert
