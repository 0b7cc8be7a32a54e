#include "velcg_audio_devices.h"

namespace audio::codegen {

CG::Function *VELCG_AudioDevice::getHostLibraryFcn(const std::string &name) {
  const CG::Type lib = hostLibT(), i32 = sint32T();
  if (name == frameFcn_)
    return declareExternFcn(name, {lib, pointerT(voidT()), i32, i32, pointerT(uint32T())},
                            {"hostLib", "data", "dataType", "frameSize", "count"});
  if (name == "LibDestroy_Audio") return declareExternFcn(name, {lib, i32, i32}, {"hostLib", "isOutput", "flag"});
  return VELCG_Multimedia::getHostLibraryFcn(name);
}

CG::GenericVal VELCG_AudioDevice::emitChannelMap(const std::vector<int32_t> &map) {
  if (map.empty()) return CG::GenericVal::getNullArg();
  return localConstArray(sint32T(), "mapArray", std::vector<double>(map.begin(), map.end()), YUtil::kAudioSourceFile,
                         __LINE__);
}

void VELCG_AudioDevice::generateTerminateFcn() {
  emitUnloadLibrary([&] { callHostLib("LibDestroy_Audio", {record(), int32(isOutput_ ? 1 : 0), int32(1)}, __LINE__); });
}

}  // namespace audio::codegen
