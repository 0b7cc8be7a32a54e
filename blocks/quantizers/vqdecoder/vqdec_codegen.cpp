// The vector quantizer decoder's generated output function: per index, clip it into 0..M (only
// the upper bound for unsigned index types) and copy codeword "validIdx" into the output
// columns. The generated code always clips, whatever the dialog's action for invalid indices.
// The codeword length and M come from the block's geometry, so code can be generated without a
// run-time record.
#include <DSPTesCommon.h>
#include <cg/dspcgctx.h>
#include <codec/decoder_common.h>

#include "vqdec_methods.h"

namespace codec::vqdecoder {

namespace {

using CG::Node;
namespace dec = codec::decoder;

class VELCGVQDec : public DSPCGCtx {
 public:
  VELCGVQDec(TesStruct *S, void *handle) : DSPCGCtx(handle, 3, 0), cgHandle_(handle), block_(S) {}
  void config() override { hasOutputFcn(true); }
  void output() override;

 private:
  Node *c(int v) { return getVelBlock()->CreateConst(v); }
  Node *v(Node *var) { return appendValueNode(var); }
  // Appends dst[dstStart + j] = src[srcStart + j] for j = 0 .. count - 1.
  void dspCopy(Node *dst, Node *dstStart, Node *src, Node *srcStart, int count);

  void *cgHandle_;
  TesStruct *block_;
  Node *indexInput_ = nullptr, *codebook_ = nullptr, *output_ = nullptr;
  int32_t codewordLength_ = 0, largestValidIndex_ = 0, indexCount_ = 0;
};

void VELCGVQDec::dspCopy(Node *dst, Node *dstStart, Node *src, Node *srcStart, int count) {
  Node *j = createLocal("j", 6, 1);
  beginFor(j, c(count));
  castAssign(dst, appendBinaryOp("+", v(dstStart), v(j)), getIndexedVar(src, appendBinaryOp("+", v(srcStart), v(j))));
  endFor();
}

void VELCGVQDec::output() {
  TesStruct *S = block_;
  indexInput_ = getInputRef(0);
  codebook_ = dec::codebookFromDialog(S) ? getParamRef(0) : getInputRef(1);
  output_ = getOutputVar(0);
  codewordLength_ = dec::codewordLength(S);
  largestValidIndex_ = dec::largestValidIndex(S, dec::numCodewords(S, true));
  indexCount_ = tqGetInputPortWidth(S, 0);

  Node *i = createLocal("i", 6, 1);
  Node *chStride = createLocal("chStride", 6, 1);
  assignNode(chStride, c(0));
  beginFor(i, c(indexCount_));
  Node *validIdx = createLocal("validIdx", tqGetInputPortDataType(S, 0), 1);
  assignNode(validIdx, getIndexedVar(indexInput_, v(i)));
  const int M = largestValidIndex_;
  if (DSPTesCommon::isInputPortUnsigned(S, 0)) {
    getVelBlock()->ifBegin(appendBinaryOp(">", v(validIdx), c(M)));
    assignNode(validIdx, c(M));
  } else {
    getVelBlock()->ifBegin(appendBinaryOp("<", v(validIdx), c(0)));
    assignNode(validIdx, c(0));
    Else();
    getVelBlock()->ifBegin(appendBinaryOp(">", v(validIdx), c(M)));
    assignNode(validIdx, c(M));
    EndIf();
  }
  EndIf();
  Node *startInIdx = createLocal("startInIdx", 6, 1);
  assignNode(startInIdx, appendBinaryOp("*", v(validIdx), c(codewordLength_)));
  dspCopy(output_, chStride, codebook_, startInIdx, codewordLength_);
  assignNode(chStride, appendBinaryOp("+", v(chStride), c(codewordLength_)));
  endFor();
}

}  // namespace

void mdlVELCG(TesStruct *S, void *codeGenHandle) {
  VELCGVQDec generator(S, codeGenHandle);
  generator.constructCode();
}

}  // namespace codec::vqdecoder
