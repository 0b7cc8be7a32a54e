// Linearization of the sample-based, real double block in linear or FIR mode: the derivatives of
// the next buffer contents and of the outputs with respect to the buffer contents (the states),
// the data input and the delay input, the delays held at their current values. Compressed sparse
// columns: row indices, values, and column starts (one more than the columns).
#pragma once

#include <cstdint>
#include <vector>

namespace vardelay {

struct JacobianPoint {
  int channels = 0;        // n: width of the data input
  int buffLen = 0;         // L: per-channel length of "BUFF"
  int delayWidth = 0;      // d: width of the delay input
  int writePosition = 0;   // "BUFF_OFFSET"
  bool directFeed = true;  // DisableDirectFeedthrough is not 1
  int mode = 1;            // InterpolationMode 1 or 2
  int minDelay = 0, maxDelay = 0;
  int filtLen = 0, phases = 0;      // FIR mode
  const double *coeffs = nullptr;   // FIR: filtLen x phases, column after column
  std::vector<double> delays;       // the delay input as doubles
};

struct CscMatrix {
  int rows = 0, columns = 0;
  std::vector<int32_t> rowIndices;
  std::vector<double> values;
  std::vector<int32_t> columnStarts;
};

// Maximum number of entries: n (L + 2) in linear mode, n (L + filter elements) in FIR mode.
int jacobianMaxNonZeros(int channels, int buffLen, int mode, int filterElements);
CscMatrix blockJacobian(const JacobianPoint &p);

}  // namespace vardelay
