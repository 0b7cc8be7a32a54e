// fn_kalman_double: applyKalmanFilter in double precision.
#include "kalman_entry.h"

extern "C" ZEB_EXPORT void zebFunction(int nlhs, qyArray *plhs[], int nrhs, qyArray *prhs[]) {
  kalman::KalmanFunction<double>::entry(nlhs, plhs, nrhs, prhs);
}
