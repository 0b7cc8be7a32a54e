// The scalar quantizer decoder's generated output function: per index, clip it into 0..M (only
// the upper bound for unsigned index types) and assign the table value it selects to the output
// element. The generated code always clips, whatever the dialog's action for invalid indices.
// M comes from the block's geometry, so code can be generated without a run-time record.
#include <DSPTesCommon.h>
#include <cg/dspcgctx.h>
#include <codec/decoder_common.h>

#include "sqdec_methods.h"

namespace codec::sqdecoder {

namespace {

using CG::Node;
namespace dec = codec::decoder;

class VELCGSQDec : public DSPCGCtx {
 public:
  VELCGSQDec(TesStruct *S, void *handle) : DSPCGCtx(handle, 3, 0), cgHandle_(handle), block_(S) {}
  void config() override { hasOutputFcn(true); }
  void output() override;

 private:
  Node *c(int v) { return getVelBlock()->CreateConst(v); }
  Node *v(Node *var) { return appendValueNode(var); }

  void *cgHandle_;
  TesStruct *block_;
  Node *indexInput_ = nullptr, *table_ = nullptr, *output_ = nullptr;
  int32_t largestValidIndex_ = 0, indexCount_ = 0;
};

void VELCGSQDec::output() {
  TesStruct *S = block_;
  indexInput_ = getInputRef(0);
  table_ = dec::codebookFromDialog(S) ? getParamRef(0) : getInputRef(1);
  output_ = getOutputVar(0);
  largestValidIndex_ = dec::largestValidIndex(S, dec::numCodewords(S, false));
  indexCount_ = tqGetInputPortWidth(S, 0);

  Node *i = createLocal("i", 6, 1);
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
  castAssign(output_, v(i), getIndexedVar(table_, v(validIdx)));
  endFor();
}

}  // namespace

void mdlVELCG(TesStruct *S, void *codeGenHandle) {
  VELCGSQDec generator(S, codeGenHandle);
  generator.constructCode();
}

}  // namespace codec::sqdecoder
