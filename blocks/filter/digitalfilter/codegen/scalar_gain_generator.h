// Code generator of an IIR filter with one numerator and one denominator coefficient: a gain
// y = (b0 / a0) x. Output function only; no state.
#pragma once

#include "generator_common.h"

namespace digitalfilter::codegen {

class VELCGIir_scalarGain : public GeneratorBase {
 public:
  VELCGIir_scalarGain(TesStruct *S, void *hostData, bool coeffsFromDialog, bool denIsOne, int accumTypeId,
                      int prodTypeId, int rounding, int overflow);

  void config() override { hasOutputFcn(true); }
  void generateOutputFcn() override;

 private:
  // gain = num[n] / den[n] (num[n] when den is one).
  void generateGain(const NumRef &gain, const NumRef &num, const NumRef &den, const IdxVal &n);

  bool coeffsFromDialog;
  bool denIsOne;
  bool coeffsPerFrame;
  int accumTypeId;
  int prodTypeId;
};

}  // namespace digitalfilter::codegen
