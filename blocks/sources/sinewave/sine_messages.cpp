#include "sine_messages.h"

#include <msgids/msg_id_build.h>
#include <sources/source_msgids.h>

#include "sine_params.h"

namespace sinewave {

void raiseError(TesStruct *S, std::string_view key) {
  msgids::BaseMsgID id;
  msgids::buildMsgID(id, msgids::kCatalogBlock, key, std::string_view(tqGetPath(S)));
  DSPTesCommon::dspError(S, id);
}

void raiseSharedError(TesStruct *S, std::string_view key) {
  msgids::BaseMsgID id;
  msgids::buildMsgID(id, msgids::kCatalogSharedBlock, key, std::string_view(tqGetPath(S)));
  DSPTesCommon::dspError(S, id);
}

std::unique_ptr<DSPTesCommon::dspParam> openView(TesStruct *S, int index) {
  msgids::BaseMsgID fragment;
  switch (index) {
    case param::kAmplitude: sources::mapBlkAmplitudeMsgID(fragment); break;
    case param::kFrequency: sources::mapBlkFrequencyMsgID(fragment); break;
    case param::kPhase: sources::mapBlkPhaseOffsetMsgID(fragment); break;
    case param::kSampleTime: sources::mapBlkSampleTimeMsgID(fragment); break;
    default: sources::mapBlkSamplesPerFrameMsgID(fragment); break;
  }
  return std::make_unique<DSPTesCommon::dspParam>(S, PRODUCT_PREFIX_DSP, index, fragment);
}

}  // namespace sinewave
