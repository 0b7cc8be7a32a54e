// The tables from structure and data-type combination to kernel, so that a run-time cache picks its
// kernel once at start.
//
// FIR, all-pole and IIR tables (kernel-table order): within each group of eight, double before
// single, then real input real coefficients, real input complex coefficients, complex input real
// coefficients, complex input complex coefficients:
//   offset = 4 * single + 2 * inputComplex + coeffsComplex.
// Second-order-section and symmetric-FIR tables (factory order): single before double,
//   position = 4 * inputDouble + 2 * inputComplex + coeffsComplex.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>

#include "allpole_kernels.h"
#include "fir_df_fast.h"
#include "fir_kernels.h"
#include "fir_sym_kernels.h"
#include "iir_df1_kernels.h"
#include "iir_df2_kernels.h"
#include "kernel_args.h"
#include "lattice_kernels.h"
#include "sos_fast.h"
#include "sos_kernels.h"

namespace digitalfilter::kernels {

inline constexpr int kernelTableOffset(bool single, bool inputComplex, bool coeffsComplex) {
  return 4 * single + 2 * inputComplex + coeffsComplex;
}
inline constexpr int factoryPosition(bool inputDouble, bool inputComplex, bool coeffsComplex) {
  return 4 * inputDouble + 2 * inputComplex + coeffsComplex;
}

namespace detail {

template <class Kernel, template <class, bool, bool> class Family>
constexpr std::array<Kernel, 8> doubleFirstGroup() {
  return {&Family<double, false, false>::run, &Family<double, false, true>::run,
          &Family<double, true, false>::run,  &Family<double, true, true>::run,
          &Family<float, false, false>::run,  &Family<float, false, true>::run,
          &Family<float, true, false>::run,   &Family<float, true, true>::run};
}

template <class Kernel, template <class, bool, bool> class Family>
constexpr std::array<Kernel, 8> singleFirstGroup() {
  return {&Family<float, false, false>::run, &Family<float, false, true>::run,
          &Family<float, true, false>::run,  &Family<float, true, true>::run,
          &Family<double, false, false>::run, &Family<double, false, true>::run,
          &Family<double, true, false>::run,  &Family<double, true, true>::run};
}

template <class Kernel, std::size_t... N>
constexpr auto concat(const std::array<Kernel, N>&... groups) {
  std::array<Kernel, (N + ...)> all{};
  std::size_t at = 0;
  ((std::copy(groups.begin(), groups.end(), all.begin() + at), at += N), ...);
  return all;
}

template <class T, bool I, bool C>
using AllPoleDFDivide = AllPoleDFKernel<T, I, C, true>;
template <class T, bool I, bool C>
using AllPoleDFUnit = AllPoleDFKernel<T, I, C, false>;
template <class T, bool I, bool C>
using AllPoleTDFDivide = AllPoleTDFKernel<T, I, C, true>;
template <class T, bool I, bool C>
using AllPoleTDFUnit = AllPoleTDFKernel<T, I, C, false>;
template <class T, bool I, bool C>
using IirDF1Divide = IirDF1Kernel<T, I, C, true>;
template <class T, bool I, bool C>
using IirDF1Unit = IirDF1Kernel<T, I, C, false>;
template <class T, bool I, bool C>
using IirDF1TDivide = IirDF1TKernel<T, I, C, true>;
template <class T, bool I, bool C>
using IirDF1TUnit = IirDF1TKernel<T, I, C, false>;
template <class T, bool I, bool C>
using IirDF2Divide = IirDF2Kernel<T, I, C, true>;
template <class T, bool I, bool C>
using IirDF2Unit = IirDF2Kernel<T, I, C, false>;
template <class T, bool I, bool C>
using IirDF2TDivide = IirDF2TKernel<T, I, C, true>;
template <class T, bool I, bool C>
using IirDF2TUnit = IirDF2TKernel<T, I, C, false>;

}  // namespace detail

// The tables are defined in the kernel object library, one family per translation unit
// (fir_table.cpp, allpole_table.cpp, iir_table.cpp, sos_table.cpp, fir_sym_table.cpp), so that
// the kernels are compiled once whoever uses the tables.

// firKernelTable[8 * code + offset]: code 0 direct form, 1 transposed, 2 lattice.
extern const std::array<FirKernel, 24> firKernelTable;
// allPoleKernelTable[8 * g + offset]: g 0 direct form dividing by a0, 1 direct form with a0 one,
// 2 transposed dividing, 3 transposed with a0 one, 4 lattice.
extern const std::array<AllPoleKernel, 40> allPoleKernelTable;
// iirKernelTable[16 * structure + 8 * a0IsOne + offset]: structure 0 DF1, 1 DF1T, 2 DF2, 3 DF2T.
extern const std::array<IirKernel, 64> iirKernelTable;
// sosKernelTables[structure][position]: structure 0 DF1, 1 DF1T, 2 DF2, 3 DF2T.
extern const std::array<std::array<SosKernel, 8>, 4> sosKernelTables;
// firSymKernelTables[kind][position], kinds in the order of FirSymKind.
extern const std::array<std::array<FirSymKernel, 8>, 5> firSymKernelTables;

namespace detail {

inline constexpr std::array<FirKernel, 24> firKernelTableEntries() {
  return concat<FirKernel>(
    doubleFirstGroup<FirKernel, FirDFFastKernel>(),
    doubleFirstGroup<FirKernel, FirTDFKernel>(),
    doubleFirstGroup<FirKernel, FirLatticeKernel>());
}

inline constexpr std::array<AllPoleKernel, 40> allPoleKernelTableEntries() {
  return concat<AllPoleKernel>(
    doubleFirstGroup<AllPoleKernel, AllPoleDFDivide>(),
    doubleFirstGroup<AllPoleKernel, AllPoleDFUnit>(),
    doubleFirstGroup<AllPoleKernel, AllPoleTDFDivide>(),
    doubleFirstGroup<AllPoleKernel, AllPoleTDFUnit>(),
    doubleFirstGroup<AllPoleKernel, AllPoleLatticeKernel>());
}

inline constexpr std::array<IirKernel, 64> iirKernelTableEntries() {
  return concat<IirKernel>(
    doubleFirstGroup<IirKernel, IirDF1Divide>(),
    doubleFirstGroup<IirKernel, IirDF1Unit>(),
    doubleFirstGroup<IirKernel, IirDF1TDivide>(),
    doubleFirstGroup<IirKernel, IirDF1TUnit>(),
    doubleFirstGroup<IirKernel, IirDF2Divide>(),
    doubleFirstGroup<IirKernel, IirDF2Unit>(),
    doubleFirstGroup<IirKernel, IirDF2TDivide>(),
    doubleFirstGroup<IirKernel, IirDF2TUnit>());
}

inline constexpr std::array<std::array<SosKernel, 8>, 4> sosKernelTablesEntries() {
  return {
    singleFirstGroup<SosKernel, SosDF1FastKernel>(),
    singleFirstGroup<SosKernel, SosDF1TFastKernel>(),
    singleFirstGroup<SosKernel, SosDF2FastKernel>(),
    singleFirstGroup<SosKernel, SosDF2TFastKernel>()};
}

inline constexpr std::array<std::array<FirSymKernel, 8>, 5> firSymKernelTablesEntries() {
  return {
    singleFirstGroup<FirSymKernel, FirSymGainKernel>(),
    singleFirstGroup<FirSymKernel, FirSymOddKernel>(),
    singleFirstGroup<FirSymKernel, FirSymEvenKernel>(),
    singleFirstGroup<FirSymKernel, FirAntisymOddKernel>(),
    singleFirstGroup<FirSymKernel, FirAntisymEvenKernel>()};
}

}  // namespace detail

// Positions in the FIR, all-pole and IIR tables. The a0 bit is part of the position so that a cache
// can pick its row again when a tuned a0 stops (or starts) being one.
inline constexpr int firKernelPosition(int code, bool single, bool inputComplex, bool coeffsComplex) {
  return 8 * code + kernelTableOffset(single, inputComplex, coeffsComplex);
}
// transposed: false direct form, true transposed; the lattice is allPoleLatticePosition.
inline constexpr int allPoleKernelPosition(bool transposed, bool a0IsOne, bool single, bool inputComplex,
                                           bool coeffsComplex) {
  return 8 * (2 * transposed + a0IsOne) + kernelTableOffset(single, inputComplex, coeffsComplex);
}
inline constexpr int allPoleLatticePosition(bool single, bool inputComplex, bool coeffsComplex) {
  return 32 + kernelTableOffset(single, inputComplex, coeffsComplex);
}
// structure: 0 DF1, 1 DF1T, 2 DF2, 3 DF2T.
inline constexpr int iirKernelPosition(int structure, bool a0IsOne, bool single, bool inputComplex,
                                       bool coeffsComplex) {
  return 16 * structure + 8 * a0IsOne + kernelTableOffset(single, inputComplex, coeffsComplex);
}

// The symmetric-FIR kernel for N coefficients, structure code 3 or 4 and a factory position.
inline FirSymKernel firSymKernelFor(int coeffCount, int structureCode, int position) {
  return firSymKernelTables[static_cast<int>(firSymKindFor(coeffCount, structureCode))][position];
}

}  // namespace digitalfilter::kernels
