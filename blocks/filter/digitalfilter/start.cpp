// Start: rejects a continuous sample time, obtains the fixed-point type ids the arithmetic needs,
// and creates the one run-time cache of the instance in the user-data slot.
#include <DSPTesCommon.h>
#include <entry/fixpt_settings.h>
#include <entry/shared_msg_ids.h>

#include <memory>

#include "block_messages.h"
#include "block_methods.h"
#include "filter_layout.h"
#include "filter_params.h"
#include "fixpt_cache_hook.h"
#include "fltpt_caches.h"
#include "port_types.h"
#include "type_rules.h"

namespace digitalfilter {

namespace {

using namespace DSPTesCommon;

// Element 0 of the dialog denominator is exactly one (1 + 0i); coefficient ports use the dialog's
// a0-is-one setting instead.
bool a0IsOne(TesStruct *S, const FilterParams &p) {
  if (p.coeffsFromPorts()) return p.portA0IsOne;
  entry::BaseMsgID fragment;
  dspParam den(S, PRODUCT_PREFIX_DSP, param::kDenominator,
               entry::mapBlkDenominatorCoefficientsMsgID(fragment));
  if (hasError(S) || den.getNumberOfElements() == 0) return false;
  return den.getRealValueAsDouble(0) == 1.0 &&
         (!den.isComplex() || den.getImagValueAsDouble(0) == 0.0);
}

void *dwork(TesStruct *S, int index) {
  return index < tqGetNumDWork(S) ? tqGetDWork(S, index) : nullptr;
}

struct Frame {
  const void *input;
  void *output;
  int numChannels;
  int frameLength;
  int statesPerChannel;
  FltptTypes types;
};

Frame frameOf(TesStruct *S, const FilterParams &p, bool coeffsComplex) {
  const FilterLayout l = computeLayout(S, p);
  Frame f{tqGetInputPortSignal(S, 0), tqGetOutputPortSignal(S, 0), l.numChannels, l.frameLength,
          0, {isInputSingle(S, 0), isInputComplex(S, 0), coeffsComplex}};
  if (f.numChannels > 0 && tqGetNumDWork(S) > 0)
    f.statesPerChannel = tqGetDWorkWidth(S, 0) / f.numChannels;
  return f;
}

void storeCache(TesStruct *S, std::unique_ptr<DSPYFcnCache> cache) {
  tqSetUserData(S, cache.release());
}

void createFltptFirCache(TesStruct *S, const FilterParams &p) {
  const CoefficientSource c = coefficientSource(S, p);
  const Frame f = frameOf(S, p, c.complex);
  if (p.isSymmetricFir()) {
    kernels::FirSymKernelArgs a;
    a.inputData = f.input;
    a.coeffs = c.first;
    a.states = dwork(S, 0);
    a.outputData = f.output;
    a.frameLength = f.frameLength;
    a.numChannels = f.numChannels;
    a.order = c.firstCount - 1;
    a.circBuffIdx = static_cast<int32_t *>(dwork(S, 1));
    const int code = p.structure == Structure::DFSym ? 3 : 4;
    storeCache(S, std::make_unique<FilterFltptFIRDFSymYFcnCache>(a, code, f.types, p.coeffsFromRtp()));
    return;
  }
  kernels::FirKernelArgs a;
  a.inputData = f.input;
  a.coeffs = c.first;
  a.states = dwork(S, 0);
  a.outputData = f.output;
  a.coeffCount = setCount(c.firstCount, p, f.frameLength);
  a.frameLength = f.frameLength;
  a.numChannels = f.numChannels;
  a.singleCoeffSet = p.singleCoeffSet();
  using Form = FilterFltptFIRYFcnCache::Form;
  Form form = Form::DirectForm;
  if (p.structure == Structure::DF) {
    a.order = a.coeffCount - 1;
    a.circBuffIdx = static_cast<int32_t *>(dwork(S, 1));
  } else if (p.structure == Structure::TDF) {
    form = Form::Transposed;
    a.order = a.coeffCount - 1;
  } else {
    form = Form::Lattice;
    a.order = a.coeffCount;
  }
  storeCache(S, std::make_unique<FilterFltptFIRYFcnCache>(a, form, f.types, p.coeffsFromRtp()));
}

void createFltptAllPoleCache(TesStruct *S, const FilterParams &p) {
  using Form = FilterFltptAllPoleYFcnCache::Form;
  Form form = Form::DirectForm;
  switch (p.structure) {
    case Structure::DF: break;
    case Structure::TDF: form = Form::Transposed; break;
    case Structure::Lattice: form = Form::Lattice; break;
    default: raiseBlockError(S, "invalidIirFiltStruct1"); return;
  }
  const bool one = form != Form::Lattice && a0IsOne(S, p);
  if (hasError(S)) return;
  const CoefficientSource c = coefficientSource(S, p);
  const Frame f = frameOf(S, p, c.complex);
  kernels::AllPoleKernelArgs a;
  a.inputData = f.input;
  a.coeffs = c.first;
  a.states = dwork(S, 0);
  a.outputData = f.output;
  a.statesPerChannel = f.statesPerChannel;
  a.frameLength = f.frameLength;
  a.numChannels = f.numChannels;
  const int count = setCount(c.firstCount, p, f.frameLength);
  a.order = form == Form::Lattice ? count : count - 1;
  a.singleCoeffSet = p.singleCoeffSet();
  if (form == Form::DirectForm) a.circBuffIdx = static_cast<int32_t *>(dwork(S, 1));
  storeCache(S, std::make_unique<FilterFltptAllPoleYFcnCache>(a, form, f.types, one,
                                                              p.coeffsFromRtp()));
}

void createFltptIirCache(TesStruct *S, const FilterParams &p) {
  using Form = FilterFltptIIRYFcnCache::Form;
  Form form = Form::DF1;
  switch (p.structure) {
    case Structure::DF1: break;
    case Structure::DF1T: form = Form::DF1T; break;
    case Structure::DF2: form = Form::DF2; break;
    case Structure::DF2T: form = Form::DF2T; break;
    default: raiseBlockError(S, "invalidIirFiltStruct2"); return;
  }
  const bool one = a0IsOne(S, p);
  if (hasError(S)) return;
  const CoefficientSource c = coefficientSource(S, p);
  const Frame f = frameOf(S, p, c.complex);
  kernels::IirKernelArgs a;
  a.inputData = f.input;
  a.numCoeffs = c.first;
  a.denCoeffs = c.second;
  a.states = dwork(S, 0);
  a.outputData = f.output;
  a.statesPerChannel = f.statesPerChannel;
  a.frameLength = f.frameLength;
  a.numChannels = f.numChannels;
  a.numOrder = setCount(c.firstCount, p, f.frameLength) - 1;
  a.denOrder = setCount(c.secondCount, p, f.frameLength) - 1;
  a.singleCoeffSet = p.singleCoeffSet();
  if (form == Form::DF1 || form == Form::DF2) a.circBuffIdx = static_cast<int32_t *>(dwork(S, 1));
  storeCache(S, std::make_unique<FilterFltptIIRYFcnCache>(a, form, f.types, one,
                                                          p.coeffsFromRtp()));
}

void createFltptSosCache(TesStruct *S, const FilterParams &p) {
  using Form = FilterFltptSOSYFcnCache::Form;
  Form form = Form::DF1;
  switch (p.structure) {
    case Structure::DF1: break;
    case Structure::DF1T: form = Form::DF1T; break;
    case Structure::DF2: form = Form::DF2; break;
    case Structure::DF2T: form = Form::DF2T; break;
    default: raiseBlockError(S, "biquadFiltStructInvalid"); return;
  }
  const int coeffCount = GetRTPNumElements(S, kRtp1);
  if (GetRTPNumElements(S, kRtp2) != coeffCount / 5 + 1) {
    raiseBlockError(S, "scaleValuesWrongNum");
    return;
  }
  const Frame f = frameOf(S, p, GetRTPIsComplex(S, kRtp1));
  kernels::SosKernelArgs a;
  a.inputData = f.input;
  a.coeffs = GetRTPDataPtr(S, kRtp1);
  a.scaleValues = GetRTPDataPtr(S, kRtp2);
  a.states0 = dwork(S, 0);
  if (form == Form::DF1 || form == Form::DF1T) a.states1 = dwork(S, 1);
  a.outputData = f.output;
  a.numSections = coeffCount / 5;
  a.frameLength = f.frameLength;
  a.numChannels = f.numChannels;
  storeCache(S, std::make_unique<FilterFltptSOSYFcnCache>(a, form, f.types));
}

void createFltptFilterCache(TesStruct *S, const FilterParams &p) {
  switch (p.filterType) {
    case FilterType::Iir: createFltptIirCache(S, p); return;
    case FilterType::Fir:
      if (!p.structureSupported()) {
        raiseBlockError(S, "invalidFirFiltStruct");
        return;
      }
      createFltptFirCache(S, p);
      return;
    case FilterType::AllPole: createFltptAllPoleCache(S, p); return;
    case FilterType::Sos: createFltptSosCache(S, p); return;
  }
  raiseBlockError(S, "invalidFilterType");
}

// The fixed-point path: the filter type and structure are checked here, the cache comes from the
// fixed-point run time.
void createFixptCache(TesStruct *S, const FilterParams &p) {
  switch (p.filterType) {
    case FilterType::Iir:
      if (!p.structureSupported()) return raiseBlockError(S, "invalidIirFiltStruct2");
      break;
    case FilterType::Fir:
      if (!p.structureSupported()) return raiseBlockError(S, "invalidFirFiltStruct");
      break;
    case FilterType::AllPole:
      if (!p.structureSupported()) return raiseBlockError(S, "invalidIirFiltStruct1");
      break;
    case FilterType::Sos:
      if (!p.structureSupported()) return raiseBlockError(S, "biquadFiltStructInvalid");
      break;
    default: return raiseBlockError(S, "filterTypeFixptType");
  }
#ifdef DIGITALFILTER_HAS_FIXPT
  createFixptFilterCache(S);
#else
  raiseBlockError(S, "fixptRunTimeNotAvailable");
#endif
}

// The host's ids of the fixed-point types the arithmetic will use (the ids are not kept).
void registerFixptTypes(TesStruct *S, const FilterParams &p) {
  auto reg = [&](int wordLength, int fracLength) {
    dspGetFixPtDataTypeIDFromAttribs(S, 1, wordLength, fracLength, OVERRIDE_DTYPE_INTERNAL);
  };
  int wl = 0, numFl = 0, denFl = 0;
  if (p.filterType == FilterType::Fir || p.filterType == FilterType::AllPole) {
    int fl = 0;
    entry::getAccumulatorWordFracLength(S, &wl, &fl);
    reg(wl, fl);
    entry::getProductOutputWordFracLength(S, &wl, &fl);
    reg(wl, fl);
  } else {
    getAccumulatorLengthsNumDen(S, &wl, &numFl, &denFl);
    reg(wl, numFl);
    reg(wl, denFl);
    getProductOutputLengthsNumDen(S, &wl, &numFl, &denFl);
    reg(wl, numFl);
    reg(wl, denFl);
  }
  if (p.filterType == FilterType::Sos) {
    int inWl = 0, inFl = 0, outWl = 0, outFl = 0;
    getStageIOWordFracLengths(S, &inWl, &inFl, &outWl, &outFl);
    reg(inWl, inFl);
    reg(outWl, outFl);
    if (hasError(S)) return;
  }
  if (p.isSymmetricFir()) {
    int fl = 0;
    getTapSumWordFracLength(S, &wl, &fl);
    reg(wl, fl);
    if (hasError(S)) return;
  }
  if (p.structure == Structure::DF1T) getMultiplicandDataTypeId(S);
}

}  // namespace

void mdlStart(TesStruct *S) {
  if (isBlockContinuous(S, 0)) {
    raiseSharedError(S, "sampleTimeNotDiscrete");
    return;
  }
  const FilterParams p = readFilterParams(S);
  if (isInputFixpt(S, 0)) registerFixptTypes(S, p);
  if (hasError(S)) return;
  if (entry::useFloatingPointPath(S, 0))
    createFltptFilterCache(S, p);
  else
    createFixptCache(S, p);
}

}  // namespace digitalfilter
