// The uniform decoder block: integer codes of Bits bits back to values between -Peak and Peak.
// It keeps nothing between calls; its generated code comes from the host's generator, fed by the
// parameter settings that mdlVEL writes.
#include "uniformdec_methods.h"

#include <DSPTesCommon.h>
#include <codec/codec_messages.h>
#include <codec/uniform_params.h>
#include <codec/uniform_ports.h>
#include <common/lpc_params.h>
#include <entry/vel_records.h>
#include <quantizers/variable_size.h>

#include <cmath>

#include "uniform_decode.h"

namespace codec::uniformdec {

namespace {

using namespace DSPTesCommon;

bool doubleOutput(const TesStruct *S) { return lpc::paramInt(S, 2) == 1; }
bool saturating(const TesStruct *S) { return lpc::paramInt(S, 3) == 1; }
int outputTypeId(const TesStruct *S) { return doubleOutput(S) ? 0 : 1; }
bool isCodeType(int type) { return type >= 2 && type <= 7; }

template <class In, class F>
void decodePort(TesStruct *S, size_t n) {
  const auto s = uniform::decodeSettings<F>(uniform::getUniformPeakParam(S), uniform::getUniformBitsParam(S),
                                            isInputPortSigned(S, 0), saturating(S));
  uniform::decodeUniform(static_cast<const In *>(tqGetInputPortSignal(S, 0)), static_cast<F *>(tqGetOutputPortSignal(S, 0)),
                         n, s);
}

// The codes are read in the input port's own type.
template <class F>
void decodeAs(TesStruct *S, size_t n) {
  uniform::withCodeType(tqGetInputPortDataType(S, 0), [&](auto code) { decodePort<decltype(code), F>(S, n); });
}

}  // namespace

void mdlInitializeSizes(TesStruct *S) { uniform::initializeSizes(S, kNumParams); }

void mdlCheckParameters(TesStruct *S) {
  if (!uniform::checkPeakAndBits(S)) return;
  if (!dspIsPopupParamValid(S, 3, 1, 2)) return;
  dspIsPopupParamValid(S, 2, 1, 2);
}

void mdlSetInputPortDataType(TesStruct *S, int port, int type) {
  tqSetInputPortDataType(S, port, type);
  if (!isCodeType(type)) return raiseSharedTextError(S, "inDataTypeNotInteger", "");
  if (isOutputDynamicallyTyped(S, 0)) tqSetOutputPortDataType(S, 0, outputTypeId(S));
}

void mdlSetOutputPortDataType(TesStruct *S, int port, int type) {
  tqSetOutputPortDataType(S, port, type);
  if (type != outputTypeId(S)) raiseSharedTextError(S, "outDataTypeNotFloat", "");
}

void mdlSetWorkWidths(TesStruct *S) {
  quantizers::carrySignalSizeToOutputs(S);
  if (!tqIsStandaloneRecord(S)) tqSupportsMultipleExecInstances(S, true);
}

void mdlOutputs(TesStruct *S, int) {
  const size_t n = uniform::stepElementCount(S);
  if (n == 0) return;
  if (isOutputDouble(S, 0))
    decodeAs<double>(S, n);
  else if (isOutputSingle(S, 0))
    decodeAs<float>(S, n);
}

void mdlVEL(TesStruct *S) {
  const double peak = uniform::getUniformPeakParam(S);
  const int32_t bits = uniform::getUniformBitsParam(S);
  const bool single = isOutputSingle(S, 0);
  const double offset = isInputPortSigned(S, 0) ? std::ldexp(1.0, bits - 1) : 0.0;
  const bool isSaturate = saturating(S);
  if (single) {
    const float peakF = static_cast<float>(peak), offsetF = static_cast<float>(offset);
    const float stepF = std::ldexp(peakF, 1 - bits);
    entry::tqWriteVELParamSettings(S, {entry::vel::scalar("PEAK", &peakF, 1), entry::vel::scalar("N", &bits, 6),
                                       entry::vel::scalar("W", &offsetF, 1), entry::vel::scalar("T", &stepF, 1),
                                       entry::vel::scalar("isSaturate", &isSaturate, 8)});
  } else {
    const double step = std::ldexp(peak, 1 - bits);
    entry::tqWriteVELParamSettings(S, {entry::vel::scalar("PEAK", &peak, 0), entry::vel::scalar("N", &bits, 6),
                                       entry::vel::scalar("W", &offset, 0), entry::vel::scalar("T", &step, 0),
                                       entry::vel::scalar("isSaturate", &isSaturate, 8)});
  }
}

}  // namespace codec::uniformdec
