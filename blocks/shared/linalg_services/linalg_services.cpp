#include <linalg_services/linalg_services.h>

namespace linalg_services {

void declareMultiExecWorkWidths(TesStruct *S) {
  if (!tqIsStandaloneRecord(S)) tqSupportsMultipleExecInstances(S, true);
}

}  // namespace linalg_services
