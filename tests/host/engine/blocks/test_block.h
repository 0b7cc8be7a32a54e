// The small dispatcher shared by the engine's test-only blocks. A test block defines its name
// and installs its methods; the dispatcher answers the set-up call (version record, method
// installation, sizes method, 40x1 size vector) and turns method codes into calls.
#pragma once

#include <tes.h>
#include <zeb.h>

#include <string>

extern const char *const kTestBlockName;
void installTestBlockMethods(TesMethodTable &methods, TesMethodExtension &extension);

namespace testblock {

// Reports to the test through the host-language function "tstRecord" when it is registered:
// "<block path> <text>".
void record(const TesStruct *S, const std::string &text);

// Sets a message-id error status "<catalog:key>" with the block path as first argument.
void error(TesStruct *S, const char *id, const std::string &arg = {});

// Ports that follow each other: the first set dimensions, type or complexity is given to the
// partner port when that is still unset.
void inheritDims(TesStruct *S, int port, const DimsInfo *info, bool input);
void inheritDataType(TesStruct *S, int port, int id, bool input);
void inheritComplexity(TesStruct *S, int port, int c, bool input);
void installInheritingPortMethods(TesMethodTable &m);

// Bytes of one element of a port's signal.
int portElementBytes(const TesStruct *S, int dataType, int complexity);

}  // namespace testblock
