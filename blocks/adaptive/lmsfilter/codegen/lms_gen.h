// LMSGen: the library function of generated code that runs the LMS filter over one frame
// (insert into the circular buffer, filter, error, leaky update gated by the adapt flag, weights
// output), one per algorithm, options and data types, named "VADODAdiz" + suffixes so that blocks
// with the same settings share it. Arguments: x, d, mu, startIdxPtr, xBuf, wBuf, wLen, leakFac,
// xLen, y, eY[, wY][, NeedAdapt].
#pragma once

#include <cg/dspcg.h>

#include <string>

namespace lms::codegen {

using CG::IdxRef;
using CG::IdxVal;
using CG::NumRef;
using CG::NumVal;
using CG::Type;

struct LmsGenTypes {
  Type input, output, stepSize, leakage, weights;
  // Fixed point only: the intermediate quantities, by the labels the simulation logs them under.
  Type accUU, prodUU, accWU, prodWU, prodMuErr, quotient, prodQU;
};

class LMSGen : public DSPCG::LibGenerator {
 public:
  LMSGen(DSPCG::ConstructionFacade &caller, const LmsGenTypes &types, int algorithm, bool hasAdaptPort,
         bool hasResetPort, bool hasWgtOutPort, bool fullWeightsHistory, bool isComplex, bool isFixpt,
         bool isScaledDouble);

  std::string fcnName() const override { return name_; }
  int getNumInputs() const override { return 11 + (mHasAdaptPort ? 1 : 0) + (mHasWgtOutPort ? 1 : 0); }
  void generate() override;

 private:
  struct Args {
    NumRef x, d, mu, xBuf, wBuf, leakFac, y, eY, wY;
    IdxRef startIdx, wLen, xLen, needAdapt;
  };
  std::string candidateName() const;
  void genLmsBodyFloat(const Args &a);
  void genLmsBodyFixpt(const Args &a);
  void genNormLmsBodyFloat(const Args &a);
  void genNormLmsBodyFixpt(const Args &a);
  void genWeightUpdateFloat(const Args &a, const IdxRef &i, const IdxRef &j, const NumRef &prodMuErr);
  void genWeightUpdateFixpt(const Args &a, const IdxRef &i, const IdxRef &j, const IdxRef &j1, const NumRef &prodMuErr,
                            const NumRef &prodMuErrX);
  void genNormWeightUpdateFloat(const Args &a, const IdxRef &i, const IdxRef &j, const NumRef &divideResult,
                                const NumRef &bufEnergy, const NumVal &eps);
  void genNormWeightUpdateFixpt(const Args &a, const IdxRef &j, const IdxRef &j1, const NumRef &prodMuErrX,
                                const NumRef &divideResult);
  void genSignWeightUpdateFloat(const Args &a, const IdxRef &i, const IdxRef &j, const IdxVal &k,
                                const NumRef &prodMuErr);
  void genSignWeightUpdateFixpt(const Args &a, const IdxRef &i, const IdxRef &j, const IdxRef &j1,
                                const NumRef &prodMuErrX, const NumRef &prodMuErr);
  void genWeightsOutput(const Args &a, const IdxRef &i, const IdxRef &j, bool history);
  NumVal toComplexIfNeeded(const NumRef &r);
  NumVal conjIfComplex(const NumVal &v);
  void beginAdapt(const Args &a);
  void endAdapt();
  void insertSample(const Args &a, const IdxRef &i);

  Type mInputType, mOutputType, mStepSizeType, mLeakageType, mWeightsType;
  int mAlgorithm;
  bool mHasAdaptPort, mHasWgtOutPort, mFullWeightsHistory, mIsComplex, mIsFixpt, mIsScaledDouble;
  Type mAccUUType, mProdUUType, mAccWUType, mProdWUType, mProdMuErrType, mQuotientType, mProdQUType;
  Type mOutputScalarType;
  std::string name_;
};

}  // namespace lms::codegen
