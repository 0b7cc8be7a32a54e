#include "velcg_audio_devices.h"

#include <cg/intrinsics.h>

namespace audio::codegen {

using CG::GenericVal;
using CG::IdxVal;
using CG::NumRef;
using YUtil::kAudioSourceFile;

// ---- To Audio Device --------------------------------------------------------------------------

VELCG_ToAudioDevice::VELCG_ToAudioDevice(TesStruct *S, void *block, const out::AudioOutSettings &settings,
                                         bool systemObject)
    : VELCG_AudioDevice(S, block, systemObject, true, "LibUpdate_Audio"),
      settings_(settings),
      hasCountOutput_(out::hasCountOutput(S)) {}

void VELCG_ToAudioDevice::config() {
  hasStartFcn(true);
  hasOutputFcn(true);
  hasTerminateFcn(true);
  hasInitializeFcn(true);
}

void VELCG_ToAudioDevice::generateStartFcn() {
  const out::AudioOutSettings &s = settings_;
  const int channels = s.numChannels == -1 ? 1 : s.numChannels;
  emitLoadLibrary(kAudioLibraryName, [&] {
    const NumRef deviceName = emitStringLocal(s.deviceName, "deviceName", __LINE__);
    const GenericVal map = emitChannelMap(s.channelMap);
    callHostLib("LibCreate_Audio",
                {record(), GenericVal::getNullArg(), deviceName, int32(s.hostApi), int32(1), int32(channels),
                 numConst(s.sampleRate, doubleT()), int32(s.deviceOption), int32(s.bufferSize), int32(s.queueSize),
                 int32(s.frameSize), int32(s.dataType), map},
                __LINE__);
  });
}

void VELCG_ToAudioDevice::generateOutputFcn() {
  const out::AudioOutSettings &s = settings_;
  IdxVal rows;
  if (s.isVariableSize)
    rows = getInputDimSizeIdxRef(0, 0);
  else
    rows = localIdxVar(sint32T(), "frameSize", s.frameSize, kAudioSourceFile, __LINE__);
  beginIf(rows != 0, kAudioSourceFile, __LINE__);
  if (s.isVariableSize) {
    IdxVal cols;
    if (s.is2D)
      cols = getInputDimSizeIdxRef(0, 1);
    else
      cols = localIdxVar(sint32T(), "one", 1, kAudioSourceFile, __LINE__);
    const IdxVal channels = localIdxVar(sint32T(), "numChannels", s.numChannels, kAudioSourceFile, __LINE__);
    CG::Function *sizeCheck = CG::LibraryFcn::lookup(irCtx(), CG::AlgorithmIntrinsic::SizeCheck, {sint32T(), sint32T()});
    append(callStmtVal(sizeCheck, {cols, channels}), kAudioSourceFile, __LINE__);
  }
  const NumRef sErr = emitErrorBuffer(__LINE__);
  GenericVal count = GenericVal::getNullArg();
  if (hasCountOutput_) count = dataPointer(getOutputNumRef(0));
  callHostLib("LibUpdate_Audio", {record(), dataPointer(getInputNumRef(0)), int32(s.dataType), rows, count}, __LINE__);
  emitErrorCheck(sErr, __LINE__);
  endIf(kAudioSourceFile, __LINE__);
}

void toAudioDeviceVELCG(TesStruct *S, void *block) {
  out::AudioOutSettings settings;
  if (!out::parseAudioOutSettings(settings, S) || hasError(S)) return;
  YUtil::runGenerator<VELCG_ToAudioDevice>(S, block, settings, kSystemObject);
}

}  // namespace audio::codegen
