// Dialog-parameter declarations, stored block settings, and the model-wide modes and settings
// that blocks read.
#include <tes.h>

namespace {

bool validParam(const TesStruct *S, int index) {
  return index >= 0 && index < static_cast<int>(S->dlgParams.values.size());
}

}  // namespace

bool tqSetNumYFcnParams(TesStruct *S, int n) {
  if (n < 0) return false;
  S->sizes[tes::kSizeNumYFcnParams] = n;
  return true;
}

int tqGetNumYFcnParams(const TesStruct *S) { return S->sizes[tes::kSizeNumYFcnParams]; }

bool tqSetYFcnParamTunable(TesStruct *S, int index, int code) {
  if (!validParam(S, index) || code < 0 || code > 2) return false;
  size_t i = static_cast<size_t>(index);
  // Bit 0 marks the word as set; bits 1-2 hold the code (bit 0 alone = not tunable).
  S->dlgParams.attributes[i] = 1u | (static_cast<uint32_t>(code) << 1);
  S->dlgParams.tunability[i] = code;
  return true;
}

bool tqSetYFcnParamNotTunable(TesStruct *S, int index) { return tqSetYFcnParamTunable(S, index, 0); }

uint32_t tqGetYFcnParamAttributes(const TesStruct *S, int index) {
  return validParam(S, index) ? S->dlgParams.attributes[static_cast<size_t>(index)] : 0;
}

int tqGetYFcnParamTunable(const TesStruct *S, int index) {
  return validParam(S, index) ? S->dlgParams.tunability[static_cast<size_t>(index)] : -1;
}

qyArray *tqGetYFcnParam(const TesStruct *S, int index) {
  return validParam(S, index) ? S->dlgParams.values[static_cast<size_t>(index)] : nullptr;
}

int tqGetYFcnParamsCount(const TesStruct *S) {
  return static_cast<int>(S->dlgParams.values.size());
}

void tqSetOptions(TesStruct *S, uint32_t options) {
  S->sizes[tes::kSizeOptions] = static_cast<int>(options);
}
void tqSetModelReferenceSampleTimeInheritanceRule(TesStruct *S, int rule) {
  S->modelRefSampleTimeRule = rule;
}
void tqSetModelReferenceNormalModeSupport(TesStruct *S, int support) {
  S->modelRefNormalMode = support;
}
void tqSetTesStateCompliance(TesStruct *S, int compliance) { S->stateCompliance = compliance; }
void tqSetVELCG(TesStruct *S, bool on) { S->velCG = on; }
void tqSetCrlReplacementEnabled(TesStruct *S, bool on) { S->crlReplacement = on; }
void tqSetArrayLayoutForCodeGen(TesStruct *S, int layout) { S->arrayLayout = layout; }
void tqAllowSignalsWithMoreThan2D(TesStruct *S) { S->allowMoreThan2D = true; }
void tqSupportsMultipleExecInstances(TesStruct *S, bool on) { S->multipleExecInstances = on; }
void tqMdlUpdateIsEmpty(TesStruct *S, bool empty) {
  if (!S->standalone) S->updateIsEmpty = empty;
}
void tqSetWarnForFrameUpgrade(TesStruct *S) { S->callInfo.flags |= tes::kCallFlagWarnFrameUpgrade; }
void tqSetAllPortsRetargetable(TesStruct *S, bool on) { S->allPortsRetargetable = on; }
void tqSetGrBlkMaxFreqHz(TesStruct *S, double hz) { S->grBlkMaxFreqHz = hz; }

bool tqRegisterOutputPortMinMaxPrmIndices(TesStruct *S, int port, int minIdx, int maxIdx) {
  if (port < 0 || port >= static_cast<int>(S->outputs.size())) return false;
  S->outputs[static_cast<size_t>(port)].minPrmIndex = minIdx;
  S->outputs[static_cast<size_t>(port)].maxPrmIndex = maxIdx;
  return true;
}

bool tqRegisterRunTimeParamMinMaxPrmIndices(TesStruct *S, int rtp, int minIdx, int maxIdx) {
  if (rtp < 0 || rtp >= static_cast<int>(S->runTimeParams.size())) return false;
  S->runTimeParams[static_cast<size_t>(rtp)].minPrmIndex = minIdx;
  S->runTimeParams[static_cast<size_t>(rtp)].maxPrmIndex = maxIdx;
  return true;
}

bool tqStrictBooleanCheckEnabled(const TesStruct *S) { return S->model->strictBooleanCheck; }
bool tqVELGenIsAccelerator(const TesStruct *S) { return S->model->velGenIsAccelerator; }

int tqGetTesMode(const TesStruct *S) { return S->model->simMode; }
int tqGetTesModeCompanion(const TesStruct *S) { return S->model->companionMode; }
int tqGetTesStatus(const TesStruct *S) { return S->model->simStatus; }
bool tqIsYfunInTesCG(const TesStruct *S) { return S->model->simThroughGeneratedCode; }
uint32_t tqGetModelOptionWord(const TesStruct *S) { return S->model->optionWord; }

int tqGetDataTypeOverride(const TesStruct *S) {
  // Model setting 0 none, 1 double, 2 single, 3 scaled doubles; answered as 0 none,
  // 1 scaled doubles, 2 true doubles, 3 true singles.
  switch (S->model->dataTypeOverride) {
    case 1: return 2;
    case 2: return 3;
    case 3: return 1;
    default: return 0;
  }
}

bool tqLogicSignalsAreBoolean(const TesStruct *S) {
  if (S->methodsExt.logicSignalsAreBoolean)
    return S->methodsExt.logicSignalsAreBoolean(S->dataTypeAccess);
  return S->model->logicSignalsAreBoolean;
}

namespace tes {

qy::ArrayPtr replaceDialogParameter(TesStruct *S, int index, qy::ArrayPtr value) {
  if (!validParam(S, index) || !value) return nullptr;
  size_t i = static_cast<size_t>(index);
  S->dlgParams.values[i] = value.get();
  if (S->dlgParams.owned.size() <= i) S->dlgParams.owned.resize(i + 1);
  qy::ArrayPtr old = std::move(S->dlgParams.owned[i]);
  S->dlgParams.owned[i] = std::move(value);
  return old;
}

}  // namespace tes
