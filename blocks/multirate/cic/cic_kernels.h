// Integrator and comb kernels of the CIC filter on plain integers. Every section computes in its
// own word and fraction length: values round toward minus infinity and wrap into the type of the
// value they are assigned to, as the host's fixed-point values do with rounding floor and
// overflow wrap. Int is int64_t when every length fits 64 bits, else __int128; double for scaled
// doubles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace cic {

struct NumFormat {
    int W = 0; // word length, at most the bits of the integer type
    int F = 0; // fraction length
};

template <class Int> struct IntTraits;
template <> struct IntTraits<int64_t> { using U = uint64_t; static constexpr int bits = 64; };
template <> struct IntTraits<__int128> { using U = unsigned __int128; static constexpr int bits = 128; };

// Sign-extends the low W bits of v.
template <class Int> inline Int wrapTo(Int v, int W) {
    using U = typename IntTraits<Int>::U;
    constexpr int bits = IntTraits<Int>::bits;
    if (W >= bits) return v;
    const int s = bits - W;
    return static_cast<Int>(static_cast<U>(v) << s) >> s;
}

// v (fraction length fFrom) as a value of the format `to`: floor on lost bits, then wrap.
template <class Int> inline Int convertTo(Int v, int fFrom, NumFormat to) {
    using U = typename IntTraits<Int>::U;
    constexpr int bits = IntTraits<Int>::bits;
    const long long s = static_cast<long long>(to.F) - fFrom; // fraction lengths span the int range
    if (s > 0) v = s >= bits ? Int(0) : static_cast<Int>(static_cast<U>(v) << s);
    else if (s < 0) v = -s >= bits ? (v < 0 ? Int(-1) : Int(0)) : (v >> -s);
    return wrapTo(v, to.W);
}

// a + b (or a - b) wrapped into W bits, without signed overflow.
template <class Int> inline Int addWrap(Int a, Int b, int W) {
    using U = typename IntTraits<Int>::U;
    return wrapTo(static_cast<Int>(static_cast<U>(a) + static_cast<U>(b)), W);
}
template <class Int> inline Int subWrap(Int a, Int b, int W) {
    using U = typename IntTraits<Int>::U;
    return wrapTo(static_cast<Int>(static_cast<U>(a) - static_cast<U>(b)), W);
}

// Scaled doubles (the host's data-type override): real-world values in IEEE double, neither
// rounded nor wrapped, so every section computes the exact sum as far as double holds it.
template <> struct IntTraits<double> { using U = double; static constexpr int bits = 64; };
inline double wrapTo(double v, int) { return v; }
inline double convertTo(double v, int, NumFormat) { return v; }
inline double addWrap(double a, double b, int) { return a + b; }
inline double subWrap(double a, double b, int) { return a - b; }

// The filter's fixed shape and formats; the states live in caller storage (the work vectors).
struct CicShape {
    bool decimator = true;
    int R = 2, M = 1, N = 1;
    int C = 1;          // channels
    int lanes = 1;      // 2 for complex: real and imaginary parts interleaved
    int frameCount = 1; // per channel and call: outputs of a decimator, inputs of an interpolator
    NumFormat input, output;
    std::vector<NumFormat> sections; // 2N, signal-flow order
};

template <class Int> class CicKernel {
public:
    // integ: C*N*lanes, delays: C*N*M*lanes, slot: C.
    CicKernel(const CicShape& shape, Int* integ, Int* delays, int32_t* slot)
        : s_(shape), integ_(integ), delays_(delays), slot_(slot) {
        const int N = s_.N;
        const int io = s_.decimator ? 0 : N, co = s_.decimator ? N : 0;
        integF_.assign(s_.sections.begin() + io, s_.sections.begin() + io + N);
        combF_.assign(s_.sections.begin() + co, s_.sections.begin() + co + N);
        temps_.assign(N, 0);
        combOut_.assign(N, 0);
        uniform_ = s_.decimator;
        for (const NumFormat& f : s_.sections)
            uniform_ = uniform_ && f.W == s_.sections[0].W && f.F == s_.input.F;
        if (uniform_) {
            lanesState_.assign(static_cast<std::size_t>(N), 0);
        }
    }

    // Single-rate frame: frameCount outputs (decimator) or inputs (interpolator) per channel.
    void frame(const Int* in, Int* out) {
        if (uniform_) return decimateUniform(in, out);
        const int L = s_.lanes, R = s_.R, K = s_.frameCount;
        for (int c = 0; c < s_.C; ++c)
            for (int lane = 0; lane < L; ++lane) {
                for (int n = 0; n < K; ++n) {
                    if (s_.decimator) {
                        const int64_t q = (static_cast<int64_t>(c) * K + n);
                        for (int r = 0; r < R; ++r) {
                            const int64_t e = static_cast<int64_t>(c) * K * R + static_cast<int64_t>(n) * R + r;
                            integrate(c, lane, in[e * L + lane], s_.input.F, true);
                            if (r == 0) out[q * L + lane] = toOutput(combs(c, lane, temps_[s_.N - 1], integF_[s_.N - 1].F));
                        }
                    } else {
                        const int64_t e = static_cast<int64_t>(c) * K + n;
                        const Int y = combs(c, lane, in[e * L + lane], s_.input.F);
                        for (int r = 0; r < R; ++r) {
                            integrate(c, lane, y, combF_[s_.N - 1].F, r == 0);
                            const int64_t q = e * R + r;
                            out[q * L + lane] = convertTo(temps_[s_.N - 1], integF_[s_.N - 1].F, s_.output);
                        }
                    }
                }
                if (L == 2 && lane == 0) rewindSlot(c, K);
            }
    }

    // Multirate step: one sample per channel. A decimator is called at every input hit
    // (`otherRateHit`: the output hits too); an interpolator at every output hit (a new input
    // sample is due).
    void sample(const Int* in, Int* out, bool otherRateHit) {
        const int L = s_.lanes;
        for (int c = 0; c < s_.C; ++c)
            for (int lane = 0; lane < L; ++lane) {
                if (s_.decimator) {
                    integrate(c, lane, in[c * L + lane], s_.input.F, true);
                    if (otherRateHit) out[c * L + lane] = toOutput(combs(c, lane, temps_[s_.N - 1], integF_[s_.N - 1].F));
                } else {
                    Int y = 0;
                    if (otherRateHit) y = combs(c, lane, in[c * L + lane], s_.input.F);
                    integrate(c, lane, y, combF_[s_.N - 1].F, otherRateHit);
                    out[c * L + lane] = convertTo(temps_[s_.N - 1], integF_[s_.N - 1].F, s_.output);
                }
                if (L == 2 && lane == 0 && (otherRateHit)) rewindSlot(c, 1);
            }
    }

private:
    using U = typename IntTraits<Int>::U;

    // Single-rate decimator whose sections all share one format with the input's fraction
    // length: the sections differ only in where they wrap, and wrapping commutes with addition
    // and subtraction, so the cascade runs on unwrapped integers held in registers and wraps
    // where values are stored. Channels are independent: each runs its whole frame in turn.
    void decimateUniform(const Int* in, Int* out) {
        switch (s_.N) {
        case 1: return decimateUniformN<1>(in, out);
        case 2: return decimateUniformN<2>(in, out);
        case 3: return decimateUniformN<3>(in, out);
        case 4: return decimateUniformN<4>(in, out);
        case 5: return decimateUniformN<5>(in, out);
        case 6: return decimateUniformN<6>(in, out);
        case 7: return decimateUniformN<7>(in, out);
        case 8: return decimateUniformN<8>(in, out);
        default: return decimateUniformN<0>(in, out);
        }
    }

    // NN is the stage count, or 0 for any count (states in a scratch array).
    template <int NN> void decimateUniformN(const Int* in, Int* out) {
        const int N = NN ? NN : s_.N, M = s_.M, R = s_.R, K = s_.frameCount, L = s_.lanes;
        const int W = s_.sections[0].W;
        U local[NN ? NN : 1] = {};
        U* const st = NN ? local : lanesState_.data();
        for (int c = 0; c < s_.C; ++c)
            for (int lane = 0; lane < L; ++lane) {
                Int* states = integ_ + static_cast<int64_t>(c) * N * L + lane;
                Int* d = delays_ + static_cast<int64_t>(c) * N * M * L + lane;
                const Int* x = in + static_cast<int64_t>(c) * K * R * L + lane;
                Int* y = out + static_cast<int64_t>(c) * K * L + lane;
                for (int k = 0; k < N; ++k) st[k] = static_cast<U>(states[k * L]);
                int slot = slot_[c];
                for (int n = 0; n < K; ++n) {
                    // Stage k adds the previous value of stage k - 1: walk from the last stage.
                    const U kept = st[N - 1];
                    const Int* xn = x + static_cast<int64_t>(n) * R * L;
                    for (int r = 0; r < R; ++r) {
                        const U in0 = static_cast<U>(xn[static_cast<int64_t>(r) * L]);
                        if constexpr (NN > 0) {
#pragma GCC unroll 8
                            for (int k = NN - 1; k > 0; --k) local[k] += local[k - 1];
                            local[0] += in0;
                        } else {
                            for (int k = N - 1; k > 0; --k) st[k] += st[k - 1];
                            st[0] += in0;
                        }
                    }
                    Int v = wrapTo(static_cast<Int>(kept), W);
                    for (int k = 0; k < N; ++k) {
                        Int& slotValue = d[(static_cast<int64_t>(k) * M + slot) * L];
                        const Int delayed = slotValue;
                        slotValue = v;
                        v = subWrap(v, delayed, W);
                    }
                    y[static_cast<int64_t>(n) * L] = toOutput(v);
                    slot = slot + 1 >= M ? 0 : slot + 1;
                }
                for (int k = 0; k < N; ++k) states[k * L] = wrapTo(static_cast<Int>(st[k]), W);
                if (lane == L - 1) slot_[c] = static_cast<int32_t>(slot);
            }
    }

    // The lanes of a complex channel share one slot counter: the real lane's advance is undone
    // before the imaginary lane runs the same slots.
    void rewindSlot(int c, int advances) {
        const int M = s_.M;
        slot_[c] = static_cast<int32_t>(((slot_[c] - advances) % M + M) % M);
    }

    Int toOutput(Int lastComb) const { return convertTo(lastComb, combF_[s_.N - 1].F, s_.output); }

    // One integrator step; the cascade is pipelined: stage k adds the previous value of stage
    // k - 1, and the output is the last stage's value before this step.
    void integrate(int c, int lane, Int x, int xF, bool addInput) {
        const int N = s_.N, L = s_.lanes;
        Int* st = integ_ + static_cast<int64_t>(c) * N * L + lane;
        temps_[0] = st[0];
        if (addInput) st[0] = addWrap(st[0], convertTo(x, xF, NumFormat{kBits, integF_[0].F}), integF_[0].W);
        for (int k = 1; k < N; ++k) {
            temps_[k] = st[k * L];
            const Int a = convertTo(temps_[k - 1], integF_[k - 1].F, NumFormat{kBits, integF_[k].F});
            st[k * L] = addWrap(st[k * L], a, integF_[k].W);
        }
    }

    // The comb cascade of one channel on x (fraction length xF); returns the last comb's value.
    Int combs(int c, int lane, Int x, int xF) {
        const int N = s_.N, M = s_.M, L = s_.lanes;
        const int s = slot_[c];
        Int* d = delays_ + static_cast<int64_t>(c) * N * M * L + lane;
        Int v = convertTo(x, xF, combF_[0]);
        for (int k = 0; k < N; ++k) {
            if (k > 0) v = convertTo(combOut_[k - 1], combF_[k - 1].F, combF_[k]);
            Int& slotValue = d[(static_cast<int64_t>(k) * M + s) * L];
            const Int delayed = slotValue;
            slotValue = v;
            combOut_[k] = subWrap(v, delayed, combF_[k].W);
        }
        slot_[c] = s + 1 >= M ? s + 1 - M : s + 1;
        return combOut_[N - 1];
    }

    static constexpr int kBits = IntTraits<Int>::bits;
    CicShape s_;
    Int* integ_;
    Int* delays_;
    int32_t* slot_;
    std::vector<NumFormat> integF_, combF_;
    std::vector<Int> temps_, combOut_;
    bool uniform_ = false;
    std::vector<U> lanesState_; // the states of one channel beyond 8 stages
};

} // namespace cic
