#include "velcg_audio_devices.h"

#include <cg/intrinsics.h>

namespace audio::codegen {

using CG::GenericVal;
using CG::IdxVal;
using CG::NumRef;
using CG::Type;
using YUtil::kAudioSourceFile;

namespace {

std::vector<double> mapValues(const std::vector<int32_t> &map) { return std::vector<double>(map.begin(), map.end()); }

}  // namespace

// ---- From Audio Device ------------------------------------------------------------------------

VELCG_FromAudioDevice::VELCG_FromAudioDevice(TesStruct *S, void *block, const in::AudioInSettings &settings,
                                             bool systemObject)
    : VELCG_Multimedia(S, block, systemObject), settings_(settings), hasCountOutput_(in::hasCountOutput(S)) {}

void VELCG_FromAudioDevice::config() {
  hasStartFcn(true);
  hasOutputFcn(true);
  hasTerminateFcn(true);
}

CG::Function *VELCG_FromAudioDevice::getHostLibraryFcn(const std::string &name) {
  const Type lib = hostLibT(), i32 = sint32T();
  if (name == "LibOutputs_Audio")
    return declareExternFcn(name, {lib, pointerT(voidT()), i32, i32, pointerT(uint32T())},
                            {"hostLib", "data", "dataType", "frameSize", "count"});
  if (name == "LibDestroy_Audio") return declareExternFcn(name, {lib, i32, i32}, {"hostLib", "isOutput", "flag"});
  return VELCG_Multimedia::getHostLibraryFcn(name);
}

void VELCG_FromAudioDevice::generateStartFcn() {
  const in::AudioInSettings &s = settings_;
  addAudioBuildInfo();
  const NumRef sErr = emitErrorBuffer(__LINE__);
  const NumRef libName = emitStringLocal(kAudioLibraryName, "libName", __LINE__);
  callHostLib("CreateHostLibrary", {libName, record()}, __LINE__);
  beginIf(firstErrorByte() == 0.0, kAudioSourceFile, __LINE__);
  {
    const NumRef deviceName = emitStringLocal(s.deviceName, "deviceName", __LINE__);
    GenericVal map = GenericVal::getNullArg();
    if (!s.channelMap.empty()) map = localConstArray(sint32T(), "mapArray", mapValues(s.channelMap), kAudioSourceFile, __LINE__);
    callHostLib("LibCreate_Audio",
                {record(), GenericVal::getNullArg(), deviceName, int32(getDefaultHostApi()), int32(0),
                 int32(s.numChannels), numConst(s.sampleRate, doubleT()), int32(s.deviceOption), int32(s.bufferSize),
                 int32(s.queueSize), int32(s.frameSize), int32(s.dataTypeChoice), map},
                __LINE__);
  }
  endIf(kAudioSourceFile, __LINE__);
  beginIf(firstErrorByte() != 0.0, kAudioSourceFile, __LINE__);
  callHostLib("DestroyHostLibrary", {record()}, __LINE__);
  emitErrorCheck(sErr, __LINE__);
  endIf(kAudioSourceFile, __LINE__);
}

void VELCG_FromAudioDevice::generateOutputFcn() {
  const NumRef sErr = emitErrorBuffer(__LINE__);
  GenericVal count = GenericVal::getNullArg();
  if (hasCountOutput_) count = dataPointer(getOutputNumRef(1));
  callHostLib("LibOutputs_Audio",
              {record(), dataPointer(getOutputNumRef(0)), int32(settings_.dataTypeChoice), int32(settings_.frameSize), count},
              __LINE__);
  emitErrorCheck(sErr, __LINE__);
}

void VELCG_FromAudioDevice::generateTerminateFcn() {
  const NumRef sErr = emitErrorBuffer(__LINE__);
  callHostLib("LibTerminate", {record()}, __LINE__);
  emitErrorCheck(sErr, __LINE__);
  callHostLib("LibDestroy_Audio", {record(), int32(0), int32(1)}, __LINE__);
  callHostLib("DestroyHostLibrary", {record()}, __LINE__);
}

void fromAudioDeviceVELCG(TesStruct *S, void *block) {
  in::AudioInSettings settings;
  if (!in::parseAudioInSettings(settings, S) || hasError(S)) return;
  YUtil::runGenerator<VELCG_FromAudioDevice>(S, block, settings, kSystemObject);
}

}  // namespace audio::codegen
