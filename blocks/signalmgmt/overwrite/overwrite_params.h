// The overwrite values block: dialog parameters, the run-time plan of the region, and methods.
#pragma once

#include <tes.h>

#include <cstdint>

namespace overwrite {

namespace param {
// One selection: selection popup, starting popup, starting value, ending popup, ending value.
constexpr int kColumns = 0, kRows = 5, kDiagonal = 12;
constexpr int kTarget = 10, kValues = 11, kSource = 17, kCount = 18;
}  // namespace param

constexpr int kSubmatrix = 1, kDiagonalTarget = 2;
constexpr int kDialogSource = 1, kPortSource = 2;

struct OverwritePlan {
  const void *source;
  int32_t rowStart, rowEnd;
  int32_t segStart, segEnd;
  int32_t diagStart, diagEnd;
  int32_t count;
  int32_t columnBytes;
  int32_t elementBytes;
  int32_t offsetBytes;
  int32_t strideBytes;
};


bool fromPort(const TesStruct *S);
int targetOf(const TesStruct *S);

void mdlInitializeSizes(TesStruct *S);
void mdlCheckParameters(TesStruct *S);
void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info);
void mdlSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info);
void mdlSetInputPortDataType(TesStruct *S, int port, int id);
void mdlSetOutputPortDataType(TesStruct *S, int port, int id);
void mdlSetDefaultPortDataTypes(TesStruct *S);
void mdlSetInputPortComplexSignal(TesStruct *S, int port, int c);
void mdlSetOutputPortComplexSignal(TesStruct *S, int port, int c);
void mdlSetWorkWidths(TesStruct *S);
void mdlStart(TesStruct *S);
void mdlOutputs(TesStruct *S, int tid);
void mdlTerminate(TesStruct *S);
void mdlVELCG(TesStruct *S, void *cgHandle);

}  // namespace overwrite
