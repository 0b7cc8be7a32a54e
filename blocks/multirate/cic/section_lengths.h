// Word and fraction lengths of the 2N sections and the output of a cascaded integrator-comb
// filter, computed with exact integers so that no floating-point tie decides a bit.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace cic {

enum class FilterType { Decimator = 1, ZeroLatencyDecimator = 2, Interpolator = 3, ZeroLatencyInterpolator = 4 };

// Section word-length modes of the dialog.
enum class LengthMode { FullPrecision = 1, MinimumSections = 2, GivenWordLengths = 3, GivenWordAndFraction = 4 };

struct CicSettings {
    int filterType = 1;
    int R = 2, M = 1, N = 1;
    int mode = 1;
    bool fromFilterObject = false;   // every length taken as given, whatever the mode
    std::vector<int> sectionWordLengths;     // 1 or 2N values (modes 3, 4)
    std::vector<int> sectionFractionLengths; // 1 or 2N values (mode 4)
    int outputWordLength = 0;
    int outputFractionLength = 0;
};

inline bool isDecimator(int filterType) { return filterType == 1 || filterType == 2; }

struct SectionLengths {
    std::vector<int> W, F; // 2N entries, signal-flow order
    int Wout = 0, Fout = 0;
};

// Refused length settings (a count that is neither 1 nor 2N).
struct LengthCountError : std::invalid_argument {
    using std::invalid_argument::invalid_argument;
};

using u128 = unsigned __int128;

// Exact binomial coefficient; saturates at the largest 128-bit value.
u128 binomialCoefficient(int n, int k);

// Sum of squares of the impulse response from the input of section j to a decimator's output,
// exact when it fits 128 bits (`fits` tells), else saturated.
u128 stageVarianceGain(int N, int R, int M, int j, bool* fits = nullptr);

// Smallest g >= 0 with 2^g >= num / den (num, den > 0).
int ceilLog2Ratio(u128 num, u128 den);

SectionLengths computeSectionLengths(const CicSettings& s, int Win, int Fin);

// The largest section word length: the states are 32-bit integers up to 32 bits.
int largestSectionWordLength(const SectionLengths& l);

} // namespace cic
