// The whole-sample delay's output and update on the circular buffer, and the frame write of the
// update without direct feedthrough.
#pragma once

#include "vfd_user_data.h"

namespace vardelay {

void wholeSampleOutputs(VFDlyArgs &a);
void wholeSampleUpdate(VFDlyArgs &a);
// Moves the write position one frame on, then writes the frame from there.
void frameWriteUpdate(VFDlyArgs &a);

}  // namespace vardelay
