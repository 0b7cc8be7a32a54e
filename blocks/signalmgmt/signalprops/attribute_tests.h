// The signal attribute check's settings and its five attribute tests on input port 0, and the
// routines that raise one attribute's message.
#pragma once

#include <tes.h>

#include <cstdint>

namespace signalprops {

namespace param {
constexpr int kMode = 0, kComplexity = 1, kFrame = 2, kDimsTest = 3, kDimsKind = 4, kTypeTest = 5, kTypeClass = 6,
              kFloatType = 7, kFixptSign = 8, kIntType = 9, kSampleMode = 10, kCount = 11;
}

int setting(const TesStruct *S, int index);

bool complexityMatches(TesStruct *S);
bool frameStatusMatches(TesStruct *S);
bool dimensionsMatch(TesStruct *S);
bool dataTypeMatches(TesStruct *S);
bool sampleModeMatches(TesStruct *S);
uint32_t dataTypeSetMask(const TesStruct *S);

void errorIfDimensionKind(TesStruct *S);
void errorIfNotDimensionKind(TesStruct *S);
void errorIfDataTypeInSet(TesStruct *S);
void errorIfDataTypeNotInSet(TesStruct *S);
void checkSampleMode(TesStruct *S, int choice, bool invert);

}  // namespace signalprops
