// The window block (system-object build only): multiplies each channel of its input by a window,
// generates a window, or both. The window values come from the host function
// "hollabwinfcn2get" and live in the run-time parameter "WindowSamples".
#pragma once

#include <tes.h>

namespace window {

namespace param {
inline constexpr int kMode = 0;  // 1 apply, 2 generate, 3 both
inline constexpr int kLength = 1;
inline constexpr int kSampleMode = 2;  // 1 discrete, 2 continuous
inline constexpr int kSampleTime = 3;
inline constexpr int kType = 4;      // 1 .. 11
inline constexpr int kSampling = 5;  // types 2, 5, 6, 7
inline constexpr int kAttenuation = 6;
inline constexpr int kBeta = 7;
inline constexpr int kSidelobes = 8;
inline constexpr int kSidelobeLevel = 9;
inline constexpr int kUserName = 10;
inline constexpr int kUserHasArgs = 11;
inline constexpr int kUserArgs = 12;
inline constexpr int kCustomFloat = 13;
inline constexpr int kIsSigned = 14;
inline constexpr int kDataTypeId = 15;
inline constexpr int kWordLength = 16;
inline constexpr int kFracLength = 17;
inline constexpr int kWindowSetting = 18;
inline constexpr int kProductSetting = 21;
inline constexpr int kOutputSetting = 24;
inline constexpr int kRounding = 27;
inline constexpr int kOverflow = 28;
inline constexpr int kCount = 29;
}  // namespace param

inline constexpr int kApply = 1, kGenerate = 2, kBoth = 3;

int operationMode(const TesStruct *S);
// Applied-output port (0 in modes 1 and 3, -1 in mode 2); window-output port (0 in mode 2, 1 in
// mode 3, -1 in mode 1).
int appliedPort(const TesStruct *S);
int windowPort(const TesStruct *S);
int windowLength(TesStruct *S);

void mdlInitializeSizes(TesStruct *S);
void mdlCheckParameters(TesStruct *S);
void mdlInitializeSampleTimes(TesStruct *S);
void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info);
void mdlSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info);
void mdlSetDefaultPortDimensionInfo(TesStruct *S);
void mdlSetInputPortComplexSignal(TesStruct *S, int port, int complexity);
void mdlSetOutputPortComplexSignal(TesStruct *S, int port, int complexity);
void mdlSetInputPortFrameData(TesStruct *S, int port, int frame);
void mdlSetInputPortDataType(TesStruct *S, int port, int dataTypeId);
void mdlSetOutputPortDataType(TesStruct *S, int port, int dataTypeId);
void mdlSetDefaultPortDataTypes(TesStruct *S);
void mdlSetWorkWidths(TesStruct *S);
void mdlInitializeConditions(TesStruct *S);
void mdlStart(TesStruct *S);
void mdlOutputs(TesStruct *S);
void mdlProcessParameters(TesStruct *S);
void mdlVELCG(TesStruct *S, void *hostData);
// Input 0 and output 0 (and the window output of mode 3) take the proposed dimensions mode.
void setInputPortDimensionsMode(TesStruct *S, int port, int mode);
// Variable-size input is windowed through a decimated window: Hann/Hamming/Blackman types sampled
// periodically only.
bool windowTypeSupportsVarSize(const TesStruct *S);

// New window data of the type (tsFree it), or null after raising "winFncCallInvalid".
void *generateWindowValues(TesStruct *S, int n, int dataTypeId);

}  // namespace window
