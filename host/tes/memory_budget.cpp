// The memory budget of a model: what its buffers, work vectors, block tables and recordings may
// take together, checked before anything is allocated.
#include <tes.h>
#include <tes_block_memory.h>

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <string>

namespace {

constexpr long long kMinimumLimit = 1LL << 20;

// TESSARYN_MEMORY_LIMIT as bytes ("512M", "2G", "1000000"); -1 when unset or malformed.
long long limitFromEnvironment() {
  const char *text = std::getenv("TESSARYN_MEMORY_LIMIT");
  if (!text || !*text) return -1;
  char *end = nullptr;
  const unsigned long long value = std::strtoull(text, &end, 10);
  if (end == text) return -1;
  int shift = 0;
  switch (std::toupper(static_cast<unsigned char>(*end))) {
    case 'K': shift = 10, ++end; break;
    case 'M': shift = 20, ++end; break;
    case 'G': shift = 30, ++end; break;
    default: break;
  }
  if (*end || value > (static_cast<unsigned long long>(1) << (62 - shift))) return -1;
  return static_cast<long long>(value << shift);
}

long long machineMemory() {
  const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return 0;
  return static_cast<long long>(pages) * pageSize;
}

}  // namespace

namespace tes {

long long defaultModelMemoryLimit(long long machineBytes) {
  if (machineBytes <= 0) return 1LL << 32;
  const long long quarter = machineBytes / 4;
  return quarter < kMinimumLimit ? kMinimumLimit : quarter;
}

long long modelMemoryLimit() {
  static const long long limit = [] {
    const long long fromEnvironment = limitFromEnvironment();
    if (fromEnvironment < 0) return defaultModelMemoryLimit(machineMemory());
    return fromEnvironment < kMinimumLimit ? kMinimumLimit : fromEnvironment;
  }();
  return limit;
}

long long modelMemoryLimit(const TesStruct *S) {
  const TesModel *m = S ? S->model : nullptr;
  return m && m->memoryLimit >= 0 ? m->memoryLimit : modelMemoryLimit();
}

bool chargeModelMemory(TesStruct *S, long long bytes) {
  if (bytes <= 0) return true;
  const long long limit = modelMemoryLimit(S);
  TesModel *m = S ? S->model : nullptr;
  const long long charged = m ? m->memoryCharged : 0;
  if (bytes > limit || charged > limit - bytes) return false;
  if (m) m->memoryCharged = charged + bytes;
  return true;
}

void releaseModelMemory(TesStruct *S, long long bytes) {
  TesModel *m = S ? S->model : nullptr;
  if (!m || bytes <= 0) return;
  m->memoryCharged = bytes > m->memoryCharged ? 0 : m->memoryCharged - bytes;
}

bool reserveModelMemory(TesStruct *S, long long bytes, const std::string &what) {
  if (chargeModelMemory(S, bytes)) return true;
  setErrorDiagnostic(S, {"dsphost:engine:memoryLimit",
                         {{"string", S ? S->blockPath : ""},
                          {"string", what},
                          {"string", std::to_string(bytes)},
                          {"string", std::to_string(modelMemoryLimit(S))}}});
  return false;
}

}  // namespace tes
