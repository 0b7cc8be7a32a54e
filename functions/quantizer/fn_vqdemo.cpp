// fn_vqdemo: one unweighted Lloyd iteration of vector quantizer design (lowest index wins a
// tie), for designs advanced one call at a time.
#include <zeb.h>

#include <cstring>
#include <vector>

#include "../common/arguments.h"
#include "lloyd_vq.h"

extern "C" ZEB_EXPORT void zebFunction(int nlhs, qyArray *plhs[], int nrhs, qyArray *prhs[]) {
  constexpr const char *kInput = "Tonmix:fn_vqdemo:invalidFcnInput";
  constexpr const char *kSize = "Tonmix:fn_vqdemo:paramInvalidSize";
  if (nrhs != 2) zebErrMsgIdAndTxt(kInput, "Two inputs required.");
  if (nlhs != 3) zebErrMsgIdAndTxt(kInput, "Three outputs required");
  const qyArray *X = prhs[0], *C = prhs[1];
  if (!fnargs::isRealDouble(X) || qyGetM(X) < 1 || qyGetN(X) < 2)
    zebErrMsgIdAndTxt(kSize, "Training set must be a noncomplex double matrix (minimum size 1x2).");
  if (!fnargs::isRealDouble(C) || qyGetM(C) < 1 || qyGetN(C) < 2)
    zebErrMsgIdAndTxt(kSize, "Initial codebook must be a noncomplex double matrix (minimum size 1x2).");
  if (qyGetM(X) != qyGetM(C))
    zebErrMsgIdAndTxt(kSize, "Number of rows in Training Set must be equal to the number of rows in Codebook.");

  const vq::Sizes s{qyGetM(X), qyGetN(C), qyGetN(X)};
  plhs[0] = qyCreateDoubleMatrix(s.k, s.nc, qyREAL);
  plhs[2] = qyCreateDoubleMatrix(s.nc, 1, qyREAL);
  plhs[1] = qyCreateDoubleMatrix(1, 1, qyREAL);
  double *codebook = qyGetPr(plhs[0]);
  std::memcpy(codebook, qyGetPr(C), static_cast<size_t>(s.k * s.nc) * sizeof(double));

  vq::Accumulators acc(s, false);
  std::vector<double> ct, dist;
  vq::assignTrainingVectors<vq::TieRule::Lowest, vq::Weighting::None, false>(
      codebook, s, qyGetPr(X), nullptr, acc, ct, dist);
  *qyGetPr(plhs[1]) = vq::updateCodebook<false>(codebook, s, acc);
  double *counts = qyGetPr(plhs[2]);
  for (int64_t j = 0; j < s.nc; ++j) counts[j] = acc.counts[j];
}
