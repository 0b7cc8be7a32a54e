// Code generator of the variable fractional delay block: initialize, output and update functions
// that run the block's algorithm on the same work vectors, run-time parameters and buffer layout
// as the simulation, with the same order of operations (floating-point data).
#pragma once

#include <velcg_base/index_wrapping.h>
#include <velcg_base/velcg_base.h>

#include "vfd_user_data.h"

namespace vardelay::codegen {

using CG::IdxRef;
using CG::IdxVal;
using CG::NumRef;
using CG::NumVal;
using CG::Type;

inline constexpr const char *kSourceFile = "dsp/blocks/blk_vardelay";
#define VFD_SRC ::vardelay::codegen::kSourceFile, __LINE__

class VELCGVDelay : public YUtil::IndexWrappingContext<YUtil::VELCG_Base, YUtil::IndexTargets::AnyInteger> {
 public:
  // directRead: the system object's output reads the current frame from its input (direct
  // feedthrough, frame-based, interpolating) and its update stores it.
  VELCGVDelay(TesStruct *S, void *velBlock, const VFDlyUserData &record, int rounding, int overflow,
              bool directRead);

  void config() override;
  void generateOutputFcn() override;
  void generateInitializeFcn() override;
  void generateUpdateFcn() override;

 protected:
  void update() override { wrappedUpdate(); }

 private:
  NumRef flatIn(int port) { return toStaticSingletonMatrix(getInputNumRef(port), 1); }
  NumRef flatOut(int port) { return toStaticSingletonMatrix(getOutputNumRef(port), 1); }
  NumRef buff() { return toStaticSingletonMatrix(getDWorkNumRef(1), 1); }
  IdxRef offset() { return toStaticSingletonMatrix(getDWorkIdxRef(0), 1); }
  IdxRef idx(const std::string &name) { return localIdxVar(sint32T(), name); }

  // Element of the delay input for tap t of sample n of channel c.
  IdxVal delayElement(const IdxVal &c, const IdxVal &n, const IdxVal &t);
  // Integer delay and fraction of the interpolating modes; d less one frame without feedthrough.
  void emitClipDelay(const NumVal &v, const IdxRef &d, const NumRef &f);
  // The whole-sample reader: rounded, clipped, less one frame where the simulation takes it.
  void emitIntDelay(const NumVal &v, const IdxRef &d);
  NumVal emitLinear(const IdxVal &d, const IdxVal &cb, const IdxVal &w, const NumVal &f);
  // The interpolating output of floating-point and fixed-point data: the channel, sample and tap
  // loops around each tap's clipped delay and value, and the write position's advance.
  void emitInterpolatingOutput();
  // One tap's value into out from its delay d and fraction f (floating-point data).
  void emitTapValue(const NumRef &out, const IdxRef &d, const NumRef &f, const IdxVal &cb, const IdxVal &w);
  // Steps every interpolating read shares (floating and fixed point, buffer or direct reads).
  // A slot below 0 moves up by the buffer segment.
  void emitRingWrap(const IdxRef &slot);
  // p: the slot d behind the write slot w; q: the slot before p.
  void emitLinearNeighbours(const IdxRef &p, const IdxRef &q, const IdxVal &d, const IdxVal &w);
  // A rounded phase equal to the phase count reads phase 0 one sample further.
  void emitPhaseWrap(const IdxRef &phase, const IdxRef &d);
  // The phase wrap and the newest slot of the FIR window of the buffer.
  void emitFirWindowStart(const IdxRef &phase, const IdxRef &d, const IdxRef &newest, const IdxVal &w);
  // The Farrow window's newest position from base (a slot or a sample), and its shortfall of
  // samples where the delay is below half the window.
  void emitFarrowWindowStart(const IdxRef &newest, const IdxRef &shortfall, const IdxVal &d, const IdxVal &base);
  // acc: the sum over the window of buffer slots ending at newest, by coeffs[base..] (loop i, slot j).
  void emitWindowSum(const NumRef &acc, const NumRef &coeffs, const IdxVal &cb, const IdxVal &newest,
                     const IdxVal &base, const IdxRef &i, const IdxRef &j);
  // The Farrow polynomial's locals: multiplicand, polynomial value and its argument.
  struct FarrowTerms {
    NumRef mult, pv, mu;
  };
  // The Farrow polynomial of the coefficients PC at mu (f, less the shortfall in option 2), into
  // out (floating-point data).
  void emitFarrowPolynomial(const NumRef &out, const NumRef &PC, const FarrowTerms &v, const NumVal &f,
                            const IdxVal &shortfall, const IdxRef &i);
  void emitWholeSampleOutput();
  void emitWholeSampleUpdate();
  void emitFrameWriteUpdate();
  // Fixed-point data of the interpolating modes.
  struct FixptTypes {
    Type acc, prod, accIn, frac, hold, holdProd, accInDly, polyVal, polyProd, mult;
  };
  void setUpFixptTypes();
  NumVal into(const NumVal &v, Type t);
  NumVal product(const NumVal &a, const NumVal &b, Type t);
  NumVal fixedSum(const NumRef &a, const NumVal &b, Type t, bool subtract);
  // v in the "holdInt" type as the simulation's integer holder takes it: floor, saturating.
  NumVal holdValue(const NumVal &v);
  void emitFixptClipDelay(const NumVal &v, const IdxRef &d, const NumRef &f);
  NumVal emitFixptLinear(const IdxVal &d, const IdxVal &cb, const IdxVal &w, const NumRef &f);
  void emitFixptWindowSum(const NumRef &acc, const NumRef &prod, const NumRef &coeffs, const IdxVal &cb,
                          const IdxVal &s, const IdxVal &base);
  void emitFixptTapValue(const NumRef &out, const NumRef &hold, const IdxRef &d, const NumRef &f, const IdxVal &cb,
                         const IdxVal &w);
  FixptTypes fx;
  bool fixedData = false;

  void emitDirectSample(const NumRef &dst, const IdxVal &p, const IdxVal &inBase, const IdxVal &cb,
                        const IdxVal &off);
  NumVal emitDirectLinear(const IdxVal &d, const IdxVal &n, const IdxVal &inBase, const IdxVal &cb,
                          const IdxVal &off, const NumVal &f);
  void emitDirectOutput();
  void emitDirectUpdate();
  void emitDirectVarSizeUpdate();
  bool directRead = false;

  void emitCopy(const NumRef &dst, const IdxVal &dstAt, const NumRef &src, const IdxVal &srcAt, const IdxVal &n);

  // Variable-size inputs: the sizes of each step come from the inputs' current dimensions.
  bool dataVarSize = false, delayVarSize = false;
  struct StepSizes {
    IdxVal chans, samps, buflen;  // channels, frame length, buffer segment of the step
    IdxVal tapStride;             // variable size: delay elements between two taps
    IdxVal perSample, perChan;    // variable size: how the delay index advances
  } sz;
  // Fills sz: constants for fixed sizes; otherwise reads, checks and lays out the current sizes
  // and opens the conditional on a non-empty step (true: the caller closes it).
  bool beginStepSizes();
  IdxVal currentDim(int port, int d);
  void emitSizeError();
  void emitChannelCountChecks();
  void emitDelayIncrementFlags(const IdxRef &perSample, const IdxRef &perChan, const IdxRef &nDelayElements,
                               const IdxRef &nSamps, const IdxRef &nChans);
  void emitRuntimeDimensionChecks(const IdxRef &delayLen, const IdxRef &nSamps, const IdxRef &nChans,
                                  const IdxRef &nSampsD, const IdxRef &nChansD);
  void emitInitialConditionChecks(const IdxRef &nChans);
  void emitOutputDims();
  // The system object's whole-sample delay on variable-size inputs.
  void generateVarSizeOutputFcn();
  void generateVarSizeUpdateFcn();
  void emitVarSizeInputSizes(const IdxRef &nSamps, const IdxRef &nChans, const IdxRef &nSampsD, const IdxRef &nChansD);
  // The system object holds the channel (and tap) count of its first step with data.
  void emitSysObjChannelCountChecks();
  bool varSizeWholeSample() const;
  bool sysObj = false;
  // The delay element of sample n of channel c (before the tap offset), from the run-time flags.
  void emitSampleDelayIndex(const IdxRef &dlyIdx, const IdxVal &c, const IdxVal &n);
  // Element of the delay input for tap t of sample n of channel c in the interpolating modes.
  IdxVal stepDelayElement(const IdxRef &dlyIdx, const IdxVal &c, const IdxVal &n, const IdxVal &t);

  TesStruct *S;
  VFDlyArgs a;
  int mode, icMode, icChans, icBuffLen, icInputWidth;
  bool option2, frameBased, haveIC;
  int numDelayElems;
  Type dataType, realType;
};

void mdlVELCG(TesStruct *S, void *velBlock, bool systemObject);

}  // namespace vardelay::codegen
