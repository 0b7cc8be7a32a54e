// The convolution and correlation block's methods on the host record, and the operations its
// methods, port propagation and code generators share. convcorr_block_build.cpp lists the
// methods in the block build's method table; convcorr_sysobj.cpp exports them in the
// system-object build.
#pragma once

#include <tes.h>

namespace convcorr {

namespace param {
inline constexpr int kDomain = 0;     // 1 time, 2 frequency, other: chosen by cost
inline constexpr int kOperation = 1;  // 1 correlation, other: convolution
inline constexpr int kOutputMin = 2;
inline constexpr int kOutputMax = 3;
inline constexpr int kProductMode = 4;  // word length at +1, fraction length at +2
inline constexpr int kAccumulatorMode = 7;
inline constexpr int kOutputMode = 10;
inline constexpr int kRounding = 13;
inline constexpr int kOverflow = 14;
inline constexpr int kCount = 15;
}  // namespace param

inline constexpr int kTimeDomain = 1;
inline constexpr int kFrequencyDomain = 2;

void mdlInitializeSizes(TesStruct *S);
void mdlCheckParameters(TesStruct *S);
void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info);
void mdlSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info);
void mdlSetDefaultPortDimensionInfo(TesStruct *S);
void mdlSetInputPortComplexSignal(TesStruct *S, int port, int complexity);
void mdlSetOutputPortComplexSignal(TesStruct *S, int port, int complexity);
void mdlSetInputPortDataType(TesStruct *S, int port, int dataTypeId);
void mdlSetOutputPortDataType(TesStruct *S, int port, int dataTypeId);
void mdlSetDefaultPortDataTypes(TesStruct *S);
void mdlSetWorkWidths(TesStruct *S);
void mdlStart(TesStruct *S);
void mdlVELCG(TesStruct *S, void *hostData);

// Rows of a port (its first dimension, 1 without dimensions) and its channels (width / rows).
struct PortGeometry {
  int rows = 1;
  int channels = 1;
  bool multiChannel() const { return channels > 1; }
};
PortGeometry inputGeometry(TesStruct *S, int port);
PortGeometry outputGeometry(TesStruct *S, int port);

// Output dimensions from both inputs' dimensions.
void setConvCorrOutputDimensions(TesStruct *S);

// 1 (time) or 2 (frequency): parameter 0 when it says so, else the cheaper by operation count.
int selectComputationDomain(TesStruct *S, int rows1, int rows2);

// The three fixed-point settings (modes: 0 dialog, 2 input 1's, 3 product output's, 4
// accumulator's, 5 internal rule). A mode a setting does not have gives 0 and 0.
void getConvCorrProductOutputWordFracLength(TesStruct *S, int *wordLength, int *fracLength);
void getConvCorrAccumulatorWordFracLength(TesStruct *S, int *wordLength, int *fracLength);
void getConvCorrAccumulatorInternalRule(TesStruct *S, int *wordLength, int *fracLength);
// False while the output setting cannot be resolved (word length 0, fraction length -999).
bool getConvCorrOutputWordFracLength(TesStruct *S, int *wordLength, int *fracLength);
// Whether the product-output and accumulator settings can be resolved with what is typed now.
bool productOutputResolvable(TesStruct *S);
bool accumulatorResolvable(TesStruct *S);

}  // namespace convcorr
