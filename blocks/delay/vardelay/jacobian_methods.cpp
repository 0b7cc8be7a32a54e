// The block build's linearization: the size of its Jacobian storage, and the two methods that
// prepare and fill it through blockJacobian at the current operating point.
#include <entry/service_accessors.h>

#include <algorithm>
#include <vector>

#include "block_methods.h"
#include "delay_layout.h"
#include "jacobian.h"
#include "vfd_params.h"
#include "vfd_user_data.h"

namespace vardelay {

namespace {

// Sample-based, real double data in linear or FIR mode with one delay per channel.
bool hasAnalyticJacobian(TesStruct *S) {
  const int mode = interpolationMode(S);
  return !isFrameBased(S) && tqGetInputPortDataType(S, 0) == tes::kTypeDouble &&
         tqGetInputPortComplexSignal(S, 0) != 1 && (mode == kLinear || mode == kFir) && !isMultiTapDelay(S);
}

double delayAsDouble(TesStruct *S, const VFDlyArgs &a, int k) {
  const int type = tqGetInputPortDataType(S, 1);
  const int size = tqGetDataTypeSize(S, type);
  double v = 0.0;
  if (size <= 0 || !a.delayInput) return v;
  const auto *src = static_cast<const unsigned char *>(a.delayInput) + static_cast<size_t>(k) * size;
  if (!tqCallConvertBetweenForDstId(S, tes::kTypeDouble, type, 1, src, 0, &v)) return 0.0;
  return v;
}

int jacobianColumns(TesStruct *S) {
  return tqGetDWorkWidth(S, 1) + tqGetInputPortWidth(S, 0) + tqGetInputPortWidth(S, 1);
}

}  // namespace

void declareJacobianSize(TesStruct *S) {
  if (!hasAnalyticJacobian(S)) {
    entry::service::send(S, tes::kSvcNoAnalyticJacobian, 0, nullptr);
    tqSetJacobianNzMax(S, -1);
    return;
  }
  const int n = numChannels(S);
  const int L = n > 0 ? tqGetDWorkWidth(S, 1) / n : 0;
  tqSetJacobianNzMax(S, jacobianMaxNonZeros(n, L, interpolationMode(S), filterElements(S)));
}

void mdlJacobianIrJc(TesStruct *S) {
  int32_t *ir = tqGetJacobianIr(S), *jc = tqGetJacobianJc(S);
  const int nzmax = tqGetJacobianNzMax(S);
  if (!ir || !jc || nzmax <= 0) return;
  std::fill(ir, ir + nzmax, 0);
  std::fill(jc, jc + jacobianColumns(S), 0);
}

void mdlJacobian(TesStruct *S) {
  int32_t *ir = tqGetJacobianIr(S), *jc = tqGetJacobianJc(S);
  double *pr = tqGetJacobianPr(S);
  const int nzmax = tqGetJacobianNzMax(S);
  const VFDlyUserData *u = userDataOf(S);
  if (!ir || !jc || !pr || nzmax <= 0 || !u) return;
  const VFDlyArgs &a = u->args;
  JacobianPoint p;
  p.channels = tqGetInputPortWidth(S, 0);
  p.buffLen = p.channels > 0 ? tqGetDWorkWidth(S, 1) / p.channels : 0;
  p.delayWidth = tqGetInputPortWidth(S, 1);
  p.writePosition = a.buffOffset ? *a.buffOffset : 0;
  p.directFeed = a.directFeed;
  p.mode = interpolationMode(S);
  p.minDelay = a.minDelay;
  p.maxDelay = a.maxDelay;
  p.filtLen = a.filtLen;
  p.phases = a.phases;
  p.coeffs = static_cast<const double *>(a.coeffs);
  if (p.buffLen <= 0 || (p.mode == kFir && (!p.coeffs || p.phases <= 0))) return;
  for (int k = 0; k < p.delayWidth; ++k) p.delays.push_back(delayAsDouble(S, a, k));
  const CscMatrix J = blockJacobian(p);
  // The storage holds what the declared maximum allows; the formula never needs more.
  if (static_cast<int>(J.values.size()) > nzmax || J.columns != jacobianColumns(S)) return;
  std::copy(J.rowIndices.begin(), J.rowIndices.end(), ir);
  std::copy(J.values.begin(), J.values.end(), pr);
  std::copy(J.columnStarts.begin(), J.columnStarts.end(), jc);
}

}  // namespace vardelay
