// Methods and checks several one-input, one-output blocks share with the autocorrelation block:
// the raisers of its shared message ids, the check of one fixed-point setting triple, the
// default data types, the complexity propagation both ways and the back-propagation of an
// output data type. `systemObject` selects the system-object build's catalogs (no block path).
#pragma once

#include <tes.h>

#include <string_view>

namespace DSPTesCommon {
class dspParamCheckerID;
}

namespace correlation_services {

// "dspshared:block:<key>" with the block path (or "dspshared:system:<key>").
void raiseSharedError(TesStruct *S, bool systemObject, std::string_view key);
// The same with a setting name after the path.
void raiseSharedSettingError(TesStruct *S, bool systemObject, std::string_view key, std::string_view setting);
// "dsp:block:<key>" with the block path (or "dsp:system:<key>").
void raiseBlockError(TesStruct *S, bool systemObject, std::string_view key);

inline void memoryAllocationFailed(TesStruct *S, bool systemObject = false) {
  raiseSharedError(S, systemObject, "memoryAllocationFailed");
}
inline void fixptWdLenWrong(TesStruct *S, std::string_view setting, bool systemObject = false) {
  raiseSharedSettingError(S, systemObject, "fixptWdLenWrong", setting);
}
inline void compDomainNotTime(TesStruct *S, bool systemObject = false) {
  raiseBlockError(S, systemObject, "compDomainNotTime");
}

// One dialog setting: mode popup (-2..5), word length, fraction length, and its name.
struct FixptSettingParams {
  int mode;
  int wordLength;
  int fracLength;
  const char *name;
};

// Modes 0 and 1 check the word length ("fixptWdLenWrong"), mode 0 also the fraction length
// ("fixptFracLenNotInt1"); an invalid mode popup is reported by the popup check. False when the
// setting failed.
bool checkProductOutputFixptParams(TesStruct *S, const FixptSettingParams &setting,
                                   const DSPTesCommon::dspParamCheckerID &wordLengthChecker,
                                   const DSPTesCommon::dspParamCheckerID &fracLengthChecker, bool systemObject = false);

// Both ports untyped: both take the block context's default type; only the output typed:
// "fixptTypeBackPropError"; only the output untyped: nothing.
void setDefaultPortDataTypesFromContext(TesStruct *S, bool systemObject = false);

// The port's complexity; a complex unsigned fixed-point port raises "unsgnFixptNotReal",
// otherwise port 0 of the other direction follows.
void inputComplexityToOutput(TesStruct *S, int port, int complexity, bool systemObject = false);
void outputComplexityToInput(TesStruct *S, int port, int complexity, bool systemObject = false);

// Positions of the output, product-output and accumulator mode popups, and of the output's
// word and fraction length parameters.
struct OutputTypeModes {
  int outputMode;
  int outputWordLength;
  int outputFracLength;
  int productMode;
  int accumulatorMode;
};

// mdlSetOutputPortDataType of a block whose output setting may follow its input: the type is
// checked (output direction, mask 0x66FF); double and single set every port; a fixed-point type
// is set on the output and passed back to input port 0 when the chain of modes ends in "same as
// input", or compared with the specified lengths ("backPropFixptMismatchSpec").
void outputDataTypeBackProp(TesStruct *S, int port, int dataTypeId, const OutputTypeModes &modes,
                            bool systemObject = false);

}  // namespace correlation_services
