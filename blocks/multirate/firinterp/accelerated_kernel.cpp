#include "accelerated_kernel.h"

namespace firinterp {

bool useHalideFrameKernel(int index, int n, int f) {
  const bool small = n < 100 && f < 10;
  switch (index) {
    case 2: return !(small || (n < 11 && f < 20)) && n >= 18;
    case 5: return !(small || (n < 32 && f < 100)) && n >= 18;
    case 6: return !((n < 500 && f < 50) || (n < 11 && f < 20)) && n >= 18;
    default: return !small && n >= 10;
  }
}

bool useIppFrameKernel(int index, int n, int f) {
  switch (index) {
    case 0: return !((n < 300 && f < 2) || (n < 50 && f < 10) || (n < 32 && f < 100)) && n >= 18;
    case 1: return !((n < 80 && f < 3) || (n < 13 && f < 20)) && n >= 6;
    case 2: return !((n < 20 && f < 3) || (n < 11 && f < 20)) && n >= 6;
    case 3: return !(n < 10 && f < 4) && n >= 3;
    case 4: return !((n < 45 && f < 5) || (n < 30 && f < 45)) && n >= 25;
    case 5: return !((n < 80 && f < 3) || (n < 20 && f < 15)) && n >= 12;
    case 6: return !((n < 25 && f < 2) || (n < 16 && f < 20)) && n >= 12;
    case 7: return !(n < 15 && f < 5) && n >= 5;
    default: return false;
  }
}

}  // namespace firinterp
