// Method bodies every block build may install as they stand: one inherited sample time, outputs
// and terminate of a block whose run time lives in a run-time cache, the two stubs for methods
// no block implements, and the shared frame-data and complexity propagation.
#pragma once

#include <tes.h>

namespace entry {

// Sample time 0 inherited (-1.0), offset 0.0.
void initializeSampleTimesInherited(TesStruct *S);
// Calls the run operation of the cache held in user data; does nothing without one.
void outputsRunCache(TesStruct *S, int tid);
// Deletes the cache held in user data, if any, and clears the slot.
void terminateDeleteCache(TesStruct *S);
// Set the next-variable-hit and zero-crossings diagnostics.
void reportNoTimeOfNextVarHit(TesStruct *S);
void reportNoZeroCrossings(TesStruct *S);
// Input port's frame status: inherited for -1, else value AND 1; input 0 also sets output 0.
void propagateInputFrameData(TesStruct *S, int port, int frame);
// The given port's complexity; port 0 of the other direction follows.
void propagateInputComplexSignal(TesStruct *S, int port, int complexity);
void propagateOutputComplexSignal(TesStruct *S, int port, int complexity);
// The input port's dimensions mode; input 0 also sets output 0's.
void propagateDimsModeToOutput(TesStruct *S, int port, int mode);

}  // namespace entry
