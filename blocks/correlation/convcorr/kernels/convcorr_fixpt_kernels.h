// Fixed-point time-domain convolution and correlation through the host's fixed-point values:
// every product forms in the product-output type, the first term of an output is assigned to the
// accumulator (converted with its rounding and overflow modes), the others added in ascending
// order, and the accumulator converted into the output.
#pragma once

#include <fixpt_value.h>

#include <cstdint>

namespace convcorr {

struct ConvCorrGeometry {
  int32_t in1Rows = 0;
  bool in1MultiChannel = false;
  int32_t in2Rows = 0;
  bool in2MultiChannel = false;
  int32_t outRows = 0;
  int32_t outCols = 0;
};

// y = u * v.
void convTdFixpt(DSPFixpt::Fixpt &input1, DSPFixpt::Fixpt &input2, DSPFixpt::Fixpt &accum, DSPFixpt::Fixpt &output,
                 const ConvCorrGeometry &g);
// y[k] = sum u[i] v[i - d], with no conjugation (input 2 real, or taken as it is).
void corrTdFixpt(DSPFixpt::Fixpt &input1, DSPFixpt::Fixpt &input2, DSPFixpt::Fixpt &accum, DSPFixpt::Fixpt &output,
                 const ConvCorrGeometry &g);
// y[k] = sum u[i] conj(v[i - d]) (input 2 complex).
void corrConjTdFixpt(DSPFixpt::Fixpt &input1, DSPFixpt::Fixpt &input2, DSPFixpt::Fixpt &accum,
                     DSPFixpt::Fixpt &output, const ConvCorrGeometry &g);

}  // namespace convcorr
