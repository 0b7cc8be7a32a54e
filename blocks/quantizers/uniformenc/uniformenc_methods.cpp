// The uniform encoder block: samples between -Peak and Peak to integer codes of Bits bits. It
// keeps nothing between calls; its generated code comes from the host's generator, fed by the
// parameter settings that mdlVEL writes.
#include "uniformenc_methods.h"

#include <DSPTesCommon.h>
#include <codec/codec_messages.h>
#include <codec/uniform_params.h>
#include <codec/uniform_ports.h>
#include <common/lpc_params.h>
#include <entry/vel_records.h>
#include <quantizers/variable_size.h>

#include "uniform_encode.h"

namespace codec::uniformenc {

namespace {

using namespace DSPTesCommon;

int signedness(const TesStruct *S) { return lpc::paramInt(S, 2); }
bool signedCodes(const TesStruct *S) { return signedness(S) == 2; }
int expectedOutputType(TesStruct *S) { return codeTypeId(uniform::getUniformBitsParam(S), signedCodes(S)); }

template <class F, class Out>
void encodePort(TesStruct *S, size_t n) {
  const auto s = uniform::encodeSettings<F>(uniform::getUniformPeakParam(S), uniform::getUniformBitsParam(S), signedCodes(S));
  uniform::encodeUniform(static_cast<const F *>(tqGetInputPortSignal(S, 0)), static_cast<Out *>(tqGetOutputPortSignal(S, 0)),
                         n, s);
}

// The codes are stored in the output port's own type (which the type methods tie to Bits).
template <class F>
void encodeFrom(TesStruct *S, size_t n) {
  uniform::withCodeType(tqGetOutputPortDataType(S, 0), [&](auto code) { encodePort<F, decltype(code)>(S, n); });
}

}  // namespace

int codeTypeId(int bits, bool isSigned) {
  const int unsignedId = bits <= 8 ? 3 : (bits <= 16 ? 5 : 7);
  return isSigned ? unsignedId - 1 : unsignedId;
}

void mdlInitializeSizes(TesStruct *S) { uniform::initializeSizes(S, kNumParams); }

void mdlCheckParameters(TesStruct *S) {
  if (!uniform::checkPeakAndBits(S)) return;
  dspIsPopupParamValid(S, 2, 1, 2);
}

void mdlSetInputPortDataType(TesStruct *S, int port, int type) {
  tqSetInputPortDataType(S, port, type);
  if (type != 0 && type != 1) return raiseSharedTextError(S, "inDataTypeNotFloat", "");
  if (isOutputDynamicallyTyped(S, 0)) tqSetOutputPortDataType(S, 0, expectedOutputType(S));
}

void mdlSetOutputPortDataType(TesStruct *S, int port, int type) {
  tqSetOutputPortDataType(S, port, type);
  if (type != expectedOutputType(S)) raiseError(S, "outDataTypeBitsWrong");
}

void mdlSetWorkWidths(TesStruct *S) {
  quantizers::carrySignalSizeToOutputs(S);
  if (!tqIsStandaloneRecord(S)) tqSupportsMultipleExecInstances(S, true);
}

void mdlOutputs(TesStruct *S, int) {
  const size_t n = uniform::stepElementCount(S);
  if (n == 0) return;
  if (isInputDouble(S, 0))
    encodeFrom<double>(S, n);
  else if (isInputSingle(S, 0))
    encodeFrom<float>(S, n);
}

void mdlVEL(TesStruct *S) {
  const double peak = uniform::getUniformPeakParam(S);
  const int8_t bits = static_cast<int8_t>(uniform::getUniformBitsParam(S));
  const int8_t isSign = static_cast<int8_t>(signedness(S));
  entry::tqWriteVELParamSettings(S, {entry::vel::scalar("PEAK", &peak, 0), entry::vel::scalar("NBITS", &bits, 2),
                                     entry::vel::scalar("ISSIGN", &isSign, 2)});
}

}  // namespace codec::uniformenc
