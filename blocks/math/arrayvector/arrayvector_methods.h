// The array-vector block's methods, shared by the block build (blk_arrayvector) and the
// system-object build (sob_arrayvector): Y = A op V, V applied along dimension d of A.
#pragma once

#include <tes.h>

#include "elementary/fixpt_checks.h"

namespace arrayvector {

inline constexpr int kOperation = 0, kDimension = 1, kSource = 2, kVector = 3, kRounding = 20, kOverflow = 21,
                     kOverride = 2;
inline constexpr mathblk::Setting kVSetting{8, 9, 10, "first coefficient"};
inline constexpr mathblk::Setting kProduct{11, 12, 13, "product output"};
inline constexpr mathblk::Setting kAccumulator{14, 15, 16, "accumulator"};
inline constexpr mathblk::Setting kOutput{17, 18, 19, "output"};

enum Operation { kMultiply = 1, kDivide = 2, kAdd = 3, kSubtract = 4 };

int operation(const TesStruct *S);
bool vFromPort(const TesStruct *S);

// L (A's length along d), Low (elements sharing one V element), High (repetitions).
struct Geometry {
  int len = 1, low = 1, high = 1;
};
Geometry geometryOf(int numDims, const int *dims, int width, int d);
Geometry inputGeometry(TesStruct *S);

// The product and accumulator type ids (0 where the quantity is not used); false when the
// error status is set.
bool productAndAccumulatorIds(TesStruct *S, int *productId, int *accumulatorId);
// The product and accumulator lengths that input A's values carry where the settings leave them
// open (as the run time's handle of A reads them, without the model's override).
void inputAProductLengths(TesStruct *S, int *prodWl, int *prodFl, int *accWl, int *accFl);
// The accumulator type the compiled-data information of the system object reports for addition:
// the host's sum rule for a non-zero accumulator mode, else the accumulator setting's type; 0
// for any other operation or after an error.
int vectorOpAccumulatorDataType(TesStruct *S);
// The type of the run-time parameter "VVect".
int vDataType(TesStruct *S);
// Signed operands: A signed, V from the dialog, or port 1 signed.
bool operandsSigned(TesStruct *S);
// Word and fraction length of a type id; an id of 0 reads as 32 and 0.
void lengthsOfId(TesStruct *S, int id, int *wl, int *fl);

void mdlInitializeSizes(TesStruct *S);
void mdlCheckParameters(TesStruct *S);
void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info);
void mdlSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info);
void mdlSetDefaultPortDimensionInfo(TesStruct *S);
void mdlSetInputPortComplexSignal(TesStruct *S, int port, int c);
void mdlSetOutputPortComplexSignal(TesStruct *S, int port, int c);
void mdlSetWorkWidths(TesStruct *S);
void mdlSetInputPortDataType(TesStruct *S, int port, int t);
void mdlSetOutputPortDataType(TesStruct *S, int port, int t);
void mdlSetDefaultPortDataTypes(TesStruct *S);
void mdlStart(TesStruct *S);
void mdlOutputs(TesStruct *S);
void mdlProcessParameters(TesStruct *S);
void mdlVELCG(TesStruct *S, void *hostData);

}  // namespace arrayvector
