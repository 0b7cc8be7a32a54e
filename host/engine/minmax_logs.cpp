// The model's table of fixed-point min/max logs: blocks save into it under their block path
// (the record that owns a log names the block); it is cleared at each start.
#include "minmax_logs.h"

#include <engine/simulation.h>
#include <fixpt_minmax_log.h>
#include <tes.h>

#include <mutex>

namespace engine {

void installMinMaxLogPaths() {
  static std::once_flag once;
  std::call_once(once, [] {
    fixpt::MinMaxLogs::setPathResolver([](const void *owner) -> std::string {
      if (!owner || !tes::isLiveRecord(owner)) return "";
      return static_cast<const TesStruct *>(owner)->blockPath;
    });
  });
}

void clearMinMaxLogs() { fixpt::MinMaxLogs::clear(); }

std::string minMaxLogReport() { return fixpt::MinMaxLogs::report(); }

}  // namespace engine
