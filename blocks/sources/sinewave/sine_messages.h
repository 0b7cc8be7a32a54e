// Message raisers of the sine wave block (block build: the block path is the one argument) and
// the parameter views it opens.
#pragma once

#include <DSPTesCommon.h>
#include <tes.h>

#include <memory>
#include <string_view>

namespace sinewave {

// "dsp:block:<key>" and "dspshared:block:<key>", block path as the argument.
void raiseError(TesStruct *S, std::string_view key);
void raiseSharedError(TesStruct *S, std::string_view key);

inline bool hasError(const TesStruct *S) { return tqGetErrorStatus(S) != nullptr; }

// A view on dialog parameter 0, 1, 2, 6 or 7 named by its fragment.
std::unique_ptr<DSPTesCommon::dspParam> openView(TesStruct *S, int index);

}  // namespace sinewave
