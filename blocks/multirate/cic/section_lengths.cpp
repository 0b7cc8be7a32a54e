#include "section_lengths.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace cic {
namespace {

constexpr u128 kU128Max = ~u128(0);
using i128 = __int128;

bool mulOverflows(u128 a, u128 b, u128* out) {
    if (a != 0 && b > kU128Max / a) return true;
    *out = a * b;
    return false;
}

// Number of bits of x (0 for 0).
int bitLength(u128 x) {
    int n = 0;
    while (x != 0) { ++n; x >>= 1; }
    return n;
}

// ceil(log2 x) for x >= 1.
int ceilLog2(u128 x) { return x <= 1 ? 0 : bitLength(x - 1); }

// x^e, saturating; `fits` cleared on saturation.
u128 power(u128 x, int e, bool* fits) {
    u128 r = 1;
    for (int i = 0; i < e; ++i) {
        if (mulOverflows(r, x, &r)) { *fits = false; return kU128Max; }
    }
    return r;
}

// Impulse response from integrator section j to a decimator's output:
// (1 + z + ... + z^(Q-1))^N * (1 - z)^j. Empty when a coefficient leaves 126 bits.
std::vector<i128> integratorResponse(int N, int Q, int j) {
    constexpr i128 limit = i128(1) << 125;
    std::vector<i128> h{1};
    auto convolve = [&](const std::vector<i128>& taps) {
        std::vector<i128> out(h.size() + taps.size() - 1, 0);
        for (size_t a = 0; a < h.size(); ++a)
            for (size_t b = 0; b < taps.size(); ++b) {
                out[a + b] += h[a] * taps[b];
                if (out[a + b] > limit || out[a + b] < -limit) return false;
            }
        h.swap(out);
        return true;
    };
    const std::vector<i128> box(static_cast<size_t>(Q), 1), diff{1, -1};
    for (int i = 0; i < N; ++i)
        if (!convolve(box)) return {};
    for (int i = 0; i < j; ++i)
        if (!convolve(diff)) return {};
    return h;
}

std::vector<int> readPerSection(const std::vector<int>& v, int N, const char* what) {
    const size_t n2 = 2 * static_cast<size_t>(N);
    if (v.size() == 1) return std::vector<int>(n2, v[0]);
    if (v.size() != n2) throw LengthCountError(std::string(what) + " must hold 1 or 2N values");
    return v;
}

void decimatorRule(const CicSettings& s, int Win, int Fin, SectionLengths& l) {
    const int n2 = 2 * s.N;
    const u128 Q = u128(s.R) * u128(s.M);
    bool fits = true;
    const u128 gain = power(Q, s.N, &fits);
    // Register growth: the smallest G with 2^G >= (RM)^N.
    const int G = fits ? ceilLog2(gain)
                       : static_cast<int>(std::ceil(s.N * std::log2(static_cast<long double>(Q))));
    const int B = Win + G;
    switch (s.mode) {
    case 1:
        l.W.assign(n2, B);
        l.F.assign(n2, Fin);
        l.Wout = B;
        l.Fout = Fin;
        break;
    case 2: {
        const int D = B - l.Wout;
        for (int j = 0; j < n2; ++j) {
            // b_j = floor(log2(sqrt(4^D / (2 N F_j^2)))) = D - ceil(ceil(log2(2 N F_j^2)) / 2).
            bool gainFits = true;
            const u128 F2 = stageVarianceGain(s.N, s.R, s.M, j, &gainFits);
            u128 X = 0;
            int lx;
            if (gainFits && !mulOverflows(F2, u128(2) * u128(s.N), &X)) {
                lx = ceilLog2(X);
            } else {
                lx = static_cast<int>(std::ceil(std::log2(2.0L * s.N) + std::log2(static_cast<long double>(F2))));
            }
            int b = D - (lx + 1) / 2;
            if (b < 0) b = 0;
            l.W[j] = B - b;
            l.F[j] = Fin - b;
        }
        l.Fout = Fin - D;
        break;
    }
    case 3:
        for (int j = 0; j < n2; ++j) l.F[j] = l.W[j] - B + Fin;
        l.Fout = l.Wout - B + Fin;
        break;
    default:
        break;
    }
}

void interpolatorRule(const CicSettings& s, int Win, int Fin, SectionLengths& l) {
    const int N = s.N, n2 = 2 * N;
    const u128 Q = u128(s.R) * u128(s.M);
    std::vector<int> B(n2);
    for (int i = 0; i < n2; ++i) {
        if (i < N) {
            B[i] = Win + i + 1; // comb gain 2^(i+1)
            continue;
        }
        // Integrator gain (RM)^(i-N+1) 2^(2N-i-1) / R.
        bool fits = true;
        u128 num = power(Q, i - N + 1, &fits);
        const int twos = n2 - i - 1;
        if (fits && bitLength(num) + twos <= 127) {
            num <<= twos;
            B[i] = Win + ceilLog2Ratio(num, u128(s.R));
        } else {
            const long double lg = (i - N + 1) * std::log2(static_cast<long double>(Q)) + twos -
                                   std::log2(static_cast<long double>(s.R));
            B[i] = Win + static_cast<int>(std::ceil(lg));
        }
    }
    if (s.M == 1) B[N - 1] = Win + N - 1;
    switch (s.mode) {
    case 1:
        l.W = B;
        l.F.assign(n2, Fin);
        l.Wout = B[n2 - 1];
        l.Fout = Fin;
        break;
    case 2:
        l.W = B;
        l.F.assign(n2, Fin);
        l.Fout = l.Wout - B[n2 - 1] + Fin;
        break;
    case 3:
        for (int i = 0; i < n2; ++i) l.F[i] = l.W[i] - B[i] + Fin;
        l.Fout = l.Wout - B[n2 - 1] + Fin;
        break;
    default:
        break;
    }
}

} // namespace

u128 binomialCoefficient(int n, int k) {
    if (k < 0 || k > n) return 0;
    if (k > n - k) k = n - k;
    u128 r = 1;
    for (int i = 1; i <= k; ++i) {
        // r holds C(n-k+i-1, i-1) and r (n-k+i) / i is exact: divide by the common factor of r
        // and i first, the rest of i divides the new factor.
        u128 a = r, b = u128(i);
        while (b != 0) { const u128 t = a % b; a = b; b = t; }
        const u128 factor = u128(n - k + i) / (u128(i) / a);
        if (mulOverflows(r / a, factor, &r)) return kU128Max;
    }
    return r;
}

u128 stageVarianceGain(int N, int R, int M, int j, bool* fits) {
    bool ok = true;
    u128 sum = 0;
    auto add = [&](u128 term) {
        if (!ok) return;
        if (term > kU128Max - sum) { ok = false; sum = kU128Max; return; }
        sum += term;
    };
    if (j < N) {
        const std::vector<i128> h = integratorResponse(N, R * M, j);
        if (h.empty()) ok = false;
        for (const i128 v : h) {
            const u128 a = static_cast<u128>(v < 0 ? -v : v);
            u128 sq;
            if (mulOverflows(a, a, &sq)) { ok = false; break; }
            add(sq);
        }
    } else {
        // Sum of C(m, k)^2 over k is C(2m, m).
        const int m = 2 * N - j;
        const u128 c = binomialCoefficient(2 * m, m);
        if (c == kU128Max) ok = false;
        add(c);
    }
    if (fits) *fits = ok;
    return ok ? sum : kU128Max;
}

int ceilLog2Ratio(u128 num, u128 den) {
    int g = 0;
    u128 d = den;
    while (d < num) {
        if (d > (kU128Max >> 1)) return g + 1;
        d <<= 1;
        ++g;
    }
    return g;
}

SectionLengths computeSectionLengths(const CicSettings& s, int Win, int Fin) {
    if (s.N < 1 || s.R < 1 || s.M < 1) throw std::invalid_argument("R, M and N must be positive");
    const int n2 = 2 * s.N;
    SectionLengths l;
    l.W.assign(n2, 0);
    l.F.assign(n2, 0);
    if (s.fromFilterObject) {
        l.Wout = s.outputWordLength;
        l.Fout = s.outputFractionLength;
        l.W = readPerSection(s.sectionWordLengths, s.N, "section word lengths");
        l.F = readPerSection(s.sectionFractionLengths, s.N, "section fraction lengths");
        return l;
    }
    switch (s.mode) {
    case 2: l.Wout = s.outputWordLength; break;
    case 3:
        l.Wout = s.outputWordLength;
        l.W = readPerSection(s.sectionWordLengths, s.N, "section word lengths");
        break;
    case 4:
        l.Fout = s.outputFractionLength;
        l.Wout = s.outputWordLength;
        l.W = readPerSection(s.sectionWordLengths, s.N, "section word lengths");
        l.F = readPerSection(s.sectionFractionLengths, s.N, "section fraction lengths");
        return l;
    default: break;
    }
    if (isDecimator(s.filterType)) decimatorRule(s, Win, Fin, l);
    else interpolatorRule(s, Win, Fin, l);
    return l;
}

int largestSectionWordLength(const SectionLengths& l) {
    return l.W.empty() ? 0 : *std::max_element(l.W.begin(), l.W.end());
}

} // namespace cic
