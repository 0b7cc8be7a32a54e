// The scalar quantizer encoder's run time: start fills the creation record and picks one of the
// 18 caches (float, double or fixed point by six index types); each kernel runs its search, its
// output step and, bounded, its range check over all elements, in that order.
#include <DSPTesCommon.h>
#include <correlation_services/data_attributes.h>
#include <correlation_services/fixpt_logs.h>
#include <quantizers/arithmetic.h>
#include <quantizers/quant_messages.h>
#include <quantizers/variable_size.h>

#include <array>
#include <utility>

#include "sqenc_cache.h"
#include "sqenc_methods.h"
#include "sqenc_params.h"
#include "sqenc_search.h"

namespace sqenc {

namespace {

using DSPFixpt::Fixpt;
using quantizers::raiseError;
using quantizers::raiseWarning;

template <class T>
T *outputSignal(TesStruct *S, int port) {
  return port >= 0 ? static_cast<T *>(tqGetOutputPortSignal(S, port)) : nullptr;
}
template <class T>
T *inputSignal(TesStruct *S, int port) {
  return static_cast<T *>(const_cast<void *>(tqGetInputPortSignal(S, port)));
}

// ---- Range checks (bounded partitioning) -----------------------------------------------------

// Out of range: below the first or above the last boundary point (NaN is in range). Action 2
// warns per element; 3 raises one error and stops (with the status output under the warning's
// id); without the status output action 1 checks nothing.
template <bool WithStatus, class Outside>
void checkRange(TesStruct *S, int W, int action, uint8_t *status, Outside outside) {
  if (!WithStatus && action == 1) return;
  for (int i = 0; i < W; ++i) {
    const bool out = outside(i);
    if (WithStatus) status[i] = out ? 1 : 0;
    if (!out) continue;
    if (action == 2) {
      raiseWarning(S, "inMappedCloseBnd");
    } else if (action != 1) {
      return raiseError(S, WithStatus ? "inMappedCloseBnd" : "inputOutsideBdry");
    }
  }
}

// ---- Floating-point kernels ------------------------------------------------------------------

template <class E, class I, int Mode>
void fltptKernel(SqEncFltptYFcnCache<E, I> *c) {
  constexpr bool kUnbounded = Mode & 32, kStatus = Mode & 16, kError = Mode & 8, kCodeword = Mode & 4;
  constexpr bool kBinary = Mode & 2, kHigher = Mode & 1;
  const int W = c->numElements, K = c->numCodewords;
  const E *x = c->input.data(), *p = c->boundaryPoints.data(), *cb = c->codebook.data();
  I *index = c->indexOut;
  search::encode<kUnbounded, kBinary, kHigher>(x, p, index, W, c->numBoundaryPoints, K);
  if constexpr (kCodeword) {
    E *cw = c->codewordOut.data();
    for (int i = 0; i < W; ++i) cw[i] = cb[index[i]];
    if constexpr (kError) {
      E *err = c->errorOut.data();
      for (int i = 0; i < W; ++i) err[i] = x[i] - cw[i];
    }
  } else if constexpr (kError) {
    E *err = c->errorOut.data();
    for (int i = 0; i < W; ++i) err[i] = x[i] - cb[index[i]];
  }
  if constexpr (!kUnbounded) {
    checkRange<kStatus>(c->block, W, c->rangeAction, c->statusOut,
                        [&](int i) { return x[i] < p[0] || x[i] > p[K]; });
  }
}

// ---- Fixed-point kernels ---------------------------------------------------------------------

template <bool Unbounded, bool Higher>
int fixptBinary(Fixpt &x, Fixpt &p, int K) {
  int lo = 0, hi = K;
  while (lo + 1 < hi) {
    const int mid = (lo + hi) / 2;
    Fixpt &b = p[Unbounded ? mid - 1 : mid];
    if (Higher ? x < b : x <= b)
      hi = mid;
    else
      lo = mid;
  }
  return lo;
}

template <bool Unbounded, bool Higher>
int fixptLinear(Fixpt &x, Fixpt &p, int limit) {
  int j = 0;
  while (j < limit && (Higher ? x >= p[j] : x > p[j])) ++j;
  if constexpr (Unbounded) return j;
  return j == 0 ? 0 : j - 1;
}

template <class I, int Mode>
void fixptKernel(SqEncFixptYFcnCache<I> *c) {
  constexpr bool kUnbounded = Mode & 32, kStatus = Mode & 16, kError = Mode & 8, kCodeword = Mode & 4;
  constexpr bool kBinary = Mode & 2, kHigher = Mode & 1;
  const int W = c->numElements, K = c->numCodewords;
  Fixpt &x = *c->input, &p = *c->boundaryPoints;
  for (int i = 0; i < W; ++i) {
    x.setIndex(i);
    const int k = kBinary ? fixptBinary<kUnbounded, kHigher>(x, p, K)
                          : fixptLinear<kUnbounded, kHigher>(x, p, kUnbounded ? c->numBoundaryPoints : K);
    c->indexOut[i] = static_cast<I>(k);
  }
  if constexpr (kCodeword || kError) {
    Fixpt &cb = *c->codebook;
    for (int i = 0; i < W; ++i) {
      const int k = static_cast<int>(c->indexOut[i]);
      if constexpr (kCodeword) (*c->codewordOut)[i] = cb[k];
      if constexpr (kError) {
        Fixpt &err = *c->errorOut;
        err[i] = x[i];
        if constexpr (kCodeword)
          err -= (*c->codewordOut)[i];
        else
          err -= cb[k];
      }
    }
  }
  if constexpr (!kUnbounded) {
    checkRange<kStatus>(c->block, W, c->rangeAction, c->statusOut, [&](int i) {
      x.setIndex(i);
      return x < p[0] || x > p[K];
    });
  }
}

template <class Cache, template <int> class Pick, size_t... M>
constexpr std::array<typename Cache::Kernel, 48> kernelTable(std::index_sequence<M...>) {
  return {Pick<static_cast<int>(M)>::value...};
}
template <class E, class I>
struct FltptPick {
  template <int M>
  struct At {
    static constexpr typename SqEncFltptYFcnCache<E, I>::Kernel value = fltptKernel<E, I, M>;
  };
};
template <class I>
struct FixptPick {
  template <int M>
  struct At {
    static constexpr typename SqEncFixptYFcnCache<I>::Kernel value = fixptKernel<I, M>;
  };
};

// ---- Views -----------------------------------------------------------------------------------

// Attributes of one view, from the data type of the buffer it views.
DSPFixpt::DSPDataAttributesHandle attributes(TesStruct *S, int typeId, const char *label) {
  static const correlation_services::BlockFixptRules rules{param::kRounding, param::kOverflow, nullptr, nullptr};
  DSPFixpt::DSPDataAttributesHandle h;
  correlation_services::createDataAttributesHandleWithDefaults(h, S, typeId, 0, label, 0, 0, 0, 0, "Product output",
                                                               "Accumulator", 0, 3, 2, rules);
  return h;
}

Fixpt *fixptView(TesStruct *S, int typeId, const char *label, void *data, int count, bool readOnly = false) {
  const auto h = attributes(S, typeId, label);
  return readOnly ? DSPFixpt::FixptFactory::createFixpt(h, static_cast<const void *>(data), count)
                  : DSPFixpt::FixptFactory::createFixpt(h, data, count);
}

template <class I>
void createFixpt(const SqEncCacheParams &p) {
  TesStruct *S = p.block;
  const bool dialog = fromDialog(S);
  Fixpt *in = fixptView(S, tqGetInputPortDataType(S, 0), "Input U", inputSignal<void>(S, 0), p.inputWidth, true);
  Fixpt *points = dialog ? fixptView(S, DSPTesCommon::GetRTPDTypeId(S, 0), "BoundaryPoints",
                                     DSPTesCommon::GetRTPDataPtr(S, 0), p.numBoundaryPoints)
                         : fixptView(S, tqGetInputPortDataType(S, 1), "Input BP", inputSignal<void>(S, 1),
                                     p.numBoundaryPoints);
  Fixpt *cb = nullptr;
  if (codebookInUse(S))
    cb = dialog ? fixptView(S, DSPTesCommon::GetRTPDTypeId(S, 1), "Codebook", DSPTesCommon::GetRTPDataPtr(S, 1),
                            p.numCodewords)
                : fixptView(S, tqGetInputPortDataType(S, 2), "Input CB", inputSignal<void>(S, 2), p.numCodewords);
  Fixpt *cw = codewordOn(S) ? fixptView(S, tqGetOutputPortDataType(S, 1), "Output CW", outputSignal<void>(S, 1),
                                        p.inputWidth)
                            : nullptr;
  Fixpt *err = p.errorPort >= 0 ? fixptView(S, tqGetOutputPortDataType(S, p.errorPort), "Output QERR",
                                            outputSignal<void>(S, p.errorPort), p.inputWidth)
                                : nullptr;
  tqSetUserData(S, new SqEncFixptYFcnCache<I>(p, in, points, cb, cw, err));
}

template <class E, class I>
void createFltpt(const SqEncCacheParams &p) {
  tqSetUserData(p.block, new SqEncFltptYFcnCache<E, I>(p));
}

using Factory = void (*)(const SqEncCacheParams &);
template <class I>
constexpr std::array<Factory, 3> kByArithmetic = {createFltpt<double, I>, createFltpt<float, I>, createFixpt<I>};

}  // namespace

template <class E, class I>
SqEncFltptYFcnCache<E, I>::SqEncFltptYFcnCache(const SqEncCacheParams &p)
    : indexOut(outputSignal<I>(p.block, 0)), statusOut(outputSignal<uint8_t>(p.block, p.statusPort)), block(p.block),
      numBoundaryPoints(p.numBoundaryPoints), numCodewords(p.numCodewords), numElements(p.inputWidth),
      rangeAction(p.rangeAction), variableSize(p.variableSize) {
  TesStruct *S = p.block;
  const bool dialog = fromDialog(S);
  input.bind(inputSignal<E>(S, 0), p.inputWidth);
  boundaryPoints.bind(dialog ? static_cast<E *>(DSPTesCommon::GetRTPDataPtr(S, 0)) : inputSignal<E>(S, 1),
                      p.numBoundaryPoints);
  if (codebookInUse(S))
    codebook.bind(dialog ? static_cast<E *>(DSPTesCommon::GetRTPDataPtr(S, 1)) : inputSignal<E>(S, 2), p.numCodewords);
  if (codewordOn(S)) codewordOut.bind(outputSignal<E>(S, 1), p.inputWidth);
  if (p.errorPort >= 0) errorOut.bind(outputSignal<E>(S, p.errorPort), p.inputWidth);
  static constexpr auto kTable =
      kernelTable<SqEncFltptYFcnCache, FltptPick<E, I>::template At>(std::make_index_sequence<48>());
  kernel = kTable[p.kernelMode >= 0 && p.kernelMode < 48 ? p.kernelMode : 0];
}

template <class E, class I>
void SqEncFltptYFcnCache<E, I>::refresh(TesStruct *S) {
  if (!fromDialog(S)) return;
  tqUpdateDlgParamAsRunTimeParam(S, 0);
  boundaryPoints.bind(static_cast<E *>(DSPTesCommon::GetRTPDataPtr(S, 0)), boundaryPoints.count());
  if (!codebookInUse(S)) return;
  tqUpdateDlgParamAsRunTimeParam(S, 1);
  codebook.bind(static_cast<E *>(DSPTesCommon::GetRTPDataPtr(S, 1)), codebook.count());
}

template <class I>
SqEncFixptYFcnCache<I>::SqEncFixptYFcnCache(const SqEncCacheParams &p, Fixpt *in, Fixpt *points, Fixpt *cb,
                                            Fixpt *codewords, Fixpt *errors)
    : input(in), boundaryPoints(points), codebook(cb), indexOut(outputSignal<I>(p.block, 0)), codewordOut(codewords),
      errorOut(errors), statusOut(outputSignal<uint8_t>(p.block, p.statusPort)), block(p.block),
      numBoundaryPoints(p.numBoundaryPoints), numCodewords(p.numCodewords), numElements(p.inputWidth),
      rangeAction(p.rangeAction), variableSize(p.variableSize) {
  static constexpr auto kTable =
      kernelTable<SqEncFixptYFcnCache, FixptPick<I>::template At>(std::make_index_sequence<48>());
  kernel = kTable[p.kernelMode >= 0 && p.kernelMode < 48 ? p.kernelMode : 0];
}

// Saves the min/max logs by label (the input's and the parameters' linked values, the error
// output with itself), then deletes the views.
template <class I>
SqEncFixptYFcnCache<I>::~SqEncFixptYFcnCache() {
  correlation_services::LogLabelMap map;
  correlation_services::collectLogLabels(input, map, false);
  correlation_services::collectLogLabels(boundaryPoints, map, false);
  if (codebook && codebookInUse(block)) correlation_services::collectLogLabels(codebook, map, false);
  if (errorOut) correlation_services::collectLogLabels(errorOut, map, true);
  correlation_services::saveLogLabels(map);
  for (Fixpt *v : {input, boundaryPoints, codebook, codewordOut, errorOut}) delete v;
}

template <class I>
void SqEncFixptYFcnCache<I>::refresh(TesStruct *S) {
  if (!fromDialog(S)) return;
  tqUpdateDlgParamAsRunTimeParam(S, 0);
  boundaryPoints->setValPtr(DSPTesCommon::GetRTPDataPtr(S, 0));
  if (!codebook) return;
  tqUpdateDlgParamAsRunTimeParam(S, 1);
  codebook->setValPtr(DSPTesCommon::GetRTPDataPtr(S, 1));
}

void createSqEncCache(const SqEncCacheParams &params, int indexTypeId, bool floatingPoint) {
  static constexpr std::array<const std::array<Factory, 3> *, 6> kTable = {
      &kByArithmetic<int8_t>,  &kByArithmetic<uint8_t>, &kByArithmetic<int16_t>,
      &kByArithmetic<uint16_t>, &kByArithmetic<int32_t>, &kByArithmetic<uint32_t>};
  const int arithmetic = !floatingPoint ? 2 : DSPTesCommon::isInputSingle(params.block, 0) ? 1 : 0;
  (*kTable[indexTypeId - 2])[arithmetic](params);
}

void mdlStart(TesStruct *S) {
  tqSetUserData(S, nullptr);
  SqEncCacheParams p{};
  getPartitionCounts(S, &p.numCodewords, &p.numBoundaryPoints);
  p.inputWidth = quantizers::largestInputWidth(S);
  p.variableSize = quantizers::isVariableSizeInput(S);
  p.errorPort = errorPort(S);
  p.statusPort = statusPort(S);
  p.rangeAction = rangeAction(S);
  p.kernelMode = kernelMode(S);
  p.block = S;
  const int resolved = tqGetOutputPortDataType(S, 0);
  const int indexType = resolved >= 0 ? resolved : getIndexTypeFromPopup(S);
  if (indexType < 2 || indexType > 7) return raiseError(S, "indexTypeNotInt");
  // The bounded kernels read the two outer points.
  if (bounded(S) && p.numBoundaryPoints < 2) return raiseError(S, "boundryPtsWrongBounded");
  createSqEncCache(p, indexType, quantizers::useFloatingPointPath(S, 0));
}

}  // namespace sqenc
