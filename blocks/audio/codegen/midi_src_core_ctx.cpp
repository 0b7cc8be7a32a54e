#include "midi_src_core_ctx.h"

#include <qy.h>

#include "device_common.h"
#include "midiin_params.h"

namespace audio::codegen {

using CG::NumRef;
using CG::Type;
using YUtil::kAudioSourceFile;
namespace param = midi::param;

namespace {

std::vector<double> doubles(const qyArray *p, size_t count) {
  std::vector<double> v;
  const double *data = p ? qyGetPr(p) : nullptr;
  const size_t n = p ? static_cast<size_t>(qyGetNumberOfElements(p)) : 0;
  for (size_t i = 0; i < count && i < n && data; ++i) v.push_back(data[i]);
  return v;
}

}  // namespace

MidiSrcCoreCtx::MidiSrcCoreCtx(TesStruct *S, void *block) : VELCG_Multimedia(S, block, false) {}

void MidiSrcCoreCtx::config() {
  hasStartFcn(true);
  hasOutputFcn(true);
  hasTerminateFcn(true);
}

CG::Function *MidiSrcCoreCtx::getHostLibraryFcn(const std::string &name) {
  const Type lib = hostLibT(), i32 = sint32T(), doubles = pointerT(readOnlyT(doubleT()));
  if (name == "LibCreate_Midi")
    return declareExternFcn(name, {lib, doubles, i32, doubles, i32, stringT(), i32, i32, pointerT(doubleT())},
                            {"hostlib", "ctls", "nctls", "inits", "ninits", "deviceName", "sync", "rawuint8", "cids"});
  if (name == "LibOutputs_Midi")
    return declareExternFcn(name, {lib, i32, pointerT(voidT())}, {"hostlib", "rawuint8", "outputs"});
  return VELCG_Multimedia::getHostLibraryFcn(name);
}

// Every message of the MIDI library is a warning, as in the simulation: a script that cannot be
// read or has a bad line, a missing sequencer, even a library that does not load leave the
// controls at their initial values, and the run goes on.
void MidiSrcCoreCtx::generateStartFcn() {
  addAudioBuildInfo(MIDI_DEVICE_LIBRARY);
  const auto [before, after] = warningLineAround(S_, "midiWarning");
  const NumRef sErr = emitErrorBuffer(__LINE__);
  const NumRef libName = emitStringLocal(midi::kMidiLibraryName, "libName", __LINE__);
  callHostLib("CreateHostLibrary", {libName, record()}, __LINE__);
  beginIf(firstErrorByte() == 0.0, kAudioSourceFile, __LINE__);
  // With one control for any control the list is {-1}, as in the simulation.
  const int numCtls = midi::numControls(S_);
  std::vector<double> ctls{-1.0};
  if (midi::listedControls(S_)) ctls = doubles(tqGetYFcnParam(S_, param::kControlNumbers), static_cast<size_t>(numCtls));
  const std::vector<double> initValues = midi::initialValues(S_);
  const NumRef ctlsVar = localConstArray(doubleT(), "ctls", ctls, kAudioSourceFile, __LINE__);
  const NumRef initsVar = localConstArray(doubleT(), "inits", initValues, kAudioSourceFile, __LINE__);
  char *name = midi::getMidiDeviceName(S_);
  const NumRef deviceName = emitStringLocal(name ? name : "", "deviceName", __LINE__);
  if (name) qyFree(name);
  callHostLib("LibCreate_Midi",
              {record(), ctlsVar, int32(static_cast<int64_t>(ctls.size())), initsVar,
               int32(static_cast<int64_t>(initValues.size())), deviceName, int32(paramOn(S_, param::kSync) ? 1 : 0),
               int32(midi::rawOutput(S_) ? 1 : 0), dataPointer(getDWorkNumRef(1))},
              __LINE__);
  endIf(kAudioSourceFile, __LINE__);
  emitWarningCheck(sErr, before, after, __LINE__);
}

void MidiSrcCoreCtx::generateOutputFcn() {
  const auto [before, after] = warningLineAround(S_, "midiWarning");
  const NumRef sErr = emitErrorBuffer(__LINE__);
  callHostLib("LibOutputs_Midi", {record(), int32(midi::rawOutput(S_) ? 1 : 0), dataPointer(getOutputNumRef(0))}, __LINE__);
  emitWarningCheck(sErr, before, after, __LINE__);
}

void MidiSrcCoreCtx::generateTerminateFcn() {
  const auto [before, after] = warningLineAround(S_, "midiWarning");
  const NumRef sErr = emitErrorBuffer(__LINE__);
  callHostLib("LibTerminate", {record()}, __LINE__);
  callHostLib("DestroyHostLibrary", {record()}, __LINE__);
  emitWarningCheck(sErr, before, after, __LINE__);
}

void midiSourceVELCG(TesStruct *S, void *block) { YUtil::runGenerator<MidiSrcCoreCtx>(S, block); }

}  // namespace audio::codegen
