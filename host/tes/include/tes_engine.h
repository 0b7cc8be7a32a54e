// Engine-side API of the instance record: creating and registering records, the host's default
// service function and dimension setters, allocation of buffers, run-time parameter conversion,
// tuning, diagnostics and the per-step sample-hit tables.
#pragma once

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tes_ops.h"

namespace tes {

// ---- Records ----------------------------------------------------------------------------------

// The model-level record: its own root, owner of the model settings (TesModel) that the block
// records of the model share. Not a block record, not in the live-record registry.
TesStruct *createModelRecord(const std::string &modelName);

struct BlockRecordSpec {
  std::string pluginName;  // library name; compared by the block at set-up
  std::string blockPath;
  std::vector<qy::ArrayPtr> dialogParams;  // in order; the record takes ownership
};

// A host record of one block instance: root = modelRoot, hooked, host link set, the default
// service function and dimension setters installed, registered as live. Destroy with
// destroyRecord, block records before their model record.
TesStruct *createBlockRecord(TesStruct *modelRoot, BlockRecordSpec recordSpec);
void destroyRecord(TesStruct *S);

struct RecordDeleter {
  void operator()(TesStruct *S) const { destroyRecord(S); }
};
using RecordPtr = std::unique_ptr<TesStruct, RecordDeleter>;

// True only for a block record that createBlockRecord made and destroyRecord has not freed.
// The entry layer checks the address rebuilt from a version record with this before using it.
bool isLiveRecord(const void *address);

// The stand-alone record of a command-line call: plug-in name and block path = libraryName,
// its own root and model, dialog parameters pointing at params (not owned), no method table,
// service function or dimension setters. It is destroyed when the innermost open
// qy::AllocationScope ends (the host opens one around every call into a deliverable); without
// an open scope the caller owns it (destroyRecord).
TesStruct *createStandaloneRecord(const char *libraryName, int numParams, qyArray *const *params);

// The 3x1 double version record of the set-up call: low and high 32 bits of S's address, 8480229.
qy::ArrayPtr makeVersionRecord(const TesStruct *S);

// ---- Host side of a method call ---------------------------------------------------------------

struct CallArgs {
  int callIndex = 0;  // sizes element 4: port of a port call, -2 for "no hit" outputs
  int intArg = 0;
  void *ptrArg = nullptr;
  double sampleTime = 0.0;
  double offsetTime = 0.0;
};
void setCallArgs(TesStruct *S, const CallArgs &args);

// The host's service function and default dimension setters (installed on block records).
int defaultHostService(TesStruct *S, int code, int index, void *block);
int defaultInputDimsSetter(TesStruct *S, int port, const DimsInfo *info);
int defaultOutputDimsSetter(TesStruct *S, int port, const DimsInfo *info);

// Runs the block's registered dimensions-mode callback, or the default rule (store the input's
// mode; output 0 follows input 0).
void proposeInputDimensionsMode(TesStruct *S, int port, int mode);
// Runs the simulation dependency rules of compute type 0 (before outputs); "same as" inputs.
void applyOutputDimsRules(TesStruct *S);

// ---- Errors and diagnostics -------------------------------------------------------------------

struct DiagnosticArg {
  std::string type;  // "string", "int64", "numeric", ...
  std::string value;
};
struct Diagnostic {
  std::string id;  // "catalog:key" or "A:B:C"
  std::vector<DiagnosticArg> args;
};

// <diag_root><diag id="..."><arguments><arg type="...">...</arg>...</arguments></diag></diag_root>
// with &, <, >, " and ' escaped in the id, types and values.
std::string formatDiagnostic(const Diagnostic &diag);
// The id and arguments of a status in that form (entities decoded); nullopt for a plain text.
std::optional<Diagnostic> parseDiagnostic(const char *status);
// Formats into the record's own storage (message buffer when it fits) and sets the root status.
void setErrorDiagnostic(TesStruct *S, const Diagnostic &diag);
// The exception in flight at a host-to-block boundary becomes "dsphost:internal:exception".
void setErrorFromException(TesStruct *S, const std::exception &e);
void setErrorFromUnknownException(TesStruct *S);
const char *errorStatus(const TesStruct *S);
void clearErrorStatus(TesStruct *S);

// ---- Ports and allocation ---------------------------------------------------------------------

// Elements of a port's buffer: the compiled width, or the product of the maximum dimensions of
// a variable-size port; -1 while unresolved.
long long portElementCount(const TesPort &port);
// Bytes of one element of a data type (doubled when complex); -1 for an unknown type.
long long elementBytes(const TesStruct *S, int dataTypeId, int complexity);

// Connects input port to a source buffer (not owned), or to null = unconnected.
bool connectInput(TesStruct *S, int port, const void *sourceBuffer);
// Allocates output buffers and the ground buffers of unconnected inputs, zero-filled, 16-byte
// aligned. False with a reason when a port is unresolved or its type unknown.
bool allocatePortBuffers(TesStruct *S, std::string *error);
// Allocates the declared work vectors the same way.
bool allocateWorkVectors(TesStruct *S, std::string *error);
// Sizes the Jacobian storage of a block that declared a positive maximum of non-zero entries:
// that many row indices and values, and the column starts of its columns (the elements of the
// work vectors used as discrete states, then of the inputs) and one more. False, leaving no
// storage, for a block without one.
bool allocateJacobianStorage(TesStruct *S);

// ---- Model memory ------------------------------------------------------------------------------

// The most bytes the buffers, work vectors, block tables and recordings of one model may take
// together: TESSARYN_MEMORY_LIMIT (bytes, with an optional K, M or G suffix), else a quarter of the
// machine's memory. What would pass it is refused before it is allocated: zero-filling a buffer
// larger than the machine's memory gets the process killed rather than an error.
long long modelMemoryLimit();
// The limit of the model of S (its own when set, else the default).
long long modelMemoryLimit(const TesStruct *S);
// Charges bytes to the model of S; false, charging nothing, when the total would pass the limit.
bool chargeModelMemory(TesStruct *S, long long bytes);
// Returns bytes charged earlier.
void releaseModelMemory(TesStruct *S, long long bytes);
// chargeModelMemory for a table a block builds itself (`what` names it); a refusal sets the
// error status "dsphost:engine:memoryLimit".
bool reserveModelMemory(TesStruct *S, long long bytes, const std::string &what);
// Charges what allocatePortBuffers and allocateWorkVectors will take, in place of the record's
// earlier charge. False with a reason when a size or type is unresolved, or with *overLimit set
// when the model would pass its limit; nothing is allocated either way.
bool reserveBufferMemory(TesStruct *S, std::string *error, bool *overLimit);

// After terminate: the engine clears the user-data slot itself.
void clearUserData(TesStruct *S);

// ---- Dialog parameters and tuning -------------------------------------------------------------

// Replaces dialog parameter i; returns the previous value (to restore when checks fail).
qy::ArrayPtr replaceDialogParameter(TesStruct *S, int index, qy::ArrayPtr value);
// Converts again, in place, every run-time parameter registered from dialog parameter dlgIndex.
bool reconvertRunTimeParams(TesStruct *S, int dlgIndex, std::string *error);

// ---- Data types and conversion ----------------------------------------------------------------

const DataTypeInfo *dataTypeInfo(const TesModel &model, int id);
int registerFixedPointType(TesModel &model, bool isSigned, int wordLength, int fractionLength,
                           bool scaledDouble);  // -1 for a word length outside 1..128
// Converts n doubles to dstId: round to nearest with ties away from zero and saturate for
// integer and fixed-point types, IEEE nearest for single, non-zero (NaN included) -> 1 for
// boolean; NaN gives 0 for integer and fixed-point types.
bool convertFromDouble(const TesModel &model, int dstId, const double *src, size_t n, void *dst);

// Hook for the fixed-point library: when set, it converts doubles to registered fixed-point
// types (and their scaled-double twins) in place of the built-in rule above.
using FixedPointConverter = bool (*)(const DataTypeInfo &type, const double *src, size_t n,
                                     void *dst);
void setFixedPointConverter(FixedPointConverter converter);

// ---- Sample times and tasks -------------------------------------------------------------------

// The compiled sample times of a block (replacing the declared ones) and their tasks.
void setCompiledSampleTimes(TesStruct *S, const std::vector<double> &periods,
                            const std::vector<double> &offsets, const std::vector<int> &taskIds);
// Sets the model's task count and tasking mode, sizing the hit tables (hit mode 1).
void configureTasks(TesModel &model, int numTasks, bool multiTasking);
// Per base step k: task t hits when k is a multiple of ratio[t]; rate transitions follow.
void setStepHits(TesModel &model, long long step, const std::vector<long long> &ratios,
                 double baseTime, double basePeriod);

}  // namespace tes

// The registry check under a plain name for the entry layer.
bool tesIsLiveRecord(const void *address);
