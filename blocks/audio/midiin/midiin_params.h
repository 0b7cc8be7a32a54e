// The MIDI source block's dialog, read by the block and by its code generator.
#pragma once

#include <tes.h>

#include <vector>

namespace audio::midi {

namespace param {
inline constexpr int kCount = 7;
inline constexpr int kControlSelection = 0;
inline constexpr int kControlNumbers = 1;
inline constexpr int kInitialValues = 2;
inline constexpr int kDeviceSelection = 3;
inline constexpr int kDeviceName = 4;
inline constexpr int kSync = 5;
inline constexpr int kRepresentation = 6;
}  // namespace param

inline constexpr const char *kMidiLibraryName = "trammidi";

bool listedControls(const TesStruct *S);
bool rawOutput(const TesStruct *S);
int elementCount(const TesStruct *S, int index);
// One output element per listed control, or one for any control.
int numControls(const TesStruct *S);
// The initial values as doubles, whatever numeric class the dialog gives them in: the MIDI
// library takes doubles, in the simulation and in generated code alike.
std::vector<double> initialValues(TesStruct *S);
// The device name of the dialog, else the preference "midi"/"DefaultDevice"; null for none. The
// caller frees a name with qyFree.
char *getMidiDeviceName(const TesStruct *S);

}  // namespace audio::midi
