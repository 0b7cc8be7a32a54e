// Code-generation base of the multirate FIR and device blocks: the signal-processing context plus
// the host-library entry points their generated code may call (declared once as extern
// functions), and the lookup of host library algorithms.
#pragma once

#include <cg/dspcg.h>
#include <cg/intrinsics.h>
#include <tes.h>

#include <string>
#include <vector>

namespace YUtil {

class VELCG_Base : public DSPCG::CoreCtx {
 public:
  VELCG_Base(TesStruct *S, void *velBlock, int rounding, int overflow);
  ~VELCG_Base() override = default;

  // The extern function of a host-library entry point, or null for a name this generator does
  // not know (the caller then emits no call). The base knows the library life-cycle entries.
  virtual CG::Function *getHostLibraryFcn(const std::string &name);

  // Registers a host library and its header with the build of the generated code: the host's
  // "dsp.enhancedsim.UpdateBuildInfo" answers; when it declines (0), the default registration
  // adds the header, the library and the library's include folder.
  static void updateBuildInfoForHostLibrary(VELCG::CGIR_Block_IF *block, const char *library, const char *header);

 protected:
  CG::Function *declareExternFcn(const std::string &name, const std::vector<CG::Type> &argTypes,
                                 const std::vector<CG::Type> &resultTypes = {});
  // A call of the host library algorithm for signed 32-bit values; fails the generation with a
  // generator assertion when the host has no such algorithm.
  CG::IdxVal callIdxVal(CG::AlgorithmIntrinsic intrinsic, const CG::GenericVal &v0, const CG::GenericVal &v1);

  void *velBlock;
  TesStruct *tesStruct;
};

}  // namespace YUtil
