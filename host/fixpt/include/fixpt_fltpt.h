// DSPFixpt::Fltpt<T>: a floating-point buffer wrapper (float, double, complex float, complex
// double, and the integer types of the quantizer blocks): a view over storage owned elsewhere,
// or a filled array of its own.
#pragma once

#include <cstddef>

namespace DSPFixpt {

template <typename T>
class Fltpt {
public:
    // A view: the wrapper never frees `data`.
    Fltpt(T *data, int count) : data_(data), owns_(false), count_(count) {}
    // A filled array of `count` elements holding `value`; a negative count fails the allocation
    // (std::bad_array_new_length).
    Fltpt(int count, const T &value) : data_(nullptr), owns_(true), count_(count)
    {
        data_ = new T[static_cast<std::ptrdiff_t>(count)];
        for (int i = 0; i < count; ++i) data_[i] = value;
    }
    explicit Fltpt(int count) : Fltpt(count, T{}) {}
    Fltpt(const Fltpt &) = delete;
    Fltpt &operator=(const Fltpt &) = delete;
    virtual ~Fltpt()
    {
        if (owns_) delete[] data_;
    }

    T *data() const { return data_; }
    bool ownsData() const { return owns_; }
    int getNumElements() const { return count_; }
    T &operator[](int k) const { return data_[k]; }

    // Points a view at other storage (after tuning or refresh); an owned array is freed first.
    void setValPtr(T *data)
    {
        if (owns_) delete[] data_;
        owns_ = false;
        data_ = data;
    }

private:
    T *data_;
    bool owns_;
    int count_;
};

}  // namespace DSPFixpt
