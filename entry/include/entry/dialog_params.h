// Dialog-parameter readers: the first element of a parameter as a double, truncated to int.
// NaN and a missing parameter read as 0; values beyond the int range saturate.
#pragma once

#include <tes.h>

namespace entry {

int getIntParam(const TesStruct *S, int index);

// The digital filter's positions.
inline int getFirstParam(const TesStruct *S) { return getIntParam(S, 0); }
inline bool firstParamEquals1(const TesStruct *S) { return getFirstParam(S) == 1; }
inline bool firstParamEquals2(const TesStruct *S) { return getFirstParam(S) == 2; }
inline bool firstParamEquals3(const TesStruct *S) { return getFirstParam(S) == 3; }
inline int getParam14(const TesStruct *S) { return getIntParam(S, 14); }
inline int getParam19(const TesStruct *S) { return getIntParam(S, 19); }
inline int getParam22(const TesStruct *S) { return getIntParam(S, 22); }

}  // namespace entry
