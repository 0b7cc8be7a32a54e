// The min/max logs of the fixed-point values of a run-time cache, gathered by label and saved,
// through the block entry layer in the block build and through the system-object layer in the
// system-object build (MATH_SYSTEM_OBJECT defined): the same walk in either.
#pragma once

#ifdef MATH_SYSTEM_OBJECT
#include <sysobj_entry/fixpt_settings.h>
#else
#include <entry/data_attributes.h>
#endif

namespace mathblk {

#ifdef MATH_SYSTEM_OBJECT
using sysobj_entry::logDataAttributesMinMax;
using sysobj_entry::MinMaxLogMap;
using sysobj_entry::saveMinMaxLogs;
#else
using entry::logDataAttributesMinMax;
using entry::MinMaxLogMap;
using entry::saveMinMaxLogs;
#endif

}  // namespace mathblk
