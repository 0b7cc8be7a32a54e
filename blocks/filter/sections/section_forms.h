// The recurrence of one second-order section in each of the four forms, split the way the
// sample-based kernels need it: output() computes the section output from the current states and
// keeps in t what the state update needs; update() then advances the states from t. A frame step
// is output() followed by update(), so both processing modes share every operation.
//
// Evaluation order is exactly as written (parentheses included); coefficients are promoted to the
// output type once, when the section is built. `States` is anything whose operator[] yields the
// state values by reference: 0, 1 the first pair (z0 z1 or s0 s1), 2, 3 the second (p0 p1).
#pragma once

#include <cstddef>

#include "element_ops.h"
#include "section_packs.h"

#define SECTIONS_FORM_INLINE [[gnu::always_inline]] inline

namespace sections {

// V is the value the recurrence computes with: Out, or a pack of Out, one lane per channel. A
// section's b0 b1 b2 are at b[0] b[1] b[2], its a1 a2 at a[0] a[1] (a0 is taken as one); the
// three-argument form reads section k of separate b (3 per section) and a (2 per section) lists.
template <class Coef, class Out, class V>
struct SectionCoefficients {
  V b0, b1, b2, a1, a2;
  SectionCoefficients() = default;
  SectionCoefficients(const Coef* b, const Coef* a)
      : b0(coefficient(b[0])), b1(coefficient(b[1])), b2(coefficient(b[2])), a1(coefficient(a[0])),
        a2(coefficient(a[1])) {}
  SectionCoefficients(const Coef* num, const Coef* den, int k)
      : SectionCoefficients(num + 3 * std::ptrdiff_t(k), den + 2 * std::ptrdiff_t(k)) {}
  SECTIONS_FORM_INLINE static V coefficient(Coef c) { return Lanes<V>::splat(toOut<Out>(c)); }
};

template <class Section, class States>
SECTIONS_FORM_INLINE auto stepSection(const Section& sec, States s, const typename Section::Value& u) {
  typename Section::Value t[Section::kTemps];
  const auto y = sec.output(s, u, t);
  sec.update(s, t);
  return y;
}

// y = (((b0 u + b1 z0) + b2 z1) - a1 p0) - a2 p1; then z1 = z0, z0 = u, p1 = p0, p0 = y.
template <class Coef, class Out, class V = Out>
struct DF1Section : SectionCoefficients<Coef, Out, V> {
  using Value = V;
  static constexpr int kStates = 4;
  static constexpr int kTemps = 2;  // u, y
  using SectionCoefficients<Coef, Out, V>::SectionCoefficients;

  template <class States>
  SECTIONS_FORM_INLINE V output(States s, const V& u, V* t) const {
    const V y =
        sub(sub(add(add(mul(this->b0, u), mul(this->b1, s[0])), mul(this->b2, s[1])), mul(this->a1, s[2])),
            mul(this->a2, s[3]));
    t[0] = u;
    t[1] = y;
    return y;
  }
  template <class States>
  SECTIONS_FORM_INLINE void update(States s, const V* t) const {
    s[1] = s[0];
    s[0] = t[0];
    s[3] = s[2];
    s[2] = t[1];
  }
};

// w = u - p0; y = b0 w + z0; then z0 = b1 w + z1, z1 = b2 w, p0 = a1 w + p1, p1 = a2 w.
template <class Coef, class Out, class V = Out>
struct DF1TSection : SectionCoefficients<Coef, Out, V> {
  using Value = V;
  static constexpr int kStates = 4;
  static constexpr int kTemps = 1;  // w
  using SectionCoefficients<Coef, Out, V>::SectionCoefficients;

  template <class States>
  SECTIONS_FORM_INLINE V output(States s, const V& u, V* t) const {
    const V w = sub(u, s[2]);
    t[0] = w;
    return add(mul(this->b0, w), s[0]);
  }
  template <class States>
  SECTIONS_FORM_INLINE void update(States s, const V* t) const {
    const V w = t[0];
    s[0] = add(mul(this->b1, w), s[1]);
    s[1] = mul(this->b2, w);
    s[2] = add(mul(this->a1, w), s[3]);
    s[3] = mul(this->a2, w);
  }
};

// w = (u - a1 s0) - a2 s1; y = (b0 w + b1 s0) + b2 s1; then s1 = s0, s0 = w.
template <class Coef, class Out, class V = Out>
struct DF2Section : SectionCoefficients<Coef, Out, V> {
  using Value = V;
  static constexpr int kStates = 2;
  static constexpr int kTemps = 1;  // w
  using SectionCoefficients<Coef, Out, V>::SectionCoefficients;

  template <class States>
  SECTIONS_FORM_INLINE V output(States s, const V& u, V* t) const {
    const V w = sub(sub(u, mul(this->a1, s[0])), mul(this->a2, s[1]));
    t[0] = w;
    return add(add(mul(this->b0, w), mul(this->b1, s[0])), mul(this->b2, s[1]));
  }
  template <class States>
  SECTIONS_FORM_INLINE void update(States s, const V* t) const {
    s[1] = s[0];
    s[0] = t[0];
  }
};

// y = b0 u + s0; then s0 = (b1 u + s1) - a1 y, s1 = b2 u - a2 y.
template <class Coef, class Out, class V = Out>
struct DF2TSection : SectionCoefficients<Coef, Out, V> {
  using Value = V;
  static constexpr int kStates = 2;
  static constexpr int kTemps = 2;  // u, y
  using SectionCoefficients<Coef, Out, V>::SectionCoefficients;

  template <class States>
  SECTIONS_FORM_INLINE V output(States s, const V& u, V* t) const {
    const V y = add(mul(this->b0, u), s[0]);
    t[0] = u;
    t[1] = y;
    return y;
  }
  template <class States>
  SECTIONS_FORM_INLINE void update(States s, const V* t) const {
    const V u = t[0];
    const V y = t[1];
    s[0] = sub(add(mul(this->b1, u), s[1]), mul(this->a1, y));
    s[1] = sub(mul(this->b2, u), mul(this->a2, y));
  }
};

}  // namespace sections

#undef SECTIONS_FORM_INLINE
