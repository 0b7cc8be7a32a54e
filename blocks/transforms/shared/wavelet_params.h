// Dialog parameters, checks and tree geometry shared by the inverse and forward wavelet blocks.
#pragma once

#include <correlation_services/dialog_params.h>
#include <tes.h>

#include <cstdint>
#include <optional>

namespace wavelet {

namespace param {
inline constexpr int kLowpass = 0;
inline constexpr int kHighpass = 1;
inline constexpr int kLevels = 2;
inline constexpr int kTree = 3;      // 1 asymmetric, 2 symmetric
inline constexpr int kPortMode = 4;  // 1 one port, 2 one port per subband
inline constexpr int kFrame = 5;
inline constexpr int kCount = 6;
}  // namespace param

// Above this 2^L no longer fits an int.
inline constexpr int kMaxLevels = 30;

// Element 0 of a dialog parameter as a double (0 when missing, empty or not double) and
// truncated toward zero to int (NaN reads 0, beyond the range saturates).
using correlation_services::paramDouble;
using correlation_services::paramInt;

// L, clamped to 1 .. kMaxLevels (the parameter check refuses values outside).
int numLevels(const TesStruct *S);
bool isSymmetricTree(const TesStruct *S);
bool isMultiPort(const TesStruct *S);
// Banks of the tree: L or 2^L - 1.
int numBanks(int L, bool symmetric);
// Subband ports: 1 in single-port mode, else L + 1 (asymmetric) or 2^L (symmetric).
int numSubbandPorts(const TesStruct *S);
// Rows of subband port i of a frame of N rows.
int subbandRows(int N, int L, bool symmetric, int port);

// Rows of the full frame whose subband port `port` (of P) has R rows; none when, in an asymmetric
// tree, R does not halve evenly down to the last level.
std::optional<int64_t> frameRowsOfSubband(int R, int L, bool symmetric, int P, int port);

// Element count of a coefficient parameter and whether it is complex.
int numCoefficients(const TesStruct *S, int index);
bool coefficientsComplex(const TesStruct *S, int index);
bool anyFilterComplex(const TesStruct *S);
// Polyphase length of a filter of n coefficients: ceil(n / 2) (odd filters are padded).
inline int halfLength(int n) { return (n + 1) / 2; }

// Checks of the six dialog parameters, stopping at the first failure.
void checkWaveletParameters(TesStruct *S);

// Registers "LFILT" (0) and "HFILT" (1) from parameters 0 and 1, each padded with a trailing
// zero to an even length, in the given data type. False (reported) on failure.
bool registerFilterParams(TesStruct *S, int dataTypeId);

// Rows and columns of a 2-D dimension record; false for any other shape.
bool twoDims(const DimsInfo *info, int *rows, int *cols);

}  // namespace wavelet
