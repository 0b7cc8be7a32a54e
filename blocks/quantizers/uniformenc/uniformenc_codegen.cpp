// The uniform encoder's generated output function: the run time's encoding of every element (real
// and imaginary parts in turn) with the constants of encodeSettings in the input's precision:
// v = (x + Peak) * scale - shift, limited to the code range (NaN to the bottom), rounded down,
// and limited once more as an integer where single precision cannot hold the top code.
#include <DSPTesCommon.h>
#include <cg/dspcg.h>
#include <codec/uniform_params.h>
#include <common/lpc_params.h>
#include <quantizers/variable_size_codegen.h>

#include "uniform_encode.h"
#include "uniformenc_methods.h"

namespace codec::uniformenc {

namespace {

using CG::IdxRef;
using CG::NumRef;
using CG::NumVal;
using CG::Type;

const char *const kFile = "dsp/blocks/blk_uniformenc";

template <class F>
class VELCGUniformEncoder : public DSPCG::CoreCtx {
 public:
  VELCGUniformEncoder(TesStruct *S, void *handle, const uniform::EncodeSettings<F> &s, bool complex)
      : CoreCtx(handle, 3, 0), S_(S), s_(s), complex_(complex) {}

  void config() override { hasOutputFcn(true); }

  void generateOutputFcn() override {
    NumRef u = toStaticSingletonMatrix(getInputNumRef(0), 1), y = toStaticSingletonMatrix(getOutputNumRef(0), 1);
    F_ = matrixBaseT(u);
    if (F_.isComplex()) F_ = F_.base();
    Type out = matrixBaseT(y);
    if (out.isComplex()) out = out.base();
    v_.rebind(localNumVar(F_, "v", kFile, __LINE__));
    NumRef re = localNumVar(out, complex_ ? "re" : "code", kFile, __LINE__);
    NumRef im = complex_ ? localNumVar(out, "im", kFile, __LINE__) : NumRef();
    IdxRef i = localIdxVar(sint32T(), "i", kFile, __LINE__);
    const CG::IdxVal n = quantizers::frameElementCount(*this, S_, kFile, __LINE__);
    beginCFor(i = int64_t(0), i < n, ++i, kFile, __LINE__);
    if (!complex_) {
      encode(u[i], re);
      append(y[i] = re, kFile, __LINE__);
    } else {
      encode(complexReal(u[i]), re);
      encode(complexImag(u[i]), im);
      append(y[i] = complex(re, im, matrixBaseT(y)), kFile, __LINE__);
    }
    endCFor(kFile, __LINE__);
  }

 private:
  NumVal k(double v) { return numConst(v, F_); }

  void encode(const NumVal &x, const NumRef &code) {
    append(v_ = (x + k(s_.peak)) * k(s_.scale), kFile, __LINE__);
    append(v_ = v_ - k(s_.shift), kFile, __LINE__);
    beginIf(v_ >= k(s_.lo), kFile, __LINE__);
    beginIf(v_ > k(s_.hi), kFile, __LINE__);
    append(v_ = k(s_.hi), kFile, __LINE__);
    endIf(kFile, __LINE__);
    beginElse(kFile, __LINE__);
    append(v_ = k(s_.lo), kFile, __LINE__);
    endIf(kFile, __LINE__);
    append(v_ = callNumVal(CG::IntrinsicFcn::lookup(context(), CG::Intrinsic::Floor, F_), {v_}), kFile, __LINE__);
    if (static_cast<double>(s_.hi) > static_cast<double>(s_.hiInt)) {
      beginIf(cast(v_, doubleT()) > numConst(static_cast<double>(s_.hiInt), doubleT()), kFile, __LINE__);
      append(code = static_cast<double>(s_.hiInt), kFile, __LINE__);
      beginElse(kFile, __LINE__);
      append(code = cast(v_, matrixBaseT(code)), kFile, __LINE__);
      endIf(kFile, __LINE__);
    } else {
      append(code = cast(v_, matrixBaseT(code)), kFile, __LINE__);
    }
  }

  TesStruct *S_;
  uniform::EncodeSettings<F> s_;
  bool complex_;
  Type F_;
  NumRef v_;
};

template <class F>
void generate(TesStruct *S, void *cgHandle) {
  const auto s = uniform::encodeSettings<F>(uniform::getUniformPeakParam(S), uniform::getUniformBitsParam(S),
                                            lpc::paramInt(S, 2) == 2);
  VELCGUniformEncoder<F> generator(S, cgHandle, s, DSPTesCommon::isInputComplex(S, 0));
  generator.constructCode();
}

}  // namespace

void mdlVELCG(TesStruct *S, void *cgHandle) {
  if (DSPTesCommon::isInputDouble(S, 0))
    generate<double>(S, cgHandle);
  else
    generate<float>(S, cgHandle);
}

}  // namespace codec::uniformenc
