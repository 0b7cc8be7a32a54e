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

}  // namespace firinterp
