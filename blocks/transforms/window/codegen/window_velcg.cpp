// Code generation of the window block: the generated code reads the window from "WindowSamples"
// and never computes one. Apply: every channel times the window. Generate: the window copied to
// its port on the first step only (FLAG), so a window tuned in generated code is not copied again.
// A variable-size input is windowed with the window of its largest row count, taken at every
// (largest / current)-th value; a current row count that does not divide the largest stops the
// run with a size error, as the simulation stops.
#include <DSPTesCommon.h>
#include <cg/dspcg.h>
#include <cg/intrinsics.h>

#include "../window_block.h"
#include "wavelet_build.h"
#include "wavelet_params.h"

namespace window {

namespace {

using DSPCG::IdxRef;
using DSPCG::IdxVal;
using DSPCG::NumRef;
using DSPCG::NumVal;

#define AT __FILE__, __LINE__

int roundingCode(int popup) {
  static constexpr int kCodes[7] = {2, 6, 3, 1, 5, 4, 0};
  return popup >= 1 && popup <= 7 ? kCodes[popup - 1] : 3;
}

class VELCGWindow : public DSPCG::CoreCtx {
 public:
  VELCGWindow(TesStruct *S, void *handle, int rows, int channels, bool variableSize, CG::Type productType)
      : CoreCtx(handle, roundingCode(wavelet::paramInt(S, param::kRounding)),
                wavelet::paramInt(S, param::kOverflow) == 2 ? 1 : 0),
        S_(S), rows_(rows), channels_(channels), variableSize_(variableSize), productType_(productType) {
    declareKnob("CustomProductDataType");
    declareKnob("CustomOutputDataType");
  }

  void config() override {
    hasOutputFcn(true);
    hasInitializeFcn(true);
  }

  void generateInitializeFcn() override { append(getDWorkIdxRef(0) = int64_t(0), AT); }

  void generateOutputFcn() override {
    // A variable-size input comes only with mode 1 (the run time refuses it otherwise).
    if (variableSize_) return emitVariableSizeApplyWindow();
    switch (operationMode(S_)) {
      case kApply: return emitApplyWindow();
      case kGenerate: return emitGenerateWindow();
      case kBoth: return emitGenerateAndApplyWindow();
      default: return;
    }
  }

 private:
  NumRef y() { return toStaticSingletonMatrix(getOutputNumRef(0), 1); }
  NumRef u() { return toStaticSingletonMatrix(getInputNumRef(0), 1); }
  NumRef w() { return toStaticSingletonMatrix(getParamNumRef(0), 1); }

  // The input element times the window element in the product type, then in the output's type
  // (rounding and overflow of the block's settings).
  NumVal product(const NumRef &out, const NumVal &in, const NumVal &win) {
    return cast(logThis(multiply(in, win, productType_), "CustomProductDataType"), matrixBaseT(out));
  }
  void tagOutput(const NumVal &element) { append(logThis(element, "CustomOutputDataType"), AT); }

  void emitApplyWindow() {
    const NumRef Y = y(), U = u(), W = w();
    const IdxRef iT = localIdxVar(sint32T(), "iT", AT), jT = localIdxVar(sint32T(), "jT", AT);
    const IdxRef jr = localIdxVar(sint32T(), "jr", AT);
    beginCFor(jT = int64_t(0), jT < idxConst(channels_), ++jT, AT);
    append(jr = jT * int64_t(rows_), AT);
    beginCFor(iT = int64_t(0), iT < idxConst(rows_), ++iT, AT);
    append(Y[iT + jr] = product(Y, U[iT + jr], W[iT]), AT);
    tagOutput(Y[iT + jr]);
    endCFor(AT);
    endCFor(AT);
  }

  // The current row count must divide the largest (the window's length): the size check of
  // (largest % current, 0) stops the run otherwise. An empty frame leaves the output alone.
  void emitVariableSizeApplyWindow() {
    const IdxRef maxRows = localIdxVar(sint32T(), "windowMaxW", rows_, AT);
    const IdxRef rows = localIdxVar(sint32T(), "windowWidth", IdxVal(getInputDimSizeIdxRef(0, 0)), AT);
    const IdxRef zero = localIdxVar(sint32T(), "zero", 0, AT);
    beginIf(rows > int64_t(0), AT);
    CG::Function *sizeCheck = CG::LibraryFcn::lookup(irCtx(), CG::AlgorithmIntrinsic::SizeCheck, {sint32T()});
    append(callStmtVal(sizeCheck, {maxRows % rows, zero}), AT);
    emitVariableSizeProducts();
    endIf(AT);
  }

  // Every current channel times the window decimated to the current row count; a single row
  // passes through unchanged (in the output's type).
  void emitVariableSizeProducts() {
    const NumRef Y = y(), U = u(), W = w();
    const IdxRef iT = localIdxVar(sint32T(), "iT", AT), jT = localIdxVar(sint32T(), "jT", AT);
    const IdxRef rows = localIdxVar(sint32T(), "windowWidth", AT), nChans = localIdxVar(sint32T(), "nChans", AT);
    const IdxRef step = localIdxVar(sint32T(), "twiddleStep", AT), jr = localIdxVar(sint32T(), "jr", AT);
    append(rows = IdxVal(getInputDimSizeIdxRef(0, 0)), AT);
    append(nChans = int64_t(1), AT);
    for (int d = 1; d < tqGetInputPortNumDimensions(S_, 0); ++d)
      append(nChans = nChans * IdxVal(getInputDimSizeIdxRef(0, d)), AT);
    append(step = idxConst(rows_) / rows, AT);
    beginCFor(jT = int64_t(0), jT < nChans, ++jT, AT);
    beginIf(rows == int64_t(1), AT);
    append(Y[jT] = cast(NumVal(U[jT]), matrixBaseT(Y)), AT);
    tagOutput(Y[jT]);
    beginElse(AT);
    append(jr = jT * rows, AT);
    beginCFor(iT = int64_t(0), iT < rows, ++iT, AT);
    append(Y[jr + iT] = product(Y, U[iT + jr], W[step * iT]), AT);
    tagOutput(Y[jr + iT]);
    endCFor(AT);
    endIf(AT);
    endCFor(AT);
  }

  void emitGenerateAndApplyWindow() {
    const NumRef Y = y(), U = u(), W = w();
    const NumRef V = toStaticSingletonMatrix(getOutputNumRef(1), 1);
    const IdxRef iT = localIdxVar(sint32T(), "iT", AT), jT = localIdxVar(sint32T(), "jT", AT);
    const IdxRef idxY1 = localIdxVar(sint32T(), "idxY1", 0, AT), idxW = localIdxVar(sint32T(), "idxW", AT);
    beginCFor(jT = int64_t(0), jT < idxConst(channels_), ++jT, AT);
    append(idxW = int64_t(0), AT);
    beginCFor(iT = int64_t(0), iT < idxConst(rows_), ++iT, AT);
    append(Y[idxY1] = product(Y, U[idxY1], W[idxW]), AT);
    tagOutput(Y[idxY1]);
    append(++idxY1, AT);
    append(++idxW, AT);
    endCFor(AT);
    endCFor(AT);
    emitWindowCopyOnce(V, W, iT, idxW);
  }

  void emitGenerateWindow() {
    const NumRef Y = y(), W = w();
    const IdxRef iT = localIdxVar(sint32T(), "iT", AT), idx = localIdxVar(sint32T(), "idxW", AT);
    emitWindowCopyOnce(Y, W, iT, idx);
  }

  void emitWindowCopyOnce(const NumRef &V, const NumRef &W, const IdxRef &iT, const IdxRef &idxW) {
    const IdxRef flag = getDWorkIdxRef(0);
    beginIf(flag == int64_t(0), AT);
    append(flag = int64_t(1), AT);
    append(idxW = int64_t(0), AT);
    beginCFor(iT = int64_t(0), iT < idxConst(rows_), ++iT, AT);
    append(V[idxW] = NumVal(W[idxW]), AT);
    append(++idxW, AT);
    endCFor(AT);
    endIf(AT);
  }

  TesStruct *S_;
  int rows_;  // of a variable-size input: the largest row count
  int channels_;
  bool variableSize_;
  CG::Type productType_;
};

}  // namespace

void mdlVELCG(TesStruct *S, void *hostData) {
  int rows = 0, channels = 1;
  bool variableSize = false;
  CG::Type productType = CG::TypeFactory::doubleType();
  if (operationMode(S) == kGenerate) {
    rows = tqGetOutputPortWidth(S, 0);
  } else {
    variableSize = DSPTesCommon::isInputVariableSize(S, 0);
    DSPTesCommon::getNDInputSamplesAndChannels(S, 0, &rows, &channels);
    // Products of a fixed-point input take the registered product-output type; floating inputs
    // multiply in their own precision.
    const int type = tqGetInputPortDataType(S, 0);
    if (type == 1) {
      productType = CG::TypeFactory::singleType();
    } else if (type != 0) {
      int w = 0, f = 0;
      productWordFracLength(S, &w, &f);
      if (wavelet::hasError(S)) return;
      if (DSPTesCommon::dspGetFixPtDataTypeIDFromAttribs(S, 1, w, f, 2) < 0 || wavelet::hasError(S)) return;
      productType = CG::TypeFactory::fixptType(true, w, f);
    }
    if (DSPTesCommon::isOutputComplex(S, 0)) productType = CG::TypeFactory::complexType(productType);
  }
  VELCGWindow generator(S, hostData, rows, channels, variableSize, productType);
  generator.constructCode();
}

}  // namespace window
