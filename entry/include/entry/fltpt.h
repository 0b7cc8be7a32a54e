// Floating-point value wrapper of the caches: a view on a buffer that belongs to someone else
// (port, work vector, run-time parameter), or a filled array of its own.
#pragma once

#include <complex>
#include <cstdint>
#include <utility>

namespace DSPFixpt {

template <class T>
class Fltpt {
 public:
  Fltpt() = default;
  // A view; never releases the data.
  Fltpt(T *data, int32_t count) : data_(data), count_(count) {}
  // A filled array of count elements equal to value; it owns them. A negative count fails the
  // allocation (std::bad_array_new_length).
  Fltpt(int32_t count, const T &value) : owns_(true), count_(count) {
    data_ = new T[count];  // a negative count throws before anything is kept
    for (int32_t i = 0; i < count; ++i) data_[i] = value;
  }
  ~Fltpt() { release(); }

  Fltpt(const Fltpt &) = delete;
  Fltpt &operator=(const Fltpt &) = delete;
  Fltpt(Fltpt &&other) noexcept { swap(other); }
  Fltpt &operator=(Fltpt &&other) noexcept {
    if (this != &other) {
      release();
      swap(other);
    }
    return *this;
  }

  // Re-points the wrapper as a view (releasing owned data first).
  void bind(T *data, int32_t count) {
    release();
    data_ = data;
    count_ = count;
  }

  T *data() const { return data_; }
  int32_t count() const { return count_; }
  bool owns() const { return owns_; }
  T &operator[](int32_t i) const { return data_[i]; }

 private:
  void release() {
    if (owns_) delete[] data_;
    owns_ = false;
    data_ = nullptr;
    count_ = 0;
  }
  void swap(Fltpt &o) noexcept {
    std::swap(data_, o.data_);
    std::swap(owns_, o.owns_);
    std::swap(count_, o.count_);
  }

  T *data_ = nullptr;
  bool owns_ = false;
  int32_t count_ = 0;
};

// A small owning array of n equal elements (the filling constructor), for any element type.
template <class T>
using FilledArray = Fltpt<T>;

extern template class Fltpt<float>;
extern template class Fltpt<double>;
extern template class Fltpt<std::complex<float>>;
extern template class Fltpt<std::complex<double>>;

}  // namespace DSPFixpt
