#include "convcorr_fd_velcg.h"

#include <cg/errors.h>

namespace convcorr {

void generateFrequencyDomainCode(TesStruct *, void *) {
  velcg_assertion_failed(__FILE__, __LINE__, "frequency-domain code generation is not available");
}

}  // namespace convcorr
