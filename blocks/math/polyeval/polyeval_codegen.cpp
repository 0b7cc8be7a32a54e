// Generated code of the polynomial evaluation block: the simulation's Horner loop over every
// element of x, the coefficients read from "Coeffs" or from input port 1. An unconnected x gives
// only a start function that zeroes the output; no coefficients give zeros as well.
#include <DSPTesCommon.h>
#include <cg/dspcg.h>

#include "elementary/math_messages.h"
#include "polyeval_codegen.h"

namespace polyeval {

namespace {

using DSPCG::IdxRef;
using DSPCG::NumRef;

class PolyValCoreCtx : public DSPCG::CoreCtx {
 public:
  PolyValCoreCtx(void *host, TesStruct *S) : CoreCtx(host, 3, 0), S_(S) {}
  void config() override {
    const bool connected = mathblk::inputConnected(S_, 0);
    hasStartFcn(!connected);
    hasOutputFcn(connected);
  }
  void generateOutputFcn() override;
  void generateStartFcn() override;

 private:
  TesStruct *S_;
};

void PolyValCoreCtx::generateOutputFcn() {
  // Scalars are read as one-element matrices; the counts are the compiled widths.
  NumRef u = toStaticSingletonMatrix(getInputNumRefAsMatrix(0), 1);
  NumRef y = toStaticSingletonMatrix(getOutputNumRefAsMatrix(0), 1);
  const bool fromDialog = mathblk::paramDouble(S_, 1) != 0.0;
  const int64_t m = fromDialog ? DSPTesCommon::GetRTPNumElements(S_, 0) : tqGetInputPortWidth(S_, 1);
  const int64_t nx = tqGetInputPortWidth(S_, 0);
  // (NumRef's = builds an assignment in the generated code, so it is initialised once.)
  const NumRef coef =
      m > 0 ? toStaticSingletonMatrix(fromDialog ? getParamNumRefAsMatrix(0) : getInputNumRefAsMatrix(1), 1)
            : NumRef();
  IdxRef i = localIdxVar(sint32T(), "i");
  IdxRef j = localIdxVar(sint32T(), "j");
  NumRef accum = localNumVar(matrixBaseT(y), "accum");
  beginCFor(i = int64_t(0), i < nx, ++i, __FILE__, __LINE__);
  if (m < 1) {
    append(y[i] = 0, __FILE__, __LINE__);
  } else {
    append(accum = coef[int64_t(0)], __FILE__, __LINE__);
    beginCFor(j = int64_t(1), j < m, ++j, __FILE__, __LINE__);
    append(accum *= u[i], __FILE__, __LINE__);
    append(accum += coef[j], __FILE__, __LINE__);
    endCFor(__FILE__, __LINE__);
    append(y[i] = accum, __FILE__, __LINE__);
  }
  endCFor(__FILE__, __LINE__);
}

void PolyValCoreCtx::generateStartFcn() {
  NumRef y = toStaticSingletonMatrix(getOutputNumRefAsMatrix(0), 1);
  IdxRef i = localIdxVar(sint32T(), "i");
  beginCFor(i = int64_t(0), i < int64_t(tqGetOutputPortWidth(S_, 0)), ++i, __FILE__, __LINE__);
  append(y[i] = 0, __FILE__, __LINE__);
  endCFor(__FILE__, __LINE__);
}

}  // namespace

void mdlVELCG(TesStruct *S, void *hostData) {
  PolyValCoreCtx generator(hostData, S);
  generator.constructCode();
}

}  // namespace polyeval
