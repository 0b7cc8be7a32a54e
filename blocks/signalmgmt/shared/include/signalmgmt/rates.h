// Sample hits of a block with port-based sample times.
#pragma once

#include <tes.h>

namespace signalmgmt {

// A hit of the port's sample time at this call; an index or task outside the tables counts.
bool portRateHit(const TesStruct *S, int sampleTimeIndex, int tid);

}  // namespace signalmgmt
