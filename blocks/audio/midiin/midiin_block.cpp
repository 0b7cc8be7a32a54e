// The MIDI source block (blk_midiin): control values from a MIDI device as a signal, one element
// per watched control, through the MIDI library loaded at start. Every library message becomes a
// warning; the simulation goes on.
#include <DSPTesCommon.h>
#include <entry/block_definition.h>
#include <zeb.h>

#include <cmath>
#include <cstring>

#include "HostLib_Midi.h"
#include "device_common.h"
#include "midi_src_core_ctx.h"
#include "midiin_params.h"

namespace audio::midi {

using namespace DSPTesCommon;

bool listedControls(const TesStruct *S) { return paramDouble(S, param::kControlSelection) > 1; }
bool rawOutput(const TesStruct *S) { return paramDouble(S, param::kRepresentation) > 1; }
int elementCount(const TesStruct *S, int index) {
  const qyArray *p = tqGetYFcnParam(S, index);
  const qySize n = p ? qyGetNumberOfElements(p) : 0;
  return n > INT32_MAX ? INT32_MAX : static_cast<int>(n);
}

int numControls(const TesStruct *S) {
  if (!listedControls(S) || (tqGetTesMode(S) == 1 && paramEmpty(S, param::kControlNumbers))) return 1;
  return elementCount(S, param::kControlNumbers);
}

std::vector<double> initialValues(TesStruct *S) {
  const dspParam p(S, param::kInitialValues, "Initial values");
  std::vector<double> values;
  for (int i = 0; i < p.getNumberOfElements(); ++i) values.push_back(p.getRealValueAsDouble(i));
  return values;
}

namespace {

// A control number is 1000 x channel (0 for any, up to 16) + controller (0 to 127): the MIDI
// library refuses any other, and the outputs would then stay 0 for the whole run.
bool controlNumbersValid(const TesStruct *S) {
  const qyArray *p = tqGetYFcnParam(S, param::kControlNumbers);
  if (!p || qyIsEmpty(p) || !qyIsDouble(p) || qyGetClassID(p) != qyDOUBLE_CLASS || qyIsComplex(p)) return false;
  const double *v = qyGetPr(p);
  for (qySize i = 0; i < qyGetNumberOfElements(p); ++i)
    if (!std::isfinite(v[i]) || v[i] != std::floor(v[i]) || v[i] < 0 || v[i] > 16127 || std::fmod(v[i], 1000.0) > 127)
      return false;
  return true;
}

void checkParameters(TesStruct *S) {
  if (!dspIsPopupParamValid(S, param::kDeviceSelection, 1, 2) || !dspIsPopupParamValid(S, param::kControlSelection, 1, 2) ||
      !dspIsCheckboxParamValid(S, param::kSync) || !dspIsPopupParamValid(S, param::kRepresentation, 1, 2))
    return;
  const bool mode1 = tqGetTesMode(S) == 1;
  if (!(mode1 && paramEmpty(S, param::kDeviceName)) && paramDouble(S, param::kDeviceSelection) > 1 &&
      !paramEmpty(S, param::kDeviceName) && !paramIsChar(S, param::kDeviceName))
    return raiseError(S, "midiDeviceNameNotStrng");
  const bool skipControls = (mode1 && paramEmpty(S, param::kControlNumbers)) || !listedControls(S);
  if (!skipControls && !controlNumbersValid(S)) return raiseError(S, "midiCtrlNumEmpty");

  dspParamCheckerID checker(PRODUCT_PREFIX_DSP);
  checker.setTypeCheck(PARAM_TYPE_NUMERIC);
  checker.setComplexityCheck(1);
  if (rawOutput(S)) {
    checker.setValueCheck(PARAM_VALUE_INSIDE_RANGE, 0, 127, PARAM_CHECK_ALL_ELEMENTS);
    checker.setValueClassCheck(PARAM_VALUE_CLASS_INTEGER);
  } else {
    checker.setValueCheck(PARAM_VALUE_INSIDE_RANGE, 0, 1, PARAM_CHECK_ALL_ELEMENTS);
  }
  if (!checker.check(S, param::kInitialValues, fragment("mapBlkInitialValues"), 0, 0)) return;

  if (!(mode1 && paramEmpty(S, param::kControlNumbers))) {
    const int inits = elementCount(S, param::kInitialValues);
    if (inits != numControls(S) && inits != 1) raiseError(S, "initValNotScalarNumCtrl");
  }
}

}  // namespace

char *getMidiDeviceName(const TesStruct *S) {
  if (paramDouble(S, param::kDeviceSelection) > 1 && !paramEmpty(S, param::kDeviceName)) {
    if (char *name = qyArrayToString(tqGetYFcnParam(S, param::kDeviceName))) return name;
  }
  qyArray *args[2] = {qyCreateString("midi"), qyCreateString("DefaultDevice")};
  char *name = nullptr;
  qyArray *result = nullptr;
  if (zebCallOrvane(1, &result, 2, args, "ispref") == 0 && result && qyIsLogicalScalarTrue(result)) {
    qyDestroyArray(result);
    result = nullptr;
    if (zebCallOrvane(1, &result, 2, args, "getpref") == 0 && result && qyIsChar(result))
      name = qyArrayToString(result);
  }
  if (result) qyDestroyArray(result);
  qyDestroyArray(args[0]);
  qyDestroyArray(args[1]);
  return name;
}

namespace {

void reportMessage(TesStruct *S) {
  HostLibrary *lib = hostLibraryOf(S);
  if (!lib->errorMessage[0]) return;
  raiseWarningText(S, "midiWarning", lib->errorMessage);
  lib->errorMessage[0] = '\0';
}

void mdlInitializeSizes(TesStruct *S) {
  // A wrong count is refused with its id; the methods below read every parameter.
  if (!DSPTesCommon::registerYFunctionParams(S, param::kCount)) return;
  checkParameters(S);
  if (hasError(S)) return;
  for (int i = 0; i < param::kCount; ++i) tqSetYFcnParamNotTunable(S, i);
  if (!tqSetNumDWork(S, 2)) return;
  tqSetTesStateCompliance(S, 2);

  const int n = numControls(S);
  tqSetDWorkName(S, 0, "HostLibrary");
  tqSetDWorkDataType(S, 0, 3);
  tqSetDWorkWidth(S, 0, kHostLibraryBytes);
  tqSetDWorkComplexSignal(S, 0, 0);
  tqSetDWorkName(S, 1, "cids");
  tqSetDWorkDataType(S, 1, 0);
  tqSetDWorkWidth(S, 1, n + 1);
  tqSetDWorkComplexSignal(S, 1, 0);

  if (!tqSetNumInputPorts(S, 0) || !tqSetNumOutputPorts(S, 1)) return;
  tqSetOutputPortVectorDimension(S, 0, n);
  tqSetOutputPortDataType(S, 0, rawOutput(S) ? 3 : 0);
  tqSetOutputPortComplexSignal(S, 0, 0);
  tqSetOutputPortOptimOpts(S, 0, 1);

  tqSetNumSampleTimes(S, 1);
  tqSetVELCG(S, true);
  tqSetOptions(S, 0x2001020);
}

void mdlInitializeSampleTimes(TesStruct *S) {
  tqSetSampleTime(S, 0, -1.0);
  tqSetOffsetTime(S, 0, 1.0);
}

void mdlStart(TesStruct *S) {
  HostLibrary *lib = hostLibraryOf(S);
  CreateHostLibrary(kMidiLibraryName, lib);
  if (!lib->errorMessage[0]) {
    const double anyControl = -1.0;
    const bool listed = listedControls(S);
    const double *ctls = listed ? qyGetPr(tqGetYFcnParam(S, param::kControlNumbers)) : &anyControl;
    const int numCtls = listed ? elementCount(S, param::kControlNumbers) : 1;
    const std::vector<double> inits = initialValues(S);
    char *name = getMidiDeviceName(S);
    const int sync = tqGetTesMode(S) == 2 ? 0 : paramOn(S, param::kSync) ? 1 : 0;
    LibCreate_Midi(lib, ctls, numCtls, inits.empty() ? nullptr : inits.data(), static_cast<int>(inits.size()), name, sync,
                   rawOutput(S) ? 1 : 0, static_cast<double *>(tqGetDWork(S, 1)));
    if (name) qyFree(name);
  }
  reportMessage(S);
}

void mdlOutputs(TesStruct *S, int) {
  HostLibrary *lib = hostLibraryOf(S);
  LibOutputs_Midi(lib, rawOutput(S) ? 1 : 0, tqGetOutputPortSignal(S, 0));
  reportMessage(S);
}

void mdlTerminate(TesStruct *S) {
  HostLibrary *lib = hostLibraryOf(S);
  LibTerminate(lib);
  DestroyHostLibrary(lib);
  reportMessage(S);
}

}  // namespace

}  // namespace audio::midi

const entry::BlockDefinition &entry::thisBlock() {
  using namespace audio::midi;
  static const BlockDefinition block{"blk_midiin",
                                     {.mdlInitializeSizes = mdlInitializeSizes,
                                      .mdlInitializeSampleTimes = mdlInitializeSampleTimes,
                                      .mdlStart = mdlStart,
                                      .mdlOutputs = mdlOutputs,
                                      .mdlTerminate = mdlTerminate,
                                      .mdlVELCG = audio::codegen::midiSourceVELCG}};
  return block;
}
