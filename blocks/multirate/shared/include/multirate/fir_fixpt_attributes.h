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

}  // namespace multirate
