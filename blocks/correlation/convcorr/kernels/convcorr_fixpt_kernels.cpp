#include "convcorr_fixpt_kernels.h"

namespace convcorr {

using DSPFixpt::Fixpt;

namespace {

enum class Sum { Convolution, Correlation, ConjCorrelation };

template <Sum Kind>
void run(Fixpt &u, Fixpt &v, Fixpt &accum, Fixpt &y, const ConvCorrGeometry &g) {
  Fixpt &acc = accum[0];
  const int32_t n1 = g.in1Rows, n2 = g.in2Rows;
  for (int32_t c = 0; c < g.outCols; ++c) {
    const int32_t base1 = g.in1MultiChannel ? c * n1 : 0;
    const int32_t base2 = g.in2MultiChannel ? c * n2 : 0;
    for (int32_t k = 0; k < g.outRows; ++k) {
      // Terms t = lo .. hi: convolution u[k - t] v[t]; correlation u[t] v[t - d].
      const int32_t d = k - n2 + 1;
      int32_t lo, hi;
      if constexpr (Kind == Sum::Convolution) {
        lo = k - n1 + 1 > 0 ? k - n1 + 1 : 0;
        hi = k < n2 - 1 ? k : n2 - 1;
      } else {
        lo = d > 0 ? d : 0;
        hi = k < n1 - 1 ? k : n1 - 1;
      }
      if (lo > hi) {
        acc = 0;  // no term: only outside the block's own geometry
      }
      for (int32_t t = lo; t <= hi; ++t) {
        Fixpt *term;
        if constexpr (Kind == Sum::Convolution)
          term = &(u[base1 + k - t] * v[base2 + t]);
        else if constexpr (Kind == Sum::Correlation)
          term = &(u[base1 + t] * v[base2 + t - d]);
        else
          term = &(u[base1 + t] * v[base2 + t - d].conj());
        if (t == lo)
          acc = *term;
        else
          acc += *term;
      }
      y[c * g.outRows + k] = acc;
    }
  }
}

}  // namespace

void convTdFixpt(Fixpt &input1, Fixpt &input2, Fixpt &accum, Fixpt &output, const ConvCorrGeometry &g) {
  run<Sum::Convolution>(input1, input2, accum, output, g);
}

void corrTdFixpt(Fixpt &input1, Fixpt &input2, Fixpt &accum, Fixpt &output, const ConvCorrGeometry &g) {
  run<Sum::Correlation>(input1, input2, accum, output, g);
}

void corrConjTdFixpt(Fixpt &input1, Fixpt &input2, Fixpt &accum, Fixpt &output, const ConvCorrGeometry &g) {
  run<Sum::ConjCorrelation>(input1, input2, accum, output, g);
}

}  // namespace convcorr
