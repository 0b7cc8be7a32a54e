// A naive reference for the biquad kernels, written straight from the description of the filter
// and sharing no arithmetic with the kernels: element after element, section after section,
// complex products by their formula, real values promoted with imaginary part 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "biquad_harness.h"

namespace biquad::test {

template <int TS>
class ReferenceCascade {
 public:
  using S = CascadeSetup<TS>;
  using In = typename S::In;
  using Coef = typename S::Coef;
  using Scale = typename S::Scale;
  using Out = typename S::Out;
  using R = Scale;
  static constexpr bool kComplex = isComplex<Out>;

  explicit ReferenceCascade(S& s) : s_(s) {}

  // Frame based: filters L samples per channel (element c*L + n) and advances the states.
  void frame(const In* x, Out* y, int L) {
    const int M = s_.numSections;
    for (int c = 0; c < s_.numChannels; ++c) {
      for (int n = 0; n < L; ++n) {
        Out u = inputValue(x[std::size_t(c) * L + n]);
        for (int k = 0; k < M; ++k) {
          const std::size_t p = 2 * (std::size_t(c) * M + k);
          const Out yk = sectionStep(k, p, u, /*advance=*/true, nullptr);
          u = scaled(yk, k + 1);
        }
        y[std::size_t(c) * L + n] = u;
      }
    }
  }

  // Sample based outputs: one value per channel, states untouched, temporaries written.
  void sampleOutputs(const In* x, Out* y) {
    const int M = s_.numSections;
    for (int c = 0; c < s_.numChannels; ++c) {
      Out u = inputValue(x[c]);
      for (int k = 0; k < M; ++k) {
        const std::size_t p = 2 * (std::size_t(c) * M + k);
        const Out yk = sectionStep(k, p, u, /*advance=*/false, &s_.temps[0][0] + (std::size_t(c) * M + k));
        u = scaled(yk, k + 1);
      }
      y[c] = u;
    }
  }

  // Sample based update: states from the temporaries.
  void sampleUpdate() {
    const int M = s_.numSections;
    for (int c = 0; c < s_.numChannels; ++c) {
      for (int k = 0; k < M; ++k) {
        const std::size_t p = 2 * (std::size_t(c) * M + k);
        const std::size_t e = std::size_t(c) * M + k;
        Out* z = s_.firstStates.data() + p;
        Out* q = s_.secondStates.empty() ? nullptr : s_.secondStates.data() + p;
        switch (s_.form) {
          case Form::DF1:
            z[1] = z[0];
            z[0] = s_.temps[0][e];
            q[1] = q[0];
            q[0] = s_.temps[1][e];
            break;
          case Form::DF1T: {
            const Out w = s_.temps[0][e];
            z[0] = a(m(b(k, 1), w), z[1]);
            z[1] = m(b(k, 2), w);
            q[0] = a(m(den(k, 1), w), q[1]);
            q[1] = m(den(k, 2), w);
            break;
          }
          case Form::DF2:
            z[1] = z[0];
            z[0] = s_.temps[0][e];
            break;
          case Form::DF2T: {
            const Out u = s_.temps[0][e], yk = s_.temps[1][e];
            z[0] = d(a(m(b(k, 1), u), z[1]), m(den(k, 1), yk));
            z[1] = d(m(b(k, 2), u), m(den(k, 2), yk));
            break;
          }
        }
      }
    }
  }

 private:
  // Arithmetic of the output type.
  static Out m(Out p, Out q) {
    if constexpr (kComplex) {
      return Out{p.re * q.re - p.im * q.im, p.re * q.im + p.im * q.re};
    } else {
      return p * q;
    }
  }
  static Out a(Out p, Out q) {
    if constexpr (kComplex) {
      return Out{p.re + q.re, p.im + q.im};
    } else {
      return p + q;
    }
  }
  static Out d(Out p, Out q) {
    if constexpr (kComplex) {
      return Out{p.re - q.re, p.im - q.im};
    } else {
      return p - q;
    }
  }
  template <class V>
  static Out promote(V v) {
    if constexpr (kComplex && !isComplex<V>) {
      return Out{v, R(0)};
    } else {
      return v;
    }
  }
  static Out sc(Out v, R s) {
    if constexpr (kComplex) {
      return Out{v.re * s, v.im * s};
    } else {
      return v * s;
    }
  }

  bool applied(int k) const {
    if (s_.gating == Gating::All) return true;
    return s_.gating == Gating::ByFlags && s_.flags[k] != 0;
  }
  Out scaled(Out v, int k) const { return applied(k) ? sc(v, s_.scaleValues[k]) : v; }
  Out inputValue(In x) const { return scaled(promote(x), 0); }
  Out b(int k, int i) const { return promote(s_.num[3 * std::size_t(k) + i]); }
  Out den(int k, int i) const { return promote(s_.den[2 * std::size_t(k) + i - 1]); }

  // One section on input u with the state pairs at p: returns y; with `advance` updates the
  // states (frame), otherwise stores the temporaries at temp0 (and its twin in temps[1]).
  Out sectionStep(int k, std::size_t p, Out u, bool advance, Out* temp0) {
    Out* z = s_.firstStates.data() + p;
    Out* q = s_.secondStates.empty() ? nullptr : s_.secondStates.data() + p;
    const std::size_t e = temp0 ? std::size_t(temp0 - s_.temps[0].data()) : 0;
    switch (s_.form) {
      case Form::DF1: {
        const Out y = d(d(a(a(m(b(k, 0), u), m(b(k, 1), z[0])), m(b(k, 2), z[1])), m(den(k, 1), q[0])),
                        m(den(k, 2), q[1]));
        if (advance) {
          z[1] = z[0];
          z[0] = u;
          q[1] = q[0];
          q[0] = y;
        } else {
          s_.temps[0][e] = u;
          s_.temps[1][e] = y;
        }
        return y;
      }
      case Form::DF1T: {
        const Out w = d(u, q[0]);
        const Out y = a(m(b(k, 0), w), z[0]);
        if (advance) {
          z[0] = a(m(b(k, 1), w), z[1]);
          z[1] = m(b(k, 2), w);
          q[0] = a(m(den(k, 1), w), q[1]);
          q[1] = m(den(k, 2), w);
        } else {
          s_.temps[0][e] = w;
        }
        return y;
      }
      case Form::DF2: {
        const Out w = d(d(u, m(den(k, 1), z[0])), m(den(k, 2), z[1]));
        const Out y = a(a(m(b(k, 0), w), m(b(k, 1), z[0])), m(b(k, 2), z[1]));
        if (advance) {
          z[1] = z[0];
          z[0] = w;
        } else {
          s_.temps[0][e] = w;
        }
        return y;
      }
      case Form::DF2T: {
        const Out y = a(m(b(k, 0), u), z[0]);
        if (advance) {
          const Out s0 = d(a(m(b(k, 1), u), z[1]), m(den(k, 1), y));
          z[1] = d(m(b(k, 2), u), m(den(k, 2), y));
          z[0] = s0;
        } else {
          s_.temps[0][e] = u;
          s_.temps[1][e] = y;
        }
        return y;
      }
    }
    return u;
  }

  S& s_;
};

}  // namespace biquad::test
