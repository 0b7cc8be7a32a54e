// Parameter registration (with the parameter checks it runs) and code-generation declarations.
#include <tescommon/messages.h>
#include <tescommon/registration.h>

namespace DSPTesCommon {

bool registerYFunctionParams(TesStruct *S, int n) {
  tqSetNumYFcnParams(S, n);
  int actual = tqGetYFcnParamsCount(S);
  if (actual != n) {
    reportHostError(S, "param:countMismatch", {intArg(n), intArg(actual)});
    return false;
  }
  // Engine records check their parameters here, so that sizes methods can rely on them.
  if (tqIsStandaloneRecord(S) || tqGetTesMode(S) == tes::kModeSizesOnly) return true;
  TesVoidMethod checkParameters = tqGetMethodTable(S)->mdlCheckParameters;
  if (!checkParameters) return true;
  checkParameters(S);
  return tqGetErrorStatus(S) == nullptr;
}

void dspEnableVEL33PlusCodeGen(TesStruct * /*S*/) {}

bool isYfunInTesCG(TesStruct *S) { return tqIsYfunInTesCG(S); }

}  // namespace DSPTesCommon
