#include "counter_params.h"

#include <srccommon/source_params.h>

#include <cmath>

namespace counter {

using srccommon::paramDouble;
using srccommon::paramInt;

int countEvent(const TesStruct *S) { return paramInt(S, param::kCountEvent, 1); }
int counterSize(const TesStruct *S) { return paramInt(S, param::kCounterSize, 1); }
int outputMode(const TesStruct *S) { return paramInt(S, param::kOutput, 1); }
bool isFreeRunning(const TesStruct *S) { return countEvent(S) == kFreeRunning; }
bool isResetPortPresent(const TesStruct *S) { return paramDouble(S, param::kResetInput) == 1.0; }

bool isResetPortConnected(const TesStruct *S) {
  return isResetPortPresent(S) && tqGetInputPortConnected(S, resetPortIndex(S));
}

bool isEdgeMode(const TesStruct *S) {
  const int e = countEvent(S);
  return e >= 1 && e <= 3;
}

int resetPortIndex(const TesStruct *S) { return isFreeRunning(S) ? 0 : 1; }
int maxInputPortIndex(const TesStruct *S) { return (isFreeRunning(S) ? 0 : 1) + (isResetPortPresent(S) ? 1 : 0); }
int hitPortIndex(const TesStruct *S) { return outputMode(S) == 3 ? 1 : 0; }

double readMaximumCount(const TesStruct *S) { return paramDouble(S, param::kMaximumCount, 0.0); }
double readSamplesPerFrame(const TesStruct *S) { return paramDouble(S, param::kSamplesPerFrame, 1.0); }
double readSampleTime(const TesStruct *S) { return paramDouble(S, param::kSampleTime, -1.0); }

int frameRows(const TesStruct *S) {
  if (!isFreeRunning(S)) return 1;
  const double f = readSamplesPerFrame(S);
  return f >= 1.0 && f < 2147483648.0 ? static_cast<int>(f) : 1;
}

int countOutputDataType(const TesStruct *S) {
  const int c = paramInt(S, param::kCountDataType, 1);
  return c >= 1 && c <= 8 ? c - 1 : 0;
}

int hitOutputDataType(TesStruct *S) {
  if (outputMode(S) == 3 && countOutputDataType(S) != 0) return 8;
  if (paramInt(S, param::kHitDataType, 1) == 2) return 8;
  return tqStrictBooleanCheckEnabled(S) ? 8 : 0;
}

int countDataTypeId(const TesStruct *S) {
  switch (counterSize(S)) {
    case 1: return 3;
    case 2: return 5;
    case 3: return 7;
    case kSizeInputMax: return tqGetInputPortDataType(S, maxInputPortIndex(S));
    default: break;
  }
  const double m = readMaximumCount(S);
  if (m <= 255.0) return 3;
  if (m <= 65535.0) return 5;
  if (m <= 4294967295.0) return 7;
  return 0;  // above 32 bits, or NaN
}

double countTypeLimit(int dataTypeId) {
  switch (dataTypeId) {
    case 3: return 255.0;
    case 5: return 65535.0;
    case 7: return 4294967295.0;
    default: return -1.0;
  }
}

int countHitValues(const TesStruct *S) { return srccommon::paramElementCount(S, param::kHitValues); }

}  // namespace counter
