// Sizes of a step whose ports carry variable-size signals: the channel and tap guard, the
// analysis of the current dimensions into the record, and the cache's new sizes.
#pragma once

#include <tes.h>

#include "vfd_user_data.h"

namespace vardelay {

bool anyPortVariableSize(const TesStruct *S);
// Guard, analysis and (interpolating modes) the cache's setup; false when the step has nothing to
// compute or a message was raised.
bool refreshRunTimeDims(TesStruct *S, VFDlyArgs &a);
// The output's current dimensions from the inputs' (the rule of variable-size signals).
void outputDimsRule(TesStruct *S, int outPort);

}  // namespace vardelay
