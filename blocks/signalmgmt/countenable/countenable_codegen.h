// Code generation of the N-sample enable block (method code 135).
#pragma once

#include <tes.h>

namespace countenable {

struct CodeSettings {
  int resetMode = 0;     // 0 none, 1 rising, 2 falling, 3 either, 4 non-zero
  bool edgeState = false;  // the reset keeps its previous state in work vector 1
};

void generateCode(TesStruct *S, void *cgHandle, const CodeSettings &settings);

}  // namespace countenable
