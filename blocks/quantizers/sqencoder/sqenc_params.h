// The scalar quantizer encoder's dialog parameters and the port layout and counts they select.
#pragma once

#include <quantizers/quant_types.h>
#include <tes.h>

namespace sqenc {

namespace param {
inline constexpr int kSource = 0;        // 1 dialog, 2 input ports
inline constexpr int kPartitioning = 1;  // 1 bounded, 2 unbounded
inline constexpr int kBoundedPoints = 2;
inline constexpr int kUnboundedPoints = 3;
inline constexpr int kSearch = 4;        // 1 linear, 2 binary
inline constexpr int kTieRule = 5;       // 1 lower index, 2 higher index
inline constexpr int kCodewordOut = 6;
inline constexpr int kErrorOut = 7;
inline constexpr int kCodebook = 8;
inline constexpr int kStatusOut = 9;     // bounded only
inline constexpr int kRangeAction = 10;  // bounded only: 1 none, 2 warning, 3 error
inline constexpr int kUnused = 11;
inline constexpr int kIndexType = 12;    // 1..6 int8 .. uint32, 7 inherited
inline constexpr int kRounding = 13;
inline constexpr int kOverflow = 14;
inline constexpr int kCount = 15;
}  // namespace param

using quantizers::paramInt;
using quantizers::paramOn;

inline bool fromDialog(const TesStruct *S) { return paramInt(S, param::kSource) == 1; }
inline bool bounded(const TesStruct *S) { return paramInt(S, param::kPartitioning) == 1; }
inline bool binarySearch(const TesStruct *S) { return paramInt(S, param::kSearch) == 2; }
inline bool higherIndexRule(const TesStruct *S) { return paramInt(S, param::kTieRule) == 2; }
inline bool codewordOn(const TesStruct *S) { return paramOn(S, param::kCodewordOut); }
inline bool errorOn(const TesStruct *S) { return paramOn(S, param::kErrorOut); }
inline bool codebookInUse(const TesStruct *S) { return codewordOn(S) || errorOn(S); }
inline bool statusOn(const TesStruct *S) { return bounded(S) && paramOn(S, param::kStatusOut); }
inline int boundaryParam(const TesStruct *S) {
  return bounded(S) ? param::kBoundedPoints : param::kUnboundedPoints;
}
inline int rangeAction(const TesStruct *S) { return bounded(S) ? paramInt(S, param::kRangeAction) : 0; }

inline int numInputPorts(const TesStruct *S) {
  if (fromDialog(S)) return 1;
  return codebookInUse(S) ? 3 : 2;
}
inline int getOutputPortCount(const TesStruct *S) {
  return 1 + (codewordOn(S) ? 1 : 0) + (errorOn(S) ? 1 : 0) + (statusOn(S) ? 1 : 0);
}
inline int codewordPort(const TesStruct *S) { return codewordOn(S) ? 1 : -1; }
inline int errorPort(const TesStruct *S) {
  if (!errorOn(S)) return -1;
  return codewordOn(S) ? 2 : 1;
}
inline int statusPort(const TesStruct *S) { return statusOn(S) ? getOutputPortCount(S) - 1 : -1; }
// The codeword and error outputs: ports 1 .. count - 1 - (status on).
inline int lastValuePort(const TesStruct *S) { return getOutputPortCount(S) - 1 - (statusOn(S) ? 1 : 0); }

inline int getIndexTypeFromPopup(const TesStruct *S) {
  return quantizers::indexTypeFromPopup(paramInt(S, param::kIndexType));
}

// N, the number of boundary points: the dialog vector's element count or input port 1's width.
int getBoundaryPointCount(TesStruct *S);
// K (the number of cells, one codeword each) and N.
void getPartitionCounts(TesStruct *S, int *K, int *N);

// Kernel mode 0..47: 32 unbounded, 16 status output, 8 error, 4 codeword, 2 binary, 1 higher.
inline int kernelMode(const TesStruct *S) {
  return (bounded(S) ? 0 : 32) + (statusOn(S) ? 16 : 0) + (errorOn(S) ? 8 : 0) + (codewordOn(S) ? 4 : 0) +
         (binarySearch(S) ? 2 : 0) + (higherIndexRule(S) ? 1 : 0);
}

}  // namespace sqenc
