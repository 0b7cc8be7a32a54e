// Floating-point run-time caches of the digital filter: one per filter family, each holding the
// kernel arguments (raw views into host buffers) and the kernel chosen once at start from the
// structure and the type combination. run() is one indirect call; refresh() re-points the
// coefficients at the run-time parameters after tuning.
#pragma once

#include <entry/cache_bases.h>

#include "kernels/kernel_args.h"

namespace digitalfilter {

// Element types of one cache, as the kernel tables index them.
struct FltptTypes {
  bool single = false;         // input port 0 is single precision (else double)
  bool inputComplex = false;
  bool coeffsComplex = false;
  // Position in the FIR, all-pole and IIR tables (double first).
  int kernelOffset() const;
  // Position in the section and symmetric-FIR tables (single first).
  int factoryPosition() const;
};

// Run-time parameter refresh: asks the host to bring parameter i up to date from the dialog,
// then reads its data pointer.
const void *refreshedRtpData(TesStruct *S, int rtpIndex);

// FIR direct form, transposed and moving-average lattice.
class FilterFltptFIRYFcnCache : public TunableDSPYFcnCache {
 public:
  enum class Form { DirectForm = 0, Transposed = 1, Lattice = 2 };
  FilterFltptFIRYFcnCache(const kernels::FirKernelArgs &args, Form form, FltptTypes types,
                          bool coeffsFromRtp);
  void run() override { kernel_(args_); }
  void refresh(TesStruct *S) override;
  const kernels::FirKernelArgs &args() const { return args_; }

 private:
  kernels::FirKernelArgs args_;
  kernels::FirKernel kernel_;
  bool coeffsFromRtp_;
};

// All-pole direct form, transposed (dividing by a0 or with a0 one) and autoregressive lattice.
class FilterFltptAllPoleYFcnCache : public TunableDSPYFcnCache {
 public:
  enum class Form { DirectForm = 0, Transposed = 1, Lattice = 2 };
  FilterFltptAllPoleYFcnCache(const kernels::AllPoleKernelArgs &args, Form form, FltptTypes types,
                              bool a0IsOne, bool coeffsFromRtp);
  void run() override { kernel_(args_); }
  // Re-points the coefficients and, when a0 was tuned to or from one, re-selects the kernel.
  void refresh(TesStruct *S) override;
  bool a0IsOne() const { return a0IsOne_; }

 private:
  void selectKernel();
  kernels::AllPoleKernelArgs args_;
  kernels::AllPoleKernel kernel_ = nullptr;
  Form form_;
  FltptTypes types_;
  bool a0IsOne_;
  bool coeffsFromRtp_;
};

// IIR direct forms I, I transposed, II and II transposed.
class FilterFltptIIRYFcnCache : public TunableDSPYFcnCache {
 public:
  enum class Form { DF1 = 0, DF1T = 1, DF2 = 2, DF2T = 3 };
  FilterFltptIIRYFcnCache(const kernels::IirKernelArgs &args, Form form, FltptTypes types,
                          bool a0IsOne, bool coeffsFromRtp);
  void run() override { kernel_(args_); }
  void refresh(TesStruct *S) override;
  bool a0IsOne() const { return a0IsOne_; }

 private:
  void selectKernel();
  kernels::IirKernelArgs args_;
  kernels::IirKernel kernel_ = nullptr;
  Form form_;
  FltptTypes types_;
  bool a0IsOne_;
  bool coeffsFromRtp_;
};

// Symmetric and antisymmetric direct-form FIR (code 3 symmetric, 4 antisymmetric).
class FilterFltptFIRDFSymYFcnCache : public TunableDSPYFcnCache {
 public:
  FilterFltptFIRDFSymYFcnCache(const kernels::FirSymKernelArgs &args, int structureCode,
                               FltptTypes types, bool coeffsFromRtp);
  void run() override { kernel_(args_); }
  void refresh(TesStruct *S) override;

 private:
  kernels::FirSymKernelArgs args_;
  kernels::FirSymKernel kernel_;
  bool coeffsFromRtp_;
};

// Cascades of second-order sections; coefficients and scale values always come from run-time
// parameters 1 and 2.
class FilterFltptSOSYFcnCache : public TunableDSPYFcnCache {
 public:
  enum class Form { DF1 = 0, DF1T = 1, DF2 = 2, DF2T = 3 };
  FilterFltptSOSYFcnCache(const kernels::SosKernelArgs &args, Form form, FltptTypes types);
  void run() override { kernel_(args_); }
  void refresh(TesStruct *S) override;

 private:
  kernels::SosKernelArgs args_;
  kernels::SosKernel kernel_;
};

}  // namespace digitalfilter
