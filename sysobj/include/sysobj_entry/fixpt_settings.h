// Fixed-point settings of the system-object builds, read through the adaptor: the check of a
// setting's dialog parameters (mode popup, word length, fraction length at m, m+1, m+2), the
// readers of its lengths, the rounding and overflow popups, the builders of data-attribute
// handles, the choice of the floating-point path and the merge of min/max logs. Each build passes
// its own parameter indexes (the tables of its block).
#pragma once

#include <MERODSPFixpt.h>
#include <MEROTesCommon.h>

#include <map>
#include <string>

namespace sysobj_entry {

using sysobj::SysObjAdaptorYFun;

// The word-length key a build's setting check raises ("dspshared:system", the label as argument).
enum class WordLengthKey { SgnFixptWdLenWrong1, FixptWdLenWrong };

struct FixptSetting {
  int modeIndex;      // m: mode popup; m+1 word length; m+2 fraction length
  const char *label;  // "accumulator", "product output", ...
};

// Checks one setting: an invalid mode popup (-2..5) stops it silently (the popup check reports);
// modes 0 and 1 check the word length (fragment "mapBlkWordLength"), mode 0 also the fraction
// length ("mapBlkFractionLength"); a failure raises the word-length key or "fixptFracLenNotInt1"
// with the label. Callers test the error status afterwards.
void checkFixptSettingParamsAdaptor(SysObjAdaptorYFun *A, const FixptSetting &setting,
                                    const MEROTesCommon::dspParamCheckerID &wordLengthChecker,
                                    const MEROTesCommon::dspParamCheckerID &fracLengthChecker,
                                    WordLengthKey key = WordLengthKey::SgnFixptWdLenWrong1);

// Mode 0: the dialog lengths; 2: input port 0's; any other mode: 0 and 0.
void getFixptParamWordFracLength(SysObjAdaptorYFun *A, int modeIndex, int *wordLength, int *fracLength);
// As above, and mode 3: the product-output setting's lengths (productModeIndex).
void getAccumulatorParamWordFracLength(SysObjAdaptorYFun *A, int modeIndex, int productModeIndex,
                                       int *wordLength, int *fracLength);
// Coefficient settings: 0 dialog lengths; 1 dialog word length and the best-precision fraction
// length of the coefficient parameter's values; 2 input port 0's word length with that best
// precision; other 0 and 0. Writes nothing when opening the coefficient parameter failed.
void getCoefficientParamWordFracLength(SysObjAdaptorYFun *A, int modeIndex, int coefficientIndex,
                                       int *wordLength, int *fracLength);
// The same modes with the best precision of the given largest magnitude x.
void getCoefficientWordFracLength(SysObjAdaptorYFun *A, int modeIndex, int *wordLength,
                                  int *fracLength, double x, bool isSigned);

// Rounding popup 1..7 -> host rounding code 2, 6, 3, 1, 5, 4, 0 (any other value: 3, round to
// nearest, which the popup check never lets through). Overflow popup w -> w - 1.
int roundingCodeOfPopup(int popup);
int getRoundingModeParam(SysObjAdaptorYFun *A, int roundingPopupIndex);
int getOverflowModeParam(SysObjAdaptorYFun *A, int overflowPopupIndex);

// Where a build's attribute builder finds its popups and fallback settings. A productModeIndex
// of -1 selects the short form (no setting fallback).
struct AttributeSettings {
  int overflowPopupIndex;
  int roundingPopupIndex;
  int productModeIndex = -1;
  int accumulatorModeIndex = -1;
};

// The handle of one quantity of data type `dataTypeId` (see the system-object Part on fixed-point
// settings): id -10 gives the default handle; double and single give zero product and
// accumulator lengths; a zero product (accumulator) word length falls back to the build's setting
// in the full form and zeroes the fraction length in the short form.
MERODSPFixpt::DSPDataAttributesHandle makeDataAttributesHandle(
    SysObjAdaptorYFun *A, const AttributeSettings &settings, int dataTypeId, bool isComplex,
    const char *label, int prodWordLength, int prodFracLength, int accumWordLength,
    int accumFracLength, const char *prodName, const char *accumName, int defaultOverflow,
    int defaultRounding, int overrideKind);
MERODSPFixpt::DSPDataAttributesHandle makeDWorkDataAttributes(
    SysObjAdaptorYFun *A, const AttributeSettings &settings, int index, const char *label,
    int prodWordLength, int prodFracLength, int accumWordLength, int accumFracLength,
    const char *prodName, const char *accumName, int defaultOverflow, int defaultRounding,
    int overrideKind);
MERODSPFixpt::DSPDataAttributesHandle makeInputPortDataAttributes(
    SysObjAdaptorYFun *A, const AttributeSettings &settings, int port, const char *label,
    int prodWordLength, int prodFracLength, int accumWordLength, int accumFracLength,
    const char *prodName, const char *accumName, int defaultOverflow, int defaultRounding);
MERODSPFixpt::DSPDataAttributesHandle makeOutputPortDataAttributes(
    SysObjAdaptorYFun *A, const AttributeSettings &settings, int port, const char *label,
    int prodWordLength, int prodFracLength, int accumWordLength, int accumFracLength,
    const char *prodName, const char *accumName, int defaultOverflow, int defaultRounding,
    int overrideKind);
MERODSPFixpt::DSPDataAttributesHandle makeRTPDataAttributes(
    SysObjAdaptorYFun *A, const AttributeSettings &settings, int index, const char *label,
    int prodWordLength, int prodFracLength, int accumWordLength, int accumFracLength,
    const char *prodName, const char *accumName, int defaultOverflow, int defaultRounding,
    int overrideKind);

// False for a non-floating input; otherwise true unless min/max logging is on (answer 1), in
// which case only inside a simulation through generated code (modes 2, 3) not run from it.
bool useFloatingPointPath(SysObjAdaptorYFun *A, int port);
bool isMinMaxOverflowLogging(SysObjAdaptorYFun *A);
// Stores input port 0's signed status into *isSigned and returns it.
int getInputSignedness(SysObjAdaptorYFun *A, int *isSigned);

// Merges the logs of a handle tree by label: children first (the first four with flag true, the
// fifth with flag false), then, with flag, the handle's own properties enter the map (new label)
// or are merged into the entry already there.
using MinMaxLogMap = std::map<std::string, fxpBlockProperties *>;
void logDataAttributesMinMax(const MERODSPFixpt::DSPDataAttributesHandle *handle,
                             MinMaxLogMap &logs, bool flag);
// The same walk over a fixed-point value: its internal results first (the first four logged, the
// fifth walked only), then, with flag, the value's own record under its label.
void logDataAttributesMinMax(const DSPFixpt::Fixpt *value, MinMaxLogMap &logs, bool flag);
// Saves every entry once, in label order.
void saveMinMaxLogs(const MinMaxLogMap &logs);

}  // namespace sysobj_entry
