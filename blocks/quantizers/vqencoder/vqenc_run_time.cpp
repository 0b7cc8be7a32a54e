// The vector quantizer encoder's run time: start fills the creation record and picks one of the
// 18 caches (double, single or fixed point by six index types). Per input vector the kernel
// measures every codeword, keeps the nearest under the tie rule, and writes the index and, on
// request, the codeword and the distance.
#include <DSPTesCommon.h>
#include <correlation_services/data_attributes.h>
#include <correlation_services/fixpt_logs.h>
#include <fixpt_value.h>
#include <quantizers/arithmetic.h>
#include <quantizers/quant_messages.h>
#include <quantizers/quant_types.h>
#include <quantizers/tunable_cache.h>
#include <quantizers/view.h>

#include <array>
#include <cstdint>
#include <vector>

#include "vqenc_distance.h"
#include "vqenc_methods.h"
#include "vqenc_params.h"

namespace vqenc {

namespace {

using DSPFixpt::Fixpt;
using quantizers::raiseError;

struct VqEncCacheParams {
  int32_t codewordLength;  // K
  int32_t numCodewords;    // N
  int32_t numVectors;      // M
  int32_t codebookElements;
  int32_t inputWidth;
  int32_t distortionPort;  // -1 when off
  int32_t kernelMode;      // highest + 2 Q(U) + 4 D
  int32_t weightRtp;       // -1 unless the weights are a run-time parameter
  int32_t weightPort;      // -1 unless the weights come from a port
  TesStruct *block;
};

template <class T>
T *inputSignal(TesStruct *S, int port) {
  return static_cast<T *>(const_cast<void *>(tqGetInputPortSignal(S, port)));
}
template <class T>
T *outputSignal(TesStruct *S, int port) {
  return port >= 0 ? static_cast<T *>(tqGetOutputPortSignal(S, port)) : nullptr;
}
void *codebookData(TesStruct *S) {
  return codebookFromDialog(S) ? DSPTesCommon::GetRTPDataPtr(S, 0) : inputSignal<void>(S, 1);
}
void *weightData(const VqEncCacheParams &p) {
  if (p.weightRtp >= 0) return DSPTesCommon::GetRTPDataPtr(p.block, p.weightRtp);
  return p.weightPort >= 0 ? inputSignal<void>(p.block, p.weightPort) : nullptr;
}

// ---- Floating point ----------------------------------------------------------------------------

// E is float or double. The codebook is kept transposed (one lane per codeword); a codebook
// from a port is transposed again at every run, a dialog one at start and after tuning.
template <class E, class I>
class VqEncFltptYFcnCache final : public quantizers::TunableYFcnCache {
 public:
  using Kernel = void (*)(VqEncFltptYFcnCache *);
  explicit VqEncFltptYFcnCache(const VqEncCacheParams &p);
  void run() override {
    if (!codebookFromDialog_) transposeCodebook();
    kernel(this);
  }
  void refresh(TesStruct *S) override;
  void transposeCodebook() {
    distance::transpose(codebook.data(), K, N, stride, transposed.data());
  }

  quantizers::View<E> input, codebook, weights;
  I *indexOut;
  quantizers::View<E> quantizedOut, distortionOut;
  int32_t K, N, M, stride;
  bool weighted, outputQuantized, outputDistortion, codebookFromDialog_;
  std::vector<E> transposed, dist;
  Kernel kernel;
};

template <class E, class I, int Mode, bool Weighted>
void fltptSearch(VqEncFltptYFcnCache<E, I> *c) {
  constexpr bool kHighest = Mode & 1, kQ = Mode & 2, kD = Mode & 4;
  const int K = c->K, N = c->N;
  const E *u = c->input.data(), *cb = c->codebook.data(), *w = c->weights.data();
  for (int i = 0; i < c->M; ++i) {
    const E *x = u + static_cast<size_t>(i) * K;
    distance::distances<E, Weighted>(x, c->transposed.data(), c->stride, w, K, c->dist.data());
    E bestDist;
    const int best = distance::nearest<kHighest>(c->dist.data(), N, &bestDist);
    c->indexOut[i] = static_cast<I>(best);
    if constexpr (kQ) {
      E *q = c->quantizedOut.data() + static_cast<size_t>(i) * K;
      for (int k = 0; k < K; ++k) q[k] = cb[static_cast<size_t>(best) * K + k];
    }
    if constexpr (kD) c->distortionOut.data()[i] = bestDist;
  }
}

template <class E, class I, int Mode>
void fltptKernel(VqEncFltptYFcnCache<E, I> *c) {
  if (c->weighted)
    fltptSearch<E, I, Mode, true>(c);
  else
    fltptSearch<E, I, Mode, false>(c);
}

template <class E, class I>
VqEncFltptYFcnCache<E, I>::VqEncFltptYFcnCache(const VqEncCacheParams &p)
    : indexOut(outputSignal<I>(p.block, 0)), K(p.codewordLength), N(p.numCodewords), M(p.numVectors),
      stride(distance::paddedCount(p.numCodewords, distance::kBlock<E>)), weighted(vqenc::weighted(p.block)),
      outputQuantized(vqenc::outputQ(p.block)), outputDistortion(vqenc::outputD(p.block)),
      codebookFromDialog_(codebookFromDialog(p.block)) {
  TesStruct *S = p.block;
  input.bind(inputSignal<E>(S, 0), p.inputWidth);
  codebook.bind(static_cast<E *>(codebookData(S)), p.codebookElements);
  if (weighted) weights.bind(static_cast<E *>(weightData(p)), K);
  if (outputQuantized) quantizedOut.bind(outputSignal<E>(S, 1), p.inputWidth);
  if (outputDistortion) distortionOut.bind(outputSignal<E>(S, p.distortionPort), p.inputWidth / K);
  transposed.assign(static_cast<size_t>(stride) * K, E(0));
  dist.assign(static_cast<size_t>(stride), E(0));
  transposeCodebook();
  static constexpr Kernel kTable[8] = {fltptKernel<E, I, 0>, fltptKernel<E, I, 1>, fltptKernel<E, I, 2>,
                                       fltptKernel<E, I, 3>, fltptKernel<E, I, 4>, fltptKernel<E, I, 5>,
                                       fltptKernel<E, I, 6>, fltptKernel<E, I, 7>};
  kernel = kTable[p.kernelMode & 7];
}

template <class E, class I>
void VqEncFltptYFcnCache<E, I>::refresh(TesStruct *S) {
  if (codebookFromDialog(S)) {
    tqUpdateDlgParamAsRunTimeParam(S, 0);
    codebook.bind(static_cast<E *>(DSPTesCommon::GetRTPDataPtr(S, 0)), codebook.count());
    transposeCodebook();
  }
  const int rtp = weightRtpIndex(S);
  if (rtp >= 0) {
    tqUpdateDlgParamAsRunTimeParam(S, rtp);
    weights.bind(static_cast<E *>(DSPTesCommon::GetRTPDataPtr(S, rtp)), weights.count());
  }
}

// ---- Fixed point -------------------------------------------------------------------------------

template <class I>
class VqEncFixptYFcnCache final : public quantizers::TunableYFcnCache {
 public:
  using Kernel = void (*)(VqEncFixptYFcnCache *);
  ~VqEncFixptYFcnCache() override;
  void run() override { kernel(this); }
  void refresh(TesStruct *S) override;

  Fixpt *input = nullptr, *codebook = nullptr, *weights = nullptr;
  I *indexOut = nullptr;
  Fixpt *quantizedOut = nullptr, *distortionOut = nullptr;
  Fixpt *bestDist = nullptr, *diff = nullptr, *candDist = nullptr;
  int32_t K = 0, N = 0, M = 0;
  bool weighted = false;
  Kernel kernel = nullptr;
};

// The distance of the input vector at offset a to codeword j, into d: each operation in the
// type, rounding and overflow of its left operand's attributes.
template <class I>
void fixptDistance(VqEncFixptYFcnCache<I> *c, int a, int j, Fixpt &d) {
  Fixpt &diff = *c->diff, &u = *c->input, &cb = *c->codebook;
  d[0] = int64_t{0};
  for (int k = 0; k < c->K; ++k) {
    diff[0] = u[a + k];
    diff -= cb[j * c->K + k];
    Fixpt &term = diff * diff;
    if (c->weighted)
      d += (*c->weights)[k] * term;
    else
      d += term;
  }
}

template <class I, int Mode>
void fixptKernel(VqEncFixptYFcnCache<I> *c) {
  constexpr bool kHighest = Mode & 1, kQ = Mode & 2, kD = Mode & 4;
  Fixpt &best = *c->bestDist, &cand = *c->candDist;
  const int K = c->K;
  for (int i = 0; i < c->M; ++i) {
    const int a = i * K;
    fixptDistance(c, a, 0, best);
    int b = 0;
    for (int j = 1; j < c->N; ++j) {
      fixptDistance(c, a, j, cand);
      if (kHighest ? cand <= best[0] : cand < best[0]) {
        best[0] = cand[0];
        b = j;
      }
    }
    c->indexOut[i] = static_cast<I>(b);
    if constexpr (kQ)
      for (int k = 0; k < K; ++k) (*c->quantizedOut)[a + k] = (*c->codebook)[b * K + k];
    if constexpr (kD) (*c->distortionOut)[i] = best[0];
  }
}

// Saves the min/max logs by label, then deletes the value objects.
template <class I>
VqEncFixptYFcnCache<I>::~VqEncFixptYFcnCache() {
  correlation_services::LogLabelMap map;
  correlation_services::collectLogLabels(input, map, false);
  correlation_services::collectLogLabels(codebook, map, false);
  if (weights) correlation_services::collectLogLabels(weights, map, false);
  if (quantizedOut) correlation_services::collectLogLabels(quantizedOut, map, true);
  if (distortionOut) correlation_services::collectLogLabels(distortionOut, map, true);
  correlation_services::collectLogLabels(bestDist, map, true);
  correlation_services::saveLogLabels(map);
  for (Fixpt *v : {input, codebook, weights, quantizedOut, distortionOut, bestDist, diff, candDist}) delete v;
}

template <class I>
void VqEncFixptYFcnCache<I>::refresh(TesStruct *S) {
  if (codebookFromDialog(S)) {
    tqUpdateDlgParamAsRunTimeParam(S, 0);
    codebook->setValPtr(DSPTesCommon::GetRTPDataPtr(S, 0));
  }
  const int rtp = weightRtpIndex(S);
  if (rtp >= 0) {
    tqUpdateDlgParamAsRunTimeParam(S, rtp);
    weights->setValPtr(DSPTesCommon::GetRTPDataPtr(S, rtp));
  }
}

// The attributes of one view: its type's lengths, the block's modes for a fixed-point type or a
// built-in integer (fixed point of fraction length 0, so that both give the same bits), and the
// product-output and accumulator settings for any type but double and single.
DSPFixpt::DSPDataAttributesHandle attributes(TesStruct *S, int typeId, const char *label) {
  static const correlation_services::BlockFixptRules rules{param::kRounding, param::kOverflow, accumulatorSetting,
                                                           productSetting};
  const bool integer = entry::isBuiltinIntegerType(typeId);
  const int overflow = integer ? paramInt(S, param::kOverflow) - 1 : 0;
  const int rounding = integer ? quantizers::roundingCodeOfPopup(paramInt(S, param::kRounding)) : 3;
  DSPFixpt::DSPDataAttributesHandle h;
  correlation_services::createDataAttributesHandleWithDefaults(h, S, typeId, 0, label, 0, 0, 0, 0, "Product output",
                                                               "Accumulator", overflow, rounding, 2, rules);
  return h;
}

Fixpt *view(TesStruct *S, int typeId, const char *label, void *data, int count, bool readOnly = false) {
  const auto h = attributes(S, typeId, label);
  return readOnly ? DSPFixpt::FixptFactory::createFixpt(h, static_cast<const void *>(data), count)
                  : DSPFixpt::FixptFactory::createFixpt(h, data, count);
}

template <class I>
void createFixpt(const VqEncCacheParams &p) {
  TesStruct *S = p.block;
  // A floating input (range logging runs it here) keeps its own type for the products and sums;
  // the fixed-point settings describe fixed-point inputs only.
  const bool floatingInput = DSPTesCommon::isInputFloat(S, 0);
  int prodWl = 0, prodFl = 0, accWl = 0, accFl = 0;
  if (!floatingInput) {
    productSetting(S, &prodWl, &prodFl);
    if (quantizers::hasError(S)) return;
    accumulatorSetting(S, &accWl, &accFl);
    if (quantizers::hasError(S)) return;
    DSPTesCommon::dspGetFixPtDataTypeIDFromAttribs(S, 1, prodWl, prodFl, 2);
    DSPTesCommon::dspGetFixPtDataTypeIDFromAttribs(S, 1, accWl, accFl, 2);
    if (quantizers::hasError(S)) return;
  }

  auto *c = new VqEncFixptYFcnCache<I>;
  c->K = p.codewordLength;
  c->N = p.numCodewords;
  c->M = p.numVectors;
  c->weighted = weighted(S);
  c->input = view(S, tqGetInputPortDataType(S, 0), "Input U", inputSignal<void>(S, 0), p.inputWidth, true);
  c->codebook = codebookFromDialog(S)
                    ? view(S, DSPTesCommon::GetRTPDTypeId(S, 0), "Codebook", codebookData(S), p.codebookElements)
                    : view(S, tqGetInputPortDataType(S, 1), "Input CB", codebookData(S), p.codebookElements);
  if (c->weighted)
    c->weights = p.weightRtp >= 0 ? view(S, DSPTesCommon::GetRTPDTypeId(S, p.weightRtp), "Weight", weightData(p), p.codewordLength)
                                  : view(S, tqGetInputPortDataType(S, p.weightPort), "Input W", weightData(p), p.codewordLength);
  c->indexOut = outputSignal<I>(S, 0);
  if (outputQ(S))
    c->quantizedOut = view(S, tqGetOutputPortDataType(S, 1), "Output Q(U)", outputSignal<void>(S, 1), p.inputWidth);
  if (outputD(S))
    c->distortionOut = view(S, tqGetOutputPortDataType(S, p.distortionPort), "Output D(QERR)",
                            outputSignal<void>(S, p.distortionPort), p.inputWidth / p.codewordLength);
  const int rounding = quantizers::roundingCodeOfPopup(paramInt(S, param::kRounding));
  const int overflow = paramInt(S, param::kOverflow) - 1;
  const DSPFixpt::DSPDataAttributesHandle acc =
      floatingInput ? attributes(S, tqGetInputPortDataType(S, 0), "Accumulator")
                    : DSPFixpt::DSPDataAttributesHandle(static_cast<unsigned>(accWl), accFl, static_cast<unsigned>(accWl),
                                                        accFl, static_cast<unsigned>(prodWl), prodFl, S, overflow,
                                                        rounding, false, true, "Accumulator", "Product output",
                                                        "Accumulator", 2, true);
  c->bestDist = DSPFixpt::FixptFactory::createFixpt(acc, 1, 0);
  c->candDist = DSPFixpt::FixptFactory::createFixpt(acc, 1, 0);
  c->diff = DSPFixpt::FixptFactory::createFixpt(c->input->getAttributes(), 1, 0);
  static constexpr typename VqEncFixptYFcnCache<I>::Kernel kTable[8] = {
      fixptKernel<I, 0>, fixptKernel<I, 1>, fixptKernel<I, 2>, fixptKernel<I, 3>,
      fixptKernel<I, 4>, fixptKernel<I, 5>, fixptKernel<I, 6>, fixptKernel<I, 7>};
  c->kernel = kTable[p.kernelMode & 7];
  tqSetUserData(S, c);
}

template <class E, class I>
void createFltpt(const VqEncCacheParams &p) {
  tqSetUserData(p.block, new VqEncFltptYFcnCache<E, I>(p));
}

using Factory = void (*)(const VqEncCacheParams &);
template <class I>
constexpr std::array<Factory, 3> kByArithmetic = {createFltpt<double, I>, createFltpt<float, I>, createFixpt<I>};

void createVqEncCache(const VqEncCacheParams &p, int indexTypeId, bool floatingPoint) {
  static constexpr std::array<const std::array<Factory, 3> *, 6> kTable = {
      &kByArithmetic<int8_t>,  &kByArithmetic<uint8_t>, &kByArithmetic<int16_t>,
      &kByArithmetic<uint16_t>, &kByArithmetic<int32_t>, &kByArithmetic<uint32_t>};
  const int arithmetic = !floatingPoint ? 2 : DSPTesCommon::isInputSingle(p.block, 0) ? 1 : 0;
  (*kTable[indexTypeId - 2])[arithmetic](p);
}

}  // namespace

void mdlStart(TesStruct *S) {
  tqSetUserData(S, nullptr);
  VqEncCacheParams p{};
  p.codewordLength = codebookFromDialog(S) ? getCodewordLength(S)
                     : tqGetInputPortNumDimensions(S, 1) >= 2 ? tqGetInputPortDimensions(S, 1)[0]
                                                              : tqGetInputPortWidth(S, 1);
  p.numCodewords = codebookFromDialog(S) ? getNumCodewords(S)
                   : tqGetInputPortNumDimensions(S, 1) >= 2 ? tqGetInputPortDimensions(S, 1)[1]
                                                            : 1;
  p.numVectors = tqGetInputPortNumDimensions(S, 0) >= 2 ? tqGetInputPortDimensions(S, 0)[1] : 1;
  p.codebookElements = codebookFromDialog(S) ? DSPTesCommon::GetRTPNumElements(S, 0) : tqGetInputPortWidth(S, 1);
  p.inputWidth = tqGetInputPortWidth(S, 0);
  p.distortionPort = dPort(S);
  p.kernelMode = kernelMode(S);
  p.weightRtp = weightRtpIndex(S);
  p.weightPort = getWeightInputPort(S);
  p.block = S;
  // The index output needs an integer type; a codeword of no element measures nothing.
  const int resolved = tqGetOutputPortDataType(S, 0);
  const int indexType = resolved >= 0 ? resolved : getIndexTypeFromPopup(S);
  if (indexType < 2 || indexType > 7) return raiseError(S, "indexTypeNotInt");
  if (p.codewordLength < 1) return raiseError(S, "codewdLenZero");
  // The buffers hold what the kernels read: M vectors, N codewords, K weights.
  const int weights = p.weightRtp >= 0   ? DSPTesCommon::GetRTPNumElements(S, p.weightRtp)
                      : p.weightPort >= 0 ? tqGetInputPortWidth(S, p.weightPort)
                                          : p.codewordLength;
  if (p.numCodewords < 1 || p.codebookElements != p.codewordLength * p.numCodewords ||
      p.inputWidth != p.codewordLength * p.numVectors)
    return raiseError(S, "inputUCodewdMismatch");
  if (weights != p.codewordLength) return raiseError(S, "codewdWhtLenDiffer");
  if (tqGetOutputPortWidth(S, 0) != p.numVectors || (qPort(S) >= 0 && tqGetOutputPortWidth(S, 1) != p.inputWidth) ||
      (p.distortionPort >= 0 && tqGetOutputPortWidth(S, p.distortionPort) != p.numVectors))
    return raiseError(S, "outputDimsDiffer");
  createVqEncCache(p, indexType, quantizers::useFloatingPointPath(S, 0));
}

}  // namespace vqenc
