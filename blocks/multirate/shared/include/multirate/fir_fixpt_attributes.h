// The fixed-point attributes a multirate FIR block's fixed-point cache is built on: the product
// and accumulator lengths of its rules, the rounding and overflow modes, and the handles of
// input 0, product, accumulator, coefficients and output 0.
#pragma once

#include <fixpt_attributes.h>
#include <tes.h>

#include "multirate/fir_type_rules.h"

namespace multirate {

struct FirFixptAttributes {
  int prodW = 0, prodF = 0, accW = 0, accF = 0;
  int overflow = 0, rounding = 0;
  DSPFixpt::DSPDataAttributesHandle input, product, accumulator, coefficients, output;
};

// The product and accumulator lengths and the two modes; false with the error status set.
bool firFixptLengths(TesStruct *S, const FirTypeRules &rules, FirFixptAttributes *a);
// Registers the product and accumulator types with the model (they override the dialog's).
void registerInternalTypes(TesStruct *S, const FirFixptAttributes &a);
// The five handles: the accumulator complex when accumulatorComplex, the coefficients of
// coefficientType and complexity. False with the error status set.
bool makeFirFixptHandles(TesStruct *S, const FirTypeRules &rules, bool accumulatorComplex, int coefficientType,
                         bool coefficientComplex, FirFixptAttributes *a);
// The coefficients' type and complexity: input port 1's when they come from it, else run-time
// parameter rtpIndex's.
void coefficientSource(TesStruct *S, bool fromPort, int rtpIndex, int *type, bool *complex);
// Registers the compiled types of coefficients, product, accumulator and output.
void registerCompiledTypes(TesStruct *S, const FirFixptAttributes &a);

// True when a view of data holds stored integers while its quantity (attributes) is overridden
// to double, single or scaled doubles: a built-in integer input keeps its storage under the
// model's data-type override, but the coefficients, products and sums take the overridden type.
// A fixed-point cache then leads such a product with the coefficient, so that it is formed in
// that type (as the generated code forms it) and not in the integer view's fixed-point product
// type.
inline bool integerDataOverridden(DSPFixpt::ValueKind viewKind, const DSPFixpt::DSPDataAttributesHandle &attributes) {
  return viewKind == DSPFixpt::ValueKind::Fixed && attributes.getValueKind() != DSPFixpt::ValueKind::Fixed;
}

}  // namespace multirate
