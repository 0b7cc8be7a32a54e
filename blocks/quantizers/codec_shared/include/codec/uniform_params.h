// The uniform encoder's and decoder's shared pieces: the Peak and Bits readers and fragments,
// their parameter checks, and the sizes method that both blocks run with their own count of
// dialog parameters.
#pragma once

#include <resource_core/BaseMsgID.h>
#include <tes.h>

namespace codec::uniform {

// Dialog parameter 0 (Peak) as a double, 0.0 when empty.
double getUniformPeakParam(TesStruct *S);
// Dialog parameter 1 (Bits) truncated to int, 0 when empty.
int getUniformBitsParam(TesStruct *S);
resource_core::BaseMsgID &mapBlkPeakMsgID(resource_core::BaseMsgID &id);
resource_core::BaseMsgID &mapBlkBitsMsgID(resource_core::BaseMsgID &id);

// Bits: a real scalar from 2 to 32; then Peak: a real scalar of at least 0. False after the
// host checker reported.
bool checkPeakAndBits(TesStruct *S);

// Sizes of both blocks: numParams dialog parameters, none tunable; one input and one output with
// dynamic dimensions, types and complexity.
void initializeSizes(TesStruct *S, int numParams);

}  // namespace codec::uniform
