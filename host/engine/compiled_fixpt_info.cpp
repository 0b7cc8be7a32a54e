#include <engine/compiled_fixpt_info.h>

#include <qy.h>
#include <zeb.h>

#include <map>
#include <mutex>

namespace engine {
namespace {

std::mutex reportsMutex;
std::map<std::string, CompiledFixedPointInfo> &reports() {
  static std::map<std::string, CompiledFixedPointInfo> r;
  return r;
}

// (struct of 1x3 real double rows, block path) -> nothing. Any other shape fails the call.
int registerCompiledFixedPointInfo(int nlhs, qyArray *[], int nrhs, qyArray *prhs[]) {
  if (nlhs != 0 || nrhs != 2 || !qyIsStruct(prhs[0]) || qyGetNumberOfElements(prhs[0]) != 1 ||
      !qyIsChar(prhs[1]))
    return 1;
  CompiledFixedPointInfo info;
  for (int f = 0; f < qyGetNumberOfFields(prhs[0]); ++f) {
    const qyArray *row = qyGetFieldByNumber(prhs[0], 0, f);
    if (!qyIsDouble(row) || qyIsComplex(row) || qyGetNumberOfElements(row) != 3) return 1;
    const double *v = qyGetPr(row);
    info.emplace_back(qyGetFieldNameByNumber(prhs[0], f), std::array<double, 3>{v[0], v[1], v[2]});
  }
  std::lock_guard lock(reportsMutex);
  reports()[qy::toString(prhs[1])] = std::move(info);
  return 0;
}

const bool registered = [] {
  zeb::registerOrvaneFunction("registerCompiledFixedPointInfo", registerCompiledFixedPointInfo);
  return true;
}();

}  // namespace

CompiledFixedPointInfo compiledFixedPointInfo(const std::string &blockPath) {
  std::lock_guard lock(reportsMutex);
  auto it = reports().find(blockPath);
  return it == reports().end() ? CompiledFixedPointInfo{} : it->second;
}

void clearCompiledFixedPointInfo() {
  std::lock_guard lock(reportsMutex);
  reports().clear();
}

}  // namespace engine
