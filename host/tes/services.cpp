// The host's service function: the codes blocks send, answered on the record. Codes it does not
// know leave the caller's preset data block alone, which is the "absent" answer.
#include <tes.h>

#include "run_time_params.h"

namespace tes {

int defaultHostService(TesStruct *S, int code, int index, void *block) {
  if (!S) return 0;
  switch (code) {
    case kSvcSetNumRunTimeParams: {
      bool ok = setNumRunTimeParams(S, index);
      if (block) *static_cast<int *>(block) = ok ? 1 : 0;
      return ok;
    }
    case kSvcRegisterRunTimeParam: {
      if (!block) return 0;
      auto *r = static_cast<TesRunTimeParamRecord *>(block);
      r->result = registerComputed(S, *r) ? 1 : 0;
      return r->result;
    }
    case kSvcMinMaxOverflowLogging:
      if (block) *static_cast<int *>(block) = S->model->minMaxOverflowLogging;
      return 1;
    case kSvcRegDlgParamAsRTP:
    case kSvcRegDlgParamAsRTPFull: {
      if (!block) return 0;
      auto *r = static_cast<TesRegDlgParamRecord *>(block);
      TesRegDlgParamRecord effective = *r;
      if (code == kSvcRegDlgParamAsRTP) effective.complexity = -1;
      r->result = registerFromDialog(S, effective) ? 1 : 0;
      return r->result;
    }
    case kSvcUpdateDlgParamAsRTP: {
      bool ok = updateFromDialog(S, index, nullptr);
      if (block) *static_cast<int *>(block) = ok ? 1 : 0;
      return ok;
    }
    case kSvcSetInputDimsMode:
    case kSvcSetOutputDimsMode: {
      if (!block) return 0;
      int mode = *static_cast<const int *>(block);
      return code == kSvcSetInputDimsMode ? tqSetInputPortDimensionsMode(S, index, mode)
                                          : tqSetOutputPortDimensionsMode(S, index, mode);
    }
    case kSvcRegDimsModeFcn: {
      if (!block) return 0;
      auto *r = static_cast<TesDimsModeFcnRecord *>(block);
      r->result = tqRegMdlSetInputPortDimensionsModeFcn(S, r->fcn) ? 1 : 0;
      return r->result;
    }
    case kSvcAllowMoreThan2D:
      tqAllowSignalsWithMoreThan2D(S);
      return 1;
    case kSvcSetCurrentOutputDims:
      if (!block) return 0;
      return tqSetCurrentOutputPortDimensions(S, 0, index, *static_cast<const int *>(block));
    case kSvcAddDimsDependencyRule:
      return tqAddOutputDimsDependencyRule(S, index, static_cast<const TesDimsDependInfo *>(block));
    case kSvcMinMaxPrmIndices: {
      if (!block) return 0;
      const int *v = static_cast<const int *>(block);
      return index == 0 ? tqRegisterOutputPortMinMaxPrmIndices(S, v[0], v[1], v[2])
                        : tqRegisterRunTimeParamMinMaxPrmIndices(S, v[0], v[1], v[2]);
    }
    case kSvcMultipleExecInstances:
      if (block) tqSupportsMultipleExecInstances(S, *static_cast<const unsigned char *>(block) != 0);
      return 1;
    case kSvcFrameBasedHint:
      if (block) S->serviceSettings[code] = *static_cast<const unsigned char *>(block);
      return 1;
    case kSvcNoAnalyticJacobian:
      S->noAnalyticJacobian = true;
      S->serviceSettings[code] = 1;
      return 1;
    case kSvcRegisterRunTimeName:
      S->serviceSettings[code] = index;
      return 1;
    case kSvcSimThroughCGHint:
    case kSvcOutputPortSetting1:
    case kSvcOutputPortSetting0:
    case kSvcOutputSizeRuleMode:
    case kSvcSetting338:
      S->serviceSettings[code] = index;
      return 1;
    case kSvcSetUpNotification:
      return 1;
    default:
      return 0;
  }
}

}  // namespace tes

int tqGetMinMaxOverflowLogging(TesStruct *S) {
  int setting = 3;
  if (S->callInfo.service) S->callInfo.service(S, tes::kSvcMinMaxOverflowLogging, 0, &setting);
  return setting;
}
