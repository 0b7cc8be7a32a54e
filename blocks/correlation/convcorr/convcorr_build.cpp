#include "convcorr_build.h"

#include <DSPTesCommon.h>
#include <msgids/msg_id_build.h>
#ifndef CONVCORR_SYSTEM_OBJECT
#include <entry/fixpt_settings.h>
#endif

#include "convcorr_block.h"

namespace convcorr {

namespace {

resource_core::BaseMsgID build(TesStruct *S, std::string_view blockCatalog, std::string_view systemCatalog,
                               std::string_view key) {
  resource_core::BaseMsgID id;
  if constexpr (kSystemObject)
    msgids::buildMsgID(id, systemCatalog, key);
  else
    msgids::buildMsgID(id, blockCatalog, key, std::string_view(tqGetPath(S)));
  return id;
}

}  // namespace

void raiseError(TesStruct *S, std::string_view key) {
  DSPTesCommon::dspError(S, build(S, msgids::kCatalogBlock, msgids::kCatalogSystem, key));
}

void raiseSharedError(TesStruct *S, std::string_view key) {
  DSPTesCommon::dspError(S, build(S, msgids::kCatalogSharedBlock, msgids::kCatalogSharedSystem, key));
}

void raiseSharedSettingError(TesStruct *S, std::string_view key, std::string_view setting) {
  resource_core::BaseMsgID id;
  if constexpr (kSystemObject)
    msgids::buildMsgID(id, msgids::kCatalogSharedSystem, key, setting);
  else
    msgids::buildMsgID(id, msgids::kCatalogSharedBlock, key, std::string_view(tqGetPath(S)), setting);
  DSPTesCommon::dspError(S, id);
}

resource_core::BaseMsgID &msgFragment(resource_core::BaseMsgID &id, std::string_view key) {
  return msgids::buildMsgID(id, kSystemObject ? msgids::kCatalogSystemFragment : msgids::kCatalogBlockFragment, key);
}

int roundingCode(int popup) {
  static constexpr int kCodes[7] = {2, 6, 3, 1, 5, 4, 0};
  return popup >= 1 && popup <= 7 ? kCodes[popup - 1] : 3;
}

int blockRoundingMode(const TesStruct *S) { return roundingCode(paramInt(S, param::kRounding)); }

int blockOverflowMode(const TesStruct *S) { return paramInt(S, param::kOverflow) == 2 ? 1 : 0; }

bool useFloatingPointRunTime(TesStruct *S) {
#ifdef CONVCORR_SYSTEM_OBJECT
  return DSPTesCommon::isInputFloat(S, 0);
#else
  // The fixed-point caches work in the time domain only: under range logging a floating input
  // asking for the frequency domain stays on the floating caches.
  return entry::useFloatingPointPath(S, 0) ||
         (DSPTesCommon::isInputFloat(S, 0) && paramInt(S, param::kDomain) != kTimeDomain);
#endif
}

}  // namespace convcorr
