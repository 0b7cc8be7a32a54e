// The forward DWT run time: the record of one instance (DwtRunInfo, the run-time cache), the two
// analysis tree kernels that leave every subband in WorkBuff, and the four output copiers.
// Subband blocks are channel-major; elements are opaque blocks of E bytes.
#include <DSPTesCommon.h>
#include <dsp_varn.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "dwt_block.h"
#include "wavelet_build.h"
#include "wavelet_codegen.h"
#include "wavelet_params.h"
#include "wavelet_tree.h"

namespace dwt {

using namespace DSPTesCommon;
using namespace wavelet;

namespace {

using AnalysisBank = void (*)(const void *, void *, void *, void *, void *, const void *, const void *, int32_t *,
                              int32_t *, int32_t, int32_t, int32_t, int32_t);

constexpr AnalysisBank kBanks[6] = {VKDSP_2ChABank_Fr_DF_DD, VKDSP_2ChABank_Fr_DF_ZD, VKDSP_2ChABank_Fr_DF_ZZ,
                                    VKDSP_2ChABank_Fr_DF_RR, VKDSP_2ChABank_Fr_DF_CR, VKDSP_2ChABank_Fr_DF_CC};

class DwtRunInfo final : public CacheBase, public FilterBankTree {
 public:
  void run() override {
    symmetric ? analyzeSymmetricTree() : analyzeAsymmetricTree();
    if (symmetric)
      multiPort ? copySymmetricToPorts() : copySymmetricToColumn();
    else
      multiPort ? copyAsymmetricToPorts() : copyAsymmetricToColumn();
  }

  const char *inputSignal = nullptr;
  char *workBuff = nullptr;
  char *tapDelayBuff = nullptr;
  char *sums = nullptr;
  int32_t *tapDelayIndex = nullptr;
  int32_t *phaseIdx = nullptr;
  int maxFiltLen = 0;
  AnalysisBank bankRoutine = nullptr;
  char *inportBuff = nullptr;
  bool multiPort = false;
  std::vector<char *> outputs;
  std::vector<char> zero;

 private:
  size_t bytes(int64_t elements) const { return static_cast<size_t>(elements) * bytesPerElem; }
  int64_t NC() const { return static_cast<int64_t>(frameLen) * numChans; }

  const char *stageZeroInput() {
    if (!useInportBuff) return inputSignal;
    const int half = bytesPerElem / 2;
    for (int64_t i = 0; i < NC(); ++i) {
      std::memcpy(inportBuff + 2 * i * half, inputSignal + i * half, half);
      std::memcpy(inportBuff + (2 * i + 1) * half, zero.data(), half);
    }
    return inportBuff;
  }

  // One bank: the highpass result into high, the lowpass result into low.
  void callBank(int b, const void *in, void *high, void *low, int inLen) {
    void *longOut = lowpassIsLonger ? low : high;
    void *shortOut = lowpassIsLonger ? high : low;
    bankRoutine(in, longOut, shortOut, tapDelayBuff + bytes(static_cast<int64_t>(b) * maxFiltLen * numChans),
                sums + bytes(2 * static_cast<int64_t>(b) * numChans), longCoeffs, shortCoeffs, tapDelayIndex + b,
                phaseIdx + b, numChans, inLen, longHalfLen, shortHalfLen);
  }

  void analyzeAsymmetricTree() {
    const char *in = stageZeroInput();
    const int64_t nc = NC();
    for (int i = 0; i < numLevels; ++i) {
      const int64_t block = nc >> (i + 1);
      char *high = workBuff + bytes(2 * nc - (nc >> i));
      char *low = high + bytes(block);
      callBank(i, in, high, low, frameLen >> i);
      std::memcpy(workBuff, low, bytes(block));
      in = workBuff;
    }
  }

  void analyzeSymmetricTree() {
    const char *source = stageZeroInput();
    const int64_t nc = NC();
    int b = 0;
    for (int i = 0; i < numLevels; ++i) {
      const int inLen = frameLen >> i;
      const int64_t block = static_cast<int64_t>(numChans) * inLen;
      char *dest = workBuff + bytes(((i + 1) % 2) * nc);
      for (int64_t j = 0; j < (int64_t{1} << i); ++j, ++b) {
        char *high = dest + bytes(j * block);
        callBank(b, source + bytes(j * block), high, high + bytes(block / 2), inLen);
      }
      source = dest;
    }
    if (numLevels % 2 == 1) std::memcpy(workBuff, workBuff + bytes(nc), bytes(nc));
  }

  // Start of D(k) (k = 1 .. L) in WorkBuff, and of AL at k = L + 1.
  int64_t asymmetricOffset(int k) const {
    const int64_t nc = NC();
    return k > numLevels ? 2 * nc - (nc >> numLevels) : 2 * nc - (nc >> (k - 1));
  }

  void copyAsymmetricToPorts() {
    for (int i = 0; i <= numLevels; ++i) {
      const int64_t size = NC() >> (i < numLevels ? i + 1 : numLevels);
      std::memcpy(outputs[i], workBuff + bytes(asymmetricOffset(i + 1)), bytes(size));
    }
  }

  void copyAsymmetricToColumn() {
    char *out = outputs[0];
    for (int c = 0; c < numChans; ++c)
      for (int k = 1; k <= numLevels + 1; ++k) {
        const int64_t rows = frameLen >> (k <= numLevels ? k : numLevels);
        std::memcpy(out, workBuff + bytes(asymmetricOffset(k) + c * rows), bytes(rows));
        out += bytes(rows);
      }
  }

  void copySymmetricToPorts() {
    const int64_t size = NC() >> numLevels;
    for (size_t k = 0; k < outputs.size(); ++k) std::memcpy(outputs[k], workBuff + bytes(k * size), bytes(size));
  }

  void copySymmetricToColumn() {
    const int64_t rows = frameLen >> numLevels, size = NC() >> numLevels;
    char *out = outputs[0];
    for (int c = 0; c < numChans; ++c)
      for (int64_t k = 0; k < (int64_t{1} << numLevels); ++k) {
        std::memcpy(out, workBuff + bytes(k * size + c * rows), bytes(rows));
        out += bytes(rows);
      }
  }
};

// The ports hold what the kernels read and write. False (reported) otherwise.
bool portsAgree(TesStruct *S, int L, int N, int C) {
  const bool sym = isSymmetricTree(S);
  const int P = numSubbandPorts(S);
  const bool complexOut = isInputComplex(S, 0) || anyFilterComplex(S);
  bool ok = N > 0 && N % (1 << L) == 0 && static_cast<int64_t>(N) * C == tqGetInputPortWidth(S, 0);
  for (int i = 0; ok && i < P; ++i) {
    const int64_t rows = P == 1 ? N : (sym ? N / P : subbandRows(N, L, false, i));
    ok = tqGetOutputPortWidth(S, i) == rows * C && tqGetOutputPortDataType(S, i) == tqGetInputPortDataType(S, 0);
    if (ok && isOutputComplex(S, i) != complexOut) {
      raiseSharedError(S, complexOut ? "outputNotComplex" : "outputNotReal");
      return false;
    }
  }
  if (!ok) raiseError(S, "subbandDimsMismatch");
  return ok;
}

}  // namespace

void createDwtRunInfo(TesStruct *S) {
  const int L = numLevels(S);
  int N = 0, C = 0;
  if (!getInportSampsAndChans(S, 0, &N, &C) || !portsAgree(S, L, N, C)) {
    if (!hasError(S)) raiseError(S, "subbandDimsMismatch");
    return;
  }
  const int type = tqGetInputPortDataType(S, 0);
  const int size = tqGetDataTypeSize(S, type);
  const void *zero = tqGetDataTypeZero(S, type);
  if (size < 1 || !zero || (type != 0 && type != 1)) return raiseSharedError(S, "memoryAllocationFailed");

  auto *r = new (std::nothrow) DwtRunInfo;
  if (!r) return raiseSharedError(S, "memoryAllocationFailed");
  const bool lfiltComplex = GetRTPIsComplex(S, 0), inComplex = isInputComplex(S, 0);
  readFilterPair(S, *r);
  r->maxFiltLen = 2 * r->longHalfLen;
  r->inputSignal = static_cast<const char *>(tqGetInputPortSignal(S, 0));
  r->workBuff = static_cast<char *>(tqGetDWork(S, work::kWorkBuff));
  r->tapDelayBuff = static_cast<char *>(tqGetDWork(S, work::kTapDelayBuff));
  r->sums = static_cast<char *>(tqGetDWork(S, work::kSums));
  r->tapDelayIndex = static_cast<int32_t *>(tqGetDWork(S, work::kTapDelayIndex));
  r->phaseIdx = static_cast<int32_t *>(tqGetDWork(S, work::kPhaseIdx));
  r->numChans = C;
  r->frameLen = N;
  r->numLevels = L;
  r->bytesPerElem = size * (inComplex || lfiltComplex ? 2 : 1);
  r->bankRoutine = kBanks[3 * (type == 1 ? 1 : 0) + (lfiltComplex ? 2 : (inComplex ? 1 : 0))];
  r->useInportBuff = !inComplex && lfiltComplex;
  r->inportBuff = r->useInportBuff ? static_cast<char *>(tqGetDWork(S, work::kInportBuff)) : nullptr;
  r->symmetric = isSymmetricTree(S);
  r->multiPort = isMultiPort(S);
  r->zero.assign(static_cast<const char *>(zero), static_cast<const char *>(zero) + size);
  for (int i = 0; i < numSubbandPorts(S); ++i) r->outputs.push_back(static_cast<char *>(tqGetOutputPortSignal(S, i)));
  if (!r->longCoeffs || !r->shortCoeffs || !r->workBuff || !r->tapDelayBuff || !r->sums ||
      (r->useInportBuff && !r->inportBuff)) {
    delete r;
    return raiseSharedError(S, "memoryAllocationFailed");
  }
  tqSetUserData(S, static_cast<CacheBase *>(r));
}

void mdlVELCG(TesStruct *S, void *cgHandle) {
  const auto *r = static_cast<const DwtRunInfo *>(static_cast<CacheBase *>(tqGetUserData(S)));
  if (!r) return raiseSharedError(S, "memoryAllocationFailed");
  generateAnalysisCode(cgHandle, treeLayout(S, *r, r->multiPort));
}

}  // namespace dwt
