// fn_vqdesign: vector quantizer codebook design by Lloyd iteration, with distortion and entropy
// histories.
#include <zeb.h>

#include <cfloat>
#include <cstring>
#include <new>
#include <vector>

#include "../common/arguments.h"
#include "lloyd_vq.h"

namespace {

using fnargs::isRealDouble;
using fnargs::isRealDoubleScalar;

constexpr const char *kInput = "Tonmix:fn_vqdesign:invalidFcnInput";
constexpr const char *kType = "Tonmix:fn_vqdesign:paramDTypeError";
constexpr const char *kSize = "Tonmix:fn_vqdesign:paramInvalidSize";
constexpr const char *kRange = "Tonmix:fn_vqdesign:paramOutOfRange";

struct Options {
  bool weighting;
  bool perElement;
  bool centroid;
  vq::TieRule rule;
  double threshold;
  int32_t maxIter;
  const double *w;
};

// Histories that grow by 50 entries, in host memory.
class History {
 public:
  History() : d_(alloc(50)), h_(alloc(50)) {}
  ~History() {
    qyFree(d_);
    qyFree(h_);
  }
  void record(int64_t t, double d, double h) {
    d_[t - 1] = d;
    h_[t - 1] = h;
  }
  void growTo(int64_t n) {
    d_ = grow(d_, n);
    h_ = grow(h_, n);
  }
  const double *distortion() const { return d_; }
  const double *entropy() const { return h_; }

 private:
  static double *alloc(int64_t n) {
    auto *p = static_cast<double *>(qyMalloc(static_cast<size_t>(n) * sizeof(double)));
    if (!p) throw std::bad_alloc();
    return p;
  }
  static double *grow(double *p, int64_t n) {
    auto *q = static_cast<double *>(qyRealloc(p, static_cast<size_t>(n) * sizeof(double)));
    if (!q) throw std::bad_alloc();
    return q;
  }
  double *d_;
  double *h_;
};

using AssignFn = void (*)(const double *, const vq::Sizes &, const double *, const double *,
                          vq::Accumulators &, std::vector<double> &, std::vector<double> &);

template <vq::TieRule rule>
AssignFn pickAssignment(const Options &o) {
  using vq::Weighting;
  if (!o.weighting) return vq::assignTrainingVectors<rule, Weighting::None, false>;
  if (o.perElement)
    return o.centroid ? vq::assignTrainingVectors<rule, Weighting::PerElement, true>
                      : vq::assignTrainingVectors<rule, Weighting::PerElement, false>;
  return o.centroid ? vq::assignTrainingVectors<rule, Weighting::PerComponent, true>
                    : vq::assignTrainingVectors<rule, Weighting::PerComponent, false>;
}

// Runs the iterations on the codebook c; returns the number of iterations run.
int64_t design(const double *x, double *c, const vq::Sizes &s, const Options &o, History &hist) {
  const bool centroid = o.weighting && o.centroid;
  const AssignFn assign = o.rule == vq::TieRule::Lowest ? pickAssignment<vq::TieRule::Lowest>(o)
                                                        : pickAssignment<vq::TieRule::Highest>(o);
  vq::Accumulators acc(s, centroid);
  std::vector<double> ct, dist;
  double previous = DBL_MAX;
  for (int64_t t = 1;; ++t) {
    assign(c, s, x, o.w, acc, ct, dist);
    const double d = centroid ? vq::updateCodebook<true>(c, s, acc) : vq::updateCodebook<false>(c, s, acc);
    hist.record(t, d, vq::cellEntropy(acc.counts, s.nt));
    if (d == 0.0) return t;
    if (t % 50 == 0) hist.growTo(t + 50);
    if (o.threshold > (previous - d) / previous) return t;
    if (t == o.maxIter) return t;
    previous = d;
  }
}

qyArray *column(const double *values, int64_t n) {
  qyArray *a = qyCreateDoubleMatrix(n, 1, qyREAL);
  if (n > 0) std::memcpy(qyGetPr(a), values, static_cast<size_t>(n) * sizeof(double));
  return a;
}

}  // namespace

extern "C" ZEB_EXPORT void zebFunction(int nlhs, qyArray *plhs[], int nrhs, qyArray *prhs[]) {
  if (nrhs != 7 && nrhs != 8) zebErrMsgIdAndTxt(kInput, "Minimum seven, maximum eight inputs required.");
  if (nlhs != 3) zebErrMsgIdAndTxt(kInput, "Three outputs required");
  const qyArray *X = prhs[0], *C = prhs[1];
  if (!isRealDouble(X) || qyGetM(X) < 1 || qyGetN(X) < 2)
    zebErrMsgIdAndTxt(kType, "TRAINING SET must be a noncomplex double matrix (minimum size 1x2).");
  if (!isRealDouble(C) || qyGetM(C) < 1 || qyGetN(C) < 2)
    zebErrMsgIdAndTxt(kType, "INITIAL CODEBOOK must be a noncomplex double matrix (minimum size 1x2).");
  if (qyGetM(X) != qyGetM(C))
    zebErrMsgIdAndTxt(kSize, "Number of rows in TRAINING SET must be equal to the number of rows in Codebook.");
  const int32_t needWeight = fnargs::truncateToInt32(qyGetScalar(prhs[2]));
  if (!isRealDoubleScalar(prhs[2]) || (needWeight != 0 && needWeight != 1))
    zebErrMsgIdAndTxt(kRange, "NEED WEIGHT must be a non-complex scalar double having value 0 or 1.");
  const int32_t method = fnargs::truncateToInt32(qyGetScalar(prhs[3]));
  if (!isRealDoubleScalar(prhs[3]) || (method != 1 && method != 2))
    zebErrMsgIdAndTxt(kRange, "CODEBOOK UPDATE METHOD must be a noncomplex scalar double having value 1 or 2.");
  const double threshold = qyGetScalar(prhs[4]);
  if (!isRealDoubleScalar(prhs[4]) || threshold >= 1 || threshold < 0)
    zebErrMsgIdAndTxt(kRange, "RELATIVE THRESHOLD must be a noncomplex scalar double and 0<= Relative_threshold<1.");
  const int32_t maxIter = fnargs::truncateToInt32(qyGetScalar(prhs[5]));
  if (!isRealDoubleScalar(prhs[5]) || maxIter <= 1)
    zebErrMsgIdAndTxt(kRange, "MAXITER must be a noncomplex scalar double and it's value must be greater than 1.");
  const int32_t rule = fnargs::truncateToInt32(qyGetScalar(prhs[6]));
  if (!isRealDoubleScalar(prhs[6]) || (rule != 1 && rule != 2))
    zebErrMsgIdAndTxt(kRange, "TIE-BREAKING RULE must be a noncomplex scalar double and it's value must be 1 or 2.");

  const vq::Sizes s{qyGetM(X), qyGetN(C), qyGetN(X)};
  Options o{needWeight == 1, false, method == 2,
            rule == 1 ? vq::TieRule::Lowest : vq::TieRule::Highest, threshold, maxIter, nullptr};
  if (o.weighting) {
    // Seven inputs leave no weighting factor to read: refused as a missing double.
    const qyArray *W = nrhs == 8 ? prhs[7] : nullptr;
    if (!isRealDouble(W)) zebErrMsgIdAndTxt(kType, "WEIGHTING FACTOR must be a noncomplex double.");
    o.perElement = qyGetM(W) == s.k && qyGetN(W) == s.nt;
    if (!o.perElement && !(fnargs::isVector(W) && qyGetNumberOfElements(W) == s.k))
      zebErrMsgIdAndTxt(kSize, "The WEIGHTING FACTOR must have the same size as TRAINING SET or its length must be equal to the number of rows in TRAINING SET.");
    o.w = qyGetPr(W);
  }

  plhs[0] = qyCreateDoubleMatrix(s.k, s.nc, qyREAL);
  double *codebook = qyGetPr(plhs[0]);
  std::memcpy(codebook, qyGetPr(C), static_cast<size_t>(s.k * s.nc) * sizeof(double));
  History hist;
  const int64_t iterations = design(qyGetPr(X), codebook, s, o, hist);
  plhs[1] = column(hist.distortion(), iterations);
  plhs[2] = column(hist.entropy(), iterations);
}
