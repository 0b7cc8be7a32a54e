// zebFunction of a block build: the set-up call goes to the argument handler, every other call
// to the dispatcher. Nothing a block method throws crosses this boundary.
#include <entry/zeb_entry.h>

#include <zeb.h>

#include "exception_boundary.h"

extern "C" ZEB_EXPORT void zebFunction(int nlhs, qyArray *plhs[], int nrhs, qyArray *prhs[]) {
  const entry::BlockDefinition &block = entry::thisBlock();
  if (nlhs >= 0) {
    entry::handleZebArguments(block, nlhs, plhs, nrhs, prhs);
    return;
  }
  if (!plhs) return;
  // Element 1 carries the record pointer itself.
  TesStruct *S = reinterpret_cast<TesStruct *>(plhs[1]);
  if (!S) return;
  entry::guardBoundary(S, [&] {
    entry::dispatchMethod(block, S, entry::readMethodCode(nrhs, prhs));
  });
}
