// Initial conditions: shape checks against the compiled ports, the record's fields, and the fill
// of "BUFF" and "BUFF_OFFSET" before the first step.
#include "initial_conditions.h"

#include <DSPTesCommon.h>
#include <dsp_varn.h>
#include <qy.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "block_methods.h"
#include "delay_layout.h"
#include "vfd_messages.h"
#include "vfd_params.h"
#include "vfd_user_data.h"

namespace vardelay {

namespace {

struct IcShape {
  size_t n = 0;
  std::vector<int> dims;
};

IcShape icShape(const TesStruct *S) {
  IcShape s;
  const qyArray *ic = tqGetYFcnParam(S, param::kInitialConditions);
  if (!ic) return s;
  s.n = qyGetNumberOfElements(ic);
  const qySize *d = qyGetDimensions(ic);
  s.dims.assign(d, d + qyGetNumberOfDimensions(ic));
  return s;
}

// History samples per channel that the initial conditions describe: buffer length less one.
int historyLength(TesStruct *S) {
  const int chans = numChannels(S);
  const int L = chans > 0 ? tqGetDWorkWidth(S, 1) / chans : 0;
  return L - 1;
}

bool withFilterRows(const TesStruct *S) { return interpolationMode(S) != kWholeSample && filterRows(S) >= 1; }

}  // namespace

void checkInitialConditions(TesStruct *S) {
  const IcShape ic = icShape(S);
  if (isMultiTapDelay(S)) {
    if (ic.n > 1) raiseError(S, "initCondMultipleTapsNotScalar");
    return;
  }
  if (ic.n <= 1) return;
  const int M = historyLength(S), chans = numChannels(S);
  const int d = static_cast<int>(ic.dims.size());
  const bool frame = isFrameBased(S), mh = withFilterRows(S);
  const std::vector<int> &D = ic.dims;
  if (d == 2) {
    if (M == 1) {
      if (frame) {
        if (!(D[0] == 1 && D[1] == chans)) raiseError(S, "vfdInitCondNotRowVec");
      } else if (!DSPTesCommon::isInputUnoriented(S, 0)) {
        const int *in = tqGetInputPortDimensions(S, 0);
        if (tqGetInputPortNumDimensions(S, 0) != 2 || D[0] != in[0] || D[1] != in[1])
          raiseError(S, "vfdInitCondNotSameSz");
      } else if (!(D[0] == 1 && D[1] == tqGetInputPortWidth(S, 0))) {
        raiseError(S, "vfdInitCondNotRowVec1D");
      }
      return;
    }
    if (D[0] != 1 && D[1] != 1) return raiseError(S, "initCondNotVecOr3D");
    if (static_cast<int>(ic.n) != M) raiseErrorInt(S, mh ? "vfdInitCondVecLenWrongMH" : "vfdInitCondVecLenWrongM", M);
    return;
  }
  if (D[d - 1] != M) return raiseErrorInt(S, mh ? "vfNdimLenWrongMH" : "vfNdimLenWrongM", M);
  if (frame) {
    if (!(D[0] == 1 && D[1] == chans)) raiseError(S, "initCond3DWrongSize");
    return;
  }
  const int inDims = tqGetInputPortNumDimensions(S, 0);
  if (d - 1 != inDims) return raiseError(S, "inputInitCondDimMismatch");
  bool allOnes = true;
  for (int k = 0; k < d - 1; ++k) allOnes = allOnes && D[k] == 1;
  if (allOnes) return;
  if (!DSPTesCommon::areCorrespondingDimsIdentical(D.data(), tqGetInputPortDimensions(S, 0), inDims))
    raiseError(S, "inputInitCondNdMismatch");
}

void setupICInfo(TesStruct *S, VFDlyUserData *u) {
  u->icBuff = tqGetDWork(S, 1);
  u->icNumChans = numChannels(S);
  u->icBuffLen = u->icNumChans > 0 ? tqGetDWorkWidth(S, 1) / u->icNumChans : 0;
  u->icInputWidth = tqGetInputPortWidth(S, 0);
  const int size = tqGetDataTypeSize(S, DSPTesCommon::GetRTPDTypeId(S, 0));
  u->icElemBytes = DSPTesCommon::GetRTPIsComplex(S, 0) ? 2 * size : size;
  u->icData = DSPTesCommon::GetRTPDataPtr(S, 0);
  const IcShape ic = icShape(S);
  const int M = u->icBuffLen - 1;
  const int other = isFrameBased(S) ? 3 : 2;
  if (ic.n <= 1) u->icMode = 0;
  else if (ic.dims.size() >= 3) u->icMode = ic.dims[0] == 1 && ic.dims[1] == 1 ? 1 : other;
  else u->icMode = M != 1 ? 1 : other;
}

namespace {

// Elements the copy of the initial conditions reads in its mode. The dialog checks keep them in
// range for fixed sizes; a variable-size input skips those checks, so the copy checks here.
int64_t icElementsRead(const VFDlyUserData &u) {
  const int64_t chans = u.icNumChans, L = u.icBuffLen, width = u.icInputWidth;
  if (chans < 1 || L < 2) return 0;
  switch (u.icMode) {
    case 0: return 1;
    case 1: return L - 1;
    case 2: return std::max((L - 1) * chans, chans + (L - 2) * width);
    default: return (L - 1) * chans;
  }
}

}  // namespace

void mdlInitializeConditions(TesStruct *S) {
  VFDlyUserData *u = userDataOf(S);
  if (!u) return;
  if (u->icData && DSPTesCommon::GetRTPNumElements(S, 0) > 0 &&
      DSPTesCommon::GetRTPNumElements(S, 0) < icElementsRead(*u)) {
    if (u->icMode == 1) return raiseErrorInt(S, "vfdInitCondVecLenWrongM", u->icBuffLen - 1);
    return raiseError(S, "initCond3DWrongSize");
  }
  const VFDlyArgs &a = u->args;
  if (a.numChans < 0 || !a.buffOffset) return;
  const int F = a.frameLen;
  int P = a.maxDelay;
  if (directFeedthroughDisabled(S) && !a.unshiftedDelay) {
    P = a.maxDelay - F;
    if (P < 0) P += a.maxDelay + 1;
  }
  if (interpolationMode(S) != kWholeSample) P += a.filtLen / 2;
  // An empty initial condition leaves the zero-filled buffer as it is.
  const bool haveIC = u->icData && DSPTesCommon::GetRTPNumElements(S, 0) > 0 && u->icElemBytes > 0;
  const int chans = u->icNumChans, L = u->icBuffLen, bytes = u->icElemBytes;
  if (interpolationMode(S) == kWholeSample && !a.varSize && F == 1 && chans >= 2 && !a.delayPerSample &&
      !a.delayPerChan) {
    if (haveIC) {
      auto *buff = static_cast<unsigned char *>(u->icBuff);
      if (u->icMode == 0) {
        VKDSP_DelayCopyScalarICs(u->icBuff, u->icData, chans * L, bytes);
      } else if (u->icMode == 1) {
        for (int j = 0; j + 1 < L; ++j)
          VKDSP_DelayCopyScalarICs(buff + static_cast<size_t>(j) * chans * bytes,
                                   static_cast<const unsigned char *>(u->icData) + static_cast<size_t>(j) * bytes,
                                   chans, bytes);
      } else {
        std::memcpy(buff, u->icData, static_cast<size_t>(L - 1) * chans * bytes);
      }
    }
    *a.buffOffset = P * chans;
    return;
  }
  if (haveIC) {
    switch (u->icMode) {
      case 0: VKDSP_DelayCopyScalarICs(u->icBuff, u->icData, chans * L, bytes); break;
      case 1: VKDSP_DelayCopyVectorICs(u->icBuff, u->icData, chans, L, bytes); break;
      case 2: VKDSP_DelayCopy3DSampMatrixICs(u->icBuff, u->icData, chans, L, bytes, u->icInputWidth); break;
      default: VKDSP_DelayCopy3DFrameMatrixICs(u->icBuff, u->icData, chans, L, bytes); break;
    }
  }
  *a.buffOffset = P;
}

}  // namespace vardelay
