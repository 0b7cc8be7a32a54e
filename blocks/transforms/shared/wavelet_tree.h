// What the forward and inverse wavelet transforms share beyond the dialog parameters: the part of
// their run-time records that holds the filter pair (longer filter first) and the geometry of the
// tree, the declaration of one work vector, and the code-generation parameter record.
#pragma once

#include <tes.h>

#include <cstdint>

#include "wavelet_codegen.h"

namespace wavelet {

// The options word both transforms set, and the host's data type id of int32.
inline constexpr uint32_t kTreeOptions = 0x21280022;
inline constexpr int kInt32 = 6;

// The six dialog parameters, none tunable, with the sample-time inheritance rule and the state
// compliance both transforms declare. False when the host refused the parameter count.
bool registerTreeParams(TesStruct *S);

struct FilterBankTree {
  const void *longCoeffs = nullptr;
  const void *shortCoeffs = nullptr;
  int numChans = 0;
  int frameLen = 0;
  int numLevels = 0;
  bool lowpassIsLonger = false;
  int longHalfLen = 0;
  int shortHalfLen = 0;
  int bytesPerElem = 0;
  bool symmetric = false;
  bool useInportBuff = false;
};

// Orders the filter pair by length (the lowpass counts as the shorter one when both are equal)
// and points at the run-time parameters "LFILT" (0) and "HFILT" (1).
void readFilterPair(TesStruct *S, FilterBankTree &tree);

// The layout the code generator reads, from the record and the ports.
TreeLayout treeLayout(TesStruct *S, const FilterBankTree &tree, bool multiPort);

struct WorkVector {
  const char *name;
  int64_t width;
  int dataType;
  int complexity;
  int usage;
};

// Declares work vector `index`; false (after "memoryAllocationFailed") when it is wider than an
// int holds.
bool declareWorkVector(TesStruct *S, int index, const WorkVector &work);

// The code-generation parameter record (method code 119): "LEVELS", "TREE" and the port mode
// under portModeName ("OUTPUT" for the forward transform, "INPUT" for the inverse), as int32.
void writeTreeVELSettings(TesStruct *S, const char *portModeName);

}  // namespace wavelet
