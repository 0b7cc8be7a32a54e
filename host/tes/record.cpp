// Creating, registering and destroying instance records, and the members offered as accessors.
#include <tes.h>
#include <tes_block_memory.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_set>

namespace tes {

AlignedBuffer::AlignedBuffer(size_t bytes) {
  size_t rounded = bytes < 16 ? 16 : (bytes + 15) / 16 * 16;
  void *p = std::aligned_alloc(16, rounded);
  if (!p) throw std::bad_alloc();
  std::memset(p, 0, rounded);
  data_.reset(p);
  size_ = bytes;
}

void AlignedBuffer::Free::operator()(void *p) const { std::free(p); }

namespace {

std::mutex registryMutex;
std::unordered_set<const void *> &liveRecords() {
  static std::unordered_set<const void *> records;
  return records;
}

}  // namespace

TesStruct *createModelRecord(const std::string &modelName) {
  auto *S = new TesStruct;
  S->pluginName = modelName;
  S->blockPath = modelName;
  S->model->name = modelName;
  return S;
}

TesStruct *createBlockRecord(TesStruct *modelRoot, BlockRecordSpec recordSpec) {
  auto *S = new TesStruct;
  S->pluginName = std::move(recordSpec.pluginName);
  S->blockPath = std::move(recordSpec.blockPath);
  if (modelRoot) {
    S->root = modelRoot;
    S->model = modelRoot->model;
    S->ownedModel.reset();
  }
  S->hostLink = S->root;
  S->hooked = true;
  S->callInfo.service = defaultHostService;
  S->callInfo.setInputPortDims = defaultInputDimsSetter;
  S->callInfo.setOutputPortDims = defaultOutputDimsSetter;
  S->dataTypeAccess = S->model;
  S->dataTypeHook = [](void *, int) {};
  S->methodsExt.logicSignalsAreBoolean = [](void *access) {
    return access && static_cast<const TesModel *>(access)->logicSignalsAreBoolean;
  };
  for (auto &p : recordSpec.dialogParams) {
    S->dlgParams.values.push_back(p.get());
    S->dlgParams.owned.push_back(std::move(p));
  }
  S->dlgParams.attributes.assign(S->dlgParams.values.size(), 0);
  S->dlgParams.tunability.assign(S->dlgParams.values.size(), 1);
  std::lock_guard<std::mutex> lock(registryMutex);
  liveRecords().insert(S);
  return S;
}

void destroyRecord(TesStruct *S) {
  if (!S) return;
  {
    std::lock_guard<std::mutex> lock(registryMutex);
    liveRecords().erase(S);
  }
  delete S;
}

bool isLiveRecord(const void *address) {
  if (!address) return false;
  std::lock_guard<std::mutex> lock(registryMutex);
  return liveRecords().count(address) != 0;
}

TesStruct *createStandaloneRecord(const char *libraryName, int numParams, qyArray *const *params) {
  auto *S = new TesStruct;
  S->pluginName = libraryName ? libraryName : "";
  S->blockPath = S->pluginName;
  S->standalone = true;
  S->model->name = S->pluginName;
  for (int i = 0; i < numParams && params; ++i) S->dlgParams.values.push_back(params[i]);
  S->dlgParams.attributes.assign(S->dlgParams.values.size(), 0);
  S->dlgParams.tunability.assign(S->dlgParams.values.size(), 1);
  qy::atScopeExit([S] { delete S; });
  return S;
}

qy::ArrayPtr makeVersionRecord(const TesStruct *S) {
  qy::ArrayPtr a(qyCreateDoubleMatrix(3, 1, qyREAL));
  auto address = reinterpret_cast<uint64_t>(S);
  double *d = qyGetPr(a.get());
  // Each word is read back as a 32-bit int by truncation: store the signed value.
  d[0] = static_cast<double>(static_cast<int32_t>(static_cast<uint32_t>(address)));
  d[1] = static_cast<double>(static_cast<int32_t>(static_cast<uint32_t>(address >> 32)));
  d[2] = kInterfaceVersion;
  return a;
}

void setCallArgs(TesStruct *S, const CallArgs &args) {
  S->sizes[kSizeCallIndex] = args.callIndex;
  S->callInfo.intArg = args.intArg;
  S->callInfo.ptrArg = args.ptrArg;
  S->callInfo.sampleTime = args.sampleTime;
  S->callInfo.offsetTime = args.offsetTime;
}

void clearUserData(TesStruct *S) { S->userData = nullptr; }

}  // namespace tes

bool tesIsLiveRecord(const void *address) { return tes::isLiveRecord(address); }

TesStruct_tag::TesStruct_tag() : ownedModel(std::make_unique<TesModel>()) {
  root = this;
  model = ownedModel.get();
  callInfo.messageBuffer = message;
  methodsExt.symbolicDims = &symbolicDims;
  methodsExt.jacobian = &jacobianExt;
  sizes[tes::kSizeNumSampleTimes] = 1;
  sampleTimes.periods.assign(1, -1.0);
  sampleTimes.offsets.assign(1, 0.0);
  sampleTimes.taskIds.assign(1, 0);
}

TesStruct_tag::~TesStruct_tag() { tes::freeBlockAllocations(this); }

// ---- Direct members, offered as accessors ----------------------------------------------------

TesStruct *tqGetRootRecord(const TesStruct *S) { return S->root; }
void *tqGetHostLink(const TesStruct *S) { return S->hostLink; }
bool tqIsHooked(const TesStruct *S) { return S->hooked; }
bool tqIsStandaloneRecord(const TesStruct *S) { return S->standalone; }
int *tqGetSizes(TesStruct *S) { return S->sizes; }
TesCallInfo *tqGetCallInfo(TesStruct *S) { return &S->callInfo; }
char *tqGetMessageBuffer(TesStruct *S) { return S->callInfo.messageBuffer; }
TesMethodTable *tqGetMethodTable(TesStruct *S) { return &S->methods; }
TesMethodExtension *tqGetMethodExtension(TesStruct *S) { return &S->methodsExt; }
TesHostInfo *tqGetHostInfo(TesStruct *S) { return &S->hostInfo; }
int tqGetCallIndex(const TesStruct *S) { return S->sizes[tes::kSizeCallIndex]; }
int tqGetIntArg(const TesStruct *S) { return S->callInfo.intArg; }
void *tqGetPtrArg(const TesStruct *S) { return S->callInfo.ptrArg; }
double tqGetCallSampleTime(const TesStruct *S) { return S->callInfo.sampleTime; }
double tqGetCallOffsetTime(const TesStruct *S) { return S->callInfo.offsetTime; }
uint32_t tqGetOptions(const TesStruct *S) { return static_cast<uint32_t>(S->sizes[tes::kSizeOptions]); }
uint32_t *tqGetBlockInfoFlags(TesStruct *S) { return &S->blockInfoFlags; }
void *tqGetDataTypeAccess(const TesStruct *S) { return S->dataTypeAccess; }

void tqSetUserData(TesStruct *S, void *data) { S->userData = data; }
void *tqGetUserData(const TesStruct *S) { return S->userData; }

const char *tqGetPath(const TesStruct *S) { return S->blockPath.c_str(); }
const char *tqGetPluginName(const TesStruct *S) { return S->pluginName.c_str(); }
const char *tqGetModelName(const TesStruct *S) {
  return S->model ? S->model->name.c_str() : S->root->pluginName.c_str();
}

const char *tqGetErrorStatus(const TesStruct *S) { return S->root->errorStatus; }

void tqSetErrorStatus(TesStruct *S, const char *status) {
  S->root->errorStatus = status;
  if (status) {
    S->callInfo.flags &= ~tes::kCallFlagNoError;
    S->root->callInfo.flags &= ~tes::kCallFlagNoError;
  }
}
