// Code generator of the FIR decimation block: output, initialize, start, update and terminate
// functions that run the block's polyphase algorithms on the same work vectors, run-time
// parameters and index rules as the run-time kernels, with the same order of operations.
#pragma once

#include <multirate/generator_base.h>

#include "firdn_cache.h"
#include "work_layout.h"

namespace firdecim::codegen {

using CG::IdxRef;
using CG::IdxVal;
using CG::NumRef;
using CG::NumVal;
using CG::Type;

// Source file named by every statement the generator appends.
inline constexpr const char *kSourceFile = "dsp/blocks/blk_firdecim";
#define FIRDN_SRC ::firdecim::codegen::kSourceFile, __LINE__

class VELCGFirDn : public multirate::FirUpdateGeneratorBase {
 public:
  VELCGFirDn(TesStruct *S, void *velBlock, const FIRDnInstanceData &record, int accumTypeId, int prodTypeId,
             int rounding, int overflow);

  void config() override;
  void generateOutputFcn() override;
  void generateStartFcn() override;
  void generateInitializeFcn() override;
  void generateUpdateFcn() override;
  void generateTerminateFcn() override {}
  CG::Function *getHostLibraryFcn(const std::string &name) override;

 private:
  // Arguments of the builders: the coefficients in use, input and output, and the sizes.
  struct Frame {
    IdxVal F, M, C;
  };
  void emitFilterOutput(const Frame &f);
  void emitOutputBufferCopy(const IdxVal &count);
  void emitCoefficientRebuild();
  void emitDFFrameOutput(const Frame &f);
  void emitTDFFrameOutput(const Frame &f);
  void emitDFSampleOutput();
  void emitTDFSampleOutput();
  void emitDFSampleUpdate();
  void emitTDFSampleUpdate();
  void emitRuntimeOutputLength(const IdxRef &inFrameSize, const IdxRef &outputLen);
  // The accelerated output (generated code for simulation).
  void emitDFFrameAcceleratedOutput(const IdxVal &inFrame, const IdxVal &channels);
  void emitHalideDecimatorCall(const NumRef &u, const NumRef &h, const NumRef &hf, const IdxVal &inFrame,
                               const IdxVal &channels, const NumRef &states, const NumRef &y, const NumRef &ctx,
                               const NumRef &sums, const IdxRef &outBufIdx);

  // acc + product: on fixed-point data the product is first converted into the accumulator type,
  // as the run time's += does.
  // A product stored into the accumulator type (the sample-based steps).
  NumVal stored(const NumVal &product);
  // Products of the sample-based steps: the full complex form where the run time takes it (its
  // floating kernels, for a double or single input; an integer input under the data-type
  // override runs the fixed-point steps, whose mixed products are real times complex).
  NumVal dfSampleProduct(const NumVal &v, const NumVal &h);
  NumVal tdfSampleProduct(const NumVal &h, const NumVal &x);
  NumRef coefficients();
  // The phase length from which the run time's direct-form frames take the dot-product kernel.
  int dfDotProductThreshold() const;
  NumRef flatIn(int port) { return toStaticSingletonMatrix(getInputNumRef(port), 1); }
  NumRef flatOut(int port) { return toStaticSingletonMatrix(getOutputNumRef(port), 1); }
  int inputTask() const;
  int outputTask() const;

  TesStruct *S;
  bool complexOut = false, complexIn = false, complexCoef = false;
  bool floatingInput = false;  // input port 0 double or single
  int decimFactor, numCoeffs, phaseLength, numChannels, inFrameLength, outFrameLength;
  bool inputVarSize, inputOriented;
  int algorithmCode;
  bool coeffsFromPort, multirate, frameBased, directForm;
  int numPolyphaseCoeffs;
  bool useHalide;
  bool hasRuntimeOutputLength;
  WorkLayout layout;
};

}  // namespace firdecim::codegen
