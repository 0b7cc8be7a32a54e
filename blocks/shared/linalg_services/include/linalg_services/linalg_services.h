// What other blocks share with the matrix factorization and substitution blocks: the work-widths
// method of a block without work vectors, and the constructors of two of their message ids.
#pragma once

#include <msgids/block_msg_ids.h>
#include <tes.h>

namespace linalg_services {

// Declares support for multiple execution instances (on a record hooked to the host); no work
// vectors, no run-time parameters; no failure.
void declareMultiExecWorkWidths(TesStruct *S);
// The same method under the name other blocks call it by.
inline void declareMultipleExecInstances(TesStruct *S) { declareMultiExecWorkWidths(S); }

// "dspshared:block:output1D" and "dspshared:block:inputFixptLgCplxNotSupp" with the block path.
using blockmsg::inputFixptLgCplxNotSuppMsgID;
using blockmsg::output1DMsgID;

}  // namespace linalg_services
