// The autocorrelation block's code-generation context: an output function only, whose body is
// the time-domain sum of lagged products or the FFT-domain computation through the generated
// radix-2 library functions.
#pragma once

#include <cg/dspcg.h>
#include <tes.h>

namespace autocorr::codegen {

using CG::IdxRef;
using CG::IdxVal;
using CG::NumRef;
using CG::NumVal;
using CG::Type;

class VELCGACF : public DSPCG::CoreCtx {
 public:
  VELCGACF(TesStruct *instance, void *cgHandle, int scalingMode, int isTimeDomain, int fftLen, int numSamps,
           int numLags, int numChans, int accTypeId, int prodTypeId, int countTypeId, bool isInputFloat,
           int rounding, int overflow);
  ~VELCGACF() override = default;
  void config() override { hasOutputFcn(true); }
  void generateOutputFcn() override;
  // The sums are double or single (not scaled doubles): unity scaling takes the floating rule.
  void setFloatingSums(bool floating) { floatingSums = floating; }
  // The type in which a complex lag product sums its two parts (the accumulator's unless the
  // input is a built-in integer, whose products keep the settings without the model's override).
  void setProductSumType(int typeId) { prodSumType = getVelBlock()->getType(typeId, 1, 0); }

 private:
  void generateTimeDomainOutput();
  // FFT domain.
  void generateFftDomainOutput();
  void generateComplexInputFft(const NumRef &u, const NumRef &buf);
  void generateRealInputFft(const NumRef &u, const NumRef &buf);
  void generateCopyAndZeroPad(const NumRef &u, int numSamps, const NumRef &buf, int fftLen);
  void generateOutputScaling(const NumRef &y);
  // One call of a generated library function each.
  void emitDifFftCall(const NumRef &buf, const IdxVal &nChans, const IdxVal &nRows, const IdxVal &fftLen,
                      const IdxVal &twiddleStep, bool isInverse, int64_t start);
  void emitDitFftCall(const NumRef &buf, const IdxVal &nChans, const IdxVal &nRows, const IdxVal &fftLen,
                      const IdxVal &twiddleStep, bool isInverse);
  void emitInterleaveZPadCall(const NumRef &u, const NumRef &buf);
  void emitFftDblSigCall(const NumRef &buf, const IdxVal &nChans, const IdxVal &nRows, int variant);
  void emitFftDblLenCall(const NumRef &buf, const IdxVal &nChans, const IdxVal &nRows, const IdxVal &twiddleStep);
  void emitR2BRScrambleCall(const NumRef &buf, const IdxVal &nChans, const IdxVal &nRows, const IdxVal &fftLen,
                            int scrambleMode, int64_t start);
  NumVal twiddleTableAddress();

  TesStruct *instance;
  int scalingMode;
  int isTimeDomain;
  int fftLen;
  int numSamps;
  int numLags;
  int numChans;
  Type accType;
  Type accOutType;
  Type prodType;
  Type prodSumType;
  Type countType;
  bool isInputFloat;
  bool floatingSums = false;
};

}  // namespace autocorr::codegen
