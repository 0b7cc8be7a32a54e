// Code generator of the CIC filter block: an initialize function that zeroes the states and an
// output function running the integrator and comb cascades on the block's work vectors, each
// section in its own fixed-point type (floor, wrap), as the run-time kernels do.
#pragma once

#include <multirate/generator_base.h>

#include <vector>

namespace cicblock::codegen {

using CG::IdxRef;
using CG::IdxVal;
using CG::NumRef;
using CG::NumVal;
using CG::Type;

// Source file named by every statement the generator appends.
inline constexpr const char *kSourceFile = "dsp/blocks/shared/dspcicfilter_cg";
#define CIC_SRC ::cicblock::codegen::kSourceFile, __LINE__

struct CicGenSettings {
  int filterType = 1, R = 2, N = 1, M = 1, numChannels = 1, frameSize = 1;
  bool isDecimator = true, isSingleRate = true, isInputBuffered = false;
  std::vector<int> W, F;  // 2N section lengths, signal-flow order
};

class DSPCGCICFilter : public multirate::IndexWrappingGenerator {
 public:
  DSPCGCICFilter(TesStruct *S, void *velBlock, const CicGenSettings &settings);

  void config() override;
  void generateOutputFcn() override;
  void generateInitializeFcn() override;

 private:
  // Work vectors shared with the run time.
  enum : int { kStates = 0, kCombStates = 1, kSlots = 2, kInputBuf = 3 };

  void emitLoadState(const NumRef &vec, const IdxRef &at, const NumRef &cast, const NumRef &state);
  void emitStoreState(const NumRef &vec, const IdxRef &at, const NumRef &cast, const NumRef &state);
  // The integrator cascade of one channel; `addInput` appends the first stage's addition and
  // store (conditional or not, as the builder needs). Returns the cascade's output.
  template <class AddInput>
  NumRef emitIntegratorPass(bool comments, const IdxRef &chIndexOffset, const NumRef &tmpIntStage, AddInput addInput);
  void emitCombStages(const IdxRef &chanCount, const NumRef &combIn, const NumRef &combOut);
  void emitDecimatorSingleRate(const NumRef &in, const NumRef &out);
  void emitDecimatorMultiRate(const NumRef &in, const NumRef &out, int inTID, int outTID);
  void emitInterpolatorSingleRate(const NumRef &in, const NumRef &out);
  void emitInterpolatorMultiRate(const NumRef &in, const NumRef &out, int inTID, int outTID);

  Type integratorType(int k) const { return sectionTypes[integratorOffset + k]; }
  Type integratorContainer(int k) const { return containerTypes[integratorOffset + k]; }
  Type combType(int k) const { return sectionTypes[combOffset + k]; }
  Type combContainer(int k) const { return containerTypes[combOffset + k]; }
  IdxRef index(const std::string &name) { return localIdxVar(sint32T(), name, CIC_SRC); }
  IdxRef index(const std::string &name, int64_t init) { return localIdxVar(sint32T(), name, IdxVal(idxConst(init, sint32T())), CIC_SRC); }

  TesStruct *block;
  int filterType, resampleFactor, numSections, diffDelay, numChannels, frameSize;
  bool isDecimator, isSingleRate, isInputBuffered;
  bool scaledDoubleStates;  // the state work vectors hold doubles
  std::vector<Type> sectionTypes, containerTypes;
  int integratorOffset, combOffset;
};

// The block method: refuses word lengths the generated code cannot hold, then generates.
void mdlVELCG(TesStruct *S, void *velBlock);

}  // namespace cicblock::codegen
