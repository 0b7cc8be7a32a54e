// Library-function generators of the stages around the radix-2 FFTs of a real-input
// correlation: channel pairs interleaved into complex buffers with zero padding, the
// bit-reversal scramble, the recovery of a real spectrum from a half-length transform, and the
// split of two real spectra transformed together. Each describes one function of generated code
// (name, parameters, body); a caller creates it with new, appends the call that callOutline
// returns and deletes it.
#pragma once

#include <cg/dspcg.h>

#include <string>

namespace correlation_fft {

using CG::IdxRef;
using CG::IdxVal;
using CG::NumRef;
using CG::NumVal;
using CG::Type;

// "VKDSPCG_AcfFft_Interleave_ZPad": parameters "in" (read-only real input, channel after
// channel, inRows each), "inRows", "buff" (complex work buffer), "N" (FFT length), "nChans".
// Pair p goes to complex elements 2pN .. 2pN+N-1 as (x_2p, x_2p+1), zero-padded; an odd last
// channel fills the N real components from complex element (nChans-1)*N, zero-padded.
class AcfFftInterleaveZPadGen : public DSPCG::LibGenerator {
 public:
  AcfFftInterleaveZPadGen(DSPCG::ConstructionFacade &facade, Type inPtrType, Type inType, Type buffPtrType,
                          Type buffType, bool isFloatData);
  ~AcfFftInterleaveZPadGen() override = default;
  void generate() override;
  std::string fcnName() const override;
  int getNumInputs() const override { return 5; }
  Type getInputType(int i) const override;
  std::string getInputName(int i) const override;
  int getNumOutputs() const override { return 0; }
  Type getOutputType(int) const override { return Type(); }
  std::string getOutputName(int) const override { return ""; }

 private:
  void generateInterleaveZPadBody(const NumRef &in, const IdxRef &inRows, const NumRef &buff, const IdxRef &N,
                                  const IdxRef &nChans);
  Type inPtrType;
  Type inType;
  Type buffPtrType;
  Type buffType;
  bool isFloatData;
};

// Emits one step of a bit-reversed counter: j, the bit reversal of i over the bits below `top`,
// becomes that of i + 1 (a carry propagated down from the top bit, in a new variable bitName).
void emitReversedIncrement(DSPCG::ConstructionFacade &g, const IdxRef &j, const IdxVal &top, const std::string &bitName);

// "VKDSPCG_R2BRScramble_InPlace" (scrambleMode 1: "y", "nChans", "nRows", "fftLen", "offset")
// or "VKDSPCG_R2BRScramble_OutPlace" (2: "y", "x", "nChans", "nRows"): every channel of fftLen
// elements into bit-reversed order (an involution).
class R2BRScrambleGen : public DSPCG::LibGenerator {
 public:
  R2BRScrambleGen(DSPCG::ConstructionFacade &facade, Type yType, Type xType, int scrambleMode, bool isFloatData);
  ~R2BRScrambleGen() override = default;
  void generate() override;
  std::string fcnName() const override;
  int getNumInputs() const override { return scrambleMode == 1 ? 5 : 4; }
  Type getInputType(int i) const override;
  std::string getInputName(int i) const override;
  int getNumOutputs() const override { return 0; }
  Type getOutputType(int) const override { return Type(); }
  std::string getOutputName(int) const override { return ""; }

 private:
  void emitNextBitReversedIndex(const IdxRef &j, const IdxVal &fftLen);
  void generateInPlaceScramble(const NumRef &y, const IdxRef &nChans, const IdxRef &nRows, const IdxRef &fftLen,
                               const IdxRef &offset);
  void generateOutOfPlaceScramble(const NumRef &y, const NumRef &x, const IdxRef &nChans, const IdxRef &nRows);
  Type yType;
  Type xType;
  int scrambleMode;
  bool isFloatData;
};

// "VKDSPCG_FFT_DblLen": in place on the last of nChans channels of nRows complex elements, the
// nRows/2-point transform (natural order) of the channel's real samples taken two by two becomes
// the nRows-point transform of those samples (halved in the normalised fixed-point form).
// Parameters "y", "nChans", "nRows", "twiddleTable", "twiddleStep" (read-only).
class FftDblLenGen : public DSPCG::LibGenerator {
 public:
  FftDblLenGen(DSPCG::ConstructionFacade &facade, Type dataType, Type twiddleType, Type accumType, Type prodType,
               bool isFloat, bool normalize);
  ~FftDblLenGen() override = default;
  void generate() override;
  std::string fcnName() const override;
  int getNumInputs() const override { return 5; }
  Type getInputType(int i) const override;
  std::string getInputName(int i) const override;
  bool getInputIsReadOnly(int i) const override { return i == 4; }
  int getNumOutputs() const override { return 0; }
  Type getOutputType(int) const override { return Type(); }
  std::string getOutputName(int) const override { return ""; }

 private:
  void emitScaleDown(const NumRef &accRe);
  void emitHalve(const NumRef &v, Type t);
  Type dataType;
  Type twiddleType;
  Type accumType;
  Type prodType;
  bool isFloat;
  bool normalize;
};

// "VKDSPCG_FFT_DblSig" (variant 1, natural order) or "VKDSPCG_FFT_DblSig_R2BR" (variant 2,
// bit-reversed order): every channel pair's transform of a + j b, held in the pair's first
// channel, becomes the transforms of a and of b in the pair's two channels, in the same order.
// Parameters "y", "nChans", "nRows".
class FftDblSigGen : public DSPCG::LibGenerator {
 public:
  FftDblSigGen(DSPCG::ConstructionFacade &facade, Type dataType, Type accumType, int variant, bool isFloat);
  ~FftDblSigGen() override = default;
  void generate() override;
  std::string fcnName() const override;
  int getNumInputs() const override { return 3; }
  Type getInputType(int i) const override;
  std::string getInputName(int i) const override;
  int getNumOutputs() const override { return 0; }
  Type getOutputType(int) const override { return Type(); }
  std::string getOutputName(int) const override { return ""; }

  void emitPairSplit(const NumRef &y, const IdxVal &P0, const IdxVal &P1, const IdxVal &P2, const IdxVal &P3);

 private:
  void emitScaleDown(const NumRef &v);
  Type dataType;
  Type accumType;
  int variant;
  bool isFloat;
};

}  // namespace correlation_fft
