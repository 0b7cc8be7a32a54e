// Code generation of the multiple delay block (method code 135).
#pragma once

#include <tes.h>

#include <cstdint>

namespace multidelay {

struct CodeSettings {
  int32_t channels = 0;
  int32_t frameLength = 0;   // F
  int32_t bufferLength = 0;  // Lb
  int32_t maxDelay = 0;
  bool singleDelay = true;    // one delay value for every channel and sample
  bool delayPerSample = false;
  bool hasShortDelay = false;
  int copyIndex = 0;          // 0 scalar, 1 vector, 2 and 3 three-dimensional initial conditions
  int resetMode = 0;          // 0 none, 1..3 edges (state in work vector 2), 4 non-zero
  int64_t icElements = 0;     // elements of the run-time parameter "IC"
  bool variableFrame = false; // a variable-size frame-based input: F is its current row count
};

void generateCode(void *cgHandle, TesStruct *S, const CodeSettings &settings);

}  // namespace multidelay
