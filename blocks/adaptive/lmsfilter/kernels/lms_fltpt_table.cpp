// The table of the 112 floating-point kernels, in the order the block indexes it.
#include <utility>

#include "lms_fltpt_kernels.h"

namespace lms {

namespace {

struct KernelKey {
  bool isSingle, isComplex;
  int algorithm;
  bool isLong, weightsOutput, adapt;
};

// Algorithms 1, 2: 56·short + 16·(alg = 2) + 8·A + 4·W + 2·single + complex.
// Algorithms 3..5: 56·short + 8·alg + 8 + 4·A + 2·W + single.
constexpr KernelKey decode(int index) {
  const bool isShort = index >= 56;
  const int r = index % 56;
  if (r < 32)
    return {((r >> 1) & 1) != 0, (r & 1) != 0, r < 16 ? 1 : 2, !isShort, ((r >> 2) & 1) != 0, ((r >> 3) & 1) != 0};
  return {(r & 1) != 0, false, 3 + (r - 32) / 8, !isShort, ((r >> 1) & 1) != 0, ((r >> 2) & 1) != 0};
}

template <int Index>
constexpr LmsFltKernelFcn entryAt() {
  constexpr KernelKey k = decode(Index);
  if constexpr (k.isSingle)
    return &lmsFltKernel<float, k.isComplex, k.algorithm, k.isLong, k.weightsOutput, k.adapt>;
  else
    return &lmsFltKernel<double, k.isComplex, k.algorithm, k.isLong, k.weightsOutput, k.adapt>;
}

template <int... I>
constexpr auto makeTable(std::integer_sequence<int, I...>) {
  struct Table {
    LmsFltKernelFcn fcn[sizeof...(I)];
  };
  return Table{{entryAt<I>()...}};
}

constexpr auto kTable = makeTable(std::make_integer_sequence<int, 112>{});

}  // namespace

const LmsFltKernelFcn lmsFltKernelTable[112] = {
#define LMS_ROW(n) kTable.fcn[n], kTable.fcn[n + 1], kTable.fcn[n + 2], kTable.fcn[n + 3]
    LMS_ROW(0),  LMS_ROW(4),  LMS_ROW(8),  LMS_ROW(12), LMS_ROW(16), LMS_ROW(20), LMS_ROW(24),
    LMS_ROW(28), LMS_ROW(32), LMS_ROW(36), LMS_ROW(40), LMS_ROW(44), LMS_ROW(48), LMS_ROW(52),
    LMS_ROW(56), LMS_ROW(60), LMS_ROW(64), LMS_ROW(68), LMS_ROW(72), LMS_ROW(76), LMS_ROW(80),
    LMS_ROW(84), LMS_ROW(88), LMS_ROW(92), LMS_ROW(96), LMS_ROW(100), LMS_ROW(104), LMS_ROW(108)
#undef LMS_ROW
};

int longFilterThreshold(int algorithm, bool isComplex) {
  switch (algorithm) {
    case kLms: return isComplex ? 25 : 45;
    case kNormalizedLms: return isComplex ? 15 : 35;
    case kSignError: return 20;
    default: return 15;
  }
}

int lmsFltKernelIndex(int algorithm, bool isLong, bool adapt, bool weightsOutput, bool isSingle, bool isComplex) {
  const int shortClass = isLong ? 0 : 1;
  if (algorithm <= kNormalizedLms)
    return 56 * shortClass + 16 * (algorithm == kNormalizedLms ? 1 : 0) + 8 * adapt + 4 * weightsOutput +
           2 * isSingle + isComplex;
  return 56 * shortClass + 8 * algorithm + 8 + 4 * adapt + 2 * weightsOutput + isSingle;
}

}  // namespace lms
