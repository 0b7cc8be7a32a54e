// Column-major arrays whose extents change at run time, on the run time's heap. An array either
// owns its buffer or borrows a host array's data; capacity only grows, by doubling from 16.
#pragma once

#include <kobrt/kobrt.h>

#include <cstdint>
#include <cstring>

namespace kalman {

template <class E, int Dims>
class VarSizeArray {
  static_assert(Dims == 1 || Dims == 2);

 public:
  VarSizeArray() = default;
  VarSizeArray(const VarSizeArray &) = delete;
  VarSizeArray &operator=(const VarSizeArray &) = delete;
  ~VarSizeArray() { release(); }

  E *data() { return data_; }
  const E *data() const { return data_; }
  int32_t numel() const { return count_; }
  int32_t capacity() const { return capacity_; }
  bool owner() const { return owner_; }
  int32_t rows() const { return extent_[0]; }
  int32_t cols() const { return Dims == 2 ? extent_[Dims - 1] : 1; }
  int32_t length() const { return extent_[0]; }
  E &operator()(int32_t i, int32_t j) { return data_[i + static_cast<int64_t>(j) * extent_[0]]; }
  const E &operator()(int32_t i, int32_t j) const {
    return data_[i + static_cast<int64_t>(j) * extent_[0]];
  }
  E &operator[](int64_t i) { return data_[i]; }
  const E &operator[](int64_t i) const { return data_[i]; }

  // A buffer of exactly n elements when the capacity is below n; the elements kept move over.
  void ensureCapacity(int32_t n) {
    if (capacity_ >= n) return;
    E *fresh = static_cast<E *>(kobrtMallocZeb(static_cast<size_t>(n) * sizeof(E)));
    if (!fresh) kobrtHeapAllocationErrorKvq3(nullptr, nullptr);
    if (data_ && count_ > 0) std::memcpy(fresh, data_, static_cast<size_t>(count_) * sizeof(E));
    release();
    allocated_ = data_ = fresh;
    capacity_ = n;
    owner_ = true;
  }

  void setSize(int32_t rows, int32_t cols) requires(Dims == 2) {
    extent_[0] = rows;
    extent_[1] = cols;
    resizeTo(static_cast<int64_t>(rows) * cols);
  }
  void setLength(int32_t n) requires(Dims == 1) {
    extent_[0] = n;
    resizeTo(n);
  }

  // Takes a host array's data without copying; the array no longer frees anything.
  void borrow(E *hostData, int32_t rows, int32_t cols) {
    release();
    data_ = hostData;
    owner_ = false;
    count_ = capacity_ = rows * cols;
    extent_[0] = rows;
    if constexpr (Dims == 2) extent_[1] = cols;
  }

  void copyFrom(const VarSizeArray &other) {
    if constexpr (Dims == 2)
      setSize(other.rows(), other.cols());
    else
      setLength(other.length());
    if (count_ > 0) std::memcpy(data_, other.data_, static_cast<size_t>(count_) * sizeof(E));
  }

  void fill(E value) {
    for (int32_t i = 0; i < count_; ++i) data_[i] = value;
  }

  // Gives up ownership of the data (handed to a result).
  void disown() { owner_ = false; }

 private:
  // Growth rule: from the capacity, at least 16, doubling; at 2^30 or more straight to 2^31 - 1.
  void resizeTo(int64_t n) {
    if (n > capacity_) {
      int64_t c = capacity_ < 16 ? 16 : capacity_;
      while (c < n) c = c >= (int64_t{1} << 30) ? int64_t{0x7FFFFFFF} : c * 2;
      ensureCapacity(static_cast<int32_t>(c));
    }
    count_ = static_cast<int32_t>(n);
  }

  void release() {
    if (allocated_ && owner_) kobrtFreeZeb(allocated_);
    allocated_ = nullptr;
  }

  E *allocated_ = nullptr;
  E *data_ = nullptr;
  int32_t count_ = 0;
  int32_t capacity_ = 0;
  bool owner_ = false;
  int32_t extent_[Dims] = {};
};

template <class E>
using Matrix = VarSizeArray<E, 2>;
template <class E>
using Vector = VarSizeArray<E, 1>;

}  // namespace kalman
