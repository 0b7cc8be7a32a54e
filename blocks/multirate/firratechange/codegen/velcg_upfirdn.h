// Code generator of the FIR rate conversion block: the output function runs the block's
// per-channel polyphase conversion on the same work vectors and tables as the run time, with the
// same order of operations (the plain dot product, or the two-segment sums of large work); the
// initialize function clears the state.
#pragma once

#include <multirate/generator_base.h>

namespace firsrc::codegen {

using CG::IdxRef;
using CG::IdxVal;
using CG::NumRef;
using CG::NumVal;
using CG::Type;

inline constexpr const char *kSourceFile = "dsp/blocks/blk_firratechange";
#define FIRSRC_SRC ::firsrc::codegen::kSourceFile, __LINE__

class VELCGUpFirDn : public multirate::FirGeneratorBase {
 public:
  VELCGUpFirDn(TesStruct *S, void *velBlock, int accumTypeId, int prodTypeId, int rounding, int overflow);

  void config() override;
  void generateOutputFcn() override;
  void generateInitializeFcn() override;
  void generateStartFcn() override {}
  void generateTerminateFcn() override {}
  CG::Function *getHostLibraryFcn(const std::string &name) override;

 private:
  // Simulation through generated code: one call of the accelerated rate converter for all
  // channels, after the per-branch coefficient flip.
  void emitHalideRateConverterCall(const NumRef &x, const NumRef &y, const IdxVal &frameLen, const IdxVal &outCount);
  IdxRef table(int index) { return toStaticSingletonMatrix(getParamIdxRef(index), 1); }

  TesStruct *S;
  bool largeWork = false, variableLength = false, useHalideCodegen = false;
  int L, M, Lp, C, F;
};

}  // namespace firsrc::codegen
