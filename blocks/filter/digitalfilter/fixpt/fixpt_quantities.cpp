#include "fixpt_quantities.h"

#include <DSPTesCommon.h>
#include <entry/data_attributes.h>
#include <entry/fixpt_settings.h>

#include "../type_rules.h"

namespace digitalfilter::fixpt {

namespace {

// Views of floating-point storage take these modes; fixed-point storage takes the dialog's.
constexpr int kDefaultOverflow = 0;
constexpr int kDefaultRounding = 3;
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
  return scratch(S, wordLength, fracLength, acc.wordLength, acc.fracLength, prod.wordLength,
                 prod.fracLength, DSPTesCommon::isInputComplex(S, 0), label::kTapSum);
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
  entry::makeDataAttributesHandle(h, S, id, DSPTesCommon::isOutputComplex(S, 0) ? 1 : 0,
                                  label::kMultiplicand, 0, 0, 0, 0, label::kProductOutput,
                                  label::kAccumulator, kDefaultOverflow, kDefaultRounding,
                                  kOverrideInternal);
  return h;
}

DSPDataAttributesHandle inputPortAttributes(TesStruct *S, int port, const char *name,
                                            int prodWordLength, int prodFracLength,
                                            int accWordLength, int accFracLength) {
  DSPDataAttributesHandle h;
  entry::makeInputPortDataAttributes(h, S, port, name, prodWordLength, prodFracLength,
                                     accWordLength, accFracLength, label::kProductOutput,
                                     label::kAccumulator, kDefaultOverflow, kDefaultRounding);
  return h;
}

DSPDataAttributesHandle outputPortAttributes(TesStruct *S, const char *name) {
  DSPDataAttributesHandle h;
  entry::makeOutputPortDataAttributes(h, S, 0, name, 0, 0, 0, 0, label::kProductOutput,
                                      label::kAccumulator, kDefaultOverflow, kDefaultRounding,
                                      kOverrideInternal);
  return h;
}

DSPDataAttributesHandle dworkAttributes(TesStruct *S, int index, const char *name) {
  DSPDataAttributesHandle h;
  entry::makeDWorkDataAttributes(h, S, index, name, 0, 0, 0, 0, label::kProductOutput,
                                 label::kAccumulator, kDefaultOverflow, kDefaultRounding,
                                 kOverrideInternal);
  return h;
}

DSPDataAttributesHandle rtpAttributes(TesStruct *S, int index, const char *name,
                                      int prodWordLength, int prodFracLength, int accWordLength,
                                      int accFracLength) {
  DSPDataAttributesHandle h;
  entry::makeRTPDataAttributes(h, S, index, name, prodWordLength, prodFracLength, accWordLength,
                               accFracLength, label::kProductOutput, label::kAccumulator,
                               kDefaultOverflow, kDefaultRounding, kOverrideInternal);
  return h;
}

}  // namespace digitalfilter::fixpt
