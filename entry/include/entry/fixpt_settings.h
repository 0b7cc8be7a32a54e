// Fixed-point settings of a block's dialog: a mode popup, a word length and a fraction length
// per quantity. Checks, resolution to word and fraction lengths, the rounding-mode map, the
// choice between the floating- and fixed-point run time, and the input-processing mode. Every
// helper reads the positions of a settings layout; the default is the digital filter's, and a
// block with other positions passes its own.
#pragma once

#include <tes.h>

namespace DSPTesCommon {
class dspParamCheckerID;
}

namespace entry {

struct FixptSetting {
  int mode;
  int wordLength;
  int fractionLength;
  const char *name;  // as it appears in the setting's messages
};

struct FixptSettingsLayout {
  FixptSetting coefficient{34, 35, 36, "first coefficient"};
  FixptSetting productOutput{37, 38, 39, "product output"};
  FixptSetting accumulator{40, 41, 42, "accumulator"};
  FixptSetting state{43, 44, 45, "state"};
  FixptSetting output{46, 47, 48, "output"};
  int roundingMode = 49;
  int overflowMode = 50;
  int inputProcessing = 13;
};

inline constexpr FixptSettingsLayout kDigitalFilterSettings{};

// Checks one setting: the mode popup (-2..5, reported by the helper library), then for modes 0
// and 1 the word length ("dspshared:block:sgnFixptWdLenWrong1"), and for mode 0 the fraction
// length ("dspshared:block:fixptFracLenNotInt1"). False when the error status is set.
bool checkFixptSetting(TesStruct *S, const FixptSetting &setting,
                       const DSPTesCommon::dspParamCheckerID &wordLengthChecker,
                       const DSPTesCommon::dspParamCheckerID &fracLengthChecker);
// All five, in the order accumulator, first coefficient, product output, state, output; stops at
// the first failure.
void checkFixptSettingParams(TesStruct *S, const DSPTesCommon::dspParamCheckerID &wordLengthChecker,
                             const DSPTesCommon::dspParamCheckerID &fracLengthChecker,
                             const FixptSettingsLayout &layout = kDigitalFilterSettings);

// Resolvers: each writes the word and fraction length and returns the fraction length; a mode
// they do not resolve gives 0 and 0.
// Product output: mode 0 the two parameters, 2 input port 0.
int getProductOutputWordFracLength(TesStruct *S, int *wordLength, int *fracLength,
                                   const FixptSettingsLayout &layout = kDigitalFilterSettings);
// Accumulator: mode 0 the two parameters, 2 input port 0, 3 the product output's.
int getAccumulatorWordFracLength(TesStruct *S, int *wordLength, int *fracLength,
                                 const FixptSettingsLayout &layout = kDigitalFilterSettings);
// Coefficients: mode 0 the two parameters; 1 the word-length parameter with the best-precision
// fraction length of value; 2 input port 0's word length with that fraction length.
int getCoefficientWordFracLength(TesStruct *S, int *wordLength, int *fracLength, double value,
                                 bool isSigned,
                                 const FixptSettingsLayout &layout = kDigitalFilterSettings);
// The same with the best precision of a whole dialog parameter (signed), named by the
// "mapBlkCoefficient" fragment in the helper library's messages. The caller tests the status.
void getCoefficientParamWordFracLength(TesStruct *S, int *wordLength, int *fracLength,
                                       int paramIndex,
                                       const FixptSettingsLayout &layout = kDigitalFilterSettings);

// The block's rule for the output setting's word and fraction length; false when unresolved.
using OutputSettingResolver = bool (*)(TesStruct *S, int *wordLength, int *fracLength);
// False only when output port 0 is fixed point, the resolver resolves, and the port's word or
// fraction length differs.
bool outputTypeMatchesSettings(TesStruct *S, OutputSettingResolver resolver);

// The signed status of input port 0 (1 signed, 0 not), also written to *status.
int getInputSignedStatus(TesStruct *S, int *status);

// Rounding popup 1..7 -> host rounding code 2, 6, 3, 1, 5, 4, 0. A popup outside 1..7 (which
// the popup check refuses before) gives 3.
int mapRoundingPopup(int popup);
int mapRoundingModeParam(TesStruct *S, const FixptSettingsLayout &layout = kDigitalFilterSettings);
// Overflow popup minus one.
int mapOverflowModeParam(TesStruct *S, const FixptSettingsLayout &layout = kDigitalFilterSettings);

// Host min/max-overflow logging setting (service 28, preset 3) equals 1; false without a host
// service function.
bool isMinMaxOverflowLogging(TesStruct *S);
// The floating-point run time serves the input port: it is floating point, and the logging
// setting does not ask for the fixed-point path (logging 1 outside simulation modes 2 and 3, or
// while simulating through generated code).
bool useFloatingPointPath(TesStruct *S, int port);

// The input-processing mode (dialog parameter); for mode 3 on a sample-based, non-scalar input 0
// the host is first asked to warn about the frame upgrade.
int getInputProcessingMode(TesStruct *S, const FixptSettingsLayout &layout = kDigitalFilterSettings);

}  // namespace entry
