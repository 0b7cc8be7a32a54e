// The digital filter's classes of port data types. A built-in signed integer (int8, int16, int32)
// is signed fixed point of its width with fraction length 0: it takes the fixed-point path and
// every fixed-point rule, and gives what the same values in that fixed-point type give. Unsigned
// integers and booleans never get here: the accepted-type mask refuses them.
#pragma once

#include <tes.h>

namespace digitalfilter {

// Binary-point fixed point (every fixed-point type of the host, stored as integers or, under the
// scaled-doubles override, as doubles) or a built-in signed integer. The fixed-point values of the
// run time view either storage.
bool isFixptDataType(TesStruct *S, int dataTypeId);
bool isInputFixpt(TesStruct *S, int port);
bool isOutputFixpt(TesStruct *S, int port);
// Signed fixed point, or a built-in signed integer.
bool isInputSignedFixpt(TesStruct *S, int port);
bool isOutputSignedFixpt(TesStruct *S, int port);
// Fixed point with a power-of-two slope and zero bias, or a built-in signed integer (slope 1).
bool isInputPowTwoSlopeZeroBias(TesStruct *S, int port);
bool isOutputPowTwoSlopeZeroBias(TesStruct *S, int port);
// Some input or output port is fixed point in the sense above.
bool anyPortFixpt(TesStruct *S);
// False only when output port 0 is fixed point and its word or fraction length differs from
// what the output setting resolves to.
bool outputMatchesSettings(TesStruct *S);

// A built-in signed integer's storage takes the dialog's rounding and overflow modes, as the
// fixed-point type of its width does; other non-fixed-point storage takes the defaults given.
struct Modes {
  int overflow, rounding;
};
Modes storageModes(TesStruct *S, int dataTypeId, Modes defaults);

}  // namespace digitalfilter
