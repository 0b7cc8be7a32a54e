// The real second-order-section kernels of one form with their vector paths, compiled once.
#include "sos_fast.h"

DIGITALFILTER_SOS_FAST_REAL(, 2, SosDF2Step)
