// Start and the run-time caches: the floating-point cache runs one entry of the kernel table;
// the fixed-point caches (time domain only) run the fixed-point sums on value objects bound to
// the ports and save their min/max logs by label when destroyed.
#include <DSPTesCommon.h>
#include <correlation_services/data_attributes.h>
#include <correlation_services/fixpt_logs.h>
#include <entry/integer_as_fixpt.h>

#include <new>

#include "convcorr_block.h"
#include "convcorr_build.h"
#include "kernels/convcorr_fixpt_kernels.h"
#include "kernels/convcorr_kernels.h"

namespace convcorr {

using namespace DSPTesCommon;
using DSPFixpt::DSPDataAttributesHandle;
using DSPFixpt::Fixpt;
using DSPFixpt::FixptFactory;

namespace {

class ConvCorrFltptYFcnCache final : public CacheBase {
 public:
  ConvCorrFltptYFcnCache(const ConvCorrFltptFields &fields, ConvCorrFltptKernel kernel)
      : fields_(fields), kernel_(kernel) {}
  void run() override { kernel_(fields_); }

 private:
  ConvCorrFltptFields fields_;
  ConvCorrFltptKernel kernel_;
};

using FixptCacheBase = correlation_services::ConvCorrFixptYFcnCache<CacheBase>;
using FixptKernel = void (*)(Fixpt &, Fixpt &, Fixpt &, Fixpt &, const ConvCorrGeometry &);

// input1, input2, accum, output: the destructor saves the logs of the inputs' intermediate
// results and of the accumulator and output, then deletes the four.
class ConvCorrFixptYFcnCache : public FixptCacheBase {
 public:
  ConvCorrFixptYFcnCache(Fixpt *input1, Fixpt *input2, Fixpt *accum, Fixpt *output, const ConvCorrGeometry &g,
                         bool isCorrelation)
      : FixptCacheBase(input1, input2, accum, output), g_(g), kernel_(isCorrelation ? corrTdFixpt : convTdFixpt) {}
  void run() override { kernel_(*first_, *second_, *third_, *fourth_, g_); }

 protected:
  ConvCorrGeometry g_;
  FixptKernel kernel_;
};

// Correlation with a complex input 2, which it conjugates.
class ComplexCorrFixptYFcnCache final : public ConvCorrFixptYFcnCache {
 public:
  using ConvCorrFixptYFcnCache::ConvCorrFixptYFcnCache;
  void run() override { corrConjTdFixpt(*first_, *second_, *third_, *fourth_, g_); }
};

// The ports agree with what the kernels assume: output rows1 + rows2 - 1 rows, every
// multichannel input one column per output channel, the output complex exactly when an input
// is, and the types of one family. False (reported) otherwise.
bool portsAgree(TesStruct *S, bool floating) {
  const PortGeometry g1 = inputGeometry(S, 0), g2 = inputGeometry(S, 1), out = outputGeometry(S, 0);
  const bool shape = g1.rows >= 1 && g2.rows >= 1 && out.rows == g1.rows + g2.rows - 1 && out.channels >= 1 &&
                     out.rows * out.channels == tqGetOutputPortWidth(S, 0) &&
                     g1.rows * g1.channels == tqGetInputPortWidth(S, 0) &&
                     g2.rows * g2.channels == tqGetInputPortWidth(S, 1) &&
                     (g1.channels == 1 || g1.channels == out.channels) &&
                     (g2.channels == 1 || g2.channels == out.channels);
  if (!shape) {
    raiseError(S, "inputAndOutputDimsDiffer");
    return false;
  }
  if (isOutputComplex(S, 0) != (isInputComplex(S, 0) || isInputComplex(S, 1))) {
    raiseError(S, "outCmplxtyPropError");
    return false;
  }
  const int t1 = tqGetInputPortDataType(S, 0);
  const bool sameFloat = tqGetInputPortDataType(S, 1) == t1 && tqGetOutputPortDataType(S, 0) == t1;
  const bool anyFloat = isInputFloat(S, 0) || isInputFloat(S, 1) || isOutputFloat(S, 0);
  if (floating ? !sameFloat : (anyFloat && !sameFloat)) {
    raiseSharedError(S, "inputOutputTypesDiffer");
    return false;
  }
  return true;
}

void startFloatingPoint(TesStruct *S) {
  const PortGeometry g1 = inputGeometry(S, 0), g2 = inputGeometry(S, 1), out = outputGeometry(S, 0);
  const bool isCorrelation = paramInt(S, param::kOperation) == 1;
  const int c1 = isInputComplex(S, 0) ? 1 : 0, c2 = isInputComplex(S, 1) ? 1 : 0;
  const int single = tqGetInputPortDataType(S, 0) == 1 ? 1 : 0;
  const int domain = selectComputationDomain(S, g1.rows, g2.rows);

  ConvCorrFltptFields f;
  f.outRows = out.rows;
  f.outCols = out.channels;
  f.isCorrelation = isCorrelation;
  f.fftLen = getNextPow2(out.rows);
  if (domain == kFrequencyDomain) {
    f.fftBuf1 = tqGetDWork(S, 0);
    f.fftBuf2 = tqGetDWork(S, 1);
    f.twiddles = GetRTPDataPtr(S, 0);
    // Work widths sized the buffers and the table for this length.
    if (f.fftLen < out.rows || !f.fftBuf1 || !f.fftBuf2 || !f.twiddles)
      return raiseSharedError(S, "memoryAllocationFailed");
  }
  int index;
  bool swap = false;
  if (isCorrelation && domain == kTimeDomain) {
    index = 12 + 4 * single + 2 * c1 + c2;
  } else {
    const int t = domain == kTimeDomain ? 1 : 0;
    index = 3 * (2 * t + single) + c1 + c2;
    // The kernels for one real and one complex operand take the real one first.
    swap = c1 == 1 && c2 == 0;
  }
  const int a = swap ? 1 : 0, b = 1 - a;
  const PortGeometry &ga = swap ? g2 : g1, &gb = swap ? g1 : g2;
  f.input1 = tqGetInputPortSignal(S, a);
  f.input2 = tqGetInputPortSignal(S, b);
  f.output = tqGetOutputPortSignal(S, 0);
  f.in1Rows = ga.rows;
  f.in1MultiChannel = ga.multiChannel();
  f.in2Rows = gb.rows;
  f.in2MultiChannel = gb.multiChannel();
  f.inputsSwapped = swap;
  const ConvCorrFltptKernel kernel = convCorrFltptKernels[index];
  if (!kernel) return raiseError(S, "compDomainNotTime");
  auto *cache = new (std::nothrow) ConvCorrFltptYFcnCache(f, kernel);
  if (!cache) return raiseSharedError(S, "memoryAllocationFailed");
  tqSetUserData(S, cache);
}

const correlation_services::BlockFixptRules kRules{param::kRounding, param::kOverflow,
                                                   getConvCorrAccumulatorWordFracLength,
                                                   getConvCorrProductOutputWordFracLength};

void startFixedPoint(TesStruct *S) {
  if (paramInt(S, param::kDomain) != kTimeDomain) return raiseError(S, "compDomainNotTime");
  const int overflow = blockOverflowMode(S);
  const int rounding = blockRoundingMode(S);
  const bool anyComplex = isInputComplex(S, 0) || isInputComplex(S, 1);
  const bool anySigned = isInputPortSigned(S, 0) || isInputPortSigned(S, 1);
  // Floating inputs here (their ranges logged) keep every quantity floating.
  const int floatId = isInputFloat(S, 0) ? tqGetInputPortDataType(S, 0) : -1;
  int accWl = 0, accFl = 0, prodWl = 0, prodFl = 0;
  if (floatId < 0) {
    getConvCorrAccumulatorWordFracLength(S, &accWl, &accFl);
    if (hasError(S)) return;
    getConvCorrProductOutputWordFracLength(S, &prodWl, &prodFl);
    if (hasError(S)) return;
    dspGetFixPtDataTypeIDFromAttribs(S, anySigned, accWl, accFl, 2);
    dspGetFixPtDataTypeIDFromAttribs(S, anySigned, prodWl, prodFl, 2);
    if (hasError(S)) return;
  }
  const auto u = [](int v) { return static_cast<unsigned>(v); };
  DSPDataAttributesHandle accH(u(accWl), accFl, u(accWl), accFl, u(prodWl), prodFl, S, overflow, rounding, anyComplex,
                               anySigned, "Accumulator", "Product output", "Accumulator", 2, true);
  if (floatId >= 0) accH.setFloatingDataType(floatId);
  // A built-in integer port is fixed point of its width with fraction length 0: the products of
  // input 1's values and the conjugates of input 2's round and overflow by the block's modes.
  const auto portHandle = [&](DSPDataAttributesHandle &h, int type, int complexity, const char *label) {
    const entry::HandleModes m = entry::integerHandleModes(type, overflow, rounding);
    correlation_services::createDataAttributesHandle(h, S, type, complexity, label, 0, 0, 0, 0, "Product output",
                                                     "Accumulator", m.overflow, m.rounding, 2, kRules);
  };
  DSPDataAttributesHandle in1H, in2H, outH;
  portHandle(in1H, tqGetInputPortDataType(S, 0), tqGetInputPortComplexSignal(S, 0), "Input 1");
  portHandle(in2H, tqGetInputPortDataType(S, 1), tqGetInputPortComplexSignal(S, 1), "Input 2");
  portHandle(outH, tqGetOutputPortDataType(S, 0), tqGetOutputPortComplexSignal(S, 0), "Output");
  if (hasError(S)) return;
  Fixpt *acc = FixptFactory::createFixpt(accH, 1, 0);
  Fixpt *in1 = FixptFactory::createFixpt(in1H, static_cast<const void *>(tqGetInputPortSignal(S, 0)),
                                         tqGetInputPortWidth(S, 0));
  Fixpt *in2 = FixptFactory::createFixpt(in2H, static_cast<const void *>(tqGetInputPortSignal(S, 1)),
                                         tqGetInputPortWidth(S, 1));
  Fixpt *out = FixptFactory::createFixpt(outH, tqGetOutputPortSignal(S, 0), tqGetOutputPortWidth(S, 0));

  const PortGeometry g1 = inputGeometry(S, 0), g2 = inputGeometry(S, 1), gout = outputGeometry(S, 0);
  const ConvCorrGeometry g{g1.rows, g1.multiChannel(), g2.rows, g2.multiChannel(), gout.rows, gout.channels};
  const bool isCorrelation = paramInt(S, param::kOperation) == 1;
  CacheBase *cache;
  if (isCorrelation && isInputComplex(S, 1))
    cache = new (std::nothrow) ComplexCorrFixptYFcnCache(in1, in2, acc, out, g, true);
  else
    cache = new (std::nothrow) ConvCorrFixptYFcnCache(in1, in2, acc, out, g, isCorrelation);
  if (!cache) {
    for (Fixpt *v : {in1, in2, acc, out}) delete v;
    return raiseSharedError(S, "memoryAllocationFailed");
  }
  tqSetUserData(S, cache);
}

}  // namespace

void mdlStart(TesStruct *S) {
  const bool floating = useFloatingPointRunTime(S);
  if (!portsAgree(S, floating)) return;
  if (floating) return startFloatingPoint(S);
  startFixedPoint(S);
}

}  // namespace convcorr
