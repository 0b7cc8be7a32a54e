#include "delay_layout.h"

#include <DSPTesCommon.h>

#include "vfd_messages.h"
#include "vfd_params.h"

namespace vardelay {

void SignalDimsDesc::recompute() {
  isScalar = width == 1;
  const bool twoD = numDims == 2;
  isRowVector = twoD && dims[0] == 1;
  isColVector = twoD && dims[1] == 1;
  isVector = numDims == 1 || isRowVector || isColVector;
  isFullMatrix = !isVector;
}

SignalDimsDesc SignalDimsDesc::ofInput(const TesStruct *S, int port) {
  SignalDimsDesc d;
  d.numDims = tqGetInputPortNumDimensions(S, port);
  d.dims = tqGetInputPortDimensions(S, port);
  d.width = tqGetInputPortWidth(S, port);
  d.recompute();
  return d;
}

namespace {

struct Taps {
  bool multi;
  int taps;
};

Taps tapsOf(TesStruct *S) {
  if (interpolationMode(S) == kWholeSample || !isFrameBased(S)) return {false, 1};
  const int dn = tqGetInputPortNumDimensions(S, 0), yn = tqGetInputPortNumDimensions(S, 1);
  const int *D = tqGetInputPortDimensions(S, 0);
  const int *Y = tqGetInputPortDimensions(S, 1);
  if (!D || !Y) return {false, 1};
  if (dn == 2) {
    const int c = D[1];
    if (c < 0) return {false, -1};
    if (c != 1) return yn == 3 ? Taps{true, Y[2]} : Taps{false, 1};
  }
  if (yn == 2) return {Y[1] > 1, Y[1] > 1 ? Y[1] : 1};
  if (yn == 3) return {true, Y[2]};
  return {false, 1};
}

bool fits(int y, int d) { return y == 1 || y == d; }

void checkMultiTapNChanDims(TesStruct *S, const int *Y, const int *D, int t) {
  const int d1 = D[1];
  if (!(fits(Y[0], D[0]) && fits(Y[1], d1) && Y[2] == t && t >= 1))
    raiseError(S, "multiTapDelayInputNChanWrongDims");
}

void checkMultiTapDims(TesStruct *S, bool dataUnoriented, int n, const int *Y, const int *D, int t) {
  const bool oneChannel = dataUnoriented || D[1] == 1;
  if (dataUnoriented && n != 2) return raiseError(S, "multiTapDelayInput1DWrongNumDims");
  if (oneChannel && n == 2) {
    if (!(Y[1] == t && fits(Y[0], D[0]))) raiseError(S, "multiTapDelayInput1ChanWrongDims");
    return;
  }
  if (n == 3) {
    // One channel takes the three-dimensional form too; its second dimension must be 1.
    const int oneColumn[2] = {D[0], 1};
    return checkMultiTapNChanDims(S, Y, oneChannel ? oneColumn : D, t);
  }
  raiseError(S, "multiTapDelayInput2DWrongNumDims");
}

}  // namespace

void checkMultiTapDelayDims(TesStruct *S, const int *data, const int *delay, int delayDims, int taps) {
  checkMultiTapDims(S, tqGetInputPortNumDimensions(S, 0) == 1, delayDims, delay, data, taps);
}

bool isMultiTapDelay(TesStruct *S) { return tapsOf(S).multi; }
int getNumTapsPerChannel(TesStruct *S) { return tapsOf(S).taps; }

DelayLayout getDelayLayoutFlags(TesStruct *S) {
  DelayLayout f;
  if (tqGetInputPortWidth(S, 1) == 1) return f;
  if (!isFrameBased(S)) return {false, true};
  const int dn = tqGetInputPortNumDimensions(S, 0), yn = tqGetInputPortNumDimensions(S, 1);
  const int *D = tqGetInputPortDimensions(S, 0);
  const int *Y = tqGetInputPortDimensions(S, 1);
  const int r = D[0], c = dn >= 2 ? D[1] : 1;
  if (yn == 1) {
    const int y = Y[0];
    f.perChan = c > 1 && y == c;
    f.perSample = c > 1 ? y != c : y != 1;
  } else {
    f.perChan = c > 1 && Y[1] > 1;
    f.perSample = r > 1 && Y[0] == r;
  }
  if (f.perSample && f.perChan) f.perChan = false;
  return f;
}

void checkDelayInputDims(TesStruct *S, SignalDimsDesc D, SignalDimsDesc Y, bool frameBased) {
  D.recompute();
  Y.recompute();
  if (Y.isScalar) return;
  if (D.isScalar) return raiseError(S, "delayNotScalarInputScalar");
  if (D.isVector && Y.isFullMatrix) return raiseError(S, "delayMatrixInputVec");
  if (!frameBased) {
    if (D.isVector) {
      if (Y.width != D.width) raiseError(S, "delayInputLensDiffer");
      return;
    }
    if (D.numDims != Y.numDims) return raiseError(S, "delayInputDimsDiffer");
    if (Y.isVector || !DSPTesCommon::areCorrespondingDimsIdentical(D.dims, Y.dims, D.numDims))
      raiseError(S, "delayNotSclOrMxNInputSamp");
    return;
  }
  const bool dRow = D.numDims == 2 && D.dims[0] == 1, dCol = D.numDims == 2 && D.dims[1] == 1;
  const bool yRow = Y.numDims == 2 && Y.dims[0] == 1, yCol = Y.numDims == 2 && Y.dims[1] == 1;
  if (D.isVector && Y.isVector) {
    if ((yRow && !dRow) || (yCol && !dCol)) return raiseError(S, "delayVecFrmInOrienMismatch");
    if (Y.width != D.width) raiseError(S, "delayVecFrmInSzMismatch");
    return;
  }
  if (D.isVector) return;
  if (Y.numDims != 2) return raiseError(S, "delayVecUnoriented");
  if (Y.isFullMatrix) {
    if (Y.dims[0] != D.dims[0] || Y.dims[1] != D.dims[1]) raiseError(S, "delayNotMxNInputFrm");
    return;
  }
  if (yRow && Y.width != D.dims[1]) return raiseError(S, "rowVecDelayWrongSz");
  if (yCol && !yRow && Y.width != D.dims[0]) raiseError(S, "colVecDelayWrongSz");
}

void checkDelayInputLayout(TesStruct *S) {
  const SignalDimsDesc D = SignalDimsDesc::ofInput(S, 0), Y = SignalDimsDesc::ofInput(S, 1);
  if (interpolationMode(S) != kWholeSample && isFrameBased(S)) {
    const bool twoD = D.numDims == 2;
    const int c = twoD ? D.dims[1] : 1;
    const bool unoriented = D.numDims == 1;
    if (!(twoD && c < 0)) {
      if (twoD && c != 1) {
        if (Y.numDims == 3) return checkMultiTapDims(S, unoriented, Y.numDims, Y.dims, D.dims, Y.dims[2]);
      } else if ((Y.numDims == 2 && Y.dims[1] > 1) || Y.numDims == 3) {
        const int taps = Y.numDims == 3 ? Y.dims[2] : Y.dims[1];
        return checkMultiTapDims(S, unoriented, Y.numDims, Y.dims, D.dims, taps);
      }
    }
  }
  checkDelayInputDims(S, D, Y, isFrameBased(S));
}

}  // namespace vardelay
