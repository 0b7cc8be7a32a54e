// Code generation of the interpolation block: one call of a library function generated once per
// mode, point-channel case and element type ("interp" + "Bilinear_" or "FIR_" + "MultiChan_"
// when one set of points serves every channel + the type's short name). The function computes
// what the simulation kernels compute and clips out-of-range points silently. A variable-size
// input passes its current rows; an empty frame gives an empty output and no call.
#include <DSPTesCommon.h>
#include <cg/dspcg.h>
#include <cg/intrinsics.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "../interp_block.h"
#include "wavelet_build.h"
#include "wavelet_params.h"

namespace interp {

namespace {

using CG::Type;
using DSPCG::GenericVal;
using DSPCG::IdxRef;
using DSPCG::IdxVal;
using DSPCG::NumRef;
using DSPCG::NumVal;

constexpr const char *kLib = "dspinterp";
#define AT __FILE__, __LINE__
#define LIB kLib, __LINE__

class InterpGen : public DSPCG::LibGenerator {
 public:
  InterpGen(DSPCG::ConstructionFacade &caller, Type elem, int mode, int chansI)
      : LibGenerator(caller), elem_(elem), fir_(mode == 2), shared_(chansI == 1) {
    setInput(staticUnknownMatrixT(elem), "out");
    setInput(staticUnknownMatrixT(elem), "src", true);
    setInput(staticUnknownMatrixT(elem), "pts", true);
    setInput(sint32T(), "nSamps", true);
    setInput(sint32T(), "nChans", true);
    setInput(sint32T(), "nSampsI", true);
    if (fir_) {
      setInput(staticUnknownMatrixT(elem), "filt", true);
      setInput(sint32T(), "nFiltLen", true);
      setInput(sint32T(), "nPhases", true);
    }
    std::string name = std::string("interp") + (fir_ ? "FIR_" : (mode == 1 ? "Bilinear_" : ""));
    if (shared_) name += "MultiChan_";
    setFcnName(getRegisteredUtilityName(name + floatTypeSymbol(elem)));
  }

  void generate() override {
    const NumRef out = getInputNumRef(0), src = getInputNumRef(1), pts = getInputNumRef(2);
    const IdxRef nSamps = getInputIdxRef(3), nChans = getInputIdxRef(4), nSampsI = getInputIdxRef(5);
    append(fir_ ? "FIR interpolation" : "Bilinear interpolation", LIB);
    const IdxRef offset = localIdxVar(sint32T(), "offset", 0, LIB);
    const IdxRef outIdx = localIdxVar(sint32T(), "outIdx", 0, LIB);
    const IdxRef pointIndx = localIdxVar(sint32T(), "pointIndx", 0, LIB);
    const IdxRef inIndx = localIdxVar(sint32T(), "inIndx", 0, LIB);
    IdxRef hlenIndx;
    if (fir_) hlenIndx.rebind(localIdxVar(sint32T(), "hlenIndx", IdxVal(getInputIdxRef(7)) / int64_t(2), LIB));
    const IdxRef chan = localIdxVar(sint32T(), "chan", LIB);
    const IdxRef samp = localIdxVar(sint32T(), "samp", LIB);
    const NumRef point = localNumVar(elem_, "point", LIB);
    const IdxRef ti = localIdxVar(sint32T(), "ti", LIB);
    beginCFor(chan = int64_t(0), chan < nChans, ++chan, LIB);
    beginCFor(samp = int64_t(0), samp < nSampsI, ++samp, LIB);
    if (fir_) append(inIndx = int64_t(0), LIB);
    append(point = NumVal(pts[pointIndx]), LIB);
    append(++pointIndx, LIB);
    beginIf(callIdxVal(CG::IntrinsicFcn::lookup(context(), CG::Intrinsic::IsNan, elem_), point), LIB);
    append(out[outIdx] = std::bit_cast<double>(UINT64_C(0xFFF8000000000000)), LIB);
    beginElse(LIB);
    {
      const NumVal last = toElem(nSamps);
      beginIf(point < 1.0, LIB);
      append(point = 1.0, LIB);
      beginElseIf(point > last, LIB);
      append(point = last, LIB);
      endIf(LIB);
      append(ti = NumVal(point), LIB);
      // A sample count that rounds up in single precision must not move past the channel.
      beginIf(ti > nSamps, LIB);
      append(ti = IdxVal(nSamps), LIB);
      endIf(LIB);
      if (!fir_) {
        emitLinear(out, src, point, ti, offset, outIdx, nSamps);
      } else {
        const IdxRef rows = getInputIdxRef(7);
        // Linear at the edges and wherever the window would leave the channel.
        beginIf((ti < hlenIndx) || (nSamps - ti < hlenIndx) || (ti - hlenIndx + rows > nSamps), LIB);
        emitLinear(out, src, point, ti, offset, outIdx, nSamps);
        beginElse(LIB);
        emitFilter(out, src, point, ti, offset, outIdx, inIndx, hlenIndx);
        endIf(LIB);
      }
    }
    endIf(LIB);
    append(++outIdx, LIB);
    endCFor(LIB);
    if (shared_) append(pointIndx = int64_t(0), LIB);
    append(offset += IdxVal(nSamps), LIB);
    endCFor(LIB);
  }

 private:
  NumVal toElem(const IdxVal &v) { return cast(NumVal(v), elem_); }

  void emitLinear(const NumRef &out, const NumRef &src, const NumRef &point, const IdxRef &ti, const IdxRef &offset,
                  const IdxRef &outIdx, const IdxRef &nSamps) {
    beginIf(ti == nSamps, LIB);
    append(out[outIdx] = NumVal(src[offset + ti - int64_t(1)]), LIB);
    beginElse(LIB);
    const NumRef frac = localNumVar(elem_, "frac", point - toElem(ti), LIB);
    const NumRef mfrac = localNumVar(elem_, "mfrac", cast(1.0 - NumVal(frac), elem_), LIB);
    append(out[outIdx] = cast(NumVal(src[offset + ti - int64_t(1)]) * NumVal(mfrac), elem_) +
                         cast(NumVal(src[offset + ti]) * NumVal(frac), elem_),
           LIB);
    endIf(LIB);
  }

  void emitFilter(const NumRef &out, const NumRef &src, const NumRef &point, const IdxRef &ti, const IdxRef &offset,
                  const IdxRef &outIdx, const IdxRef &inIndx, const IdxRef &hlenIndx) {
    const NumRef filt = getInputNumRef(6);
    const IdxRef rows = getInputIdxRef(7), phases = getInputIdxRef(8);
    const NumRef frac = localNumVar(elem_, "frac", LIB);
    const IdxRef phase = localIdxVar(sint32T(), "phase", LIB);
    append(frac = point - toElem(ti), LIB);
    append(frac = cast(NumVal(frac) * toElem(phases), elem_), LIB);
    append(phase = NumVal(frac), LIB);
    beginIf(phase >= phases, LIB);
    append(phase = IdxVal(phases) - int64_t(1), LIB);
    endIf(LIB);
    const IdxRef filtIndx = localIdxVar(sint32T(), "filtIndx", IdxVal(phase) * IdxVal(rows), LIB);
    const IdxRef kn = localIdxVar(sint32T(), "kn", LIB);
    append(inIndx = ti - hlenIndx + offset, LIB);
    append(out[outIdx] = 0.0, LIB);
    beginCFor(kn = int64_t(0), kn < rows, ++kn, LIB);
    append(out[outIdx] = cast(NumVal(out[outIdx]) + cast(NumVal(src[inIndx]) * NumVal(filt[filtIndx]), elem_), elem_),
           LIB);
    append(++inIndx, LIB);
    append(++filtIndx, LIB);
    endCFor(LIB);
  }

  Type elem_;
  bool fir_;
  bool shared_;
};

class CGInterpolate : public DSPCG::CoreCtx {
 public:
  CGInterpolate(TesStruct *S, void *handle) : CoreCtx(handle, 3, 0), S_(S) {}
  void config() override { hasOutputFcn(true); }

  void generateOutputFcn() override {
    const bool dialog = pointsFromDialog(S_);
    const int mode = wavelet::paramInt(S_, param::kMode);
    const NumRef out = toStaticSingletonMatrix(getOutputNumRefAsMatrix(0), 1);
    const NumRef src = toStaticSingletonMatrix(getInputNumRefAsMatrix(0), 1);
    const NumRef pts = toStaticSingletonMatrix(dialog ? getParamVar(0) : getInputVar(1), 1);
    int nSamps = 0, nChans = 0;
    inputSampsAndChans(S_, &nSamps, &nChans);
    const std::vector<int> pd = pointDims(S_);
    int64_t chansI = 1;
    for (size_t i = 1; i < pd.size(); ++i) chansI *= pd[i];
    const int nSampsI = pd.empty() ? 0 : pd[0];
    InterpGen gen(*this, matrixBaseT(out), mode, static_cast<int>(chansI));
    const bool variable = tqGetInputPortDimensionsMode(S_, 0) == 1;
    IdxRef rows;
    if (variable) {
      rows.rebind(localIdxVar(sint32T(), "nSamps", IdxVal(getInputDimSizeIdxRef(0, 0)), AT));
      beginIf(rows > int64_t(0), AT);
      append(getOutputDimSizeIdxRef(0, 0) = int64_t(nSampsI), AT);
      beginElse(AT);
      append(getOutputDimSizeIdxRef(0, 0) = int64_t(0), AT);
      endIf(AT);
      const int nd = tqGetInputPortNumDimensions(S_, 0);
      for (int k = 1; k < nd && k < tqGetOutputPortNumDimensions(S_, 0); ++k)
        append(getOutputDimSizeIdxRef(0, k) = IdxVal(getInputDimSizeIdxRef(0, k)), AT);
      beginIf(rows > int64_t(0), AT);
    }
    std::vector<GenericVal> args{addressOf(out[int64_t(0)]), addressOf(src[int64_t(0)]), addressOf(pts[int64_t(0)]),
                                 variable ? IdxVal(rows) : idxConst(nSamps), idxConst(nChans), idxConst(nSampsI)};
    if (mode == 2) {
      const NumRef filt = toStaticSingletonMatrix(getParamVar(dialog ? 1 : 0), 1);
      resource_core::BaseMsgID name;
      DSPTesCommon::dspParam p(S_, PRODUCT_PREFIX_DSP, param::kFilter,
                               wavelet::msgFragment(name, "mapBlkInterpolationFilter"));
      if (wavelet::hasError(S_)) return;
      args.push_back(addressOf(filt[int64_t(0)]));
      args.push_back(idxConst(p.getNumberOfRows()));
      args.push_back(idxConst(p.getNumberOfColumns()));
    }
    append(GenericVal(gen.callOutlineNumVal(args)), AT);
    if (variable) endIf(AT);
  }

 private:
  TesStruct *S_;
};

}  // namespace

void mdlVELCG(TesStruct *S, void *hostData) {
  CGInterpolate generator(S, hostData);
  generator.constructCode();
}

}  // namespace interp
