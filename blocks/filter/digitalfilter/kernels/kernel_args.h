// What one kernel call reads and writes: raw buffer pointers and counts, the same fields the
// run-time caches keep. Element types are fixed by the kernel chosen, not by these records.
//
// Layout shared by every kernel: a frame of frameLength samples for each of numChannels channels,
// channel after channel (sample j of channel c at c * frameLength + j); a complex value is two
// consecutive elements, real part first. With singleCoeffSet false, sample j of the frame uses the
// j-th of frameLength consecutive coefficient sets, and every channel starts again at set 0. A
// circular write position in circBuffIdx is shared by all channels: each channel starts from the
// stored value, and the value reached after the last channel is stored.
#pragma once

#include <cstdint>

namespace digitalfilter::kernels {

// Direct-form and transposed FIR, and the moving-average lattice.
struct FirKernelArgs {
  const void* inputData = nullptr;
  const void* coeffs = nullptr;  // order + 1 per set (lattice: order per set)
  void* states = nullptr;        // order + 1 per channel (lattice: order per channel)
  void* outputData = nullptr;
  std::int32_t coeffCount = 0;   // lattice: K; its last stage runs when above 1
  std::int32_t frameLength = 0;
  std::int32_t numChannels = 0;
  std::int32_t order = 0;        // coefficients minus one (lattice: K)
  bool singleCoeffSet = true;
  std::int32_t* circBuffIdx = nullptr;  // direct form only
};

// All-pole direct form, transposed and autoregressive lattice.
struct AllPoleKernelArgs {
  const void* inputData = nullptr;
  const void* coeffs = nullptr;  // a0 ... aN per set (lattice: k1 ... kK)
  void* states = nullptr;
  void* outputData = nullptr;
  std::int32_t statesPerChannel = 0;  // N + 1 (lattice: K)
  std::int32_t frameLength = 0;
  std::int32_t numChannels = 0;
  std::int32_t order = 0;  // N (lattice: K)
  bool singleCoeffSet = true;
  std::int32_t* circBuffIdx = nullptr;  // direct form only
};

// IIR direct forms I, I transposed, II, II transposed.
struct IirKernelArgs {
  const void* inputData = nullptr;
  const void* numCoeffs = nullptr;  // b0 ... b(numOrder) per set
  const void* denCoeffs = nullptr;  // a0 ... a(denOrder) per set
  void* states = nullptr;
  void* outputData = nullptr;
  std::int32_t statesPerChannel = 0;  // DF1, DF1T: Lb + La; DF2, DF2T: max(Lb, La)
  std::int32_t frameLength = 0;
  std::int32_t numChannels = 0;
  std::int32_t numOrder = 0;
  std::int32_t denOrder = 0;
  bool singleCoeffSet = true;
  std::int32_t* circBuffIdx = nullptr;  // DF1: zero and pole positions; DF2: one position
};

// Cascades of second-order sections.
struct SosKernelArgs {
  const void* inputData = nullptr;
  const void* coeffs = nullptr;       // b0, b1, b2, a1, a2 per section
  const void* scaleValues = nullptr;  // numSections + 1 gains
  void* states0 = nullptr;  // DF1 input states, DF1T numerator states, DF2/DF2T states
  void* states1 = nullptr;  // DF1 output states, DF1T denominator states; unused otherwise
  void* outputData = nullptr;
  std::int32_t numSections = 0;
  std::int32_t frameLength = 0;
  std::int32_t numChannels = 0;
};

// Symmetric and antisymmetric direct-form FIR (folded delay line of order elements per channel).
struct FirSymKernelArgs {
  const void* inputData = nullptr;
  const void* coeffs = nullptr;  // N = order + 1 coefficients, one set
  void* states = nullptr;
  void* outputData = nullptr;
  std::int32_t frameLength = 0;
  std::int32_t numChannels = 0;
  std::int32_t order = 0;
  std::int32_t* circBuffIdx = nullptr;
};

using FirKernel = void (*)(const FirKernelArgs&);
using AllPoleKernel = void (*)(const AllPoleKernelArgs&);
using IirKernel = void (*)(const IirKernelArgs&);
using SosKernel = void (*)(const SosKernelArgs&);
using FirSymKernel = void (*)(const FirSymKernelArgs&);

}  // namespace digitalfilter::kernels
