// The scalar quantizer decoder's generated output function: per index, clip it into 0..M (only
// the upper bound for unsigned index types) and assign the table value it selects to the output
// element. The generated code always clips, whatever the dialog's action for invalid indices.
// M comes from the block's geometry, so code can be generated without a run-time record.
#include <codec/decoder_codegen.h>
#include <codec/decoder_common.h>
#include <quantizers/variable_size_codegen.h>

#include "sqdec_methods.h"

namespace codec::sqdecoder {

namespace {

using CG::Node;
namespace dec = codec::decoder;

class VELCGSQDec : public dec::DecoderCodegen {
 public:
  using DecoderCodegen::DecoderCodegen;
  void output() override;

 private:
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
  beginFor(i, quantizers::frameElementCount(*this, S));
  Node *validIdx = clippedIndex(indexInput_, i, largestValidIndex_);
  castAssign(output_, v(i), getIndexedVar(table_, v(validIdx)));
  endFor();
}

}  // namespace

void mdlVELCG(TesStruct *S, void *codeGenHandle) {
  VELCGSQDec generator(S, codeGenHandle);
  generator.constructCode();
}

}  // namespace codec::sqdecoder
