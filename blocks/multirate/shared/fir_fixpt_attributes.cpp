#include "multirate/fir_fixpt_attributes.h"

#include <DSPTesCommon.h>
#include <entry/data_attributes.h>
#include <multirate/block_messages.h>
#include <multirate/multirate_common.h>

namespace multirate {

using DSPFixpt::DSPDataAttributesHandle;

namespace {
constexpr int kOverride = 2;
}  // namespace

bool firFixptLengths(TesStruct *S, const FirTypeRules &rules, FirFixptAttributes *a) {
  productOutputLengths(S, rules, &a->prodW, &a->prodF);
  if (hasError(S)) return false;
  accumulatorLengths(S, rules, &a->accW, &a->accF);
  if (hasError(S)) return false;
  a->overflow = entry::mapOverflowModeParam(S, rules.settings);
  a->rounding = entry::mapRoundingModeParam(S, rules.settings);
  return true;
}

void registerInternalTypes(TesStruct *S, const FirFixptAttributes &a) {
  DSPTesCommon::dspGetFixPtDataTypeIDFromAttribs(S, 1, a.prodW, a.prodF, kOverride);
  DSPTesCommon::dspGetFixPtDataTypeIDFromAttribs(S, 1, a.accW, a.accF, kOverride);
}

bool makeFirFixptHandles(TesStruct *S, const FirTypeRules &rules, bool accumulatorComplex, int coefficientType,
                         bool coefficientComplex, FirFixptAttributes *a) {
  const int prodW = a->prodW, prodF = a->prodF, accW = a->accW, accF = a->accF;
  entry::makeInputPortDataAttributes(a->input, S, 0, "Input", prodW, prodF, accW, accF, "Product output",
                                     "Accumulator", a->overflow, a->rounding, rules.settings);
  a->accumulator = DSPDataAttributesHandle(static_cast<unsigned>(accW), accF, static_cast<unsigned>(accW), accF,
                                           static_cast<unsigned>(prodW), prodF, S, a->overflow, a->rounding,
                                           accumulatorComplex, true, "Accumulator", "Product output", "Accumulator",
                                           kOverride, true);
  a->product = DSPDataAttributesHandle(static_cast<unsigned>(prodW), prodF, static_cast<unsigned>(accW), accF,
                                       static_cast<unsigned>(prodW), prodF, S, a->overflow, a->rounding, false, true,
                                       "Product", "Product output", "Accumulator", kOverride, true);
  a->coefficients = makeMultirateDataAttributesHandle(S, coefficientType, coefficientComplex ? 1 : 0, "Coefficients",
                                                      prodW, prodF, accW, accF, rules);
  a->output = makeMultirateDataAttributesHandle(S, tqGetOutputPortDataType(S, 0),
                                                DSPTesCommon::isOutputComplex(S, 0) ? 1 : 0, "Output", prodW, prodF,
                                                accW, accF, rules);
  return !hasError(S);
}

void coefficientSource(TesStruct *S, bool fromPort, int rtpIndex, int *type, bool *complex) {
  if (fromPort) {
    *type = tqGetInputPortDataType(S, 1);
    *complex = tqGetInputPortComplexSignal(S, 1) == 1;
    return;
  }
  *type = DSPTesCommon::GetRTPDTypeId(S, rtpIndex);
  *complex = DSPTesCommon::GetRTPIsComplex(S, rtpIndex);
}

void registerCompiledTypes(TesStruct *S, const FirFixptAttributes &a) {
  const DSPDataAttributesHandle *handles[4] = {&a.coefficients, &a.product, &a.accumulator, &a.output};
  registerCompiledTypes(S, handles);
}

}  // namespace multirate
