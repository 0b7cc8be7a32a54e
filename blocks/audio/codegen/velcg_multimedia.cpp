#include "velcg_multimedia.h"

#include <cg/intrinsics.h>
#include <tescommon/code_generation.h>

namespace YUtil {

namespace TypeFactory = CG::TypeFactory;

VELCG_Multimedia::VELCG_Multimedia(TesStruct *S, void *block, bool systemObject)
    : DSPCG::CoreCtx(block, 3, 0), S_(S), systemObject_(systemObject) {}

CG::Function *VELCG_Multimedia::declareExternFcn(const std::string &name, const std::vector<Type> &types,
                                                 const std::vector<std::string> &names,
                                                 const std::vector<Type> &results) {
  return externFcn(name, types, names, results);
}

CG::Function *VELCG_Multimedia::getHostLibraryFcn(const std::string &name) {
  const Type lib = hostLibT(), i32 = sint32T();
  if (name == "CreateHostLibrary") return declareExternFcn(name, {stringT(), lib}, {"libName", "hostLib"});
  if (name == "LibStart" || name == "LibReset" || name == "LibTerminate" || name == "DestroyHostLibrary")
    return declareExternFcn(name, {lib}, {"hostLib"});
  if (name == "LibDestroy") return declareExternFcn(name, {lib, i32}, {"hostLib", "value"});
  if (name == "LibCreate_Audio")
    return declareExternFcn(name,
                            {lib, pointerT(TypeFactory::charType()), stringT(), i32, i32, i32, doubleT(), i32, i32, i32,
                             i32, i32, pointerT(readOnlyT(i32))},
                            {"hostLib", "warningText", "deviceName", "hostApi", "isOutput", "numChannels", "sampleRate",
                             "deviceOption", "bufferSize", "queueSize", "frameSize", "dataType", "channelMap"});
  return nullptr;
}

void VELCG_Multimedia::callHostLib(const std::string &name, const std::vector<GenericVal> &args, int line) {
  append(callStmtVal(getHostLibraryFcn(name), args), kAudioSourceFile, line);
}

NumRef VELCG_Multimedia::emitErrorBuffer(int line) {
  CG::Function *f = declareExternFcn("GetErrorBuffer", {hostLibT()}, {"hostLib"}, {pointerT(TypeFactory::charType())});
  return localNumVar(pointerT(TypeFactory::charType()), "sErr", callNumVal(f, {record()}), kAudioSourceFile, line);
}

void VELCG_Multimedia::emitErrorCheck(const NumRef &sErr, int line) {
  beginIf(firstErrorByte() != 0.0, kAudioSourceFile, line);
  if (systemObject_) {
    CG::Function *print = declareExternFcn("PrintError", {pointerT(TypeFactory::charType())}, {"message"});
    append(callStmtVal(print, {sErr}), kAudioSourceFile, line);
  } else {
    append(callStmtVal(CG::harnessFunction(irCtx(), "rtErrorMessage"), {sErr}), kAudioSourceFile, line);
    append(callStmtVal(CG::harnessFunction(irCtx(), "rtStop"), {int32(1)}), kAudioSourceFile, line);
  }
  endIf(kAudioSourceFile, line);
}

void VELCG_Multimedia::emitWarningCheck(const NumRef &sErr, const std::string &before, const std::string &after, int line) {
  const NumRef b = emitStringLocal(before, "warningBefore", line);
  const NumRef a = emitStringLocal(after, "warningAfter", line);
  beginIf(firstErrorByte() != 0.0, kAudioSourceFile, line);
  append(callStmtVal(CG::harnessFunction(irCtx(), "rtWarningMessage"), {b, sErr, a}), kAudioSourceFile, line);
  append(firstErrorByte() = 0.0, kAudioSourceFile, line);
  endIf(kAudioSourceFile, line);
}

NumRef VELCG_Multimedia::emitStringLocal(const std::string &text, const std::string &name, int line) {
  return localString(name, text, kAudioSourceFile, line);
}

void VELCG_Multimedia::emitLoadLibrary(const std::string &libraryName, const std::function<void()> &createDevice) {
  addAudioBuildInfo(AUDIO_DEVICE_LIBRARY);
  const NumRef sErr = emitErrorBuffer(__LINE__);
  const NumRef libName = emitStringLocal(libraryName, "libName", __LINE__);
  callHostLib("CreateHostLibrary", {libName, record()}, __LINE__);
  beginIf(firstErrorByte() == 0.0, kAudioSourceFile, __LINE__);
  createDevice();
  endIf(kAudioSourceFile, __LINE__);
  beginIf(firstErrorByte() != 0.0, kAudioSourceFile, __LINE__);
  callHostLib("DestroyHostLibrary", {record()}, __LINE__);
  emitErrorCheck(sErr, __LINE__);
  endIf(kAudioSourceFile, __LINE__);
}

void VELCG_Multimedia::emitUnloadLibrary(const std::function<void()> &destroyDevice) {
  // As the simulation closes a device: the device and the library go whatever the stop reports
  // (an error left from the run, or one of the stop itself, must not keep them), then the error.
  const NumRef sErr = emitErrorBuffer(__LINE__);
  append(firstErrorByte() = 0.0, kAudioSourceFile, __LINE__);
  callHostLib("LibTerminate", {record()}, __LINE__);
  if (destroyDevice) destroyDevice();
  callHostLib("DestroyHostLibrary", {record()}, __LINE__);
  emitErrorCheck(sErr, __LINE__);
}

void VELCG_Multimedia::addAudioBuildInfo(const char *deviceLibrary) {
  // The run time's C sources are compiled into the program, in the mode that opens the device
  // libraries from lib/ beside the program's executable; the device library this block opens goes
  // there, and the loader's functions come from libdl.
#ifndef AUDIO_PROGRAM_SANITIZER_LIBRARIES
#define AUDIO_PROGRAM_SANITIZER_LIBRARIES
#endif
  const char *const libraries[] = {AUDIO_PROGRAM_SANITIZER_LIBRARIES "dl", nullptr};
  const char *const sources[] = {AUDIO_HOSTLIB_SOURCE_DIR "/DAHostLib_vel.c", AUDIO_HOSTLIB_SOURCE_DIR "/HostLib_Audio.c",
                                 AUDIO_HOSTLIB_SOURCE_DIR "/HostLib_Midi.c", nullptr};
  const char *const none[] = {nullptr};
  DSPTesCommon::modifyBuildInfo(getVelBlock()->GetBlockDiagramName().c_str(), "", "", none, sources, libraries, none,
                                getVelBlock());
  getVelBlock()->addDefine("HOSTLIB_BESIDE_PROGRAM");
  getVelBlock()->addLoadedLibrary(deviceLibrary);
}

}  // namespace YUtil
