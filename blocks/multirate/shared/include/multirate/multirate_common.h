// What the multirate FIR blocks (decimation, interpolation, rate conversion, CIC) share of the
// decimation block's helpers: the coefficient complexity, the filter-object parameter readers,
// the data-type propagation with a fixed-point output type derived from the block's settings,
// the data-attribute handles of the fixed-point caches, and the message ids and fragments they
// raise. Each block passes its own parameter positions and rules.
#pragma once

#include <entry/fixpt_settings.h>
#include <fixpt_attributes.h>
#include <multirate/fir_type_rules.h>
#include <resource_core/BaseMsgID.h>
#include <tes.h>

#include <string_view>

namespace multirate {

using resource_core::BaseMsgID;

// ---- Coefficients and filter objects ---------------------------------------------------------

// Dialog parameter 0 equal to 2: coefficients on input port 1 (complex when that port is);
// otherwise dialog parameter 1 is non-empty and complex.
bool areCoefficientsComplex(TesStruct *S);
// Coefficient port (dialog parameter 0 equal to 2): its element count; otherwise the element
// count of the dialog vector at coefficientsParam.
int coefficientCount(TesStruct *S, int coefficientsParam);
// A dialog parameter read through a view named by its fragment, as an int; 0 when empty.
int getFilterObjectArithmetic(TesStruct *S, int index);
int getFilterObjectInputWordLength(TesStruct *S, int index);
int getFilterObjectInputFractionLength(TesStruct *S, int index);

// ---- Data types ----------------------------------------------------------------------------------

// The output's fixed-point type from the output setting (mode 0 dialog lengths, 2 as input 0,
// 3 the product output's, 4 the accumulator's): set when still inherited, else checked.
void setFixptOutputDataType(TesStruct *S, const FirTypeRules &rules);
// Input data types: double and single go to every port together; a fixed-point type is stored
// and, once every input is typed, the output type follows the rule.
void mdlSetInputPortDataType(TesStruct *S, int port, int dataTypeId, const FirTypeRules &rules);
// Output data types: double and single go to every port; a fixed-point type is stored and must
// match the dialog lengths when the output mode is 0.
void mdlSetOutputPortDataType(TesStruct *S, int port, int dataTypeId, const FirTypeRules &rules);
// Every port untyped: the default type everywhere; only the output untyped: nothing; otherwise
// "dspshared:block:fixptTypeBackPropError".
void mdlSetDefaultPortDataTypes(TesStruct *S);

// A block's input and output data-type methods: the shared forms with its rules, defined inside
// the block's namespace.
#define MULTIRATE_DATA_TYPE_METHODS(RULES)                              \
  void mdlSetInputPortDataType(TesStruct *S, int port, int id) {        \
    multirate::mdlSetInputPortDataType(S, port, id, RULES);             \
  }                                                                     \
  void mdlSetOutputPortDataType(TesStruct *S, int port, int id) {       \
    multirate::mdlSetOutputPortDataType(S, port, id, RULES);            \
  }

// The handle of one quantity of a fixed-point cache (entry::makeDataAttributesHandle with the
// block's settings layout); a product or accumulator pair whose word length is 0 is taken from
// the block's rules first.
DSPFixpt::DSPDataAttributesHandle makeMultirateDataAttributesHandle(TesStruct *S, int dataTypeId, int complexity,
                                                                    const char *label, int prodWordLength,
                                                                    int prodFracLength, int accWordLength,
                                                                    int accFracLength, const FirTypeRules &rules);

// Registers the compiled fixed-point types with the host language: [signed, word length, fraction
// length] of coefficients, product, accumulator and output (in that order), under the block path.
void registerCompiledTypes(TesStruct *S, const DSPFixpt::DSPDataAttributesHandle *const handles[4]);

// ---- Message ids ---------------------------------------------------------------------------------

// Block path as the only argument.
BaseMsgID &multirateNotAllowedMsgID(BaseMsgID &id, std::string_view path);
BaseMsgID &sampTimeNotDiscreteNonConstMsgID(BaseMsgID &id, std::string_view path);
BaseMsgID &sampleTimePropFailedMsgID(BaseMsgID &id, std::string_view path);
BaseMsgID &inOutFrameSizDiffMsgID(BaseMsgID &id, std::string_view path);
BaseMsgID &outNotCmpxWhenInFiltCmpxMsgID(BaseMsgID &id, std::string_view path);
BaseMsgID &inputNotVectorMsgID(BaseMsgID &id, std::string_view path);
BaseMsgID &unsgnFixptNotRealMsgID(BaseMsgID &id, std::string_view path);
BaseMsgID &fixptOutTypeErrorMsgID(BaseMsgID &id, std::string_view path);
BaseMsgID &outFixptTypeFailedMsgID(BaseMsgID &id, std::string_view path);
BaseMsgID &fixptTypeBackPropErrorMsgID(BaseMsgID &id, std::string_view path);
// Fragments naming dialog parameters.
BaseMsgID &mapBlkFIRFilterCoefficientsMsgID(BaseMsgID &id);
BaseMsgID &mapBlkDecimationFactorMsgID(BaseMsgID &id);
BaseMsgID &mapBlkFilterObjectInputWordlengthMsgID(BaseMsgID &id);
BaseMsgID &mapBlkFilterObjectInputFractionLengthMsgID(BaseMsgID &id);
BaseMsgID &mapBlkFilterObjectArithmeticMsgID(BaseMsgID &id);

}  // namespace multirate
