// The kernel table of the floating-point caches: time-domain entries on the sums of
// convcorr_td_kernels.h, frequency-domain entries on the radix-2 FFTs (convcorr_fd_kernels.cpp).
#include "convcorr_kernels.h"

#include "convcorr_fd_kernels.h"
#include "convcorr_td_kernels.h"

namespace convcorr {

namespace {

template <bool Correlation, class U, class V, class Y>
void td(const ConvCorrFltptFields &f) {
  convCorrTd<Correlation, U, V, Y>(f.input1, f.in1Rows, f.in1MultiChannel, f.input2, f.in2Rows, f.in2MultiChannel,
                                   f.output, f.outRows, f.outCols);
}

using Cd = Cx<double>;
using Cf = Cx<float>;

}  // namespace

const ConvCorrFltptKernel convCorrFltptKernels[kNumFltptKernels] = {
    CONVCORR_FD_KERNELS,
    // time-domain convolution: double, then single; real-real, real-complex, complex-complex
    td<false, double, double, double>, td<false, double, Cd, Cd>, td<false, Cd, Cd, Cd>,
    td<false, float, float, float>, td<false, float, Cf, Cf>, td<false, Cf, Cf, Cf>,
    // time-domain correlation: double, then single; RR, RC, CR, CC
    td<true, double, double, double>, td<true, double, Cd, Cd>, td<true, Cd, double, Cd>, td<true, Cd, Cd, Cd>,
    td<true, float, float, float>, td<true, float, Cf, Cf>, td<true, Cf, float, Cf>, td<true, Cf, Cf, Cf>,
};

}  // namespace convcorr
