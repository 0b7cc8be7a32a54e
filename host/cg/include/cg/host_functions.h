// Host-language functions of code generation, registered with the plug-in interface when this
// library loads: "dsp.enhancedsim.UpdateBuildInfo"(context text, library name, header name)
// records its arguments and answers 0, so blocks take their default build-information path.
#pragma once

#include <string>
#include <vector>

namespace CG {

struct UpdateBuildInfoCall {
  std::string context;
  std::string library;
  std::string header;
};

// Calls recorded so far (tests), and clearing them.
std::vector<UpdateBuildInfoCall> updateBuildInfoCalls();
void clearUpdateBuildInfoCalls();

}  // namespace CG
