// The interpolation run time: the record of one instance (InterpRunInfo, the run-time cache),
// filled at start and after tuning, and the out-of-range check of the points.
#include <DSPTesCommon.h>
#include <msgids/msg_id_build.h>

#include <cstdint>
#include <new>
#include <vector>

#include "interp_block.h"
#include "interp_kernels.h"
#include "wavelet_build.h"
#include "wavelet_params.h"

namespace interp {

using namespace DSPTesCommon;
using wavelet::CacheBase;
using wavelet::hasError;
using wavelet::paramInt;
using wavelet::raiseError;
using wavelet::raiseSharedError;

namespace {

// Range mode 1 warns, 2 stops; at most one message of each kind per scan.
template <class T>
void checkPoints(TesStruct *S, const T *pts, int64_t count, int32_t nSamps, int rangeMode) {
  if (rangeMode == 0) return;
  const RangeScan r = scanPoints(pts, count, nSamps);
  for (int kind : {r.first, r.second}) {
    if (kind < 0) return;
    if (rangeMode == 2) return raiseError(S, kind == 0 ? "interpPtTooSmall" : "interpPtTooBig");
    resource_core::BaseMsgID id;
    const std::string_view key = kind == 0 ? "interpPtTooSmallClip" : "interpPtTooBigClip";
    if constexpr (wavelet::kSystemObject)
      msgids::buildMsgID(id, msgids::kCatalogSystem, key);
    else
      msgids::buildMsgID(id, msgids::kCatalogBlock, key, std::string_view(tqGetPath(S)));
    dspWarning(S, id);
  }
}

class InterpRunInfo final : public CacheBase {
 public:
  explicit InterpRunInfo(TesStruct *S) : S_(S) {}

  void run() override {
    if (variableSize && !followCurrentSize()) return;
    if (!dialogPoints || variableSize) {
      check();
      if (hasError(S_)) return;
    }
    const int mode = paramInt(S_, param::kMode);
    if (single)
      interpolate(static_cast<float *>(out), static_cast<const float *>(src), static_cast<const float *>(pts), args,
                  static_cast<const float *>(filterData), mode);
    else
      interpolate(static_cast<double *>(out), static_cast<const double *>(src), static_cast<const double *>(pts), args,
                  static_cast<const double *>(filterData), mode);
  }

  void check() const {
    const int64_t count = static_cast<int64_t>(args.nSampsI) * args.nChansI;
    if (single)
      checkPoints(S_, static_cast<const float *>(pts), count, args.nSamps, rangeMode);
    else
      checkPoints(S_, static_cast<const double *>(pts), count, args.nSamps, rangeMode);
  }

  // A variable-size input: the kernel reads the current frame (packed by its current rows) and the
  // output keeps the points' rows and the input's channels; an empty frame gives an empty output.
  // False when nothing is to be computed this step (an empty frame, or channels that changed).
  bool followCurrentSize() {
    const int nd = tqGetInputPortNumDimensions(S_, 0);
    int64_t chans = 1;
    for (int k = 1; k < nd; ++k) chans *= tqGetCurrentInputPortDimensions(S_, 0, k);
    const int rows = tqGetCurrentInputPortDimensions(S_, 0, 0);
    if (rows * chans != 0 && (chans != compiledChans || rows > compiledSamps)) {
      raiseError(S_, "varSizeChannelsNotSupported");
      return false;
    }
    tqSetCurrentOutputPortDimensions(S_, 0, 0, rows == 0 ? 0 : args.nSampsI);
    for (int k = 1; k < nd && k < tqGetOutputPortNumDimensions(S_, 0); ++k)
      tqSetCurrentOutputPortDimensions(S_, 0, k, tqGetCurrentInputPortDimensions(S_, 0, k));
    args.nSamps = rows;
    return rows > 0;
  }

  void *out = nullptr;
  const void *src = nullptr;
  const void *pts = nullptr;
  const void *filterData = nullptr;
  InterpArgs args;
  int rangeMode = 0;
  bool single = false;
  bool dialogPoints = true;
  bool variableSize = false;
  int32_t compiledSamps = 0, compiledChans = 0;

 private:
  TesStruct *S_;
};

int64_t product(const std::vector<int> &d, size_t from) {
  int64_t p = 1;
  for (size_t i = from; i < d.size(); ++i) p *= d[i];
  return p;
}

// Elements of a port at its compiled size (the largest one of a variable-size port, whose width
// is the current one).
int64_t compiledWidth(TesStruct *S, bool output, int port) {
  const int n = output ? tqGetOutputPortNumDimensions(S, port) : tqGetInputPortNumDimensions(S, port);
  const int *d = output ? tqGetOutputPortDimensions(S, port) : tqGetInputPortDimensions(S, port);
  if (!d || n < 1) return output ? tqGetOutputPortWidth(S, port) : tqGetInputPortWidth(S, port);
  int64_t w = 1;
  for (int k = 0; k < n; ++k) w *= d[k];
  return w;
}

// Fills the record; false (reported) when the ports do not hold what the kernel reads.
bool fill(TesStruct *S, InterpRunInfo &r) {
  r.dialogPoints = pointsFromDialog(S);
  const bool fir = paramInt(S, param::kMode) == 2;
  r.pts = r.dialogPoints ? GetRTPDataPtr(S, 0) : tqGetInputPortSignal(S, 1);
  int nSamps = 0, nChans = 0;
  inputSampsAndChans(S, &nSamps, &nChans);
  const std::vector<int> pd = pointDims(S);
  const qyArray *filter = tqGetYFcnParam(S, param::kFilter);
  r.args.nSamps = nSamps;
  r.args.nChans = nChans;
  r.args.nSampsI = pd.empty() ? 0 : pd[0];
  const int64_t chansI = pd.empty() ? 0 : product(pd, 1);
  r.args.nChansI = chansI > INT32_MAX ? 0 : static_cast<int32_t>(chansI);
  r.args.filterRows = filter ? static_cast<int32_t>(qyGetM(filter)) : 0;
  r.args.filterCols = filter && r.args.filterRows > 0
                          ? static_cast<int32_t>(qyGetNumberOfElements(filter) / r.args.filterRows) : 0;
  r.out = tqGetOutputPortSignal(S, 0);
  r.src = tqGetInputPortSignal(S, 0);
  r.rangeMode = paramInt(S, param::kRange) - 1;
  r.single = isInputSingle(S, 0);
  r.filterData = fir ? GetRTPDataPtr(S, r.dialogPoints ? 1 : 0) : nullptr;
  // The kernel reads nSamps x nChans samples, nSampsI x nChansI points and writes nSampsI x
  // nChans outputs; point channels are one shared set or one per input channel.
  const int64_t ptsWidth = r.dialogPoints ? GetRTPNumElements(S, 0) : tqGetInputPortWidth(S, 1);
  const bool ok = nSamps >= 1 && nChans >= 0 && static_cast<int64_t>(nSamps) * nChans == compiledWidth(S, false, 0) &&
                  (r.args.nChansI == 1 || r.args.nChansI == nChans) &&
                  static_cast<int64_t>(r.args.nSampsI) * r.args.nChansI == ptsWidth &&
                  static_cast<int64_t>(r.args.nSampsI) * nChans == compiledWidth(S, true, 0) &&
                  (!fir || (r.filterData && static_cast<int64_t>(r.args.filterRows) * r.args.filterCols ==
                                                GetRTPNumElements(S, r.dialogPoints ? 1 : 0) &&
                            r.args.filterCols >= 1)) &&
                  r.pts && r.src && r.out;
  if (!ok) raiseSharedError(S, "inOutDimsDiffer");
  r.variableSize = tqGetInputPortDimensionsMode(S, 0) == 1;
  r.compiledSamps = nSamps;
  r.compiledChans = nChans;
  return ok;
}

}  // namespace

void mdlStart(TesStruct *S) {
  const int type = tqGetInputPortDataType(S, 0);
  if ((type != 0 && type != 1) || tqGetOutputPortDataType(S, 0) != type ||
      (!pointsFromDialog(S) && tqGetInputPortDataType(S, 1) != type))
    return raiseSharedError(S, "inOutDimsDiffer");
  auto *r = new (std::nothrow) InterpRunInfo(S);
  if (!r) return raiseSharedError(S, "memoryAllocationFailed");
  if (!fill(S, *r)) {
    delete r;
    return;
  }
  tqSetUserData(S, static_cast<CacheBase *>(r));
  if (r->dialogPoints) r->check();
}

void mdlProcessParameters(TesStruct *S) {
  auto *r = dynamic_cast<InterpRunInfo *>(static_cast<CacheBase *>(tqGetUserData(S)));
  if (!r || !pointsFromDialog(S)) return;
  if (!tqUpdateDlgParamAsRunTimeParam(S, 0)) return;
  if (fill(S, *r)) r->check();
}

}  // namespace interp
