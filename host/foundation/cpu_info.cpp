#include <foundation/cpu_info.h>

#include <sched.h>

#include <atomic>
#include <cstdlib>
#include <thread>

namespace foundation::core::system {
namespace {

int initialForcedCount() {
  const char *env = std::getenv("TESSARYN_PROCESSORS");
  return env ? std::atoi(env) : 0;
}

std::atomic<int> &forced() {
  static std::atomic<int> n{initialForcedCount()};
  return n;
}

int affinityCount() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    int n = CPU_COUNT(&set);
    if (n > 0) return n;
  }
  unsigned hw = std::thread::hardware_concurrency();
  return hw > 0 ? static_cast<int>(hw) : 1;
}

}  // namespace

void CpuInfo::refresh() {
  int n = forced().load();
  if (n <= 0) n = affinityCount();
  logical_ = physical_ = n;
}

void CpuInfo::forceProcessorCount(int n) { forced().store(n > 0 ? n : 0); }

}  // namespace foundation::core::system
