#include "wavelet_tree.h"

#include <DSPTesCommon.h>
#include <entry/vel_records.h>

#include "wavelet_build.h"
#include "wavelet_params.h"

namespace wavelet {

using namespace DSPTesCommon;

bool registerTreeParams(TesStruct *S) {
  if (!registerYFunctionParams(S, param::kCount)) return false;
  tqSetModelReferenceSampleTimeInheritanceRule(S, 1);
  tqSetTesStateCompliance(S, 1);
  for (int i = 0; i < param::kCount; ++i) tqSetYFcnParamNotTunable(S, i);
  return true;
}

void readFilterPair(TesStruct *S, FilterBankTree &tree) {
  const int nL = numCoefficients(S, param::kLowpass), nH = numCoefficients(S, param::kHighpass);
  tree.lowpassIsLonger = nL > nH;
  tree.longHalfLen = halfLength(tree.lowpassIsLonger ? nL : nH);
  tree.shortHalfLen = halfLength(tree.lowpassIsLonger ? nH : nL);
  tree.longCoeffs = GetRTPDataPtr(S, tree.lowpassIsLonger ? 0 : 1);
  tree.shortCoeffs = GetRTPDataPtr(S, tree.lowpassIsLonger ? 1 : 0);
}

TreeLayout treeLayout(TesStruct *S, const FilterBankTree &tree, bool multiPort) {
  TreeLayout t;
  t.channels = tree.numChans;
  t.frameLength = tree.frameLen;
  t.levels = tree.numLevels;
  t.symmetric = tree.symmetric;
  t.multiPort = multiPort;
  t.lowpassIsLonger = tree.lowpassIsLonger;
  t.longHalfLength = tree.longHalfLen;
  t.shortHalfLength = tree.shortHalfLen;
  t.dataComplex = tqGetOutputPortComplexSignal(S, 0) == 1;
  t.coeffComplex = GetRTPIsComplex(S, 0);
  t.useInportBuff = tree.useInportBuff;
  return t;
}

bool declareWorkVector(TesStruct *S, int index, const WorkVector &work) {
  if (work.width > INT32_MAX) {
    raiseSharedError(S, "memoryAllocationFailed");
    return false;
  }
  tqSetDWorkName(S, index, work.name);
  tqSetDWorkWidth(S, index, static_cast<int>(work.width));
  tqSetDWorkDataType(S, index, work.dataType);
  tqSetDWorkComplexSignal(S, index, work.complexity);
  tqSetDWorkUsageType(S, index, work.usage);
  return true;
}

void writeTreeVELSettings(TesStruct *S, const char *portModeName) {
  const int32_t L = numLevels(S), tree = paramInt(S, param::kTree), portMode = paramInt(S, param::kPortMode);
  if (hasError(S)) return;
  entry::tqWriteVELParamSettings(S, {entry::vel::scalar("LEVELS", &L, kInt32), entry::vel::scalar("TREE", &tree, kInt32),
                                     entry::vel::scalar(portModeName, &portMode, kInt32)});
}

}  // namespace wavelet
