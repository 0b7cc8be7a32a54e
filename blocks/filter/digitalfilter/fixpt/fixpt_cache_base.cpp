#include "fixpt_cache_base.h"

#include <DSPTesCommon.h>
#include <entry/data_attributes.h>
#include <entry/service_accessors.h>

namespace digitalfilter::fixpt {

namespace {
constexpr int kServiceUpdateRtp = 33;
}

FixptFilterCache::~FixptFilterCache() {
  entry::MinMaxLogMap logs;
  for (const Member &m : members_) entry::logDataAttributesMinMax(m.value, logs, m.log);
  entry::saveMinMaxLogs(logs);
  for (const Member &m : members_) delete m.value;
}

Fixpt &FixptFilterCache::own(FixptPtr v, bool log) {
  members_.reserve(members_.size() + 1);
  Fixpt *raw = v.release();
  members_.push_back({raw, log});
  return *raw;
}

Fixpt &FixptFilterCache::ownSecondView(const Fixpt &v) {
  return own(FixptPtr(DSPFixpt::FixptFactory::createFixpt(v, DSPFixpt::SHARED_BINDING)), false);
}

void *refreshedRtpData(TesStruct *S, int index) {
  entry::service::send(S, kServiceUpdateRtp, index, nullptr);
  return DSPTesCommon::GetRTPDataPtr(S, index);
}

}  // namespace digitalfilter::fixpt
