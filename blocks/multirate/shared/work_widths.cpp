#include "multirate/work_widths.h"

#include <DSPTesCommon.h>
#include <entry/service_accessors.h>
#include <multirate/block_messages.h>
#include <multirate/multirate_common.h>
#include <multirate/parameter_checks.h>
#include <qy.h>

namespace multirate {

using namespace DSPTesCommon;

bool setWorkVectors(TesStruct *S, const WorkVector *v, int count, int builtInUsage) {
  if (!tqSetNumDWork(S, count)) return false;
  for (int i = 0; i < count; ++i) {
    tqSetDWorkWidth(S, i, v[i].width);
    tqSetDWorkDataType(S, i, v[i].type);
    tqSetDWorkComplexSignal(S, i, v[i].complexity);
    tqSetDWorkName(S, i, v[i].name);
    tqSetDWorkUsageType(S, i, v[i].usage >= 0 ? v[i].usage : v[i].type < 9 ? builtInUsage : 0);
  }
  return true;
}

void sendFrameBasedHint(TesStruct *S, bool frameBased) {
  if (!S->hooked) return;
  unsigned char frameByte = frameBased ? 1 : 0;
  entry::service::send(S, tes::kSvcFrameBasedHint, 0, &frameByte);
}

bool checkFilterObjectInput(TesStruct *S, const params::FilterObjectParams &object) {
  if (!isInputPortFixpt(S, 0) || !params::isFilterObjectSource(S, object) ||
      getFilterObjectArithmetic(S, object.arithmetic) != 2)
    return true;
  const int wl = getFilterObjectInputWordLength(S, object.inputWordLength);
  const int fl = getFilterObjectInputFractionLength(S, object.inputFractionLength);
  if (hasError(S)) return false;
  return checkInputMatchesFilterObject(S, wl, fl);
}

namespace {

bool registerCoefficients(TesStruct *S, const CoefficientRtp &c, const FirTypeRules &rules) {
  const int type = coefficientDataTypeId(S, rules);
  if (hasError(S)) return false;
  int count = 0;
  bool isComplex = false;
  const std::vector<double> data = c.arrange(S, &count, &isComplex);
  if (hasError(S)) return false;
  const int dims[] = {count, 1};
  const int dialog[] = {rules.coefficientsParam};
  return ConvertDTypeAndCreateRTP(S, data.data(), 2, dims, 0, isComplex ? 1 : 0, 1, c.name, type, 0, false, 1,
                                  dialog);
}

}  // namespace

bool registerFirRunTimeParams(TesStruct *S, bool fromPort, int icParam, const CoefficientRtp &coefficients,
                              const FirTypeRules &rules) {
  if (!tqSetNumRunTimeParams(S, fromPort ? 1 : 2)) {
    raiseSharedError(S, "rtpAllocFailed");
    return false;
  }
  if (!fromPort && !registerCoefficients(S, coefficients, rules)) {
    if (!hasError(S)) raiseSharedError(S, "rtpAllocFailed");
    return false;
  }
  if (!fromPort) {
    int indices[3] = {coefficients.designRange[0], coefficients.designRange[1], coefficients.designRange[2]};
    entry::service::send(S, tes::kSvcMinMaxPrmIndices, 1, indices);
  }
  {
    dspParam ic(S, icParam, "Initial condition");
    if (hasError(S)) return false;
    if (tqGetOutputPortComplexSignal(S, 0) != 1 && ic.isComplex()) {
      raiseError(S, "cpxOutBufInitCondNotAllow");
      return false;
    }
  }
  const int outType = tqGetOutputPortDataType(S, 0);
  const int outComplex = tqGetOutputPortComplexSignal(S, 0) == 1 ? 1 : 0;
  if (!tqRegDlgParamAsRunTimeParamFull(S, icParam, 0, "IC", outType, outComplex)) {
    if (!hasError(S)) raiseSharedError(S, "rtpAllocFailed");
    return false;
  }
  return true;
}

void updateCoefficientRtp(TesStruct *S, bool fromPort, CoefficientArrangement arrange) {
  if (fromPort || tqGetNumRunTimeParams(S) < 2) return;
  int count = 0;
  bool isComplex = false;
  const std::vector<double> data = arrange(S, &count, &isComplex);
  if (hasError(S)) return;
  if (count != GetRTPNumElements(S, 1) || isComplex != GetRTPIsComplex(S, 1))
    return raiseError(S, "polyPhCoefWrongNum");
  ConvertDTypeAndUpdateRTP(S, 1, data.data(), 0, 0);
}

struct DialogCoefficients::Reader {
  BaseMsgID name;
  dspParam param;
  Reader(TesStruct *S, int index)
      : param(S, PRODUCT_PREFIX_DSP, index, fragment(name, "mapBlkFIRFilterCoefficients")) {}
};

DialogCoefficients::DialogCoefficients(TesStruct *S, int coefficientsParam, int count) {
  const qyArray *h = tqGetYFcnParam(S, coefficientsParam);
  complex_ = h && qyIsComplex(h);
  count_ = static_cast<size_t>(count);
  // A huge factor is refused by the model's memory limit, not tried.
  const long long elements = static_cast<long long>(count) * (complex_ ? 2 : 1);
  if (!tes::reserveModelMemory(S, elements * static_cast<long long>(sizeof(double)), "its polyphase coefficients"))
    return;
  values_.assign(static_cast<size_t>(elements), 0.0);
  reader_ = std::make_unique<Reader>(S, coefficientsParam);
  ready_ = !hasError(S);
}

DialogCoefficients::~DialogCoefficients() = default;

void DialogCoefficients::take(size_t i, int k) {
  values_[i] = reader_->param.getRealValueAsDouble(k);
  if (complex_) values_[count_ + i] = reader_->param.getImagValueAsDouble(k);
}

}  // namespace multirate
