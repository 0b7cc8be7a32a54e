// The frequency-domain generator: for every channel the inputs are copied into the complex FFT
// work vectors with zero padding, transformed by the shared radix-2 library functions (forward
// by decimation in frequency, leaving bit-reversed spectra), multiplied bin by bin (the second
// spectrum conjugated for correlation), transformed back by decimation in time and copied out
// scaled by 1/NFFT. A one-channel input is transformed once, before the channel loop.
#include "convcorr_fd_velcg.h"

#include <DSPTesCommon.h>
#include <cg/dspcg.h>
#include <correlation_fft/dif_dit_gen.h>

#include <memory>

#include "../convcorr_block.h"
#include "../convcorr_build.h"

namespace convcorr {

namespace {

using CG::IdxRef;
using CG::IdxVal;
using CG::NumRef;
using CG::NumVal;
using CG::Type;

const char *const F = "dsp/blocks/blk_convcorr";

class CGConvCorrFrequencyDomain : public DSPCG::CoreCtx {
 public:
  CGConvCorrFrequencyDomain(TesStruct *S, void *hostData, int rounding, int overflow)
      : CoreCtx(hostData, rounding, overflow), instance_(S) {}

  void config() override { hasOutputFcn(true); }

  void generateOutputFcn() override {
    TesStruct *S = instance_;
    const PortGeometry g1 = inputGeometry(S, 0), g2 = inputGeometry(S, 1), out = outputGeometry(S, 0);
    const bool convolution = paramInt(S, param::kOperation) != 1;
    const int nfft = DSPTesCommon::getNextPow2(out.rows);

    NumRef in1 = toStaticSingletonMatrix(getInputNumRefAsMatrix(0), 1);
    NumRef in2 = toStaticSingletonMatrix(getInputNumRefAsMatrix(1), 1);
    NumRef fft1 = toStaticSingletonMatrix(getDWorkNumRefAsMatrix(0), 1);
    NumRef fft2 = toStaticSingletonMatrix(getDWorkNumRefAsMatrix(1), 1);
    NumRef y = toStaticSingletonMatrix(getOutputNumRefAsMatrix(0), 1);
    // Only the buffer of an input transformed again in every pass is overwritten.
    NumRef product = g2.multiChannel() && !g1.multiChannel() ? fft2 : fft1;

    IdxRef n = localIdxVar(sint32T(), "n");
    IdxRef NFFT = localIdxVar(sint32T(), "NFFT", nfft, F, __LINE__);
    IdxRef one = localIdxVar(sint32T(), "one", 1, F, __LINE__);
    IdxRef outOffset = localIdxVar(sint32T(), "outOffset", 0, F, __LINE__);
    IdxRef aOffset = localIdxVar(sint32T(), "aOffset", 0, F, __LINE__);
    IdxRef bOffset = localIdxVar(sint32T(), "bOffset", 0, F, __LINE__);

    if (!g1.multiChannel()) {
      emitCopyAndZeroPad(in1, g1.rows, fft1, nfft, aOffset);
      emitFftCall(false, fft1, one, NFFT, NFFT, one, false);
    }
    if (!g2.multiChannel()) {
      emitCopyAndZeroPad(in2, g2.rows, fft2, nfft, bOffset);
      emitFftCall(false, fft2, one, NFFT, NFFT, one, false);
    }
    beginCFor(n = int64_t(0), n < idxConst(out.channels), ++n, F, __LINE__);
    if (g1.multiChannel()) {
      emitCopyAndZeroPad(in1, g1.rows, fft1, nfft, aOffset);
      emitFftCall(false, fft1, one, NFFT, NFFT, one, false);
      append(aOffset = aOffset + int64_t(g1.rows), F, __LINE__);
    }
    if (g2.multiChannel()) {
      emitCopyAndZeroPad(in2, g2.rows, fft2, nfft, bOffset);
      emitFftCall(false, fft2, one, NFFT, NFFT, one, false);
      append(bOffset = bOffset + int64_t(g2.rows), F, __LINE__);
    }
    emitFrequencyDomainMultiply(product, fft1, fft2, nfft, convolution);
    emitFftCall(true, product, one, NFFT, NFFT, one, true);
    emitScaledOutputCopy(y, product, outOffset, convolution, out.rows, 1.0 / nfft, nfft, g1.rows, g2.rows);
    endCFor(F, __LINE__);
  }

 private:
  void emitCopyAndZeroPad(const NumRef &source, int rows, const NumRef &dest, int nfft, const IdxRef &offset) {
    append("copy and zero pad", F, __LINE__);
    IdxRef n = localIdxVar(sint32T(), "n");
    const bool complexSource = containsComplexType(source.getValType());
    beginCFor(n = int64_t(0), n < idxConst(rows), ++n, F, __LINE__);
    if (complexSource)
      append(dest[n] = source[offset + n], F, __LINE__);
    else
      append(dest[n] = complex(source[offset + n], 0.0), F, __LINE__);
    endCFor(F, __LINE__);
    beginCFor(n = int64_t(rows), n < idxConst(nfft), ++n, F, __LINE__);
    append(dest[n] = complex(numConst(0.0, CG::TypeTools::stripMatrixAndComplex(dest.getValType())), 0.0),
           F, __LINE__);
    endCFor(F, __LINE__);
  }

  // The forward (decimation in frequency) or inverse (decimation in time) transform of one
  // channel of a work vector, in place, through the shared library function.
  void emitFftCall(bool decimationInTime, const NumRef &buffer, const IdxRef &nChans, const IdxRef &nRows,
                   const IdxRef &fftLen, const IdxRef &twiddleStep, bool inverse) {
    const Type base = CG::TypeTools::stripMatrixAndComplex(buffer.getValType());
    const Type data = complexT(base);
    std::unique_ptr<correlation_fft::DifDitGen> gen;
    if (decimationInTime)
      gen = std::make_unique<correlation_fft::DitGen>(*this, data, base, base, base, false, !inverse, true);
    else
      gen = std::make_unique<correlation_fft::DifGen>(*this, data, base, base, base, false, !inverse, true);
    IdxRef offset = localIdxVar(sint32T(), "offset", 0, F, __LINE__);
    NumRef table = toStaticSingletonMatrix(getParamNumRefAsMatrix(0), 1);
    append(gen->callOutline({addressOf(buffer[int64_t(0)]), nChans, nRows, fftLen, offset,
                             addressOf(table[int64_t(0)]), twiddleStep, boolE(inverse)}),
           F, __LINE__);
  }

  void emitFrequencyDomainMultiply(const NumRef &product, const NumRef &first, const NumRef &second, int nfft,
                                   bool convolution) {
    append("Multiply in frequency domain", F, __LINE__);
    IdxRef i = localIdxVar(sint32T(), "i", 0, F, __LINE__);
    beginCFor(i = int64_t(0), i < idxConst(nfft), ++i, F, __LINE__);
    if (convolution)
      append(product[i] = NumVal(first[i]) * NumVal(second[i]), F, __LINE__);
    else
      append(product[i] = NumVal(first[i]) * complexConjugate(second[i]), F, __LINE__);
    endCFor(F, __LINE__);
  }

  void emitScaledOutputCopy(const NumRef &y, const NumRef &product, const IdxRef &outOffset, bool convolution,
                            int outRows, double scaleFactor, int nfft, int rows1, int rows2) {
    const Type outBase = CG::TypeTools::stripMatrixAndComplex(y.getValType());
    NumRef scale = localNumVar(outBase, "scale", scaleFactor, F, __LINE__);
    IdxRef i = localIdxVar(sint32T(), "i", 0, F, __LINE__);
    const bool complexOut = containsComplexType(y.getValType());
    const auto copyRange = [&](int64_t first, int64_t end) {
      beginCFor(i = first, i < idxConst(end), ++i, F, __LINE__);
      if (complexOut)
        append(y[outOffset] = complex(CG::re(product[i]) * NumVal(scale), CG::im(product[i]) * NumVal(scale)), F,
               __LINE__);
      else
        append(y[outOffset] = CG::re(product[i]) * NumVal(scale), F, __LINE__);
      append(++outOffset, F, __LINE__);
      endCFor(F, __LINE__);
    };
    if (convolution) {
      copyRange(0, outRows);
    } else {
      // Negative lags -(rows2 - 1) .. -1 wrapped to the top, then lags 0 .. rows1 - 1.
      copyRange(nfft - rows2 + 1, nfft);
      copyRange(0, rows1);
    }
  }

  TesStruct *instance_;
};

}  // namespace

void generateFrequencyDomainCode(TesStruct *S, void *hostData) {
  CGConvCorrFrequencyDomain generator(S, hostData, 3, 0);
  generator.constructCode();
}

}  // namespace convcorr
