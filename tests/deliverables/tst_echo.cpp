// A test deliverable whose first argument names what it should do with the plug-in interface.
#include <zeb.h>

#include <cstring>
#include <stdexcept>
#include <string>

namespace {

void onUnload() { zebWarnMsgTxt("tst_echo unloaded"); }

}  // namespace

extern "C" ZEB_EXPORT void zebFunction(int nlhs, qyArray *plhs[], int nrhs, qyArray *prhs[]) {
  if (nrhs < 1 || !qyIsChar(prhs[0])) zebErrMsgIdAndTxt("tst:echo:usage", "first argument must be a command");
  const std::string command = qy::toString(prhs[0]);
  if (command == "echo") {
    for (int i = 0; i < nlhs && i + 1 < nrhs; ++i) plhs[i] = qyDuplicateArray(prhs[i + 1]);
  } else if (command == "sum") {
    double sum = 0;
    const double *x = qyGetPr(prhs[1]);
    for (qySize i = 0; x && i < qyGetNumberOfElements(prhs[1]); ++i) sum += x[i];
    plhs[0] = qyCreateDoubleScalar(sum);
  } else if (command == "raise") {
    zebErrMsgIdAndTxt("tst:echo:raised", "raised with %d", 7);
  } else if (command == "ots") {
    qyArray *in[3] = {qyCreateString("Tessaryn:YFunctions:TesStructTooFewRHSArguments"),
                      qyCreateString("ZEB level2 Y-function \"tst_echo\""), qyCreateDoubleScalar(4)};
    qyArray *exception = nullptr;
    if (zebCallOrvane(1, &exception, 3, in, "OTSException") == 0)
      zebCallOrvane(0, nullptr, 1, &exception, "throw");
    zebErrMsgIdAndTxt("tst:echo:notRaised", "the host exception came back");
  } else if (command == "leak") {
    // Left for the host to reclaim when the call ends.
    qyCalloc(848, 1);
    qyMalloc(72);
    std::strcpy(static_cast<char *>(qyRealloc(qyMalloc(4), 64)), "grown");
  } else if (command == "warn") {
    zebWarnMsgTxt("100% of %s stays as written");
  } else if (command == "atexit") {
    zebAtExit(onUnload);
  } else if (command == "throwstd") {
    throw std::runtime_error("escaped from a deliverable");
  } else if (command == "unknownfn") {
    qyArray *out = nullptr;
    plhs[0] = qyCreateDoubleScalar(zebCallOrvane(1, &out, 0, nullptr, "noSuchFunction"));
  } else {
    zebErrMsgIdAndTxt("tst:echo:unknownCommand", "unknown command '%s'", command.c_str());
  }
}
