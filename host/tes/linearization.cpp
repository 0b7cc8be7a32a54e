// The Jacobian storage of a record: the maximum of non-zero entries a block declares and the
// compressed-column arrays the host sizes for it when it linearizes the model.
#include <tes.h>

namespace {

template <class T>
T *dataOrNull(std::vector<T> &v) {
  return v.empty() ? nullptr : v.data();
}

}  // namespace

void tqSetJacobianNzMax(TesStruct *S, int nzmax) { S->jacobianMaxNonZeros = nzmax; }
int tqGetJacobianNzMax(const TesStruct *S) { return S->jacobianMaxNonZeros; }
int32_t *tqGetJacobianIr(TesStruct *S) { return dataOrNull(S->jacobianRowIndices); }
double *tqGetJacobianPr(TesStruct *S) { return dataOrNull(S->jacobianValues); }
int32_t *tqGetJacobianJc(TesStruct *S) { return dataOrNull(S->jacobianColumnStarts); }

namespace tes {

bool allocateJacobianStorage(TesStruct *S) {
  S->jacobianRowIndices.clear();
  S->jacobianValues.clear();
  S->jacobianColumnStarts.clear();
  const int nzmax = S->jacobianMaxNonZeros;
  if (nzmax <= 0 || S->noAnalyticJacobian) return false;
  long long columns = 0;
  for (int i = 0; i < tqGetNumDWork(S); ++i)
    if (tqGetDWorkUsedAsDState(S, i)) columns += tqGetDWorkWidth(S, i);
  for (int p = 0; p < tqGetNumInputPorts(S); ++p) columns += tqGetInputPortWidth(S, p);
  S->jacobianRowIndices.assign(static_cast<size_t>(nzmax), 0);
  S->jacobianValues.assign(static_cast<size_t>(nzmax), 0.0);
  S->jacobianColumnStarts.assign(static_cast<size_t>(columns + 1), 0);
  return true;
}

}  // namespace tes
