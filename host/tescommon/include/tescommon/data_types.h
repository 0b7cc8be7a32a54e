// Data types of ports and parameters: the support masks, floating-point defaults, fixed-point
// type registration, word- and fraction-length queries, best-precision and full-precision rules,
// and the model's data-type override.
#pragma once

#include <qy.h>
#include <tes.h>

#include "enums.h"

struct fxpBlockProperties;

namespace DSPTesCommon {

// ---- Support masks ----------------------------------------------------------------------------

// Mask bits: 1 << id for the built-in ids 0..8; then the fixed-point classes.
inline constexpr unsigned kMaskSignedFixpt = 0x200;    // signed binary-point fixed point
inline constexpr unsigned kMaskUnsignedFixpt = 0x400;  // unsigned binary-point fixed point
inline constexpr unsigned kMaskSlopeBiasFixpt = 0x800; // slope-and-bias scaling (never created)
inline constexpr unsigned kMaskEnumerated = 0x1000;    // enumerated types (never created)
inline constexpr unsigned kMaskSignedScaledDouble = 0x2000;
inline constexpr unsigned kMaskUnsignedScaledDouble = 0x4000;

// The mask bit of a type id (0 for an unknown id; the inherited id -1 has none).
unsigned dataTypeMaskBit(TesStruct *S, int dataTypeId);

// True when the mask admits the type or the type is still inherited (-1). Otherwise, with report
// 0, raises "dsphost:dataType:unsupported" (path, type name, "input"/"output", the port as
// the text names it: "the input port 'NAME'", or "an input port" without a name)
// and gives false. The prefix is ignored.
bool dspIsDataTypeSupported(TesStruct *S, int dataTypeId, ProductPrefix prefix, int direction,
                            const char *portName, unsigned mask, int report);

// Gives every port still unset the type (0 or 1); a port that holds another type is reported
// ("dsphost:dataType:portConflict": path, "input"/"output", port number from 1, its type name,
// the wanted type name) and gives false.
bool checkAndSetAllPortsToDblOrSngl(TesStruct *S, int dataTypeId);
// Sets every port to the type, reporting a port already set to another type.
bool assignAllIoPortDataTypes(TesStruct *S, int dataTypeId);
// Sets an output's type unless it holds another already (reported).
bool dspSetAutonomousOutputPortDT(TesStruct *S, int port, int dataTypeId, int flag);
bool dspCheckAndSetAutonomousOutputPortDT(TesStruct *S, int port, int dataTypeId, int flag,
                                          int unused1, int unused2);
// Sets the port's complexity (direction 0 input, 1 output); complex on an unsigned fixed-point
// or unsigned integer port is refused ("dsphost:dataType:complexUnsignedFixpt"); the partner
// port (output 0 of an input, input 0 of an output) takes the same complexity when unset.
bool DSP_FIXPT_HS11_CheckandSetPortComplexity(TesStruct *S, int port, int complexity, int direction);

// Default type of ports still unset (the engine's default, double).
int dspDefaultDataType(TesStruct *S);

// ---- Type classes -----------------------------------------------------------------------------

bool isDataTypeFixpt(TesStruct *S, int dataTypeId);  // registered fixed point, not scaled double
bool isDataTypeScaledDouble(TesStruct *S, int dataTypeId);
bool isInputPortFixpt(TesStruct *S, int port);
bool isOutputPortFixpt(TesStruct *S, int port);
bool isInputPortSigned(TesStruct *S, int port);    // floating, signed integer or signed fixed point
bool isInputPortUnsigned(TesStruct *S, int port);  // unsigned integer, boolean, unsigned fixed point
// Signed and unsigned fixed point as the type rules take them: a built-in integer counts as fixed
// point of its width with fraction length 0 (int8, int16, int32 signed; uint8, uint16, uint32
// unsigned), so that a rule refusing one signedness of fixed point refuses those integers too.
// Scaled doubles and boolean count as neither.
bool isInputPortSignedFixpt(TesStruct *S, int port);
bool isOutputPortSignedFixpt(TesStruct *S, int port);
bool isInputPortUnsignedFixpt(TesStruct *S, int port);
bool isOutputPortUnsignedFixpt(TesStruct *S, int port);
// Binary-point scaling (power-of-two slope, zero bias): every fixed-point type of this host (the
// signed forms count the signed integers as well, as above).
bool isInputPortUnitSlopeZeroBiasFixpt(TesStruct *S, int port);
bool isOutputPortUnitSlopeZeroBiasFixpt(TesStruct *S, int port);
bool isInputPortSignedUnitSlopeZeroBiasFixpt(TesStruct *S, int port);
bool isOutputPortSignedUnitSlopeZeroBiasFixpt(TesStruct *S, int port);
bool isOutputPortSignedZeroBiasFixpt(TesStruct *S, int port);
bool isInputPortScaledDouble(TesStruct *S, int port);

// ---- Word and fraction lengths ----------------------------------------------------------------

// Floating types give (0, 0); integers (8 x size, 0); fixed point its own. Signed status 1 or 0:
// floating types are signed, and so is the inherited id -1 (not known to be unsigned). Unknown
// ids give 0.
int dspGetDataTypeWordLength(TesStruct *S, int dataTypeId);
int dspGetDataTypeFracLength(TesStruct *S, int dataTypeId);
int dspGetDataTypeSignedStatus(TesStruct *S, int dataTypeId);
inline int dspGetDataTypeFxpWordLength(TesStruct *S, int id) { return dspGetDataTypeWordLength(S, id); }
inline int dspGetDataTypeFxpFracLength(TesStruct *S, int id) { return dspGetDataTypeFracLength(S, id); }
int dspGetInputPortWordLength(TesStruct *S, int port);
int dspGetInputPortFracLength(TesStruct *S, int port);
int dspGetInputPortSignedStatus(TesStruct *S, int port);
int dspGetOutputPortWordLength(TesStruct *S, int port);
int dspGetOutputPortFracLength(TesStruct *S, int port);
int dspGetOutputPortSignedStatus(TesStruct *S, int port);

// ---- Fixed-point registration -----------------------------------------------------------------

// Registers (or finds) the binary-point type. When the model's override applies (override
// argument 0 or 2 and the override not limited to floating point) it gives double (0), single
// (1) or the type's scaled-double twin. Word length outside 1..128: "dsphost:fixpt:badWordLength"
// (path, WL) and -1.
int dspGetFixPtDataTypeIDFromAttribs(TesStruct *S, int isSigned, int wordLength, int fracLength,
                                     int overrideKind);
int dspGetFixPtDataTypeIDFromAttribsLocal(TesStruct *S, int isSigned, int wordLength,
                                          int fracLength, const void *blockProperties,
                                          int unused1, int unused2);
// Registers the type and sets the output's type; `last` is stored only. False when registration
// failed or the port refused.
bool dspSetOutputPortFixpt(TesStruct *S, int port, int wordLength, int fracLength, int isSigned,
                           int overrideKind, int last);

// Binds a fixed-point logging record to the block (its logs are saved under the block's path).
void dspFxpBlockProp_SetYFunOrZeb(fxpBlockProperties *props, TesStruct *S);

// ---- Precision rules --------------------------------------------------------------------------

// The largest f with round(x * 2^f) (ties up) inside the type's range; |x| for unsigned. x = 0
// gives WL - 1 (signed) or WL (unsigned); a non-finite x gives 0.
int dspComputeBestPrecFracLength(double x, int wordLength, int isSigned);
// The value of largest magnitude, real and imaginary parts counted separately (2 x count values
// when complex), sign kept, first on ties; 0 for none.
double dspGetDoubleValueWithMaxAbsVal(const double *data, int count, bool isComplex);
double dspGetQyArrayDoubleValueWithMaxAbsVal(const qyArray *a);

// Full-precision product: WL = WLa + WLb, FL = FLa + FLb. With isFinal set and WL above 128 the
// error status is set ("dsphost:fixpt:prodOutWordLengthTooLarge") and false returned.
bool dspComputeProdOutWordAndFracLength(TesStruct *S, int wlA, int flA, int wlB, int flB,
                                        int *wordLength, int *fracLength, bool isSigned,
                                        bool isFinal);
// Accumulator of n additions: WL = WLp + ceil(log2(n + 1)) for n >= 1, WLp for n <= 0; FL = FLp.
bool dspComputeAccumWordAndFracLength(TesStruct *S, int wlP, int flP, int *wordLength,
                                      int *fracLength, int numAdditions, bool isFinal);
// Type of the exact sum of numInputs (2) operand types given by id: FL = max(FLa, FLb),
// I = max(WLa - FLa - sa, WLb - FLb - sb) + 1, signed = sa or sb, WL = I + FL + signed. Registers
// it and writes the id. Floating operands give their type. Signs, the flag, rounding, overflow and
// the properties are accepted and not needed. Above 128 bits: reported, false.
bool dspComputeAccumInternalRuleAsSum(TesStruct *S, int numInputs, const int *signs, bool flag,
                                      int unused, int rounding, int overflow,
                                      const void *blockProperties, const int *operandTypeIds,
                                      int *dataTypeId);
// "internal rule gives WL bits, more than 128".
void dspSetProdOutInternalRuleErr(TesStruct *S, ProductPrefix prefix, int wordLength);
void dspSetAccumInternalRuleErr(TesStruct *S, ProductPrefix prefix, int wordLength);

// ---- Override and element operations ----------------------------------------------------------

DSP_DT_OVERRIDE_FLAG getDTOverrideFlag(TesStruct *S);
DSP_DT_OVERRIDE_APPLIES_TO_FLAG getDTOverrideAppliesToFlag(TesStruct *S);

// Negates one element of the type in place; the most negative integer or fixed-point value
// saturates to the largest. False for an unknown type.
bool negate_any_data_type(TesStruct *S, int dataTypeId, void *element);

// Widens count real elements to complex (interleaved), each imaginary part a copy of
// zeroElement (elementSize bytes).
void interleaveRealDataWithImagElement(void *dst, const void *realSrc, int count, int elementSize,
                                       const void *zeroElement);

}  // namespace DSPTesCommon

// The default data type of ports still unset: double (0).
int tsGetDefaultDataTypeFromBlockContext(TesStruct *S);
