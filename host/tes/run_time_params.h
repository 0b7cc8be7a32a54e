// Run-time parameter work behind the host service codes 0, 1, 32, 33 and 48.
#pragma once

#include <tes.h>

#include <string>
#include <vector>

namespace tes {

// The values of a numeric or logical dialog array as doubles (imaginary part apart).
bool readDialogDoubles(const qyArray *a, std::vector<double> *re, std::vector<double> *im);
bool setNumRunTimeParams(TesStruct *S, int n);
bool registerFromDialog(TesStruct *S, const TesRegDlgParamRecord &r);
bool registerComputed(TesStruct *S, const TesRunTimeParamRecord &r);
bool updateFromDialog(TesStruct *S, int rtp, std::string *error);

}  // namespace tes
