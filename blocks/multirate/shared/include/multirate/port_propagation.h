// What the multirate FIR blocks' sizes and propagation methods share: the port set-up of the
// sizes method, the dimensions of the coefficient port, the sample-time rules of a rate change by
// an integer factor and the complexity rules of coefficients from the dialog or from port 1.
// Each block passes its own settings; the refusals and their ids are the same for all.
#pragma once

#include <multirate/multirate_common.h>
#include <tes.h>

#include <cstdint>

namespace multirate {

// [rows, cols] when matrix, else [rows], on a port.
bool setInputDims(TesStruct *S, int port, int rows, int cols, bool matrix);
bool setOutputDims(TesStruct *S, int port, int rows, int cols, bool matrix);

// The ports of the sizes method: input 0 (and the coefficient port 1) and output 0 inherit
// dimensions, type, complexity, sample time and frame status; the inputs feed through and are
// contiguous. False when the host refused a count or a dimension.
bool initializeFirPorts(TesStruct *S, bool coefficientPort);
// Variable-size signals: inherited on port 0 and the output, following the block's rule
// (variable), else fixed.
void initializeDimensionsModes(TesStruct *S, bool variable, TesDimsModeFcn rule);
// The close of the sizes method: work vectors decided later, code generation, options, no user
// data yet. False when the host refused.
bool finishFirSizes(TesStruct *S, uint32_t options);

// One block rate (single rate): inherited; otherwise the ports' rates must have propagated and
// be discrete.
void initializeMultirateSampleTimes(TesStruct *S, bool singleRate);

// Port 1 (coefficients) must be a vector: "dspshared:block:inputNotVector".
void checkCoefficientPortDims(TesStruct *S, const DimsInfo *info);

// The output's rate against the input's: slower by the factor (decimation) or faster
// (interpolation); a factor of 1 keeps the rate. An inherited rule (-1, offset <= -1) is only
// passed on when inheritedRuleAllowed.
struct RateChange {
  int factor;
  bool decimates;
  bool inheritedRuleAllowed;
};
void propagateInputSampleTime(TesStruct *S, double period, double offset, const RateChange &rate);
void propagateOutputSampleTime(TesStruct *S, double period, double offset, const RateChange &rate);

// Complexity: the output is complex when the input or the coefficients are; with the
// coefficients on port 1 (coefficientPort), when any input is. coefficientsComplex is the block's
// rule for its dialog coefficients.
using CoefficientRule = bool (*)(TesStruct *S);
void propagateInputComplexity(TesStruct *S, int port, int complexity, bool coefficientPort,
                              CoefficientRule coefficientsComplex);
void propagateOutputComplexity(TesStruct *S, int port, int complexity, bool coefficientPort,
                               CoefficientRule coefficientsComplex);

}  // namespace multirate

// The propagation methods of a FIR block with a coefficient port (decimator, interpolator),
// defined inside the block's namespace: sample times by RATE_CHANGE(S) (a RateChange), complexity
// by the block's coeffsFromPort and areCoefficientsComplex, data types by RULES
// (multirate/multirate_common.h).
#define MULTIRATE_FIR_PROPAGATION_METHODS(RATE_CHANGE, RULES)                                      \
  void mdlSetInputPortSampleTime(TesStruct *S, int, double period, double offset) {                \
    multirate::propagateInputSampleTime(S, period, offset, RATE_CHANGE(S));                        \
  }                                                                                                \
  void mdlSetOutputPortSampleTime(TesStruct *S, int, double period, double offset) {               \
    multirate::propagateOutputSampleTime(S, period, offset, RATE_CHANGE(S));                       \
  }                                                                                                \
  void mdlSetInputPortComplexSignal(TesStruct *S, int port, int c) {                               \
    multirate::propagateInputComplexity(S, port, c, coeffsFromPort(S), areCoefficientsComplex);    \
  }                                                                                                \
  void mdlSetOutputPortComplexSignal(TesStruct *S, int port, int c) {                              \
    multirate::propagateOutputComplexity(S, port, c, coeffsFromPort(S), areCoefficientsComplex);   \
  }                                                                                                \
  MULTIRATE_DATA_TYPE_METHODS(RULES)                                                               \
  void mdlSetDefaultPortDataTypes(TesStruct *S) { multirate::mdlSetDefaultPortDataTypes(S); }
