// BLMSGen: the library function of generated code that runs the block LMS filter over one frame
// (per block: shift the linear buffer and append the block, filter and compute the errors, then
// update every weight once), named "VOVIZU" + block or sample form + options + types.
// Arguments: x, d, mu, buf, w, L, leak, N, B, y, e, K[, wOut][, adapt].
#pragma once

#include <cg/dspcg.h>

#include <string>

namespace blms::codegen {

class BLMSGen : public DSPCG::LibGenerator {
 public:
  BLMSGen(DSPCG::ConstructionFacade &caller, CG::Type inputType, CG::Type outputType, CG::Type stepSizeType,
          CG::Type leakageType, CG::Type weightsType, bool hasAdaptPort, bool hasWgtOut, bool isComplex,
          bool isBlockMode);
  std::string fcnName() const override { return name_; }
  int getNumInputs() const override { return 12 + (mHasAdaptPort ? 1 : 0) + (mHasWgtOut ? 1 : 0); }
  CG::Type getInputType(int i) const override;
  void generate() override;

 private:
  void genBlockLmsWeightUpdate(const CG::NumRef &w, const CG::NumRef &e, const CG::NumRef &buf, const CG::NumRef &mu,
                               const CG::NumRef &leak, const CG::IdxRef &block, const CG::IdxRef &B,
                               const CG::IdxRef &L, const CG::NumRef &zeroVal);
  CG::Type mInputType, mOutputType, mStepSizeType, mLeakageType, mWeightsType;
  bool mHasAdaptPort, mHasWgtOut, mIsComplex, mIsBlockMode;
  std::string name_;
};

}  // namespace blms::codegen
