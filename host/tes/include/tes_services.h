// Host service codes and the data blocks they exchange. A block calls
// service(S, code, index, block); results come back through the data block, and every caller
// presets the block with the answer that applies when the record has no service function.
#pragma once

#include "tes_types.h"

namespace tes {

enum ServiceCode : int {
  kSvcSetNumRunTimeParams = 0,      // index = count; block: int result (1 accepted, 0 refused)
  kSvcRegisterRunTimeParam = 1,     // block: TesRunTimeParamRecord
  kSvcMinMaxOverflowLogging = 28,   // block: int, preset 3
  kSvcRegDlgParamAsRTP = 32,        // block: TesRegDlgParamRecord
  kSvcUpdateDlgParamAsRTP = 33,     // index = rtp index; block: int result or null
  kSvcSimThroughCGHint = 38,        // index 1 or 2; stored
  kSvcRegDlgParamAsRTPFull = 48,    // block: TesRegDlgParamRecord (complexity used)
  kSvcOutputPortSetting1 = 76,      // stored
  kSvcOutputPortSetting0 = 77,      // stored
  kSvcRegisterRunTimeName = 85,     // block: TesRunTimeNameRecord; stored
  kSvcSetInputDimsMode = 106,       // index = port; block: const int mode
  kSvcSetOutputDimsMode = 107,      // index = port; block: const int mode
  kSvcRegDimsModeFcn = 108,         // block: TesDimsModeFcnRecord
  kSvcAllowMoreThan2D = 122,        // index 1
  kSvcSetCurrentOutputDims = 124,   // output port 0; index = dimension; block: const int size
  kSvcNoAnalyticJacobian = 140,     // stored
  kSvcOutputSizeRuleMode = 148,     // index 0 or 1; stored
  kSvcAddDimsDependencyRule = 149,  // index = output port; block: TesDimsDependInfo
  kSvcMinMaxPrmIndices = 161,       // index 0 port / 1 rtp; block: int[3] {which, min, max}
  kSvcMultipleExecInstances = 197,  // block: one byte; sent only to hooked records
  kSvcSetUpNotification = 280,      // index 1; ignored
  kSvcFrameBasedHint = 300,         // block: one byte; stored
  kSvcSetting338 = 338,             // index 1; stored
};

}  // namespace tes

// Service 1: register a computed run-time parameter; the host copies the data (stored form:
// complex values interleaved) and converts it when dataTypeId differs from the buffer's type
// (sourceDataTypeId, -1 = same as dataTypeId).
struct TesRunTimeParamRecord {
  const char *name = nullptr;
  int numDims = 0;
  const int *dims = nullptr;
  int dataTypeId = 0;
  int complexity = 0;
  const void *data = nullptr;
  const void *dataAttributes = nullptr;  // stored, not interpreted
  int numDlgParamIndices = 0;
  const int *dlgParamIndices = nullptr;
  bool transformed = false;
  bool outputAsMatrix = false;
  int runTimeParamIndex = -1;
  int sourceDataTypeId = -1;
  int result = 0;  // written by the host: 1 registered, 0 refused
};

// Services 32 and 48: register a dialog parameter as a run-time parameter.
struct TesRegDlgParamRecord {
  int dlgParamIndex = 0;
  int runTimeParamIndex = 0;
  const char *name = nullptr;
  int dataTypeId = 0;
  int complexity = -1;  // service 48 only; -1 = follow the dialog value
  int result = 0;       // written by the host: 1 registered, 0 refused
};

// Service 85.
struct TesRunTimeNameRecord {
  const char *name = nullptr;
  int kind = 25;
  unsigned char flag = 0;
  int value = 0;
  const char *blockPath = nullptr;
};

// Service 108.
struct TesDimsModeFcnRecord {
  TesDimsModeFcn fcn = nullptr;
  int result = 0;
};

// Service 149 and tqAddOutputDimsDependencyRule: the output's current dimensions depend on the
// listed inputs; the engine runs simRule before the block's outputs (compute type 0).
struct TesDimsDependInfo {
  const int *inputPorts = nullptr;
  int numInputPorts = 0;
  TesDimsRuleSimFcn simRule = nullptr;
  TesDimsRuleCGFcn cgRule = nullptr;
};
