// The plug-in entry of a block build: the set-up call (argument handler, stand-alone record and
// size vector) and the method-code dispatcher behind zebFunction.
#pragma once

#include <entry/block_definition.h>

namespace entry {

// Set-up call (left-hand count not negative). Argument errors leave through the host-language
// raise ("OTSException" then "throw"), which does not return.
void handleZebArguments(const BlockDefinition &block, int nlhs, qyArray *plhs[], int nrhs,
                        qyArray *prhs[]);

// The record of a command-line call, with right-hand arguments 4.. as dialog parameters. The host
// reclaims it when the call ends.
TesStruct *createStandaloneRecord(const BlockDefinition &block, int nrhs, qyArray *prhs[]);

// The record address carried by an engine's version record, or null when the array is not a
// version record of a live host record (any other value marks a command-line call).
TesStruct *recordFromVersionRecord(const qyArray *versionRecord);

// One method call (left-hand count negative) with the code already read.
void dispatchMethod(const BlockDefinition &block, TesStruct *S, int methodCode);

// The method code of a method call: the first element of right-hand argument 3 truncated to int;
// -1 (an invalid code) when there is no such element or it is outside the int range.
int readMethodCode(int nrhs, qyArray *prhs[]);

}  // namespace entry
