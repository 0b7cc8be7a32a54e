#include "wavelet_params.h"

#include <DSPTesCommon.h>
#include <qy.h>

#include <cmath>
#include <limits>
#include <vector>

#include "wavelet_build.h"

namespace wavelet {

using namespace DSPTesCommon;

int numLevels(const TesStruct *S) {
  const int L = paramInt(S, param::kLevels);
  return L < 1 ? 1 : (L > kMaxLevels ? kMaxLevels : L);
}

bool isSymmetricTree(const TesStruct *S) { return paramInt(S, param::kTree) == 2; }
bool isMultiPort(const TesStruct *S) { return paramInt(S, param::kPortMode) == 2; }

int numBanks(int L, bool symmetric) { return symmetric ? (1 << L) - 1 : L; }

int numSubbandPorts(const TesStruct *S) {
  if (!isMultiPort(S)) return 1;
  const int L = numLevels(S);
  if (!isSymmetricTree(S)) return L + 1;
  return L < 2 ? 2 : 1 << L;
}

int subbandRows(int N, int L, bool symmetric, int port) {
  if (symmetric) return N >> L;
  return port < L ? N >> (port + 1) : N >> L;
}

std::optional<int64_t> frameRowsOfSubband(int R, int L, bool symmetric, int P, int port) {
  if (symmetric) return static_cast<int64_t>(R) * P;
  int r = R;
  for (int level = port + 1; level < L; ++level) {
    if (r % 2 != 0) return std::nullopt;
    r /= 2;
  }
  return port < L ? static_cast<int64_t>(R) << (port + 1) : static_cast<int64_t>(R) << L;
}

int numCoefficients(const TesStruct *S, int index) {
  const qyArray *p = tqGetYFcnParam(S, index);
  return p ? static_cast<int>(qyGetNumberOfElements(p)) : 0;
}

bool coefficientsComplex(const TesStruct *S, int index) {
  const qyArray *p = tqGetYFcnParam(S, index);
  return p && qyIsComplex(p);
}

bool anyFilterComplex(const TesStruct *S) {
  return coefficientsComplex(S, param::kLowpass) || coefficientsComplex(S, param::kHighpass);
}

namespace {

bool checkCoefficients(TesStruct *S, int index, const char *fragmentKey) {
  dspParamCheckerID checker(PRODUCT_PREFIX_DSP);
  checker.setDimensionsCheck(PARAM_DIMS_MATRIX);
  checker.setMatrixSizeCheck(3, 1, 0, 2);
  resource_core::BaseMsgID name;
  return checker.check(S, index, msgFragment(name, fragmentKey), 0, 0);
}

// NaN or infinite real parts of one coefficient vector.
bool checkFinite(TesStruct *S, int index, const char *nanKey, const char *infKey) {
  resource_core::BaseMsgID name;
  dspParam p(S, PRODUCT_PREFIX_DSP, index,
             msgFragment(name, index == param::kLowpass ? "mapBlkLowpassFirFilterCoefficients"
                                                        : "mapBlkHighpassFirFilterCoefficients"));
  if (hasError(S)) return false;
  const int n = p.getNumberOfElements();
  for (int i = 0; i < n; ++i) {
    const double v = p.getRealValueAsDouble(i);
    if (std::isnan(v)) {
      raiseError(S, nanKey);
      return false;
    }
    if (std::fabs(v) > std::numeric_limits<double>::max()) {
      raiseError(S, infKey);
      return false;
    }
  }
  return true;
}

}  // namespace

void checkWaveletParameters(TesStruct *S) {
  dspParamCheckerID levels = dspGetIntegerValuedScalarChecker(PRODUCT_PREFIX_DSP);
  // 2^L must fit an int.
  levels.setValueCheck(PARAM_VALUE_INSIDE_RANGE, 1.0, static_cast<double>(kMaxLevels), PARAM_CHECK_FIRST_ELEMENT);
  resource_core::BaseMsgID name;
  if (!levels.check(S, param::kLevels, msgFragment(name, "mapBlkNumberOfLevels"), 0, 1)) return;
  if (!checkCoefficients(S, param::kLowpass, "mapBlkLowpassFirFilterCoefficients")) return;
  if (!checkCoefficients(S, param::kHighpass, "mapBlkHighpassFirFilterCoefficients")) return;
  if (coefficientsComplex(S, param::kLowpass) != coefficientsComplex(S, param::kHighpass))
    return raiseError(S, "firCoeffsCmplxtyDiffer");
  if (!checkFinite(S, param::kLowpass, "lowPassFirCoeffNaN", "lowPassFirCoeffInf")) return;
  if (!checkFinite(S, param::kHighpass, "hiPassFirCoeffNaN", "hiPassFirCoeffInf")) return;
  if (dspIsPopupParamValid(S, param::kTree, 1, 2)) dspIsPopupParamValid(S, param::kPortMode, 1, 2);
}

bool registerFilterParams(TesStruct *S, int dataTypeId) {
  const char *names[2] = {"LFILT", "HFILT"};
  for (int r = 0; r < 2; ++r) {
    const qyArray *p = tqGetYFcnParam(S, r);
    if (!p || !qyIsDouble(p)) {
      raiseSharedError(S, "rtpAllocFailed");
      return false;
    }
    const int n = static_cast<int>(qyGetNumberOfElements(p));
    const int padded = 2 * halfLength(n);
    const bool isComplex = qyIsComplex(p);
    std::vector<double> data(static_cast<size_t>(padded) * (isComplex ? 2 : 1), 0.0);
    const double *re = static_cast<const double *>(qyGetData(p));
    const double *im = isComplex ? static_cast<const double *>(qyGetImagData(p)) : nullptr;
    for (int i = 0; i < n; ++i) {
      data[i] = re[i];
      if (im) data[static_cast<size_t>(padded) + i] = im[i];
    }
    const int dims[] = {padded, 1};
    const int dialog[] = {r};
    if (!ConvertDTypeAndCreateRTP(S, data.data(), 2, dims, 0, isComplex ? 1 : 0, r, names[r], dataTypeId, 0, false,
                                  1, dialog))
      return false;
  }
  return true;
}

bool twoDims(const DimsInfo *info, int *rows, int *cols) {
  if (!info || info->numDims != 2 || !info->dims) return false;
  *rows = info->dims[0];
  *cols = info->dims[1];
  return true;
}

}  // namespace wavelet
