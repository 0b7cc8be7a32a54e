// fn_kalman_single: applyKalmanFilter in single precision.
#include "kalman_entry.h"

extern "C" ZEB_EXPORT void zebFunction(int nlhs, qyArray *plhs[], int nrhs, qyArray *prhs[]) {
  kalman::KalmanFunction<float>::entry(nlhs, plhs, nrhs, prhs);
}
