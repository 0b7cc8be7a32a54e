#include <cg/errors.h>
#include <velcg_base/index_wrapping.h>
#include <velcg_base/velcg_base.h>

namespace YUtil {

VELCG_Base::VELCG_Base(TesStruct *S, void *block, int rounding, int overflow)
    : DSPCG::CoreCtx(block, rounding, overflow), velBlock(block), tesStruct(S) {}

CG::Function *VELCG_Base::declareExternFcn(const std::string &name, const std::vector<CG::Type> &argTypes,
                                           const std::vector<CG::Type> &resultTypes) {
  const std::vector<std::string> argNames(argTypes.size()), resultNames(resultTypes.size());
  return externFcn(name, argTypes, argNames, resultTypes, resultNames);
}

CG::Function *VELCG_Base::getHostLibraryFcn(const std::string &name) {
  const CG::Type ptr = pointerT(voidT());
  std::vector<CG::Type> args;
  if (name == "CreateHostLibrary")
    args = {charPtrT(), ptr};
  else if (name == "LibStart" || name == "LibReset" || name == "LibTerminate" || name == "DestroyHostLibrary")
    args = {ptr};
  else if (name == "LibDestroy")
    args = {ptr, sint32T()};
  else
    return nullptr;
  CG::Function *f = declareExternFcn(name, args);
  if (f) f->setReferencesOnlyUnmodeledGlobals(true);
  return f;
}

CG::IdxVal VELCG_Base::callIdxVal(CG::AlgorithmIntrinsic intrinsic, const CG::GenericVal &v0,
                                  const CG::GenericVal &v1) {
  CG::Function *f = CG::LibraryFcn::lookup(context(), intrinsic, {sint32T()}, {}, nullptr, nullptr);
  if (!f) {
    const std::string msg =
        std::string("callIdxVal(const CG::AlgorithmIntrinsic& fcnToCall, const GenericVal& v0, const GenericVal& v1)") +
        ": could not find intrinsic function " + CG::algorithmIntrinsicName(intrinsic);
    client_assertion_failed(__FILE__, __LINE__,
                            cg_assert_msgf_helper("In %s: %s", "lookupLibraryFcn", msg.c_str()).c_str());
  }
  return DSPCG::ConstructionFacade::callIdxVal(f, v0, v1);
}

}  // namespace YUtil
