// The code-generation context the quantizer decoders' output functions share: constants, values
// and the clip of each index into 0..M the generated code always applies.
#pragma once

#include <cg/dspcgctx.h>
#include <tes.h>

namespace codec::decoder {

class DecoderCodegen : public DSPCGCtx {
 public:
  DecoderCodegen(TesStruct *S, void *handle) : DSPCGCtx(handle, 3, 0), block_(S) {}
  void config() override { hasOutputFcn(true); }

 protected:
  CG::Node *c(int v) { return getVelBlock()->CreateConst(v); }
  CG::Node *v(CG::Node *var) { return appendValueNode(var); }
  // A local "validIdx" of the index port's type holding index[i] clipped into 0..M (only the
  // upper bound for an unsigned index type).
  CG::Node *clippedIndex(CG::Node *indexInput, CG::Node *i, int M);

  TesStruct *block_;
};

}  // namespace codec::decoder
