// The window block (system-object build only): multiplies each channel of its input by a window,
// generates a window, or both. The window values come from the host function
// "hollabwinfcn2get" and live in the run-time parameter "WindowSamples".
#pragma once

#include <tes.h>

#include "wavelet_build.h"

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

// Built-in type ids 0 (double) and 1 (single).
inline bool isFloating(int id) { return id == 0 || id == 1; }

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

// The fixed-point run-time cache (also floating-point values while they are logged); null after
// raising an error.
wavelet::CacheBase *createWindowFixptCache(TesStruct *S, int rows, int channels, bool variableSize);

// Fixed-point type rules. The window element of largest magnitude (0 before the length is known
// or when generation failed).
double windowMaxAbsValue(TesStruct *S);
// The window ("first coefficient") setting: dialog lengths (mode 0), the dialog word length (1)
// or the input's (2) with the best signed precision of the window; otherwise 0 and 0.
void windowWordFracLength(TesStruct *S, int *wordLength, int *fracLength);
// The product-output setting: dialog lengths (0), the input's (2), full precision of input times
// window (5); otherwise 0 and 0.
void productWordFracLength(TesStruct *S, int *wordLength, int *fracLength);
// Registered signed types of the product-output and window settings (-1 after an error).
int productTypeId(TesStruct *S);
int windowFixptTypeId(TesStruct *S);
void setWindowedOutputFixptType(TesStruct *S);
void setWindowOutputFixptType(TesStruct *S);
// The generate-only window's type from parameters 13 .. 17 and the model's override.
void setGeneratedWindowDataType(TesStruct *S, int port, bool allowUnsigned);
// The type of the window values ("WindowSamples").
int windowDataTypeId(TesStruct *S);
// A fixed-point type given to an output from outside must agree with the dialog settings; raises
// "outputAndSettingTypeMismatch" when it does not.
bool checkOutputTypeAgainstSettings(TesStruct *S, int port, int dataTypeId);

}  // namespace window
