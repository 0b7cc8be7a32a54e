// Library-function generators of the radix-2 table FFTs of generated code: DifGen (decimation in
// frequency, natural order in, bit-reversed out) and DitGen (decimation in time, bit-reversed
// in, natural out), on their shared base DifDitGen.
//
// The generated function transforms in place nChans channels of fftLen complex points, channel c
// starting at element offset + c * nRows, its twiddle factors read from a table laid out for a
// transform of fftLen * twiddleStep points (cosines for floating-point data that is not logged,
// a full period of sines otherwise). Parameters, in order: "y", "nChans", "nRows", "fftLen",
// "offset", "tablePtr" (read-only), "twiddleStep", "isInverse". No scaling by 1/fftLen unless the
// fixed-point scaling option halves every stage.
//
// A caller creates a generator with new, appends the expression that callOutline returns and
// deletes the generator; the function is defined once per model under fcnName().
#pragma once

#include <cg/dspcg.h>

#include <string>

namespace correlation_fft {

using CG::IdxRef;
using CG::IdxVal;
using CG::NumRef;
using CG::NumVal;
using CG::Type;

class DifDitGen : public DSPCG::LibGenerator {
 public:
  // The twiddle factors of one generated function: its constructor appends the set-up
  // statements (nHalf becomes half the table's transform length); computeWeight appends the
  // table reads of one factor and returns it.
  class WeightComputation {
   public:
    WeightComputation(DifDitGen &mF, Type type);
    virtual ~WeightComputation() = default;
    virtual NumVal computeWeight(const IdxVal &index) = 0;
    virtual IdxVal getTwiddleStep() const;

   protected:
    DifDitGen &mF;
    NumRef twidRe;
    NumRef twidIm;
  };
  // Sine table of N_t entries: factor (table[idx + N_t/4], table[idx + imagOffset]).
  class WeightComputation_TWIDDLE_TBLS_fixptOrLog : public WeightComputation {
   public:
    WeightComputation_TWIDDLE_TBLS_fixptOrLog(DifDitGen &mF, const NumRef &table, const IdxVal &isInverse,
                                              const IdxRef &nHalf, const IdxVal &twiddleStep);
    NumVal computeWeight(const IdxVal &index) override;
    IdxVal getTwiddleStep() const override { return twiddleStep; }

   private:
    NumRef table;
    IdxRef nQtr;
    IdxRef imagOffset;
    IdxVal twiddleStep;
  };
  // Cosine table of 3 N_t / 4 entries: factor (table[idx], +-table[idx + N_t/4]).
  class WeightComputation_TWIDDLE_TBLS_floatNonLog : public WeightComputation {
   public:
    WeightComputation_TWIDDLE_TBLS_floatNonLog(DifDitGen &mF, const NumRef &table, const IdxVal &isInverse,
                                               const IdxRef &nHalf, const IdxVal &twiddleStep);
    NumVal computeWeight(const IdxVal &index) override;
    IdxVal getTwiddleStep() const override { return twiddleStep; }

   private:
    NumRef table;
    IdxRef nQtr;
    NumRef fwdInvFactor;
    IdxVal twiddleStep;
  };

  // dataType may be real or complex (its scalar base is kept); accumType and prodType are the
  // real types of the fixed-point butterflies, whose complex types become the defaults.
  DifDitGen(DSPCG::ConstructionFacade &facade, Type dataType, Type twiddleType, Type accumType, Type prodType,
            bool scaleOutput, bool isForward, bool isInputFloatNonLog);
  ~DifDitGen() override = default;

  void generate() override;
  std::string fcnName() const override;
  int getNumInputs() const override { return 8; }
  Type getInputType(int i) const override;
  std::string getInputName(int i) const override;
  bool getInputIsReadOnly(int i) const override { return i == 5; }
  int getNumOutputs() const override { return 0; }
  Type getOutputType(int) const override { return Type(); }
  std::string getOutputName(int) const override { return ""; }

  bool mf_isInputFloatNonLog() const { return isInputFloatNonLog; }
  Type getDataType() const { return dataType; }
  Type getTwiddleType() const { return twiddleType; }

 protected:
  // Appends the transform of the channel whose first element is y[offsetCh].
  virtual void generateChannelFft(const NumRef &y, const IdxVal &offsetCh, const IdxVal &fftLen, const IdxVal &nHalf,
                                  WeightComputation &weights) = 0;
  virtual std::string algorithmShortName() const = 0;
  virtual std::string algorithmDescription() const = 0;

  // Both halves of a fixed-point butterfly: accum = accum / 2 through a type one fraction bit
  // coarser.
  void halveAccum(const NumRef &accum);
  // Declares the initial parameters once the subclass is complete.
  void declareParameters();

  Type dataType;
  Type twiddleType;
  Type accumType;
  Type prodType;
  bool scaleOutput;
  bool isForward;
  bool isInputFloatNonLog;

 private:
  void appendHeaderComments();
  std::string getTypeName(Type t) const;
};

class DifGen : public DifDitGen {
 public:
  DifGen(DSPCG::ConstructionFacade &facade, Type dataType, Type twiddleType, Type accumType, Type prodType,
         bool scaleOutput, bool isForward, bool isInputFloatNonLog);
  ~DifGen() override = default;

 protected:
  void generateChannelFft(const NumRef &y, const IdxVal &offsetCh, const IdxVal &fftLen, const IdxVal &nHalf,
                          WeightComputation &weights) override;
  std::string algorithmShortName() const override { return "DIF"; }
  std::string algorithmDescription() const override { return "Decimation in Frequency "; }

 private:
  using ButterflyFcn = void (DifGen::*)(const NumRef &y, const IdxVal &i, const IdxVal &n2, bool multiply,
                                        const NumVal &W);
  void emitButterflyFloat(const NumRef &y, const IdxVal &i, const IdxVal &n2, bool multiply, const NumVal &W);
  void emitButterflyFixpt(const NumRef &y, const IdxVal &i, const IdxVal &n2, bool multiply, const NumVal &W);
  ButterflyFcn butterflyFcn;
};

class DitGen : public DifDitGen {
 public:
  DitGen(DSPCG::ConstructionFacade &facade, Type dataType, Type twiddleType, Type accumType, Type prodType,
         bool scaleOutput, bool isForward, bool isInputFloatNonLog);
  ~DitGen() override = default;

 protected:
  void generateChannelFft(const NumRef &y, const IdxVal &offsetCh, const IdxVal &fftLen, const IdxVal &nHalf,
                          WeightComputation &weights) override;
  std::string algorithmShortName() const override { return "DIT"; }
  std::string algorithmDescription() const override { return "Decimation in Time "; }

 private:
  using ButterflyFcn = void (DitGen::*)(const NumRef &y, const IdxVal &i, const IdxVal &idelta, bool multiply,
                                        const NumVal &W);
  void emitButterflyFloat(const NumRef &y, const IdxVal &i, const IdxVal &idelta, bool multiply, const NumVal &W);
  void emitButterflyFixpt(const NumRef &y, const IdxVal &i, const IdxVal &idelta, bool multiply, const NumVal &W);
  ButterflyFcn butterflyFcn;
};

}  // namespace correlation_fft
