// Code generator of the biquad filter: an output function that runs every section of every
// channel, an initialize function that loads the states and, with sample-based processing, an
// update function that commits them. The generator reads nothing of the block record after it is
// built: mdlVELCG gathers what it needs into BiquadCodegenSettings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "generator_common.h"

namespace biquad::codegen {

using CG::IdxRef;
using CG::IdxVal;
using CG::NumRef;
using CG::NumVal;
using CG::Type;

// Source file named by every statement the generator appends.
inline constexpr const char *kSourceFile = "dsp/blocks/shared/dspbiquad_cg";
inline constexpr int kNoTypeId = -10;

struct BiquadCodegenSettings {
  // Data type ids of the intermediate quantities (a floating-point input: its own id for all).
  int numAccTypeId = 0, numProdTypeId = 0, denAccTypeId = 0, denProdTypeId = 0;
  int sectionInTypeId = 0, sectionOutTypeId = 0;
  int multiplicandTypeId = kNoTypeId;  // direct form I transposed only
  int numSections = 0, numChannels = 0, frameLength = 1;
  int rounding = 3, overflow = 0;
  int structure = 0;  // 0 DF1, 1 DF1T, 2 DF2, 3 DF2T
  bool inputVariableSize = false;
  bool inputIsOneDimensional = true;
  bool noUpdateFunction = true;  // frame-based: the output function commits the states
  // Output port 0 and work vector 0.
  int outputTypeId = 0;
  bool outputComplex = false;
  int stateTypeId = 0;
  bool stateComplex = false;
  // Coefficient source: input ports 1 and 2 (and 3 when scaleValuePort) instead of run-time
  // parameters 1, 2 and 3.
  bool coefficientsFromPorts = false;
  bool scaleValuePort = false;
  // Scale values are decided one by one while the code is generated: applied where the flag
  // (run-time parameter 4, one byte per scale value) is not zero, none without flags. Clear:
  // every scale value is applied. The same rule as the run-time caches.
  bool gateScaleValues = false;
  std::vector<std::uint8_t> scaleValueFlags;
  // Element counts of the initial-condition run-time parameters (0 and ic2Index).
  int icCount = 0, ic2Count = 0, ic2Index = -1;
  // The system-object build: its own knob names, no update function, and gateScaleValues meaning
  // that scale values are present (all applied) or not (none). Its separate coefficient
  // matrices (source 5) and its coefficient ports (source 2) are read as they stand: L x 3,
  // column by column (columnCoefficients).
  bool systemObject = false;
  bool columnCoefficients = false;
};

enum class Knob { NumProd, DenProd, NumAcc, SectionIn, SectionOut, State, Multiplicand, DenAcc, Output };

class VELCGBiquad : public digitalfilter::codegen::GeneratorBase {
 public:
  VELCGBiquad(TesStruct *S, void *hostData, const BiquadCodegenSettings &settings);

  void config() override;
  void generateOutputFcn() override;
  void generateInitializeFcn() override;
  void generateUpdateFcn() override;

  // Whether scale value g (0 .. numSections) is multiplied by the gating emitters.
  bool scaleValueApplied(int g) const;

  // How an output emitter runs: the kind of function it builds and how it treats scale values.
  enum class Kind { Frame, Deferred, SystemObject };
  enum class Scaling { Plain, Gated, None, AllUnrolled };
  struct Variant {
    Kind kind;
    Scaling scaling;
    bool unrolled() const { return scaling == Scaling::Gated || scaling == Scaling::AllUnrolled; }
  };
  // Arguments of the emitters: ports, work vectors and coefficient views, flat.
  struct Refs {
    NumRef x, y;        // input and output port 0
    NumRef s0, s1;      // state work vectors (DF1, DF1T: zero and pole states; DF2, DF2T: s0 only)
    NumRef t0, t1;      // temporaries of the with-update kind
    NumRef num, den, g; // numerator, denominator, scale values
    Type extra;         // DF1T multiplicand type, DF2 state type
  };

 protected:
  void update() override { wrappedUpdate(); }

 private:
  friend struct SectionFrame;
  friend struct UpdateLoops;
  // Initialize function.
  void emitStateInitialization(int dwork, int rtp, int count, const std::string &knob);
  void emitChannelCountCall();
  IdxVal callIdxVal(CG::AlgorithmIntrinsic fcn, const CG::GenericVal &v0, const CG::GenericVal &v1);

  // Section emitters of the four structures and their update emitters.
  void emitDF1(const Refs &r, Variant v);
  void emitDF1T(const Refs &r, Variant v);
  void emitDF2(const Refs &r, Variant v);
  void emitDF2T(const Refs &r, Variant v);
  void emitDF1Update(const Refs &r);
  void emitDF1TUpdate(const Refs &r);
  void emitDF2Update(const Refs &r);
  void emitDF2TUpdate(const Refs &r);
  // State updates shared by the frame emitters and the update emitters of the transposed forms.
  void emitDF2TStateUpdate(const NumRef &numAccum, const NumRef &denAccum, const NumRef &s, const NumRef &num,
                           const NumRef &den, const IdxVal &memIdx, const IdxVal &numIdx, const IdxVal &denIdx,
                           int64_t d, const NumVal &x, const NumVal &y);
  void emitDF1TStateUpdate(const NumRef &A, const NumRef &denAccum, const NumRef &Z, const NumRef &P,
                           const NumRef &num, const NumRef &den, const IdxVal &memIdx, const IdxVal &numIdx,
                           const IdxVal &denIdx, int64_t d, const NumRef &multiplicand, bool tagFirstRead);

  // --- what the emitters share ---
  std::string knobName(Knob k) const;
  void log(const NumVal &v, Knob k, int line);
  // A product that starts an accumulator (tagged once) and one that is added (tagged twice; on
  // fixed-point data converted into the accumulator type first, as the run time does).
  NumVal firstTerm(const NumVal &p, Knob prod, Knob acc);
  NumVal addedTerm(const NumVal &p, Knob prod, Knob acc, Type accReal);
  // coefficient × signal with the coefficient on the left; a real floating-point coefficient
  // meets a complex signal as (c, +0) in the full complex product, as in the run time.
  NumVal coefTimes(const NumVal &c, const NumVal &v);
  // A real floating-point signal element entering complex arithmetic as (v, +0).
  NumVal asSignal(const NumVal &v);
  void numTypes();
  void denTypes();
  // The direct forms' sums, each step logged: numAccum = (b0·x0 + b1·x1) + b2·x2 with the
  // numerator types (b at numIdx, numIdx + d, numIdx + 2·d); denAccum -= a1·p0, then -= a2·p1
  // (a at denIdx and denIdx + d).
  void emitNumeratorSum(const NumRef &numAccum, const NumRef &num, const IdxVal &numIdx, int64_t d, const NumVal &x0,
                        const NumVal &x1, const NumVal &x2);
  void emitFeedbackTerms(const NumRef &denAccum, const NumRef &den, const IdxVal &denIdx, int64_t d, const NumVal &p0,
                         const NumVal &p1);

 public:
  // Settings and the IR types the constructor fetched.
  const BiquadCodegenSettings st;
  int numSections, numChannels, frameLength, structure;
  Type numAccType, numProdType, denAccType, denProdType, sectionInType, sectionOutType;
  Type numAccRealType, denAccRealType, sectionInRealType, outputType;
  bool floating = true;
};

}  // namespace biquad::codegen
