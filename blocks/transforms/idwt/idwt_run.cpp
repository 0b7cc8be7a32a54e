// The inverse DWT run time: the record of one instance (IdwtRunInfo, the block's run-time cache)
// and the two synthesis tree kernels. Subband blocks are channel-major; elements are opaque
// blocks of E bytes (a complex element counts once).
#include <DSPTesCommon.h>
#include <dsp_varn.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "idwt_block.h"
#include "wavelet_build.h"
#include "wavelet_codegen.h"
#include "wavelet_params.h"
#include "wavelet_tree.h"

namespace idwt {

using namespace DSPTesCommon;
using namespace wavelet;

namespace {

using SynthesisBank = void (*)(const void *, const void *, void *, void *, void *, const void *, const void *,
                               int32_t *, int32_t *, int32_t, int32_t, int32_t, int32_t);

constexpr SynthesisBank kBanks[6] = {VKDSP_2ChSBank_DF_DD, VKDSP_2ChSBank_DF_ZD, VKDSP_2ChSBank_DF_ZZ,
                                     VKDSP_2ChSBank_DF_RR, VKDSP_2ChSBank_DF_CR, VKDSP_2ChSBank_DF_CC};

class IdwtRunInfo final : public CacheBase, public FilterBankTree {
 public:
  void run() override { symmetric ? synthesizeSymmetricTree() : synthesizeAsymmetricTree(); }

  char *workBuff = nullptr;
  char *longTapBuf = nullptr;
  char *shortTapBuf = nullptr;
  int32_t *longTapIdx = nullptr;
  int32_t *shortTapIdx = nullptr;
  bool singlePort = false;
  bool widen = false;  // real subbands paired with zero imaginary parts while gathering
  SynthesisBank bankRoutine = nullptr;
  char *inportBuff = nullptr;
  std::vector<const char *> inputs;
  char *output = nullptr;
  std::vector<char> zero;  // one real element of the data type

 private:
  size_t bytes(int64_t elements) const { return static_cast<size_t>(elements) * bytesPerElem; }

  // count elements of a real port into complex elements (each real paired with zero).
  void widenInto(char *dst, const char *src, int64_t count) const {
    const int half = bytesPerElem / 2;
    for (int64_t i = 0; i < count; ++i) {
      std::memcpy(dst + 2 * i * half, src + i * half, half);
      std::memcpy(dst + (2 * i + 1) * half, zero.data(), half);
    }
  }

  // Channel c's rows [first, first + rows) of the single input, to dst (channel-major block).
  void gatherSegment(char *dst, int64_t first, int64_t rows) const {
    for (int c = 0; c < numChans; ++c)
      std::memcpy(dst + bytes(c * rows), inputs[0] + bytes(static_cast<int64_t>(c) * frameLen + first), bytes(rows));
  }

  void callBank(int b, const void *approx, const void *detail, void *out, int inLen) const {
    const void *in1 = lowpassIsLonger ? approx : detail;
    const void *in2 = lowpassIsLonger ? detail : approx;
    bankRoutine(in1, in2, out, longTapBuf + bytes(static_cast<int64_t>(b) * longHalfLen * numChans),
                shortTapBuf + bytes(static_cast<int64_t>(b) * shortHalfLen * numChans), longCoeffs, shortCoeffs,
                longTapIdx + b, shortTapIdx + b, numChans, inLen, longHalfLen, shortHalfLen);
  }

  void synthesizeAsymmetricTree() const {
    const int L = numLevels;
    const int64_t N = frameLen, v = N * numChans >> L;
    if (useInportBuff) {
      if (singlePort) {
        gatherSegment(inportBuff, N - (N >> L), N >> L);  // AL
        for (int k = L; k >= 1; --k)                      // Dk from row N - N/2^(k-1)
          gatherSegment(inportBuff + bytes(v << (L - k)), N - (N >> (k - 1)), N >> k);
      } else {
        widenInto(inportBuff, inputs[L], v);
        for (int k = L; k >= 1; --k) widenInto(inportBuff + bytes(v << (L - k)), inputs[k - 1], v << (L - k));
      }
    }
    const char *approx = useInportBuff ? inportBuff : inputs[L];
    for (int i = 0; i < L; ++i) {
      const int inLen = static_cast<int>((N >> L) << i);
      const char *detail = useInportBuff ? inportBuff + bytes(v << i) : inputs[L - 1 - i];
      char *out = i == L - 1 ? output : workBuff + (i == 0 ? 0 : bytes(v << (i + 1)));
      callBank(i, approx, detail, out, inLen);
      approx = out;
    }
  }

  void synthesizeSymmetricTree() const {
    const int L = numLevels;
    const int64_t N = frameLen, v = N * numChans >> L, half = N * numChans;
    const int64_t segments = int64_t{1} << L;
    if (useInportBuff) {
      for (int64_t k = 0; k < segments; ++k) {
        if (singlePort)
          gatherSegment(inportBuff + bytes(k * v), k * (N >> L), N >> L);
        else
          widenInto(inportBuff + bytes(k * v), inputs[k], v);
      }
    }
    int b = 0;
    const char *source = useInportBuff ? inportBuff : nullptr;
    for (int i = 0; i < L; ++i) {
      const int64_t banks = int64_t{1} << (L - 1 - i), block = v << i;
      const int inLen = static_cast<int>((N >> L) << i);
      char *dest = i == L - 1 ? output : workBuff + bytes((i % 2) * half);
      for (int64_t j = 0; j < banks; ++j, ++b) {
        const char *high = source ? source + bytes(2 * j * block) : inputs[2 * j];
        const char *low = source ? source + bytes((2 * j + 1) * block) : inputs[2 * j + 1];
        callBank(b, low, high, dest + bytes(2 * j * block), inLen);
      }
      source = dest;
    }
  }
};

int64_t channelsOf(TesStruct *S) {
  return isOutputOriented(S, 0) ? tqGetOutputPortDimensions(S, 0)[1] : 1;
}

// The ports hold what the kernels read and write: every subband of the frame, one complexity
// and one data type. False (reported) otherwise.
bool portsAgree(TesStruct *S, int L, int64_t N, int64_t C) {
  const bool sym = isSymmetricTree(S);
  const int P = numSubbandPorts(S);
  bool ok = N > 0 && N % (int64_t{1} << L) == 0 && N * C == tqGetOutputPortWidth(S, 0);
  for (int i = 0; ok && i < P; ++i) {
    const int64_t rows = P == 1 ? N : (sym ? N / P : subbandRows(static_cast<int>(N), L, false, i));
    ok = tqGetInputPortWidth(S, i) == rows * C && tqGetInputPortDataType(S, i) == tqGetOutputPortDataType(S, 0);
  }
  if (!ok) {
    raiseError(S, "subbandDimsMismatch");
    return false;
  }
  for (int i = 1; i < P; ++i)
    if (tqGetInputPortComplexSignal(S, i) != tqGetInputPortComplexSignal(S, 0)) {
      raiseError(S, "subbandCmplxtyDiffer");
      return false;
    }
  return true;
}

}  // namespace

void createIdwtRunInfo(TesStruct *S) {
  const int L = numLevels(S);
  const int64_t C = channelsOf(S);
  const int64_t N = C > 0 ? tqGetOutputPortWidth(S, 0) / C : 0;
  if (!portsAgree(S, L, N, C)) return;
  const int type = tqGetInputPortDataType(S, 0);
  const int size = tqGetDataTypeSize(S, type);
  const void *zero = tqGetDataTypeZero(S, type);
  // A data type without a size could not be laid out.
  if (size < 1 || !zero || (type != 0 && type != 1)) return raiseSharedError(S, "memoryAllocationFailed");

  auto *r = new (std::nothrow) IdwtRunInfo;
  if (!r) return raiseSharedError(S, "memoryAllocationFailed");
  const bool lfiltComplex = GetRTPIsComplex(S, 0), inComplex = isInputComplex(S, 0);
  readFilterPair(S, *r);
  r->workBuff = static_cast<char *>(tqGetDWork(S, work::kWorkBuff));
  r->longTapBuf = static_cast<char *>(tqGetDWork(S, work::kLongTapBuf));
  r->shortTapBuf = static_cast<char *>(tqGetDWork(S, work::kShortTapBuf));
  r->longTapIdx = static_cast<int32_t *>(tqGetDWork(S, work::kLongTapIdx));
  r->shortTapIdx = static_cast<int32_t *>(tqGetDWork(S, work::kShortTapIdx));
  r->numChans = static_cast<int>(C);
  r->frameLen = static_cast<int>(N);
  r->numLevels = L;
  r->bytesPerElem = size * (lfiltComplex || inComplex ? 2 : 1);
  r->singlePort = !isMultiPort(S);
  r->symmetric = isSymmetricTree(S);
  r->useInportBuff = r->singlePort || (!inComplex && lfiltComplex);
  r->widen = !r->singlePort && r->useInportBuff;
  r->inportBuff = r->useInportBuff ? static_cast<char *>(tqGetDWork(S, work::kInportBuff)) : nullptr;
  r->bankRoutine = kBanks[3 * (type == 1 ? 1 : 0) + (lfiltComplex ? 2 : (inComplex ? 1 : 0))];
  r->zero.assign(static_cast<const char *>(zero), static_cast<const char *>(zero) + size);
  r->output = static_cast<char *>(tqGetOutputPortSignal(S, 0));
  for (int i = 0; i < numSubbandPorts(S); ++i) r->inputs.push_back(static_cast<const char *>(tqGetInputPortSignal(S, i)));
  if (!r->longCoeffs || !r->shortCoeffs || !r->workBuff || !r->longTapBuf || !r->shortTapBuf ||
      (r->useInportBuff && !r->inportBuff)) {
    delete r;
    return raiseSharedError(S, "memoryAllocationFailed");
  }
  tqSetUserData(S, static_cast<CacheBase *>(r));
}

void mdlVELCG(TesStruct *S, void *cgHandle) {
  const auto *r = static_cast<const IdwtRunInfo *>(static_cast<CacheBase *>(tqGetUserData(S)));
  if (!r) return raiseSharedError(S, "memoryAllocationFailed");
  generateSynthesisCode(cgHandle, treeLayout(S, *r, !r->singlePort));
}

}  // namespace idwt
