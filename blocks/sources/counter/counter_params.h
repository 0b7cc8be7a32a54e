// The counter's dialog parameters and the settings derived from them.
#pragma once

#include <tes.h>

#include <cstdint>

namespace counter {

namespace param {
inline constexpr int kDirection = 0;
inline constexpr int kCountEvent = 1;
inline constexpr int kCounterSize = 2;
inline constexpr int kMaximumCount = 3;
inline constexpr int kInitialCount = 4;
inline constexpr int kOutput = 5;
inline constexpr int kHitValues = 6;
inline constexpr int kResetInput = 7;
inline constexpr int kSamplesPerFrame = 8;
inline constexpr int kSampleTime = 9;
inline constexpr int kCountDataType = 10;
inline constexpr int kHitDataType = 11;
inline constexpr int kCount = 12;
}  // namespace param

inline constexpr int kFreeRunning = 5;
inline constexpr int kSizeUserMax = 4;
inline constexpr int kSizeInputMax = 5;
inline constexpr int kOutputCount = 1;
inline constexpr int kOutputHit = 2;

int countEvent(const TesStruct *S);
int counterSize(const TesStruct *S);
int outputMode(const TesStruct *S);
bool isFreeRunning(const TesStruct *S);
bool isResetPortPresent(const TesStruct *S);
bool isResetPortConnected(const TesStruct *S);
bool isEdgeMode(const TesStruct *S);  // count events 1..3
int resetPortIndex(const TesStruct *S);
int maxInputPortIndex(const TesStruct *S);
int hitPortIndex(const TesStruct *S);
double readMaximumCount(const TesStruct *S);
double readSamplesPerFrame(const TesStruct *S);
double readSampleTime(const TesStruct *S);
int frameRows(const TesStruct *S);  // R: samples per output frame when free running, else 1
int countOutputDataType(const TesStruct *S);
int hitOutputDataType(TesStruct *S);
// The type of the count work vector and of the count run-time parameters.
int countDataTypeId(const TesStruct *S);
// 255, 65535 or 4294967295 for the unsigned count types; negative for double (no limit).
double countTypeLimit(int dataTypeId);
int countHitValues(const TesStruct *S);

}  // namespace counter
