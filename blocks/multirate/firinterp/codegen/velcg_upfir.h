// Code generator of the FIR interpolation block: output, initialize and update functions that
// run the block's polyphase kernels on the same work vectors and run-time parameters as the run
// time, with the same order of operations; multirate output goes through the double buffer
// inside the task sections of the input and output rates.
#pragma once

#include <multirate/generator_base.h>

#include "upfir_cache.h"
#include "work_layout.h"

namespace firinterp::codegen {

using CG::IdxRef;
using CG::IdxVal;
using CG::NumRef;
using CG::NumVal;
using CG::Type;

inline constexpr const char *kSourceFile = "dsp/blocks/blk_firinterp";
#define UPFIR_SRC ::firinterp::codegen::kSourceFile, __LINE__

class VELCGUpFir : public multirate::FirUpdateGeneratorBase {
 public:
  VELCGUpFir(TesStruct *S, void *velBlock, const UpFIRBlockData &data, int accumTypeId, int prodTypeId, int rounding,
             int overflow);

  void config() override;
  void generateOutputFcn() override;
  void generateInitializeFcn() override;
  void generateUpdateFcn() override;
  void generateStartFcn() override {
    if (emitsAcceleratedSimulation) emitAcceleratedStart();
  }
  void generateTerminateFcn() override {
    if (emitsAcceleratedSimulation) emitAcceleratedTerminate();
  }
  CG::Function *getHostLibraryFcn(const std::string &name) override;

 private:
  void emitPolyphaseReorder();
  template <class Size>
  void emitFrameOutput(const NumRef &y, const IdxVal &outBase, const Size &F, const Size &C);
  void emitCurrentSizes(const IdxRef &F, const IdxRef &C);
  void emitSampleOutput(const NumRef &y, const IdxVal &outBase);
  void emitFilter();
  void emitOutBuffRead();
  void emitTapPush();
  // Simulation through generated code: the host kernel library's calls.
  bool acceleratedFlag() const;
  int coefficientsComplex() const;
  void emitAcceleratedStart();
  void emitAcceleratedTerminate();
  // F input rows and C channels: constants, or this step's of a variable-size input.
  void emitAcceleratedOutputCall(const NumRef &y, const IdxVal &outIdx, const IdxVal &F, const IdxVal &C);
  NumRef coefficients();
  int inputTask() const;
  int outputTask() const;

  TesStruct *S;
  UpFIRBlockData d;
  WorkLayout layout;
  bool coeffsFromPort = false, elementsAsChannels = false, multirateOperation = false;
  bool multitasking = false;
  bool emitsAcceleratedSimulation = false;
  bool variableSizeInput = false;  // columns as channels at one rate, rows changing per step
};

}  // namespace firinterp::codegen
