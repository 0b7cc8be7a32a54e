#include "fltpt_caches.h"

#include <DSPTesCommon.h>
#include <entry/service_accessors.h>

#include "filter_params.h"
#include "kernels/kernel_tables.h"

namespace digitalfilter {

namespace {

constexpr int kRtpCoeffs = 1;
constexpr int kRtpSecond = 2;  // IIR denominator, section scale values
constexpr int kServiceUpdateRtp = 33;

// Element 0 of the dialog denominator is exactly one (1 + 0i).
bool dialogA0IsOne(TesStruct *S) {
  const qyArray *den = tqGetYFcnParam(S, param::kDenominator);
  if (!den || qyGetNumberOfElements(den) == 0 || !qyIsDouble(den)) return false;
  if (qyGetPr(den)[0] != 1.0) return false;
  return !qyIsComplex(den) || qyGetPi(den)[0] == 0.0;
}

}  // namespace

int FltptTypes::kernelOffset() const {
  return kernels::kernelTableOffset(single, inputComplex, coeffsComplex);
}
int FltptTypes::factoryPosition() const {
  return kernels::factoryPosition(!single, inputComplex, coeffsComplex);
}

const void *refreshedRtpData(TesStruct *S, int rtpIndex) {
  entry::service::send(S, kServiceUpdateRtp, rtpIndex, nullptr);
  return DSPTesCommon::GetRTPDataPtr(S, rtpIndex);
}

// ---- FIR ----------------------------------------------------------------------------------------

FilterFltptFIRYFcnCache::FilterFltptFIRYFcnCache(const kernels::FirKernelArgs &args, Form form,
                                                 FltptTypes types, bool coeffsFromRtp)
    : args_(args),
      kernel_(kernels::firKernelTable[8 * static_cast<int>(form) + types.kernelOffset()]),
      coeffsFromRtp_(coeffsFromRtp) {}

void FilterFltptFIRYFcnCache::refresh(TesStruct *S) {
  if (coeffsFromRtp_) args_.coeffs = refreshedRtpData(S, kRtpCoeffs);
}

// ---- All-pole -----------------------------------------------------------------------------------

FilterFltptAllPoleYFcnCache::FilterFltptAllPoleYFcnCache(const kernels::AllPoleKernelArgs &args,
                                                         Form form, FltptTypes types, bool a0IsOne,
                                                         bool coeffsFromRtp)
    : args_(args),
      form_(form),
      types_(types),
      a0IsOne_(form != Form::Lattice && a0IsOne),
      coeffsFromRtp_(coeffsFromRtp) {
  selectKernel();
}

void FilterFltptAllPoleYFcnCache::selectKernel() {
  int group = 4;
  if (form_ == Form::DirectForm) group = a0IsOne_ ? 1 : 0;
  if (form_ == Form::Transposed) group = a0IsOne_ ? 3 : 2;
  kernel_ = kernels::allPoleKernelTable[8 * group + types_.kernelOffset()];
}

void FilterFltptAllPoleYFcnCache::refresh(TesStruct *S) {
  if (!coeffsFromRtp_) return;
  args_.coeffs = refreshedRtpData(S, kRtpCoeffs);
  if (form_ == Form::Lattice) return;
  const bool one = dialogA0IsOne(S);
  if (one != a0IsOne_) {
    a0IsOne_ = one;
    selectKernel();
  }
}

// ---- IIR ----------------------------------------------------------------------------------------

FilterFltptIIRYFcnCache::FilterFltptIIRYFcnCache(const kernels::IirKernelArgs &args, Form form,
                                                 FltptTypes types, bool a0IsOne,
                                                 bool coeffsFromRtp)
    : args_(args), form_(form), types_(types), a0IsOne_(a0IsOne), coeffsFromRtp_(coeffsFromRtp) {
  selectKernel();
}

void FilterFltptIIRYFcnCache::selectKernel() {
  kernel_ = kernels::iirKernelTable[16 * static_cast<int>(form_) + 8 * (a0IsOne_ ? 1 : 0) +
                                    types_.kernelOffset()];
}

void FilterFltptIIRYFcnCache::refresh(TesStruct *S) {
  if (!coeffsFromRtp_) return;
  args_.numCoeffs = refreshedRtpData(S, kRtpCoeffs);
  args_.denCoeffs = refreshedRtpData(S, kRtpSecond);
  const bool one = dialogA0IsOne(S);
  if (one != a0IsOne_) {
    a0IsOne_ = one;
    selectKernel();
  }
}

// ---- Symmetric FIR ------------------------------------------------------------------------------

FilterFltptFIRDFSymYFcnCache::FilterFltptFIRDFSymYFcnCache(const kernels::FirSymKernelArgs &args,
                                                           int structureCode, FltptTypes types,
                                                           bool coeffsFromRtp)
    : args_(args),
      kernel_(kernels::firSymKernelFor(args.order + 1, structureCode, types.factoryPosition())),
      coeffsFromRtp_(coeffsFromRtp) {}

void FilterFltptFIRDFSymYFcnCache::refresh(TesStruct *S) {
  if (coeffsFromRtp_) args_.coeffs = refreshedRtpData(S, kRtpCoeffs);
}

// ---- Second-order sections ----------------------------------------------------------------------

FilterFltptSOSYFcnCache::FilterFltptSOSYFcnCache(const kernels::SosKernelArgs &args, Form form,
                                                 FltptTypes types)
    : args_(args),
      kernel_(kernels::sosKernelTables[static_cast<int>(form)][types.factoryPosition()]) {}

void FilterFltptSOSYFcnCache::refresh(TesStruct *S) {
  args_.coeffs = refreshedRtpData(S, kRtpCoeffs);
  args_.scaleValues = refreshedRtpData(S, kRtpSecond);
}

}  // namespace digitalfilter
