// The MIDI source block's generator: generated code loads the MIDI library and creates the
// source at start, reads the control values at every step, and stops the source and unloads the
// library at the end, through the same run time as the simulation.
#pragma once

#include "velcg_multimedia.h"

namespace audio::codegen {

class MidiSrcCoreCtx : public YUtil::VELCG_Multimedia {
 public:
  MidiSrcCoreCtx(TesStruct *S, void *block);
  void config() override;
  void generateStartFcn() override;
  void generateOutputFcn() override;
  void generateTerminateFcn() override;
  CG::Function *getHostLibraryFcn(const std::string &name) override;
};

void midiSourceVELCG(TesStruct *S, void *block);

}  // namespace audio::codegen
