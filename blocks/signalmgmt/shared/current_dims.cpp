#include <signalmgmt/current_dims.h>

namespace signalmgmt {

namespace {

// A current dimension the host does not hold (beyond the current count) is 1.
int currentInputDim(const TesStruct *S, int port, int i) {
  const int d = tqGetCurrentInputPortDimensions(S, port, i);
  return d < 0 ? 1 : d;
}

}  // namespace

long long compiledInputWidth(const TesStruct *S, int in) {
  if (tqGetInputPortDimensionsMode(S, in) != 1) return tqGetInputPortWidth(S, in);
  const int *dims = tqGetInputPortDimensions(S, in);
  long long n = 1;
  for (int i = 0; dims && i < tqGetInputPortNumDimensions(S, in); ++i) n *= dims[i];
  return n;
}

bool carriesCurrentDims(const TesStruct *S, int in, int out) {
  return tqGetInputPortDimensionsMode(S, in) == 1 && tqGetOutputPortDimensionsMode(S, out) == 1;
}

long long carryCurrentDims(TesStruct *S, int in, int out) {
  const long long width = tqGetInputPortWidth(S, in);
  if (tqGetInputPortDimensionsMode(S, in) != 1) return width;
  const int inDims = tqGetInputPortNumDimensions(S, in);
  long long n = 1;
  for (int i = 0; i < inDims; ++i) n *= currentInputDim(S, in, i);
  if (tqGetOutputPortDimensionsMode(S, out) == 1) {
    const int outDims = tqGetOutputPortNumDimensions(S, out);
    for (int i = 0; i < outDims; ++i)
      tqSetCurrentOutputPortDimensions(S, out, i, i < inDims ? currentInputDim(S, in, i) : 1);
  }
  // Never more than the buffers hold.
  return n < width ? n : width;
}

}  // namespace signalmgmt
