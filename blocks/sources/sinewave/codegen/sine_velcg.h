// The sine wave block's code generators: one class per mode on DSPCG::CoreCtx, sharing the
// block's geometry (from the run-time record) and the emitters' helpers. The generated code keeps
// the simulation's work vectors and run-time parameters, by name and index.
#pragma once

#include <cg/dspcg.h>
#include <tes.h>

namespace sinewave {

using CG::IdxRef;
using CG::IdxVal;
using CG::NumRef;
using CG::NumVal;
using CG::Type;

class VELCGSine2Base : public DSPCG::CoreCtx {
 public:
  VELCGSine2Base(TesStruct *S, void *block);
  ~VELCGSine2Base() override = default;
  void config() override { hasOutputFcn(true); }
  void generateOutputFcn() override = 0;

 protected:
  // sin (7), cos (6), sqrt (16), abs (18) of a value of element type T. Sine and cosine of single
  // values are taken in double on the widened argument and rounded back, as the simulation does.
  NumVal getIntrinsicFcnCall(int intrinsic, Type T, const NumVal &argument);
  // The current time of task `task` (a double).
  NumVal getCurrentTimeExpr(int task);
  // Overflow-safe magnitude of a complex value (a local "val" of type T).
  NumVal complexAbs(const NumVal &z, Type T);
  NumVal scaledHypot(const NumVal &re, const NumVal &im, Type T);
  // One step of a quarter-period walker.
  void advanceQuarterTableIdx(const IdxVal &spp, const IdxRef &idx, const IdxRef &state);
  // 2 pi in T: the float 6.2831855 for single, else the double.
  NumVal twoPi(Type T);

  NumRef getOutputRef() { return toStaticSingletonMatrix(getOutputNumRef(0), 1); }
  NumRef getAmplitudeRef() { return toStaticSingletonMatrix(getParamNumRef(0), 1); }
  NumRef getFrequencyRef() { return toStaticSingletonMatrix(getParamNumRef(1), 1); }
  NumRef getPhaseRef() { return toStaticSingletonMatrix(getParamNumRef(2), 1); }
  IdxRef getSamplesPerPeriodRef() { return toStaticSingletonMatrix(getParamIdxRef(0), 1); }
  NumRef getStateRef() { return toStaticSingletonMatrix(getDWorkNumRef(0), 1); }
  IdxRef getTableIdxRef() { return toStaticSingletonMatrix(getDWorkIdxRef(0), 1); }

  TesStruct *blockRecord;
  bool phaseIsVector, ampIsVector, freqIsVector;
  bool outputIsComplex;
  Type outputBaseType;
};

class VELCGSine2Continuous : public VELCGSine2Base {
 public:
  VELCGSine2Continuous(TesStruct *S, void *block);
  void generateOutputFcn() override;

 private:
  int32_t numChannels;
};

class VELCGSine2Discrete : public VELCGSine2Base {
 public:
  VELCGSine2Discrete(TesStruct *S, void *block);
  void config() override {
    hasStartFcn(true);
    hasInitializeFcn(true);
    hasOutputFcn(true);
  }
  void generateStartFcn() override;
  void generateInitializeFcn() override;
  virtual void generateStateSetup(bool resetToTimeZero) = 0;

 protected:
  int32_t numChannels, samplesPerFrame;
};

class VELCGSine2Trig : public VELCGSine2Discrete {
 public:
  using VELCGSine2Discrete::VELCGSine2Discrete;
  void config() override {
    VELCGSine2Discrete::config();
    hasProcessParametersFcn(true);
  }
  // Tuned amplitude, frequency or phase: the running phase seeded again at the current time, as
  // the simulation does when it processes the tuned values.
  void generateProcessParametersFcn() override { generateStateSetup(false); }
  void generateOutputFcn() override;
  void generateStateSetup(bool resetToTimeZero) override;
};

class VELCGSine2Diff : public VELCGSine2Discrete {
 public:
  using VELCGSine2Discrete::VELCGSine2Discrete;
  void generateOutputFcn() override;
  void generateStateSetup(bool resetToTimeZero) override;
};

class VELCGSine2TableLookup : public VELCGSine2Discrete {
 public:
  VELCGSine2TableLookup(TesStruct *S, void *block);
  void generateOutputFcn() override;
  void generateStateSetup(bool resetToTimeZero) override;

 private:
  int32_t numTables;
  bool sharedTableAmp;
};

}  // namespace sinewave
