// Rules that the run time and the code generator share.
#pragma once

#include <tes.h>

#include "section_lengths.h"

namespace cicblock {

// A multitasking multirate interpolator latches its input in the work vector InputBuf.
bool inputBuffered(TesStruct *S);
// The section lengths for input port 0; raises the block's error and returns false when refused.
bool computeLengths(TesStruct *S, cic::SectionLengths *l);

}  // namespace cicblock
