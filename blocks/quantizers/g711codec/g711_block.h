// The G.711 codec block's run-time record and code generator entry.
#pragma once

#include <tes.h>

#include <cstdint>

namespace codec::g711 {

// Dialog parameter 0: the conversion.
enum Conversion : int { kLinearToALaw = 1, kLinearToMuLaw, kALawToLinear, kMuLawToLinear, kALawToMuLaw, kMuLawToALaw };

struct G711RunTimeRecord;
using G711Kernel = bool (*)(const G711RunTimeRecord *r);  // true: input overflow

struct G711RunTimeRecord {
  int32_t elementCount = 0;
  void *output = nullptr;
  const void *input = nullptr;
  const void *table = nullptr;  // run-time parameter "Table" (conversions 3 to 6)
  G711Kernel kernel = nullptr;
  bool variableSize = false;  // input 0 variable size: the element count is read at every call
};

void mdlVELCG(TesStruct *S, void *codeGenHandle);

}  // namespace codec::g711
