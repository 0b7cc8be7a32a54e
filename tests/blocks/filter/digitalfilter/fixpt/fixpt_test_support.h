// Buffers of stored integers and data-attribute handles for driving the fixed-point caches
// directly, without a block record, and exact integer references of the filters.
#pragma once

#include <fixpt.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace dffixpt_test {

struct Ty {
  int wl;
  int fl;
};

struct Modes {
  int rounding = FXP_ROUND_FLOOR;
  int overflow = FXP_OVERFLOW_SATURATE;
};

// Attributes of one quantity: its own type, the product and accumulator types of products it is
// the left operand of, the modes, complexity and label.
inline DSPFixpt::DSPDataAttributesHandle attrs(Ty own, Ty prod, Ty acc, const char *label,
                                               bool isComplex = false, Modes m = {}) {
  return DSPFixpt::DSPDataAttributesHandle(
      static_cast<unsigned>(own.wl), own.fl, static_cast<unsigned>(acc.wl), acc.fl,
      static_cast<unsigned>(prod.wl), prod.fl, nullptr, m.overflow, m.rounding, isComplex, true,
      label, "Product output", "Accumulator", 2, true);
}

// Stored integers of one type in host layout (complex: real and imaginary slots interleaved).
class Buffer {
 public:
  Buffer(Ty t, int count, bool isComplex = false)
      : type_(fxp_make_type(t.wl, t.fl, 1)), count_(count), complex_(isComplex),
        bytes_(static_cast<size_t>(fxp_container_bytes(t.wl)) * slots() + 16, 0) {}
  int slots() const { return count_ * (complex_ ? 2 : 1); }
  int64_t get(int slot) const {
    return static_cast<int64_t>(fxp_load_stored(bytes_.data(), slot, type_.wl, 1));
  }
  void set(int slot, int64_t v) { fxp_store_stored(bytes_.data(), slot, type_.wl, 1, v); }
  void *data() { return bytes_.data(); }
  int count() const { return count_; }
  // A view with these attributes over the whole buffer.
  std::unique_ptr<DSPFixpt::Fixpt> view(const DSPFixpt::DSPDataAttributesHandle &h) {
    return std::unique_ptr<DSPFixpt::Fixpt>(
        DSPFixpt::FixptFactory::createFixpt(h, bytes_.data(), count_));
  }

 private:
  fxp_type type_;
  int count_;
  bool complex_;
  std::vector<unsigned char> bytes_;
};

inline std::unique_ptr<DSPFixpt::Fixpt> scalar(const DSPFixpt::DSPDataAttributesHandle &h,
                                               int count = 1) {
  return std::unique_ptr<DSPFixpt::Fixpt>(DSPFixpt::FixptFactory::createFixpt(h, count, 0));
}

// y = filter(b, a, x) with a[0] = 1, on integers (exact).
inline std::vector<int64_t> lfilter(const std::vector<int64_t> &b, const std::vector<int64_t> &a,
                                    const std::vector<int64_t> &x) {
  std::vector<int64_t> y(x.size(), 0);
  for (size_t n = 0; n < x.size(); ++n) {
    int64_t acc = 0;
    for (size_t m = 0; m < b.size() && m <= n; ++m) acc += b[m] * x[n - m];
    for (size_t m = 1; m < a.size() && m <= n; ++m) acc -= a[m] * y[n - m];
    y[n] = acc;
  }
  return y;
}

// The direct-form polynomial of real reflection coefficients (step-up recursion).
inline std::vector<int64_t> stepUp(const std::vector<int64_t> &k) {
  std::vector<int64_t> a{1};
  for (size_t i = 0; i < k.size(); ++i) {
    std::vector<int64_t> next(a.size() + 1, 0);
    for (size_t j = 0; j < a.size(); ++j) next[j] += a[j];
    for (size_t j = 0; j < a.size(); ++j) next[a.size() - j] += k[i] * a[j];
    a = next;
  }
  return a;
}

}  // namespace dffixpt_test
