// Data-type propagation: signed integer or fixed-point input; the output type follows from the
// section length rules.
#include <DSPTesCommon.h>

#include "cic_block_methods.h"
#include "cic_msgids.h"
#include "cic_messages.h"
#include "cic_params.h"

namespace cicblock {

namespace {

using namespace DSPTesCommon;

constexpr unsigned kSupportedTypes = 8788;  // int8, int16, int32, signed fixed point

// Counts of the given section lengths: true when an error was raised.
bool checkCICSectionLengthCounts(TesStruct *S) {
  const int mode = paramInt(S, param::kLengthMode);
  if (mode != 3 && mode != 4) return false;
  const int n2 = 2 * paramInt(S, param::kNumSections);
  bool failed = false;
  auto bad = [&](int index) { const int n = paramCount(S, index); return n != 1 && n != n2; };
  if (mode == 4 && bad(param::kSectionFractionLengths)) {
    raiseError(S, "flParamNotMatchNumSections");
    failed = true;
  }
  if (bad(param::kSectionWordLengths)) {
    if (!failed) raiseError(S, "wlParamNotMatchNumSections");
    failed = true;
  }
  return failed;
}

bool lengthsFor(TesStruct *S, int win, int fin, cic::SectionLengths *l) {
  try {
    *l = cic::computeSectionLengths(lengthSettings(S), win, fin);
    return true;
  } catch (const std::invalid_argument &) {
    raiseError(S, "wlParamNotMatchNumSections");
    return false;
  }
}

// The first section, then the output, outside 2..128: error; true when all are inside.
bool lengthsInRange(TesStruct *S, const cic::SectionLengths &l) {
  for (int w : l.W)
    if (w < 2 || w > 128) return raiseError(S, "secWdLenNotInRange"), false;
  if (l.Wout < 2 || l.Wout > 128) {
    BaseMsgID id;
    DSPTesCommon::dspError(S, cic::outWdLenNotInRangeMsgID(id, std::string_view(tqGetPath(S))));
    return false;
  }
  return true;
}

int fixptType(TesStruct *S, int w, int f) { return dspGetFixPtDataTypeIDFromAttribs(S, 1, w, f, 2); }

}  // namespace

void mdlSetInputPortDataType(TesStruct *S, int port, int id) {
  tqSetInputPortDataType(S, port, id);
  if (!dspIsDataTypeSupported(S, id, PRODUCT_PREFIX_DSP, PORT_DIRECTION_INPUT, nullptr, kSupportedTypes, 0)) return;
  if (checkCICSectionLengthCounts(S)) return;
  cic::SectionLengths l;
  if (!lengthsFor(S, dspGetDataTypeWordLength(S, id), dspGetDataTypeFracLength(S, id), &l)) return;
  if (isOutputDynamicallyTyped(S, 0)) {
    if (l.Wout >= 2 && l.Wout <= 128) {
      // The double and single overrides turn the output type floating: no kernel computes it.
      const int out = fixptType(S, l.Wout, l.Fout);
      tqSetOutputPortDataType(S, 0, out);
      if (!dspIsDataTypeSupported(S, out, PRODUCT_PREFIX_DSP, PORT_DIRECTION_OUTPUT, nullptr, kSupportedTypes, 0)) return;
    }
    lengthsInRange(S, l);
    return;
  }
  const int out = tqGetOutputPortDataType(S, 0);
  if (dspGetDataTypeWordLength(S, out) != l.Wout || dspGetDataTypeFracLength(S, out) != l.Fout)
    raiseSharedError(S, "outputAndSettingTypeMismatch");
}

void mdlSetOutputPortDataType(TesStruct *S, int port, int id) {
  tqSetOutputPortDataType(S, port, id);
  dspIsDataTypeSupported(S, id, PRODUCT_PREFIX_DSP, PORT_DIRECTION_OUTPUT, nullptr, kSupportedTypes, 0);
}

void mdlSetDefaultPortDataTypes(TesStruct *S) {
  tqSetInputPortDataType(S, 0, 2);
  if (checkCICSectionLengthCounts(S)) return;
  cic::SectionLengths l;
  if (!lengthsFor(S, 8, 0, &l)) return;
  if (isOutputDynamicallyTyped(S, 0)) {
    if (!lengthsInRange(S, l)) return;
    const int out = fixptType(S, l.Wout, l.Fout);
    tqSetOutputPortDataType(S, 0, out);
    dspIsDataTypeSupported(S, out, PRODUCT_PREFIX_DSP, PORT_DIRECTION_OUTPUT, nullptr, kSupportedTypes, 0);
    return;
  }
  const int out = tqGetOutputPortDataType(S, 0);
  if (dspGetDataTypeWordLength(S, out) != l.Wout || dspGetDataTypeFracLength(S, out) != l.Fout)
    raiseError(S, "backPropFailSpecInType");
}

}  // namespace cicblock
