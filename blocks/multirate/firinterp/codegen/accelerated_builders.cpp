// Generated code for simulation through generated code: the interpolation goes to a host kernel
// library. With the accelerated-interpolator flag the code calls the accelerated entries (grain
// size from halideTBBInit at start, coefficients flipped per phase at every step); without it, a
// handle-based interpolator created at start and destroyed at terminate.
#include <DSPTesCommon.h>
#include <foundation/features.h>
#include <qy.h>
#include <zeb.h>

#include "firinterp_params.h"
#include "type_rules.h"
#include "velcg_upfir.h"

namespace firinterp::codegen {

bool VELCGUpFir::acceleratedFlag() const { return TSFEAT_tsFIRInterpolatorHalideSimulations.state != 0; }

CG::Function *VELCGUpFir::getHostLibraryFcn(const std::string &name) {
  static const std::string prefix = "processHalide_firInterpolator";
  const Type v = pointerT(voidT()), i = sint32T(), b = boolT();
  if (name == "LibCreate_FIRInterp") return declareExternFcn(name, {v, i, i, i, i, b, b, b});
  if (name == "LibOutputs_FIRInterp") return declareExternFcn(name, {v, i, i, i, i, i, v, v, v, v, i});
  if (name == "LibDestroy_FIRInterp") return declareExternFcn(name, {v});
  if (name == "halideTBBInit") return declareExternFcn(name, {pointerT(sint32T()), i, b});
  if (name.compare(0, prefix.size(), prefix) == 0) return declareExternFcn(name, {v, v, i, i, i, i, v, v, v, i, i});
  return VELCG_Base::getHostLibraryFcn(name);
}

void VELCGUpFir::emitAcceleratedStart() {
  const bool flag = acceleratedFlag();
  updateBuildInfoForHostLibrary(getVelBlock(), flag ? "libvkdsp_halidesim" : "dspquillsim",
                                flag ? "iHalideFIRInterpolator.hpp" : "dsp_cgsim_FIRInterpolator.h");
  if (flag) {
    int multithreading = 0;
    if (!DSPTesCommon::isYfunInTesCG(S)) {
      qyArray *arg = qyCreateString("EnableTBBForCGTes");
      qyArray *result = nullptr;
      const bool enabled = zebCallOrvane(1, &result, 1, &arg, "dsp.internal.feature") == 0 && result &&
                           qyIsLogicalScalarTrue(result);
      const double dialog = paramDouble(S, param::kMultithreading);
      multithreading = enabled && (dialog != 0.0 || dialog != dialog) ? 1 : 0;
      if (result) qyDestroyArray(result);
      qyDestroyArray(arg);
    }
    append(callStmtVal(getHostLibraryFcn("halideTBBInit"),
                       {addressOf(indexWork(layout.grainSize)[int64_t(0)]), idxConst(d.numChans),
                        idxConst(multithreading)}),
           UPFIR_SRC);
    return;
  }
  append(callStmtVal(getHostLibraryFcn("LibCreate_FIRInterp"),
                     {addressOf(work(layout.interpolatorLib)[int64_t(0)]), idxConst(d.frameSize),
                      idxConst(d.numChans), idxConst(d.interpFactor), idxConst(d.phaseLength),
                      idxConst(tqGetInputPortDataType(S, 0) == 1 ? 1 : 0),
                      idxConst(tqGetInputPortComplexSignal(S, 0) == 1 ? 1 : 0), idxConst(coefficientsComplex())}),
         UPFIR_SRC);
}

void VELCGUpFir::emitAcceleratedTerminate() {
  if (acceleratedFlag()) return;
  append(callStmtVal(getHostLibraryFcn("LibDestroy_FIRInterp"), {addressOf(work(layout.interpolatorLib)[int64_t(0)])}),
         UPFIR_SRC);
}

int VELCGUpFir::coefficientsComplex() const {
  return (coeffsFromPort ? areCoefficientsComplex(S) : DSPTesCommon::GetRTPIsComplex(S, 1)) ? 1 : 0;
}

void VELCGUpFir::emitAcceleratedOutputCall(const NumRef &y, const IdxVal &outIdx, const IdxVal &F, const IdxVal &C) {
  const int64_t L = d.interpFactor, P = d.phaseLength, N = d.numCoeffs;
  const NumRef x = toStaticSingletonMatrix(getInputNumRef(0), 1), h = coefficients();
  const NumRef z = work(layout.tapDelayBuff);
  if (!acceleratedFlag()) {
    append(callStmtVal(getHostLibraryFcn("LibOutputs_FIRInterp"),
                       {addressOf(work(layout.interpolatorLib)[int64_t(0)]), F, C, idxConst(L), idxConst(N),
                        idxConst(P), addressOf(x[int64_t(0)]), addressOf(z[int64_t(0)]), addressOf(h[int64_t(0)]),
                        addressOf(y[int64_t(0)]), outIdx}),
           UPFIR_SRC);
    return;
  }
  const NumRef hf = work(layout.flippedCoeffs);
  const IdxRef i = idx("i"), j = idx("j");
  emitPolyphaseFlip(hf, h, L, P, i, j, UPFIR_SRC);
  static const char *const names[] = {"processHalide_firInterpolatorRRS", "processHalide_firInterpolatorRCS",
                                      "processHalide_firInterpolatorCRS", "processHalide_firInterpolatorCCS",
                                      "processHalide_firInterpolatorRRD", "processHalide_firInterpolatorRCD",
                                      "processHalide_firInterpolatorCRD", "processHalide_firInterpolatorCCD"};
  const int index = (tqGetInputPortComplexSignal(S, 0) == 1 ? 2 : 0) + coefficientsComplex() +
                    (tqGetInputPortDataType(S, 0) == 0 ? 4 : 0);
  append(callStmtVal(getHostLibraryFcn(names[index]),
                     {addressOf(x[int64_t(0)]), addressOf(hf[int64_t(0)]), F, idxConst(P), C, idxConst(L),
                      addressOf(z[int64_t(0)]), addressOf(y[int64_t(0)]),
                      addressOf(work(layout.contextBuffer)[int64_t(0)]), IdxVal(indexWork(layout.grainSize)[int64_t(0)]),
                      outIdx}),
         UPFIR_SRC);
}

}  // namespace firinterp::codegen
