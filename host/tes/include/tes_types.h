// Value types of the block instance record: dimension information, constants shared by the
// host and the blocks, and the typed function pointers of the method table, the call information
// and the host services.
#pragma once

#include <cstddef>
#include <cstdint>

struct TesStruct_tag;
using TesStruct = TesStruct_tag;

namespace VELCG {
class CGIR_Block_IF;
}

// Dimension information handed to the dimension setters and the dimension methods. The host
// default (tesDefaultDimsInfo) is (-1, -1, null, null): dynamically sized.
struct DimsInfo_tag {
  int width;
  int numDims;
  int *dims;
  DimsInfo_tag *nextSigs;  // unused by this host; kept null
};
using DimsInfo = DimsInfo_tag;

namespace tes {

// Data-type ids.
inline constexpr int kTypeDouble = 0;
inline constexpr int kTypeSingle = 1;
inline constexpr int kTypeInt8 = 2;
inline constexpr int kTypeUint8 = 3;
inline constexpr int kTypeInt16 = 4;
inline constexpr int kTypeUint16 = 5;
inline constexpr int kTypeInt32 = 6;
inline constexpr int kTypeUint32 = 7;
inline constexpr int kTypeBoolean = 8;
inline constexpr int kTypePointer = 11;  // opaque 8-byte native pointer slot
inline constexpr int kTypeInherited = -1;
inline constexpr int kTypeNone = -10;
inline constexpr int kFirstRegisteredType = 16;

// Widths and dimension markers.
inline constexpr int kDynamicSize = -1;
inline constexpr int kVariableSizeMarker = 0x7ffffffe;
inline constexpr int kLargestWidth = 0x7fffffff;
inline constexpr int kMaxDims = 8;

// Sizes-block elements.
inline constexpr int kSizesCount = 40;
inline constexpr int kSizeNumContStates = 0;
inline constexpr int kSizeNumDiscStates = 1;
inline constexpr int kSizeNumOutputPorts = 2;
inline constexpr int kSizeNumInputPorts = 3;
inline constexpr int kSizeCallIndex = 4;
inline constexpr int kSizeNumSampleTimes = 5;
inline constexpr int kSizeNumDWork = 6;
inline constexpr int kSizeNumYFcnParams = 7;  // expected dialog-parameter count
inline constexpr int kSizeNumIWork = 8;
inline constexpr int kSizeNumRWork = 9;
inline constexpr int kSizeNumPWork = 10;
inline constexpr int kSizeNumRunTimeParams = 11;
inline constexpr int kSizeVersion = 19;
inline constexpr int kSizeOptions = 23;
inline constexpr int kSizeFlags = 31;
inline constexpr int kSizeFlags2 = 32;  // second block flag word (stored only)

inline constexpr int kInterfaceVersion = 8480229;
inline constexpr unsigned kFlagDimsInfoMethods = 0x1;  // sizes flags bit 0
inline constexpr unsigned kFlagPortCountSet = 0x2;     // sizes flags bit 1
inline constexpr unsigned kOptionSetUpDone = 0x2000;   // options word bit set at set-up

// Call-information flag bits.
inline constexpr unsigned kCallFlagNoError = 0x1000;  // cleared whenever an error is set
inline constexpr unsigned kCallFlagWarnFrameUpgrade = 0x20000;

inline constexpr int kMessageBufferSize = 1024;

// Simulation modes (tqGetTesMode) and status (tqGetTesStatus).
inline constexpr int kModeNormal = 0;
inline constexpr int kModeSizesOnly = 1;
inline constexpr int kModeGeneratedCode = 2;
inline constexpr int kModeOtherTarget = 3;
inline constexpr int kStatusEvaluating = 1;
inline constexpr int kStatusStarting = 2;
inline constexpr int kStatusRunning = 4;
inline constexpr int kStatusTerminating = 5;

inline constexpr int kTaskNoHit = -2;  // task id: "no hit, do nothing"

}  // namespace tes

// Method-table entry types. A port method takes (record, port, value).
using TesVoidMethod = void (*)(TesStruct *S);
using TesPortWidthMethod = void (*)(TesStruct *S, int port, int width);
using TesPortDimsMethod = void (*)(TesStruct *S, int port, const DimsInfo *info);
using TesPortIntMethod = void (*)(TesStruct *S, int port, int value);
using TesPortSampleTimeMethod = void (*)(TesStruct *S, int port, double period, double offset);
using TesTidMethod = void (*)(TesStruct *S, int tid);
using TesCodeGenMethod = void (*)(TesStruct *S, void *cgHandle);
using TesPropagationPassMethod = void (*)(TesStruct *S, int callIndex);

// One entry per direction serves width calls (115/116, flags bit 0 clear) and dimension calls
// (126/127, flags bit 0 set); the flags bit says which member is installed.
union TesPortDimsEntry {
  TesPortWidthMethod width;
  TesPortDimsMethod dims;
};

// Port-method wrapper entry: width calls pass (S, port, wrapper context, the width method);
// dimension calls pass (S, port, the DimsInfo pointer, null). This host keeps the flag at 0.
using TesWrapperEntry = void (*)(TesStruct *S, int port, void *arg, void *method);

// Host services.
using TesHostServiceFcn = int (*)(TesStruct *S, int code, int index, void *block);
using TesDimsSetter = int (*)(TesStruct *S, int port, const DimsInfo *info);  // non-zero = accepted

// Old-style code-generation writers; the first argument is the shared writer context.
using TesVELTextWriter = int (*)(void *ctx, const char *text, const void *arg1, const void *arg2);
using TesVELPairWriter = int (*)(void *ctx, int type, const char *name, const void *value,
                                 int dtypeWord, int rows, int cols);
using TesVELParamWriter = int (*)(void *ctx, int type, const char *name, const void *second,
                                  const void *value, int dtypeWord, int rows, int cols);

// Block callbacks registered through record operations.
using TesDimsModeFcn = void (*)(TesStruct *S, int port, int mode);
using TesDimsRuleSimFcn = void (*)(TesStruct *S, int outPort);
using TesDimsRuleCGFcn = void (*)(TesStruct *S, VELCG::CGIR_Block_IF *block, int outPort);
using TesLogicSignalFcn = bool (*)(void *dataTypeAccess);  // true = logic signals are boolean
using TesDataTypeHookFcn = void (*)(void *ctx, int dataTypeId);
