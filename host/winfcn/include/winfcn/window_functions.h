// The host-language window function "hollabwinfcn2get" (window type, N, then the window block's
// parameters 5 to 12 as held) -> N window values as a double column. Types: 1 Bartlett,
// 2 Blackman, 3 rectangular, 4 Chebyshev (parameter 6: stopband attenuation in dB), 5 Hamming,
// 6 Hann, 7 Hann without zero end points, 8 Kaiser (parameter 7: beta), 9 Taylor (parameter 8:
// number of nearly constant sidelobes, parameter 9: maximum sidelobe level in dB, <= 0),
// 10 triangular, 11 user-defined (parameter 10 names a host-language function called with N and,
// when parameter 11 is set, parameter 12 as its extra argument). Types 2, 5, 6 and 7 take the
// sampling choice of parameter 5: 1 symmetric, 2 periodic (the symmetric window of N + 1 values
// without its last one).
#pragma once

#include <vector>

namespace winfcn {

// Registers "hollabwinfcn2get" with the host.
void registerWindowFunctions();

// The window of a type that needs no host call (1 to 10), or an empty vector for bad arguments.
// extra: parameter 6 (type 4), 7 (type 8), 8 and 9 (type 9); periodic: sampling choice 2.
std::vector<double> windowValues(int type, long n, bool periodic, double extra1, double extra2);

}  // namespace winfcn
