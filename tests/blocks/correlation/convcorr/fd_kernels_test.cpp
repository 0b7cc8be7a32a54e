// The frequency-domain kernels on the vector units give the bits of the plain loops (vector
// steps off, FFTs on the base instruction set): convolution and correlation, real and complex
// operands, swapped operands, shared and per-channel columns, lengths around the vector widths.
#include <convcorr_fd_kernels.h>
#include <convcorr_td_kernels.h>
#include <correlation_fft/fft_r2_kernels.h>
#include <correlation_fft/twiddle_table.h>
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

struct Shape {
  int n1, n2, chans;
  bool multi1, multi2;
};

void usePlainLoops(bool plain) {
  convcorr::vectorUnitChoice() = plain ? 0 : 2;
  correlation_fft::fftR2SetVectorUnitLimit(plain ? 0 : 2);
}

template <class T, bool C1, bool C2>
void expectVectorBitsOfPlainLoops() {
  const Shape shapes[] = {{1, 1, 1, false, false}, {1, 5, 1, false, false},   {7, 3, 2, true, false},
                          {64, 64, 1, false, false}, {100, 37, 3, true, true}, {300, 1000, 2, false, true},
                          {4096, 64, 1, false, false}};
  std::mt19937 rng(3);
  std::normal_distribution<double> d;
  for (const Shape &s : shapes)
    for (bool correlation : {false, true})
      for (bool swapped : {false, true}) {
        const int cols1 = s.multi1 ? s.chans : 1, cols2 = s.multi2 ? s.chans : 1;
        std::vector<T> u(static_cast<size_t>(s.n1) * cols1 * (C1 ? 2 : 1));
        std::vector<T> v(static_cast<size_t>(s.n2) * cols2 * (C2 ? 2 : 1));
        for (T &x : u) x = static_cast<T>(d(rng));
        for (T &x : v) x = static_cast<T>(d(rng));
        convcorr::ConvCorrFltptFields f;
        f.input1 = u.data(), f.input2 = v.data();
        f.in1Rows = s.n1, f.in2Rows = s.n2, f.in1MultiChannel = s.multi1, f.in2MultiChannel = s.multi2;
        f.outRows = s.n1 + s.n2 - 1, f.outCols = s.chans;
        f.isCorrelation = correlation, f.inputsSwapped = swapped;
        f.fftLen = 1;
        while (f.fftLen < f.outRows) f.fftLen *= 2;
        const std::vector<double> td = correlation_fft::twiddleTableValues(false, true, f.fftLen);
        const std::vector<T> table(td.begin(), td.end());
        std::vector<T> b1(2 * f.fftLen), b2(2 * f.fftLen);
        f.fftBuf1 = b1.data(), f.fftBuf2 = b2.data(), f.twiddles = table.data();
        const size_t outSize = static_cast<size_t>(f.outRows) * s.chans * (C1 || C2 ? 2 : 1);
        std::vector<T> plain(outSize), fast(outSize);
        usePlainLoops(true);
        f.output = plain.data();
        convcorr::convCorrFd<T, C1, C2>(f);
        usePlainLoops(false);
        f.output = fast.data();
        convcorr::convCorrFd<T, C1, C2>(f);
        EXPECT_EQ(0, std::memcmp(fast.data(), plain.data(), outSize * sizeof(T)))
            << "n1 " << s.n1 << " n2 " << s.n2 << " channels " << s.chans << " correlation " << correlation
            << " swapped " << swapped;
      }
}

TEST(ConvCorrFdKernels, VectorStepsAndFftsGiveThePlainLoopsBits) {
  expectVectorBitsOfPlainLoops<double, false, false>();
  expectVectorBitsOfPlainLoops<double, false, true>();
  expectVectorBitsOfPlainLoops<double, true, true>();
  expectVectorBitsOfPlainLoops<float, false, false>();
  expectVectorBitsOfPlainLoops<float, true, true>();
}

}  // namespace
