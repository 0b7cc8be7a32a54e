#include <DSPTesCommon.h>
#include <codec/decoder_codegen.h>

namespace codec::decoder {

using CG::Node;

Node *DecoderCodegen::clippedIndex(Node *indexInput, Node *i, int M) {
  TesStruct *S = block_;
  Node *validIdx = createLocal("validIdx", tqGetInputPortDataType(S, 0), 1);
  assignNode(validIdx, getIndexedVar(indexInput, v(i)));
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
  return validIdx;
}

}  // namespace codec::decoder
