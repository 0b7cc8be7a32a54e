// Record operations (tq*) through which blocks declare and read their instance record. Every
// operation takes the record first. A setter returns false when it refuses the value (a bad
// port or index, a negative count, a conflicting dimension) and changes nothing then.
// Operations the host answers through its service function (tqSetNumRunTimeParams, the run-time
// parameter registrations, dimensions modes, ...) give the "absent" answer on a record without
// one, so a stand-alone record can run a block's sizes method.
#pragma once

#include <cstdint>

#include "tes_record.h"

// ---- Set-up and sizes -------------------------------------------------------------------------

bool tqSetNumInputPorts(TesStruct *S, int n);  // negative refused; n fresh, unset port records
bool tqSetNumOutputPorts(TesStruct *S, int n);
bool tqSetNumSampleTimes(TesStruct *S, int n);  // -1 = per-port sample times; below -1 refused
bool tqSetNumDWork(TesStruct *S, int n);        // -1 = decided later; below -1 refused
bool tqSetNumRunTimeParams(TesStruct *S, int n);  // service 0; false without a service function
bool tqSetNumYFcnParams(TesStruct *S, int n);     // expected dialog-parameter count
bool tqSetYFcnParamTunable(TesStruct *S, int index, int code);  // code 0, 1 or 2
bool tqSetYFcnParamNotTunable(TesStruct *S, int index);         // = tunable code 0
void tqSetOptions(TesStruct *S, uint32_t options);
void tqSetModelReferenceSampleTimeInheritanceRule(TesStruct *S, int rule);
void tqSetModelReferenceNormalModeSupport(TesStruct *S, int support);
void tqSetTesStateCompliance(TesStruct *S, int compliance);
inline void tqSetSimStateCompliance(TesStruct *S, int compliance) {
  tqSetTesStateCompliance(S, compliance);
}
void tqSetVELCG(TesStruct *S, bool on);
void tqSetCrlReplacementEnabled(TesStruct *S, bool on);
void tqSetArrayLayoutForCodeGen(TesStruct *S, int layout);
void tqAllowSignalsWithMoreThan2D(TesStruct *S);  // service 122 on host records
void tqSetUserData(TesStruct *S, void *data);
void *tqGetUserData(const TesStruct *S);
void tqSupportsMultipleExecInstances(TesStruct *S, bool on);  // service 197 on hooked records
void tqMdlUpdateIsEmpty(TesStruct *S, bool empty);  // stored on host records only
void tqSetWarnForFrameUpgrade(TesStruct *S);        // call-information flag 0x20000
void tqSetAllPortsRetargetable(TesStruct *S, bool on);
bool tqRegisterOutputPortMinMaxPrmIndices(TesStruct *S, int port, int minIdx, int maxIdx);
bool tqRegisterRunTimeParamMinMaxPrmIndices(TesStruct *S, int rtp, int minIdx, int maxIdx);
void tqSetGrBlkMaxFreqHz(TesStruct *S, double hz);
bool tqStrictBooleanCheckEnabled(const TesStruct *S);
bool tqVELGenIsAccelerator(const TesStruct *S);

// ---- Port declarations and propagation setters ------------------------------------------------

// Through the record's dimension setters; an absent setter counts as success.
bool tqSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info);
bool tqSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info);
int tqSetInputPortVectorDimension(TesStruct *S, int port, int width);  // 1 without setter
int tqSetOutputPortVectorDimension(TesStruct *S, int port, int width);
// Width -1 when rows or cols is -1, the variable-size marker when either is, 0 for a zero count;
// 0 (setter not called) on overflow or any other negative count; 1 without setter.
int tqSetInputPortMatrixDimensions(TesStruct *S, int port, int rows, int cols);
int tqSetOutputPortMatrixDimensions(TesStruct *S, int port, int rows, int cols);
bool tqSetInputPortDataType(TesStruct *S, int port, int dataTypeId);  // any id, -1 included
bool tqSetOutputPortDataType(TesStruct *S, int port, int dataTypeId);
bool tqSetInputPortComplexSignal(TesStruct *S, int port, int complexity);  // -1, 0 or 1
bool tqSetOutputPortComplexSignal(TesStruct *S, int port, int complexity);
bool tqSetInputPortFrameData(TesStruct *S, int port, int frame);  // -1, 0 or 1; 2-bit stored
bool tqSetOutputPortFrameData(TesStruct *S, int port, int frame);
bool tqSetInputPortDirectFeedThrough(TesStruct *S, int port, int on);
bool tqSetInputPortRequiredContiguous(TesStruct *S, int port, bool on);
bool tqSetInputPortOverWritable(TesStruct *S, int port, bool on);
bool tqSetOutputPortOverwritesInputPort(TesStruct *S, int outPort, int inPort);  // inPort -1 = none
bool tqSetInputPortOptimOpts(TesStruct *S, int port, int opts);  // 0..3
bool tqSetOutputPortOptimOpts(TesStruct *S, int port, int opts);
bool tqSetInputPortSampleTime(TesStruct *S, int port, double period);
bool tqSetInputPortOffsetTime(TesStruct *S, int port, double offset);
bool tqSetOutputPortSampleTime(TesStruct *S, int port, double period);
bool tqSetOutputPortOffsetTime(TesStruct *S, int port, double offset);
bool tqSetInputPortDimensionsMode(TesStruct *S, int port, int mode);  // service 106; -1, 0, 1
bool tqSetOutputPortDimensionsMode(TesStruct *S, int port, int mode);  // service 107
bool tqRegMdlSetInputPortDimensionsModeFcn(TesStruct *S, TesDimsModeFcn fcn);  // service 108
bool tqSetInputPortDimsSameAsOutputPortDims(TesStruct *S, int inPort, int outPort);
bool tqSetSignalSizesComputeType(TesStruct *S, int type);  // 0 or 1
bool tqAddOutputDimsDependencyRule(TesStruct *S, int outPort, const TesDimsDependInfo *rule);
// Sets one current dimension of an output port (within its compiled maximum).
bool tqSetCurrentOutputPortDimensions(TesStruct *S, int port, int dimIndex, int size);

// ---- Port queries (-1 / null for a port that does not exist) ----------------------------------

int tqGetNumInputPorts(const TesStruct *S);
int tqGetNumOutputPorts(const TesStruct *S);
// Stored width; for a variable-size port the product of its current dimensions (1 with none).
int tqGetInputPortWidth(const TesStruct *S, int port);
int tqGetOutputPortWidth(const TesStruct *S, int port);
const int *tqGetInputPortDimensions(const TesStruct *S, int port);  // compiled (maximum)
const int *tqGetOutputPortDimensions(const TesStruct *S, int port);
int tqGetInputPortNumDimensions(const TesStruct *S, int port);
int tqGetOutputPortNumDimensions(const TesStruct *S, int port);
int tqGetCurrentInputPortDimensions(const TesStruct *S, int port, int dimIndex);
int tqGetCurrentOutputPortDimensions(const TesStruct *S, int port, int dimIndex);
int tqGetInputPortDimensionsMode(const TesStruct *S, int port);
int tqGetOutputPortDimensionsMode(const TesStruct *S, int port);
int tqGetInputPortDataType(const TesStruct *S, int port);
int tqGetOutputPortDataType(const TesStruct *S, int port);
int tqGetInputPortComplexSignal(const TesStruct *S, int port);
int tqGetOutputPortComplexSignal(const TesStruct *S, int port);
int tqGetInputPortFrameData(const TesStruct *S, int port);  // -1, 0 or 1
int tqGetOutputPortFrameData(const TesStruct *S, int port);
int tqGetInputPortDirectFeedThrough(const TesStruct *S, int port);
const void *tqGetInputPortSignal(const TesStruct *S, int port);
void *tqGetOutputPortSignal(const TesStruct *S, int port);
bool tqGetInputPortConnected(const TesStruct *S, int port);
bool tqGetOutputPortConnected(const TesStruct *S, int port);
int tqGetInputPortBufferDstPort(const TesStruct *S, int port);  // -1: no shared buffer
double tqGetInputPortSampleTime(const TesStruct *S, int port);
double tqGetInputPortOffsetTime(const TesStruct *S, int port);
double tqGetOutputPortSampleTime(const TesStruct *S, int port);
double tqGetOutputPortOffsetTime(const TesStruct *S, int port);
int tqGetInputPortSampleTimeIndex(const TesStruct *S, int port);
int tqGetOutputPortSampleTimeIndex(const TesStruct *S, int port);
// The port's attribute word (frame bits 3-4, dimensions-mode bits), for blocks that read it raw.
uint32_t *tqGetInputPortAttributes(TesStruct *S, int port);
uint32_t *tqGetOutputPortAttributes(TesStruct *S, int port);

// ---- Sample times and tasks -------------------------------------------------------------------

bool tqSetSampleTime(TesStruct *S, int index, double period);
bool tqSetOffsetTime(TesStruct *S, int index, double offset);
double tqGetSampleTime(const TesStruct *S, int index);  // -1.0 for a bad index
double tqGetOffsetTime(const TesStruct *S, int index);
int tqGetNumSampleTimes(const TesStruct *S);
int tqGetSampleTimeTaskID(const TesStruct *S, int index);  // -1 for a bad index
const int *tqGetSampleTimeTaskIDs(const TesStruct *S);     // sample-time index -> task id
int tqGetNumTasks(const TesStruct *S);
int tqGetHitMode(const TesStruct *S);        // 1 = the hit tables below are valid
int tqGetCurrentTaskID(const TesStruct *S);  // task of the running call (-2 marker)
const char *tqGetPerTaskSampleHits(const TesStruct *S);   // per task, current step
const char *tqGetRateTransitionHits(const TesStruct *S);  // [faster * tasks + slower]
bool tqIsMultiTasking(const TesStruct *S);
// Multitasking: task(st) == tid. Single-tasking: task(st) hits at the current step.
bool tqIsSampleHit(const TesStruct *S, int sampleTimeIndex, int tid);
// The call runs in stA's task and stB also hits at this step.
bool tqIsSpecialSampleHit(const TesStruct *S, int stA, int stB, int tid);
double tqGetTaskTime(const TesStruct *S, int sampleTimeIndex);  // task 0 when out of range
double tqGetStartTime(const TesStruct *S);

// ---- Linearisation ----------------------------------------------------------------------------

// Maximum non-zero entries of the block's Jacobian (set in mdlSetWorkWidths; -1 = none).
void tqSetJacobianNzMax(TesStruct *S, int nzmax);
int tqGetJacobianNzMax(const TesStruct *S);
// The storage the host allocated for it; null while there is none.
int32_t *tqGetJacobianIr(TesStruct *S);
double *tqGetJacobianPr(TesStruct *S);
int32_t *tqGetJacobianJc(TesStruct *S);

// ---- Work vectors -----------------------------------------------------------------------------

int tqGetNumDWork(const TesStruct *S);
bool tqSetDWorkName(TesStruct *S, int index, const char *name);
bool tqSetDWorkWidth(TesStruct *S, int index, int width);  // negative refused
bool tqSetDWorkDataType(TesStruct *S, int index, int dataTypeId);
bool tqSetDWorkComplexSignal(TesStruct *S, int index, int complexity);  // 0 or 1
bool tqSetDWorkUsageType(TesStruct *S, int index, int usage);          // 0, 1 or 2
bool tqSetDWorkUsedAsDState(TesStruct *S, int index, bool on);
void *tqGetDWork(const TesStruct *S, int index);  // stable from start to terminate
const char *tqGetDWorkName(const TesStruct *S, int index);
int tqGetDWorkWidth(const TesStruct *S, int index);
int tqGetDWorkDataType(const TesStruct *S, int index);
bool tqGetDWorkComplexSignal(const TesStruct *S, int index);
int tqGetDWorkUsageType(const TesStruct *S, int index);
bool tqGetDWorkUsedAsDState(const TesStruct *S, int index);

// ---- Run-time parameters ----------------------------------------------------------------------

// The host converts the dialog value to the type (round to nearest, ties away from zero,
// saturate; complex values interleaved) and owns the data. Services 32 and 48.
bool tqRegDlgParamAsRunTimeParam(TesStruct *S, int dlgIndex, int rtpIndex, const char *name,
                                 int dataTypeId);
bool tqRegDlgParamAsRunTimeParamFull(TesStruct *S, int dlgIndex, int rtpIndex, const char *name,
                                     int dataTypeId, int complexity);
// Registers computed data (stored form, of type dataTypeId, converted to storedDataTypeId when
// that differs); the host copies it. Service 1.
bool tqCreateRunTimeParamFromData(TesStruct *S, const void *data, int numDims, const int *dims,
                                  int dataTypeId, int complexity, int transformed, int numDeps,
                                  const int *deps, int rtpIndex, const char *name,
                                  int storedDataTypeId, int complexityAgain);
bool tqRegisterRunTimeParam(TesStruct *S, TesRunTimeParamRecord *record);  // raw service 1
// Converts the dialog value again, in place (same element count and complexity only). Service 33.
bool tqUpdateDlgParamAsRunTimeParam(TesStruct *S, int rtpIndex);
// Replaces a parameter's data in place from data of dataTypeId (same element count).
bool tqUpdateRunTimeParamFromData(TesStruct *S, int rtpIndex, const void *data, int dataTypeId,
                                  int unused);
int tqGetNumRunTimeParams(const TesStruct *S);
const TesRunTimeParam *tqGetRunTimeParam(const TesStruct *S, int rtpIndex);  // null if unset
void *tqGetRunTimeParamData(const TesStruct *S, int rtpIndex);
int tqGetRunTimeParamNumElements(const TesStruct *S, int rtpIndex);
int tqGetRunTimeParamDataType(const TesStruct *S, int rtpIndex);
int tqGetRunTimeParamComplexSignal(const TesStruct *S, int rtpIndex);

// ---- Data types -------------------------------------------------------------------------------

int tqGetDataTypeSize(const TesStruct *S, int dataTypeId);  // -1 for an unknown id
const void *tqGetDataTypeZero(const TesStruct *S, int dataTypeId);  // null for an unknown id
const char *tqGetDataTypeName(const TesStruct *S, int dataTypeId);  // null for an unknown id
const tes::DataTypeInfo *tqGetDataTypeInfo(const TesStruct *S, int dataTypeId);
// Registers (or finds) the model's fixed-point type. A word length outside 1..128 gives -1 and
// the error "dsphost:fixpt:wordLengthTooSmall" / "...TooLarge" (block path, word length).
int tqRegisterFixPtDataType(TesStruct *S, bool isSigned, int wordLength, int fractionLength,
                            bool scaledDouble);
// Converts n elements of srcId to dstId with the run-time parameter rules.
bool tqCallConvertBetweenForDstId(const TesStruct *S, int dstId, int srcId, int n,
                                  const void *src, int options, void *dst);
int tqGetDataTypeOverride(const TesStruct *S);  // 0 none, 1 scaled doubles, 2 doubles, 3 singles

// ---- Modes, status, identity, parameters ------------------------------------------------------

int tqGetTesMode(const TesStruct *S);
inline int tqGetSimMode(const TesStruct *S) { return tqGetTesMode(S); }
int tqGetTesModeCompanion(const TesStruct *S);  // code-generation kind, 0 in normal runs
int tqGetTesStatus(const TesStruct *S);
bool tqIsYfunInTesCG(const TesStruct *S);
uint32_t tqGetModelOptionWord(const TesStruct *S);
const char *tqGetErrorStatus(const TesStruct *S);  // the root's; null = no error
// Sets the root's status (null clears); setting clears call-information flag 0x1000.
void tqSetErrorStatus(TesStruct *S, const char *status);
const char *tqGetPath(const TesStruct *S);
const char *tqGetPluginName(const TesStruct *S);
const char *tqGetModelName(const TesStruct *S);
qyArray *tqGetYFcnParam(const TesStruct *S, int index);  // null for a bad index
int tqGetYFcnParamsCount(const TesStruct *S);
int tqGetNumYFcnParams(const TesStruct *S);  // expected count from tqSetNumYFcnParams
uint32_t tqGetYFcnParamAttributes(const TesStruct *S, int index);
int tqGetYFcnParamTunable(const TesStruct *S, int index);  // -1 for a bad index
int tqGetMinMaxOverflowLogging(TesStruct *S);  // service 28, preset 3

// ---- Direct members, offered as accessors ----------------------------------------------------

TesStruct *tqGetRootRecord(const TesStruct *S);
void *tqGetHostLink(const TesStruct *S);
bool tqIsHooked(const TesStruct *S);
bool tqIsStandaloneRecord(const TesStruct *S);
int *tqGetSizes(TesStruct *S);  // the 40-int sizes block
TesCallInfo *tqGetCallInfo(TesStruct *S);
char *tqGetMessageBuffer(TesStruct *S);  // 1024 bytes
TesMethodTable *tqGetMethodTable(TesStruct *S);
TesMethodExtension *tqGetMethodExtension(TesStruct *S);
TesHostInfo *tqGetHostInfo(TesStruct *S);
int tqGetCallIndex(const TesStruct *S);  // sizes element 4
int tqGetIntArg(const TesStruct *S);
void *tqGetPtrArg(const TesStruct *S);
double tqGetCallSampleTime(const TesStruct *S);
double tqGetCallOffsetTime(const TesStruct *S);
uint32_t tqGetOptions(const TesStruct *S);
uint32_t *tqGetBlockInfoFlags(TesStruct *S);
void *tqGetDataTypeAccess(const TesStruct *S);
bool tqLogicSignalsAreBoolean(const TesStruct *S);  // extension callback, else the model setting

// ---- Shims over the dimension setters and the solver record ----------------------------------

DimsInfo tqGetDefaultDimsInfo();  // (-1, -1, null, null)
double *getAbsTolerances(TesStruct *S);  // marks every continuous state's tolerance as set
void setAbsTolerance(TesStruct *S, int state, double value);
