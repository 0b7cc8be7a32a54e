// The signal attribute check block: mode 1 raises the first chosen attribute the input lacks
// (frame status, dimensions, complexity, data type, sample mode, in that order); mode 2 raises
// one message when the input has every chosen attribute. The checks run as the host assigns the
// input's attributes and once more, completely, at start. No output, no state, no code.
#include <DSPTesCommon.h>
#include <inherited_ports/inherited_ports.h>
#include <entry/block_definition.h>
#include <entry/stock_methods.h>
#include <signalmgmt/dims_mode.h>
#include <signalmgmt/messages.h>

#include "attribute_tests.h"

namespace {

using namespace DSPTesCommon;
using namespace signalprops;
using signalmgmt::raiseError;
using signalmgmt::raiseSharedError;

constexpr uint32_t kOptions = 0x2F080002;

bool connected(TesStruct *S) { return tqGetInputPortConnected(S, 0); }

// Parameter 0 must be 1 or 2 for any check to run; false after the report.
bool modeValid(TesStruct *S) {
  const int m = setting(S, param::kMode);
  if (m == 1 || m == 2) return true;
  signalmgmt::raiseSettingNotInRange(S, 0, 1, 2);
  return false;
}

bool selected(const TesStruct *S, int index) { return setting(S, index) != 1; }

void checkFrame(TesStruct *S, bool invert) {
  const int f = setting(S, param::kFrame);
  const bool wantFrames = (f == 2) != invert;
  if (f != 2 && f != 3) return;
  if (wantFrames && isInputFrameDataOff(S, 0)) return raiseSharedError(S, "inNotFrame");
  if (!wantFrames && isInputFrameDataOn(S, 0)) raiseSharedError(S, "inputNotSamp");
}

void checkComplexity(TesStruct *S, bool invert) {
  const int c = setting(S, param::kComplexity);
  const bool wantReal = (c == 2) != invert;
  if (c != 2 && c != 3) return;
  if (wantReal && isInputComplex(S, 0)) return raiseSharedError(S, "inputNotReal");
  if (!wantReal && isInputReal(S, 0)) raiseSharedError(S, "inputNotComplex");
}

void checkDimensions(TesStruct *S, bool invert) {
  const int t = setting(S, param::kDimsTest);
  if (t == 2) invert ? errorIfDimensionKind(S) : errorIfNotDimensionKind(S);
  if (t == 3) invert ? errorIfNotDimensionKind(S) : errorIfDimensionKind(S);
}

void checkDataType(TesStruct *S, bool invert) {
  const int t = setting(S, param::kTypeTest);
  if (t == 2) invert ? errorIfDataTypeInSet(S) : errorIfDataTypeNotInSet(S);
  if (t == 3) invert ? errorIfDataTypeNotInSet(S) : errorIfDataTypeInSet(S);
}

// Mode 1 (invert false) and mode 2 with one attribute selected (invert true), in the same order.
void checkEach(TesStruct *S, bool invert) {
  using Check = void (*)(TesStruct *, bool);
  const Check checks[] = {checkFrame, checkDimensions, checkComplexity, checkDataType};
  for (Check c : checks) {
    c(S, invert);
    if (signalmgmt::hasError(S)) return;
  }
  checkSampleMode(S, setting(S, param::kSampleMode), invert);
}

// The id of a set of matching attributes, by bits: 16 complexity, 8 frame, 4 dimensions,
// 2 data type, 1 sample mode.
const char *combinationId(int set) {
  switch (set) {
    case 31: return "cplxityFrmDimDTypSampMatch";
    case 30: return "cplxityFrmDimDTypMatch";
    case 29: return "cplxityFrmDimSampMatch";
    case 28: return "cplxityFrmDimMatch";
    case 27: return "cplxityFrmDTypSampMatch";
    case 26: return "cplxityDTypMatch";
    case 25: return "cplxityFrmSampMatch";
    case 24: return "cplxityFrameMatch";
    case 23: return "cplxityDimDTypSampMatch";
    case 22: return "cplxityDimDTypeMatch";
    case 21: return "cplxityFrmDimSampMatch";
    case 20: return "cplxityDimensionsMatch";
    case 19: return "cplxityDTypeSampMatch";
    case 18: return "cplxityDTypeMatch";
    case 17: return "cplxitySampMatch";
    case 15: return "frameDimDTypSampMatch";
    case 14: return "frameDimDTypeMatch";
    case 13: return "frameDimSampMatch";
    case 12: return "frameDimensionsMatch";
    case 11: return "frameDTypeSampMatch";
    case 10: return "frameDTypeMatch";
    case 9: return "frameSampMatch";
    case 7: return "dimDTypeSampMatch";
    case 6: return "dimensionsDTypeMatch";
    case 5: return "dimensionsSampMatch";
    case 3: return "dTypeSampMatch";
    default: return nullptr;
  }
}

void errorIfAttributesMatch(TesStruct *S) {
  struct Attribute {
    int index, bit;
    bool (*matches)(TesStruct *);
  };
  const Attribute attributes[] = {{param::kComplexity, 16, complexityMatches},
                                  {param::kFrame, 8, frameStatusMatches},
                                  {param::kDimsTest, 4, dimensionsMatch},
                                  {param::kTypeTest, 2, dataTypeMatches},
                                  {param::kSampleMode, 1, sampleModeMatches}};
  int chosen = 5, matched = 0, set = 0;
  for (const Attribute &a : attributes) {
    if (!selected(S, a.index)) {
      --chosen;
      continue;
    }
    if (a.matches(S)) {
      ++matched;
      set |= a.bit;
    }
  }
  if (matched != chosen || chosen < 1) return;
  if (chosen == 1) return checkEach(S, true);
  if (const char *id = combinationId(set)) raiseError(S, id);
}

void checkSignalAttributes(TesStruct *S) {
  if (!connected(S) || !modeValid(S)) return;
  if (setting(S, param::kMode) == 1) checkEach(S, false);
  else errorIfAttributesMatch(S);
}

void mdlCheckParameters(TesStruct *S) {
  if (!dspIsPopupParamValid(S, param::kMode, 1, 2)) return;
  for (int i : {param::kComplexity, param::kFrame, param::kDimsTest, param::kTypeTest, param::kSampleMode})
    if (!dspIsPopupParamValid(S, i, 1, 3)) return;
  if (setting(S, param::kDimsTest) != 1 && !dspIsPopupParamValid(S, param::kDimsKind, 1, 11)) return;
  if (setting(S, param::kMode) == 1 && setting(S, param::kFrame) == 2 && setting(S, param::kDimsTest) == 2 &&
      setting(S, param::kDimsKind) == 1)
    return raiseError(S, "frameDimensionWrong");
  if (setting(S, param::kTypeTest) == 1) return;
  if (!dspIsPopupParamValid(S, param::kTypeClass, 1, 6)) return;
  const int cls = setting(S, param::kTypeClass);
  if (cls == 3) dspIsPopupParamValid(S, param::kFloatType, 1, 3);
  if (cls == 5) dspIsPopupParamValid(S, param::kFixptSign, 1, 3);
  if (cls == 6) dspIsPopupParamValid(S, param::kIntType, 1, 9);
}

void mdlInitializeSizes(TesStruct *S) {
  if (!inherited_ports::registerNonTunableParams(S, param::kCount)) return;
  tqAllowSignalsWithMoreThan2D(S);
  tqRegMdlSetInputPortDimensionsModeFcn(S, signalmgmt::acceptInputPortDimensionsMode);
  const inherited_ports::InputPortSettings in{
      .overWritable = true, .inheritDimensionsMode = true, .inheritSampleTime = true};
  if (!tqSetNumInputPorts(S, 1) || !inherited_ports::setInputPort(S, 0, in)) return;
  tqSetNumSampleTimes(S, setting(S, param::kSampleMode) == 1 ? 1 : -1);
  if (!tqSetNumOutputPorts(S, 0)) return;
  tqSetVELCG(S, true);
  dspEnableVEL33PlusCodeGen(S);
  tqSetOptions(S, kOptions);
}

void mdlInitializeSampleTimes(TesStruct *S) {
  if (setting(S, param::kSampleMode) != 1) return;
  tqSetSampleTime(S, 0, -1.0);
  tqSetOffsetTime(S, 0, 1.0);
}

// Mode 2 at propagation: only the attribute sets this method can already decide.
bool onlyThese(TesStruct *S, std::initializer_list<int> unselected) {
  for (int i : unselected)
    if (selected(S, i)) return false;
  return true;
}

void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetInputPortDimensionInfo(S, port, info)) return;
  if (!connected(S) || !modeValid(S)) return;
  if (setting(S, param::kMode) == 1) return checkDimensions(S, false);
  if (!selected(S, param::kDimsTest) || !onlyThese(S, {param::kComplexity, param::kTypeTest, param::kSampleMode}))
    return;
  if (selected(S, param::kFrame)) {
    if (frameStatusMatches(S) && dimensionsMatch(S)) raiseError(S, "frameDimensionsMatch");
    return;
  }
  checkDimensions(S, true);
}

void mdlSetInputPortDataType(TesStruct *S, int port, int id) {
  tqSetInputPortDataType(S, port, id);
  if (!connected(S) || !modeValid(S)) return;
  if (setting(S, param::kMode) == 1) return checkDataType(S, false);
  if (!selected(S, param::kTypeTest) || selected(S, param::kComplexity)) return;
  const bool frame = selected(S, param::kFrame), dims = selected(S, param::kDimsTest),
             sample = selected(S, param::kSampleMode);
  if (!frame && !dims && !sample) return checkDataType(S, true);
  if (!dataTypeMatches(S) || (frame && !frameStatusMatches(S)) || (dims && !dimensionsMatch(S)) ||
      (sample && !sampleModeMatches(S)))
    return;
  raiseError(S, combinationId((frame ? 8 : 0) | (dims ? 4 : 0) | 2 | (sample ? 1 : 0)));
}

void mdlSetInputPortComplexSignal(TesStruct *S, int port, int c) {
  tqSetInputPortComplexSignal(S, port, c);
  checkSignalAttributes(S);
}

void mdlSetInputPortFrameData(TesStruct *S, int port, int frame) {
  tqSetInputPortFrameData(S, port, frame == -1 ? -1 : (frame & 1));
  if (!connected(S) || !modeValid(S)) return;
  if (setting(S, param::kMode) == 1) return checkFrame(S, false);
  if (!selected(S, param::kFrame) ||
      !onlyThese(S, {param::kComplexity, param::kDimsTest, param::kTypeTest, param::kSampleMode}))
    return;
  checkFrame(S, true);
}

void mdlSetInputPortSampleTime(TesStruct *S, int port, double t, double o) {
  tqSetInputPortSampleTime(S, port, t);
  tqSetInputPortOffsetTime(S, port, o);
}

void mdlSetOutputPortSampleTime(TesStruct *, int, double, double) {}

void mdlSetWorkWidths(TesStruct *S) {
  tqSetNumRunTimeParams(S, 0);
  tqSupportsMultipleExecInstances(S, true);
}

void mdlStart(TesStruct *S) { checkSignalAttributes(S); }
void mdlOutputs(TesStruct *, int) {}
void mdlTerminate(TesStruct *) {}
void mdlVELCG(TesStruct *, void *) {}

}  // namespace

const entry::BlockDefinition &entry::thisBlock() {
  static const BlockDefinition block{"blk_signalprops",
                                     {.mdlInitializeSizes = mdlInitializeSizes,
                                      .mdlSetInputPortDimensionInfo = mdlSetInputPortDimensionInfo,
                                      .mdlSetInputPortDataType = mdlSetInputPortDataType,
                                      .mdlInitializeSampleTimes = mdlInitializeSampleTimes,
                                      .mdlSetInputPortSampleTime = mdlSetInputPortSampleTime,
                                      .mdlSetOutputPortSampleTime = mdlSetOutputPortSampleTime,
                                      .mdlSetWorkWidths = mdlSetWorkWidths,
                                      .mdlStart = mdlStart,
                                      .mdlCheckParameters = mdlCheckParameters,
                                      .mdlOutputs = mdlOutputs,
                                      .mdlTerminate = mdlTerminate,
                                      .mdlSetInputPortComplexSignal = mdlSetInputPortComplexSignal,
                                      .mdlSetInputPortFrameData = mdlSetInputPortFrameData,
                                      .mdlVELCG = mdlVELCG}};
  return block;
}
