#include "fixpt_quantities.h"

#include <DSPTesCommon.h>
#include <entry/integer_as_fixpt.h>
#include <entry/data_attributes.h>
#include <entry/fixpt_settings.h>

#include "../filter_params.h"
#include "../port_types.h"
#include "../type_rules.h"

namespace digitalfilter::fixpt {

namespace {

// Views of floating-point storage take these modes; fixed-point storage (and a built-in signed
// integer, fixed point of fraction length 0) takes the dialog's.
constexpr Modes kDefaultModes{0, 3};
constexpr int kOverrideInternal = 2;

// A signed scratch type of the dialog, with the block's modes.
DSPDataAttributesHandle scratch(TesStruct *S, int wordLength, int fracLength, int accWordLength,
                                int accFracLength, int prodWordLength, int prodFracLength,
                                bool isComplex, const char *name) {
  return DSPDataAttributesHandle(
      static_cast<unsigned>(wordLength), fracLength, static_cast<unsigned>(accWordLength),
      accFracLength, static_cast<unsigned>(prodWordLength), prodFracLength, S,
      entry::mapOverflowModeParam(S), entry::mapRoundingModeParam(S), isComplex, true, name,
      label::kProductOutput, label::kAccumulator, kOverrideInternal, true);
}

struct Pair {
  int wordLength = 0, fracLength = 0;
};
Pair accumulatorPair(TesStruct *S) {
  Pair a;
  entry::getAccumulatorWordFracLength(S, &a.wordLength, &a.fracLength);
  return a;
}
Pair productPair(TesStruct *S) {
  Pair a;
  entry::getProductOutputWordFracLength(S, &a.wordLength, &a.fracLength);
  return a;
}

// Built-in integer storage keeps its integers under a model override that makes fixed point
// floating (double, single or scaled doubles): its attributes are exempt from the override, so
// that a value of its type (a state scratch) is an integer as its storage is. A product it
// leads must not take the dialog's product type either, which the override made floating for
// every other quantity: it is formed exactly and rounds once into its floating destination, as
// floating arithmetic (and the generated code) forms it.
DSPDataAttributesHandle integerStorage(TesStruct *S, int dataTypeId, DSPDataAttributesHandle h) {
  if (!entry::isBuiltinSignedIntegerType(dataTypeId) || h.getValueKind() == DSPFixpt::ValueKind::Fixed)
    return h;
  return DSPDataAttributesHandle(h.getWordLength(), h.getFracLength(), 0, 0, 0, 0, S,
                                 h.getOverflowMode(), h.getRoundingMode(), h.isComplex(),
                                 h.isSigned(), h.getLabel(), h.getProductLabel(),
                                 h.getAccumulatorLabel(), DSPTesCommon::OVERRIDE_DTYPE_EXEMPT,
                                 h.getFinalFlag());
}

}  // namespace

SidePairs sidePairs(TesStruct *S, Side side) {
  int accWl = 0, accNum = 0, accDen = 0, prodWl = 0, prodNum = 0, prodDen = 0;
  getAccumulatorLengthsNumDen(S, &accWl, &accNum, &accDen);
  getProductOutputLengthsNumDen(S, &prodWl, &prodNum, &prodDen);
  const bool num = side == Side::Numerator;
  return {prodWl, num ? prodNum : prodDen, accWl, num ? accNum : accDen};
}

DSPDataAttributesHandle makeAccumulatorAttributes(TesStruct *S, bool isComplex) {
  const Pair acc = accumulatorPair(S), prod = productPair(S);
  return scratch(S, acc.wordLength, acc.fracLength, acc.wordLength, acc.fracLength,
                 prod.wordLength, prod.fracLength, isComplex, label::kAccumulator);
}

DSPDataAttributesHandle makeNumDenAccumulatorAttributes(TesStruct *S, Side side, bool isComplex) {
  const SidePairs s = sidePairs(S, side);
  return scratch(S, s.accWordLength, s.accFracLength, s.accWordLength, s.accFracLength,
                 s.prodWordLength, s.prodFracLength, isComplex, label::kAccumulator);
}

DSPDataAttributesHandle makeTapSumAttributes(TesStruct *S) {
  int wordLength = 0, fracLength = 0;
  getTapSumWordFracLength(S, &wordLength, &fracLength);
  const Pair acc = accumulatorPair(S), prod = productPair(S);
  DSPDataAttributesHandle h = scratch(S, wordLength, fracLength, acc.wordLength, acc.fracLength,
                                      prod.wordLength, prod.fracLength,
                                      DSPTesCommon::isInputComplex(S, 0), label::kTapSum);
  // "Same as input" is input 0's own type: an integer as the input is.
  if (readFilterParams(S).tapSum.mode == 1)
    return integerStorage(S, tqGetInputPortDataType(S, 0), h);
  return h;
}

DSPDataAttributesHandle makeSectionIOAttributes(TesStruct *S, int which) {
  int inWl = 0, inFl = 0, outWl = 0, outFl = 0;
  getStageIOWordFracLengths(S, &inWl, &inFl, &outWl, &outFl);
  const Pair acc = accumulatorPair(S), prod = productPair(S);
  const bool input = which == 0;
  return scratch(S, input ? inWl : outWl, input ? inFl : outFl, acc.wordLength, acc.fracLength,
                 prod.wordLength, prod.fracLength, DSPTesCommon::isOutputComplex(S, 0),
                 input ? label::kSectionInput : label::kSectionOutput);
}

DSPDataAttributesHandle makeMultiplicandAttributes(TesStruct *S) {
  DSPDataAttributesHandle h;
  const int id = getMultiplicandDataTypeId(S);
  if (tqGetErrorStatus(S)) return h;
  const Modes m = storageModes(S, id, kDefaultModes);
  entry::makeDataAttributesHandle(h, S, id, DSPTesCommon::isOutputComplex(S, 0) ? 1 : 0,
                                  label::kMultiplicand, 0, 0, 0, 0, label::kProductOutput,
                                  label::kAccumulator, m.overflow, m.rounding, kOverrideInternal);
  return h;
}

DSPDataAttributesHandle inputPortAttributes(TesStruct *S, int port, const char *name,
                                            int prodWordLength, int prodFracLength,
                                            int accWordLength, int accFracLength) {
  DSPDataAttributesHandle h;
  const int id = tqGetInputPortDataType(S, port);
  const Modes m = storageModes(S, id, kDefaultModes);
  entry::makeInputPortDataAttributes(h, S, port, name, prodWordLength, prodFracLength,
                                     accWordLength, accFracLength, label::kProductOutput,
                                     label::kAccumulator, m.overflow, m.rounding);
  return integerStorage(S, id, h);
}

DSPDataAttributesHandle outputPortAttributes(TesStruct *S, const char *name) {
  DSPDataAttributesHandle h;
  const int id = tqGetOutputPortDataType(S, 0);
  const Modes m = storageModes(S, id, kDefaultModes);
  entry::makeOutputPortDataAttributes(h, S, 0, name, 0, 0, 0, 0, label::kProductOutput,
                                      label::kAccumulator, m.overflow, m.rounding,
                                      kOverrideInternal);
  return integerStorage(S, id, h);
}

DSPDataAttributesHandle dworkAttributes(TesStruct *S, int index, const char *name) {
  DSPDataAttributesHandle h;
  const int id = tqGetDWorkDataType(S, index);
  const Modes m = storageModes(S, id, kDefaultModes);
  entry::makeDWorkDataAttributes(h, S, index, name, 0, 0, 0, 0, label::kProductOutput,
                                 label::kAccumulator, m.overflow, m.rounding, kOverrideInternal);
  return integerStorage(S, id, h);
}

DSPDataAttributesHandle rtpAttributes(TesStruct *S, int index, const char *name,
                                      int prodWordLength, int prodFracLength, int accWordLength,
                                      int accFracLength) {
  DSPDataAttributesHandle h;
  const int id = DSPTesCommon::GetRTPDTypeId(S, index);
  const Modes m = storageModes(S, id, kDefaultModes);
  entry::makeRTPDataAttributes(h, S, index, name, prodWordLength, prodFracLength, accWordLength,
                               accFracLength, label::kProductOutput, label::kAccumulator,
                               m.overflow, m.rounding, kOverrideInternal);
  return integerStorage(S, id, h);
}

}  // namespace digitalfilter::fixpt
