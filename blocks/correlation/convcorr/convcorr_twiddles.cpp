#include "convcorr_twiddles.h"

#include <correlation_fft/twiddle_table.h>

namespace convcorr {

void createTwiddleTable(TesStruct *S, int fftLen, int dataTypeId) {
  correlation_fft::createTwiddleTableRTP(S, true, fftLen, 0, dataTypeId, "TwiddleTable");
}

}  // namespace convcorr
