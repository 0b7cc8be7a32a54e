// The vector quantizer decoder's generated output function: per index, clip it into 0..M (only
// the upper bound for unsigned index types) and copy codeword "validIdx" into the output
// columns. The generated code always clips, whatever the dialog's action for invalid indices.
// The codeword length and M come from the block's geometry, so code can be generated without a
// run-time record.
#include <codec/decoder_codegen.h>
#include <codec/decoder_common.h>

#include "vqdec_methods.h"

namespace codec::vqdecoder {

namespace {

using CG::Node;
namespace dec = codec::decoder;

class VELCGVQDec : public dec::DecoderCodegen {
 public:
  using DecoderCodegen::DecoderCodegen;
  void output() override;

 private:
  // Appends dst[dstStart + j] = src[srcStart + j] for j = 0 .. count - 1.
  void dspCopy(Node *dst, Node *dstStart, Node *src, Node *srcStart, int count);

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
  Node *validIdx = clippedIndex(indexInput_, i, largestValidIndex_);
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
