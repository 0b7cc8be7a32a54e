// Feature flags of the signal-processing libraries: process-wide integer switches that select
// optional paths (the accelerated multirate kernels). Each is 0 (off) by default, read at every
// use, and may be set by tests and configuration between runs, never during one. The
// environment variable TESSARYN_FEATURE_<name> sets the initial value when the library loads.
#pragma once

namespace TsFeature {

struct Flag {
  const char *name;
  int state;
};

// Link anchor that deliverables reference at load so that the feature objects are present.
void ifLinkerFailsAddtoYourModuleDependencies_ts_feature();

}  // namespace TsFeature

// The decimator's accelerated path: 0 off, 1 run time and generated code, 2 generated code only.
extern TsFeature::Flag TSFEAT_tsFIRDecimatorHalideSimulations;
// The interpolator's accelerated kernels (1 on), its function replacement in generated code, and
// the rate converter's accelerated kernels (1 on).
extern TsFeature::Flag TSFEAT_tsFIRInterpolatorHalideSimulations;
extern TsFeature::Flag TSFEAT_CrlFunctionReplacementForFIRIntrp;
extern TsFeature::Flag TSFEAT_tsFIRRateConverterHalideSimulations;
