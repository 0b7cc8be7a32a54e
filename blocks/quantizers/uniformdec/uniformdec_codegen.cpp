// The uniform decoder's generated output function: the run time's decoding of every element (real
// and imaginary parts in turn): the code limited to the Bits range (saturated or wrapped modulo
// 2^Bits), then y = (c + W) * T - Peak in the output's precision with the
// constants of decodeSettings.
#include <DSPTesCommon.h>
#include <cg/dspcg.h>
#include <codec/uniform_params.h>
#include <common/lpc_params.h>
#include <quantizers/variable_size_codegen.h>

#include <cstdint>

#include "uniform_decode.h"
#include "uniformdec_methods.h"

namespace codec::uniformdec {

namespace {

using CG::IdxRef;
using CG::NumRef;
using CG::NumVal;
using CG::Type;

const char *const kFile = "dsp/blocks/blk_uniformdec";

template <class F>
class VELCGUniformDecoder : public DSPCG::CoreCtx {
 public:
  VELCGUniformDecoder(TesStruct *S, void *handle, const uniform::DecodeSettings<F> &s, bool complex, int codeBits,
                      bool codeSigned)
      : CoreCtx(handle, 3, 0), S_(S), s_(s), complex_(complex), codeBits_(codeBits), codeSigned_(codeSigned) {}

  void config() override { hasOutputFcn(true); }

  void generateOutputFcn() override {
    NumRef u = toStaticSingletonMatrix(getInputNumRef(0), 1), y = toStaticSingletonMatrix(getOutputNumRef(0), 1);
    F_ = this->matrixBaseT(y);
    if (F_.isComplex()) F_ = F_.base();
    // Signed codes fit int32 and unsigned ones uint32 once limited.
    c_.rebind(localIdxVar(codeSigned_ ? sint32T() : uint32T(), "c", kFile, __LINE__));
    NumRef re = localNumVar(F_, complex_ ? "re" : "value", kFile, __LINE__);
    NumRef im = complex_ ? localNumVar(F_, "im", kFile, __LINE__) : NumRef();
    IdxRef i = localIdxVar(sint32T(), "i", kFile, __LINE__);
    const CG::IdxVal n = quantizers::frameElementCount(*this, S_, kFile, __LINE__);
    beginCFor(i = int64_t(0), i < n, ++i, kFile, __LINE__);
    if (!complex_) {
      decode(u[i], re);
      append(y[i] = re, kFile, __LINE__);
    } else {
      decode(complexReal(u[i]), re);
      decode(complexImag(u[i]), im);
      append(y[i] = complex(re, im, matrixBaseT(y)), kFile, __LINE__);
    }
    endCFor(kFile, __LINE__);
  }

 private:
  NumVal k(double v) { return numConst(v, F_); }

  void decode(const NumVal &x, const NumRef &value) {
    append(c_ = cast(x, matrixBaseT(c_)), kFile, __LINE__);
    limit();
    append(value = cast(c_, F_), kFile, __LINE__);
    append(value = (value + k(s_.offset)) * k(s_.step) - k(s_.peak), kFile, __LINE__);
  }

  // Codes of a type no wider than Bits are in range already.
  void limit() {
    if (s_.bits >= codeBits_) return;
    const int64_t span = int64_t{1} << s_.bits;
    const int64_t lo = codeSigned_ ? -(span >> 1) : 0, hi = codeSigned_ ? (span >> 1) - 1 : span - 1;
    if (s_.saturate) {
      if (codeSigned_) {
        beginIf(c_ < idxConst(lo, matrixBaseT(c_)), kFile, __LINE__);
        append(c_ = lo, kFile, __LINE__);
        beginElseIf(c_ > idxConst(hi, matrixBaseT(c_)), kFile, __LINE__);
      } else {
        beginIf(c_ > idxConst(hi, matrixBaseT(c_)), kFile, __LINE__);
      }
      append(c_ = hi, kFile, __LINE__);
      endIf(kFile, __LINE__);
      return;
    }
    append(c_ = c_ & idxConst(span - 1, matrixBaseT(c_)), kFile, __LINE__);
    if (!codeSigned_) return;
    beginIf(c_ > idxConst(hi, matrixBaseT(c_)), kFile, __LINE__);
    append(c_ = c_ + idxConst(-span, matrixBaseT(c_)), kFile, __LINE__);
    endIf(kFile, __LINE__);
  }

  TesStruct *S_;
  uniform::DecodeSettings<F> s_;
  bool complex_;
  int codeBits_;
  bool codeSigned_;
  Type F_;
  IdxRef c_;
};

template <class F>
void generate(TesStruct *S, void *cgHandle) {
  const bool codeSigned = DSPTesCommon::isInputPortSigned(S, 0);
  const auto s = uniform::decodeSettings<F>(uniform::getUniformPeakParam(S), uniform::getUniformBitsParam(S), codeSigned,
                                            lpc::paramInt(S, 3) == 1);
  const int codeBits = 8 * tqGetDataTypeSize(S, tqGetInputPortDataType(S, 0));
  VELCGUniformDecoder<F> generator(S, cgHandle, s, DSPTesCommon::isInputComplex(S, 0), codeBits,
                                   codeSigned);
  generator.constructCode();
}

}  // namespace

void mdlVELCG(TesStruct *S, void *cgHandle) {
  if (DSPTesCommon::isOutputDouble(S, 0))
    generate<double>(S, cgHandle);
  else
    generate<float>(S, cgHandle);
}

}  // namespace codec::uniformdec
