// Initial conditions: the shapes the block accepts, and the fill of the delay buffer.
#pragma once

#include <tes.h>

namespace vardelay {

// Raises the message of the first shape rule InitialConditions breaks.
void checkInitialConditions(TesStruct *S);
struct VFDlyUserData;
// The initial-condition fields of the user-data record.
void setupICInfo(TesStruct *S, VFDlyUserData *u);

}  // namespace vardelay
