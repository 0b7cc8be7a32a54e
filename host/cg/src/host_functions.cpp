#include "cg/host_functions.h"

#include <mutex>

#include <qy.h>
#include <zeb.h>

namespace CG {

namespace {

std::mutex callsMutex;
std::vector<UpdateBuildInfoCall> &calls() {
  static std::vector<UpdateBuildInfoCall> c;
  return c;
}

int updateBuildInfo(int nlhs, qyArray *plhs[], int nrhs, qyArray *prhs[]) {
  if (nrhs != 3 || nlhs > 1) return 1;
  for (int i = 0; i < 3; ++i)
    if (!prhs[i] || !qyIsChar(prhs[i])) return 1;
  {
    std::lock_guard<std::mutex> lock(callsMutex);
    calls().push_back({qy::toString(prhs[0]), qy::toString(prhs[1]), qy::toString(prhs[2])});
  }
  if (nlhs == 1) plhs[0] = qyCreateDoubleScalar(0.0);
  return 0;
}

const bool registered = [] {
  zeb::registerOrvaneFunction("dsp.enhancedsim.UpdateBuildInfo", updateBuildInfo);
  return true;
}();

}  // namespace

std::vector<UpdateBuildInfoCall> updateBuildInfoCalls() {
  std::lock_guard<std::mutex> lock(callsMutex);
  return calls();
}

void clearUpdateBuildInfoCalls() {
  std::lock_guard<std::mutex> lock(callsMutex);
  calls().clear();
}

}  // namespace CG
