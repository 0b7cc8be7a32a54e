// The block instance record TesStruct, by role. Blocks reach it through the tq* operations
// (tes_ops.h); the engine builds and drives it through the engine-side API (tes_engine.h).
#pragma once

#include <qy.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "tes_services.h"
#include "tes_types.h"

namespace tes {

// Zero-filled, 16-byte aligned storage owned by the record; its address never changes.
class AlignedBuffer {
 public:
  AlignedBuffer() = default;
  explicit AlignedBuffer(size_t bytes);  // at least 16 bytes are always taken
  void *data() const { return data_.get(); }
  size_t size() const { return size_; }
  explicit operator bool() const { return data_ != nullptr; }

 private:
  struct Free {
    void operator()(void *p) const;
  };
  std::unique_ptr<void, Free> data_;
  size_t size_ = 0;
};

// One registered or built-in data type of a model.
struct DataTypeInfo {
  int id = kTypeNone;
  std::string name;
  int size = 0;  // bytes of one real element
  bool isFloat = false;
  bool isFixedPoint = false;  // registered fixed-point type
  bool isSigned = false;
  int wordLength = 0;  // floats report 0; integers 8 * size
  int fractionLength = 0;
  bool scaledDouble = false;  // stored as double, quantised like the fixed-point type
};

}  // namespace tes

// The 24-entry method table, in the host's order.
struct TesMethodTable {
  TesVoidMethod mdlInitializeSizes = nullptr;
  void *unused1 = nullptr;
  void *unused2 = nullptr;
  TesPortDimsEntry inputPortWidthOrDims = {nullptr};
  TesPortDimsEntry outputPortWidthOrDims = {nullptr};
  TesPortIntMethod mdlSetInputPortDataType = nullptr;
  TesPortIntMethod mdlSetOutputPortDataType = nullptr;
  TesVoidMethod mdlInitializeSampleTimes = nullptr;
  TesPortSampleTimeMethod mdlSetInputPortSampleTime = nullptr;
  TesPortSampleTimeMethod mdlSetOutputPortSampleTime = nullptr;
  TesVoidMethod mdlSetWorkWidths = nullptr;
  TesVoidMethod mdlVEL = nullptr;
  TesVoidMethod mdlInitializeConditions = nullptr;
  TesVoidMethod mdlStart = nullptr;
  TesVoidMethod mdlCheckParameters = nullptr;
  TesVoidMethod mdlProcessParameters = nullptr;
  TesVoidMethod mdlGetTimeOfNextVarHit = nullptr;
  TesTidMethod mdlOutputs = nullptr;
  TesTidMethod mdlUpdate = nullptr;
  void *unused3 = nullptr;
  TesVoidMethod mdlZeroCrossings = nullptr;
  TesVoidMethod mdlTerminate = nullptr;
  TesPortIntMethod mdlSetInputPortComplexSignal = nullptr;
  TesPortIntMethod mdlSetOutputPortComplexSignal = nullptr;
};

struct TesSymbolicDimsMethods {
  TesPortIntMethod input = nullptr;
  TesPortIntMethod output = nullptr;
};

struct TesJacobianExtension {
  void *reserved = nullptr;
  TesVoidMethod mdlJacobianIrJc = nullptr;
};

// The method-table extension record.
struct TesMethodExtension {
  TesVoidMethod mdlJacobian = nullptr;
  TesPortIntMethod mdlSetInputPortFrameData = nullptr;
  TesVoidMethod mdlSetDefaultPortDimensionInfo = nullptr;
  TesVoidMethod mdlSetDefaultPortDataTypes = nullptr;
  TesVoidMethod mdlSetDefaultPortComplexSignals = nullptr;
  TesCodeGenMethod mdlVELCG = nullptr;
  TesSymbolicDimsMethods *symbolicDims = nullptr;  // points at TesStruct::symbolicDims on host records
  TesVoidMethod mdlDisable = nullptr;
  TesPropagationPassMethod mdlInitializePropagationPass = nullptr;
  TesJacobianExtension *jacobian = nullptr;  // points at TesStruct::jacobianExt on host records
  TesLogicSignalFcn logicSignalsAreBoolean = nullptr;
};

// Arguments of the current method call and the host's services.
struct TesCallInfo {
  int revision = 1;
  int intArg = 0;
  void *ptrArg = nullptr;
  double sampleTime = 0.0;
  double offsetTime = 0.0;
  uint32_t flags = tes::kCallFlagNoError;
  char *messageBuffer = nullptr;  // points at TesStruct::message
  TesHostServiceFcn service = nullptr;
  TesDimsSetter setInputPortDims = nullptr;
  TesDimsSetter setOutputPortDims = nullptr;
  TesVELTextWriter writeText = nullptr;
  TesVELPairWriter writePair = nullptr;
  TesVELParamWriter writeParam = nullptr;
  void *writerContext = nullptr;
};

struct TesPortMethodWrapper {
  TesWrapperEntry input = nullptr;
  TesWrapperEntry output = nullptr;
  void *context = nullptr;
};

struct TesHostInfo {
  int wrapperFlag = 0;
  TesPortMethodWrapper *wrapper = nullptr;
};

// One input or output port. Attributes start unset.
struct TesPort {
  int width = tes::kDynamicSize;
  int numDims = -1;
  std::array<int, tes::kMaxDims> dims{};
  int curNumDims = 0;  // current dimensions of a variable-size port
  std::array<int, tes::kMaxDims> curDims{};
  // Attribute word: frame data in bits 3-4 (2-bit, 3 = inherited); dimensions mode in bits 10-11
  // for inputs, 13-14 for outputs (2-bit signed: 3 = inherited, 1 = variable); other bits stored.
  uint32_t attributes = 0;
  int dataType = tes::kTypeInherited;
  int complexity = -1;
  int directFeedThrough = 0;
  bool requiredContiguous = false;
  bool overWritable = false;
  int optimOpts = 0;
  int overwritesInputPort = -1;  // outputs: declared in-place partner
  double sampleTime = -1.0;
  double offsetTime = 0.0;
  int sampleTimeIndex = 0;
  bool connected = false;
  int bufferDstPort = -1;
  const void *inputSignal = nullptr;  // inputs: the connected source's buffer or the ground buffer
  void *outputSignal = nullptr;       // outputs: buffer owned by the record
  tes::AlignedBuffer buffer;          // outputs: the signal; inputs: the ground buffer
  int minPrmIndex = -1;
  int maxPrmIndex = -1;
  int dimsRelation[2] = {0, 0};
};

struct TesDWork {
  std::string name;
  int width = 1;
  int dataType = tes::kTypeDouble;
  int complexity = 0;
  int usageType = 0;
  bool usedAsDState = false;
  void *data = nullptr;
  tes::AlignedBuffer buffer;
};

struct TesRunTimeParam {
  bool registered = false;
  std::string name;
  int numDims = 0;
  std::vector<int> dims;
  int dataType = tes::kTypeDouble;
  int complexity = 0;
  void *data = nullptr;
  int numElements = 0;
  int dlgParamIndex = -1;  // dialog parameter it converts, -1 for computed data
  bool dlgComplex = false;  // the dialog value was complex when registered
  std::vector<int> dlgDependencies;
  bool transformed = false;
  bool outputAsMatrix = false;
  const void *dataAttributes = nullptr;
  int minPrmIndex = -1;
  int maxPrmIndex = -1;
  tes::AlignedBuffer buffer;
};

struct TesDialogParams {
  std::vector<qyArray *> values;    // read by zero-based index
  std::vector<qy::ArrayPtr> owned;  // host records own their values
  std::vector<uint32_t> attributes;  // bit 0 set, bits 1-2 = tunability code
  std::vector<int> tunability;       // 0 not tunable, 1 tunable, 2 in simulation only
};

struct TesSampleTimes {
  int count = 1;  // -1 = per-port sample times
  std::vector<double> periods;  // declared, then compiled
  std::vector<double> offsets;
  std::vector<int> taskIds;  // sample-time index -> task id
};

// Model-wide settings and the per-step sample-hit tables, shared by the records of one model.
struct TesModel {
  std::string name;
  int simMode = tes::kModeNormal;
  int companionMode = 0;
  int simStatus = tes::kStatusEvaluating;
  bool simThroughGeneratedCode = false;
  bool velGenIsAccelerator = false;
  uint32_t optionWord = 0;
  bool multiTasking = false;
  int dataTypeOverride = 0;  // 0 none, 1 double, 2 single, 3 scaled doubles
  int dataTypeOverrideAppliesTo = 0;
  int minMaxOverflowLogging = 3;
  bool strictBooleanCheck = false;
  bool logicSignalsAreBoolean = false;
  double startTime = 0.0;
  // Tasks: task 0 is the base rate; hit tables valid when hitMode is 1.
  int numTasks = 1;
  int hitMode = 0;
  std::vector<char> taskHits;        // per task, current step
  std::vector<char> rateTransition;  // [faster * numTasks + slower]
  std::vector<double> taskTimes;
  int currentTid = 0;
  // Registered data types, ids from kFirstRegisteredType.
  std::vector<tes::DataTypeInfo> registeredTypes;
  // Memory charged to the model (buffers, work vectors, block tables, recordings) and its limit;
  // a negative limit is the host's default (tes::modelMemoryLimit).
  long long memoryCharged = 0;
  long long memoryLimit = -1;
};

struct TesStruct_tag {
  // Identity.
  std::string pluginName;
  std::string blockPath;
  TesStruct *root = nullptr;  // a stand-alone or model record is its own root
  void *hostLink = nullptr;   // null in stand-alone records
  bool hooked = false;        // carries the host's extension interface (services 197, 300)
  bool standalone = false;

  // Error state (error status read on the root).
  const char *errorStatus = nullptr;
  char message[tes::kMessageBufferSize] = {};
  std::string diagnosticText;  // formatted diagnostics that do not fit the message buffer

  TesCallInfo callInfo;
  int sizes[tes::kSizesCount] = {};
  void *userData = nullptr;

  TesMethodTable methods;
  TesMethodExtension methodsExt;
  TesSymbolicDimsMethods symbolicDims;
  TesJacobianExtension jacobianExt;
  TesHostInfo hostInfo;

  TesDialogParams dlgParams;
  TesSampleTimes sampleTimes;
  std::vector<TesPort> inputs;
  std::vector<TesPort> outputs;
  int numDWork = 0;  // -1 = decided later
  std::vector<TesDWork> dworks;
  // Bytes of port, ground and work-vector buffers charged to the model for this record.
  long long bufferBytesCharged = 0;
  std::vector<TesRunTimeParam> runTimeParams;

  // Block callbacks and rules.
  TesDimsModeFcn dimsModeFcn = nullptr;
  struct DimsRule {
    int outPort;
    std::vector<int> inputPorts;
    TesDimsRuleSimFcn simRule;
    TesDimsRuleCGFcn cgRule;
  };
  std::vector<DimsRule> dimsRules;
  std::vector<std::pair<int, int>> sameDimsPairs;  // (input, output): output's current = input's
  int signalSizesComputeType = -1;
  bool allowMoreThan2D = false;

  // Settings stored without meaning (the options word is sizes element 23).
  uint32_t blockInfoFlags = 0;
  int delayField = -1;
  int historyLength = -1;
  int modelRefSampleTimeRule = 0;
  int modelRefNormalMode = 0;
  int stateCompliance = 0;
  bool velCG = false;
  bool crlReplacement = false;
  int arrayLayout = 0;
  bool multipleExecInstances = false;
  bool updateIsEmpty = false;
  bool allPortsRetargetable = false;
  double grBlkMaxFreqHz = 0.0;
  std::unordered_map<int, long long> serviceSettings;  // code -> last value of stored services

  // Linearisation and solver.
  int jacobianMaxNonZeros = -1;
  bool noAnalyticJacobian = false;
  // Compressed sparse columns of the block's Jacobian, allocated by the host when it linearizes.
  std::vector<int32_t> jacobianRowIndices;
  std::vector<double> jacobianValues;
  std::vector<int32_t> jacobianColumnStarts;
  std::vector<double> absTolerances;
  std::vector<unsigned char> absToleranceSet;

  // Data-type access (makeDataAttributesHandle calls the hook with the context).
  void *dataTypeAccess = nullptr;
  TesDataTypeHookFcn dataTypeHook = nullptr;

  // Model-wide settings: the root's, shared by the records of a model; each record made
  // without a model root owns its own.
  TesModel *model = nullptr;
  std::unique_ptr<TesModel> ownedModel;

  TesStruct_tag();
  ~TesStruct_tag();
  TesStruct_tag(const TesStruct_tag &) = delete;
  TesStruct_tag &operator=(const TesStruct_tag &) = delete;
};
