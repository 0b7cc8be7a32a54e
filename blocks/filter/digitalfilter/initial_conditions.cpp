// Initial conditions: the state work vectors filled channel by channel from the initial-condition
// run-time parameters, and the circular-buffer positions reset to 0; and the tuned-parameter
// method, which hands new coefficients to the run-time cache.
#include <DSPTesCommon.h>
#include <entry/cache_bases.h>
#include <entry/fixpt_settings.h>
#include <entry/shared_msg_ids.h>

#include <cstring>
#include <vector>

#include "block_messages.h"
#include "block_methods.h"
#include "filter_layout.h"
#include "filter_params.h"
#include "type_rules.h"

namespace digitalfilter {

namespace {

using namespace DSPTesCommon;

// Values of an initial-condition run-time parameter, written into a state vector element by
// element. An empty parameter reads as zero. A complex value written into a real state keeps its
// real part; a real value written into a complex state gets a zero imaginary part.
class InitialValues {
 public:
  InitialValues(TesStruct *S, int rtpIndex)
      : data_(static_cast<const unsigned char *>(GetRTPDataPtr(S, rtpIndex))),
        count_(GetRTPNumElements(S, rtpIndex)),
        complex_(GetRTPIsComplex(S, rtpIndex)),
        partSize_(tqGetDataTypeSize(S, GetRTPDTypeId(S, rtpIndex))) {
    if (!data_ || partSize_ <= 0) count_ = 0;
  }
  int count() const { return count_; }
  // Part i (0 real, 1 imaginary) of value k, or null for an imaginary part the value lacks.
  const unsigned char *part(int k, int i) const {
    if (i == 1 && !complex_) return nullptr;
    return data_ + (static_cast<size_t>(k) * (complex_ ? 2 : 1) + i) * partSize_;
  }

 private:
  const unsigned char *data_;
  int count_;
  bool complex_;
  int partSize_;
};

// One state work vector, written element by element from a position that advances.
class StateWriter {
 public:
  StateWriter(TesStruct *S, int dworkIndex)
      : data_(static_cast<unsigned char *>(tqGetDWork(S, dworkIndex))),
        width_(tqGetDWorkWidth(S, dworkIndex)),
        complex_(tqGetDWorkComplexSignal(S, dworkIndex)),
        partSize_(tqGetDataTypeSize(S, tqGetDWorkDataType(S, dworkIndex))),
        zero_(static_cast<const unsigned char *>(
            tqGetDataTypeZero(S, tqGetDWorkDataType(S, dworkIndex)))) {
    if (!data_ || partSize_ <= 0 || !zero_) width_ = 0;
  }
  int width() const { return width_; }

  void writeZero() { write(zero_, zero_); }
  // Value k of values, or zero when there is none (an empty parameter).
  void writeValue(const InitialValues &values, int k) {
    if (k >= values.count()) return writeZero();
    const unsigned char *im = values.part(k, 1);
    write(values.part(k, 0), im ? im : zero_);
  }

 private:
  void write(const unsigned char *re, const unsigned char *im) {
    if (at_ >= width_) return;
    unsigned char *dst = data_ + static_cast<size_t>(at_) * (complex_ ? 2 : 1) * partSize_;
    std::memcpy(dst, re, partSize_);
    if (complex_) std::memcpy(dst + partSize_, im, partSize_);
    ++at_;
  }
  unsigned char *data_;
  int width_;
  bool complex_;
  int partSize_;
  const unsigned char *zero_;
  int at_ = 0;
};

// Writes `count` values of one channel: all equal to value 0 (one value, or none: zero), or
// `count` consecutive values from `from`.
void writeChannel(StateWriter &w, const InitialValues &v, int count, bool single, int from) {
  for (int k = 0; k < count; ++k) w.writeValue(v, single ? 0 : from + k);
}

int findDWork(TesStruct *S, const char *name) {
  const int n = tqGetNumDWork(S);
  for (int i = 0; i < n; ++i) {
    const char *dworkName = tqGetDWorkName(S, i);
    if (dworkName && std::strcmp(dworkName, name) == 0) return i;
  }
  return -1;
}

// The direct-form kernels start at write position 0, the position the fills lay the states out for.
void resetCircularBuffer(TesStruct *S) {
  const int index = findDWork(S, kCircBuffIdx);
  if (index < 0) return;
  auto *positions = static_cast<int32_t *>(tqGetDWork(S, index));
  if (!positions) return;
  const int width = tqGetDWorkWidth(S, index);
  for (int i = 0; i < width; ++i) positions[i] = 0;
}

void initializeConditionsSingleState(TesStruct *S, const FilterParams &p, const FilterLayout &l) {
  const int C = l.numChannels;
  if (C <= 0 || tqGetNumDWork(S) < 1) return;
  StateWriter w(S, 0);
  const int P = w.width() / C;
  const Structure s = p.structure;
  const bool zeroElement = s == Structure::DF || s == Structure::TDF || s == Structure::DF2 ||
                           s == Structure::DF2T;
  const int K = zeroElement ? P - 1 : P;
  const bool zeroFirst = s == Structure::DF2 && !l.floatPath;
  if (hasError(S)) return;
  const InitialValues v(S, kIcRtp);
  const int E = v.count();
  bool perChannel = false;
  if (E > 1) {
    if (E == C * K && E != K) perChannel = true;
    else if (E != K) return raiseSharedError(S, "initCondWrongDims");
  }
  for (int c = 0; c < C; ++c) {
    if (zeroElement && zeroFirst) w.writeZero();
    writeChannel(w, v, K, E <= 1, perChannel ? c * K : 0);
    if (zeroElement && !zeroFirst) w.writeZero();
  }
}

// Counts admitted for one side of a direct form I: 0, 1, one channel's or every channel's.
bool sideCountValid(int E, int perChannel, int C) {
  return E == 0 || E == 1 || E == perChannel || E == C * perChannel;
}

void writeSide(StateWriter &w, const InitialValues &v, int count, int C, int c) {
  const int E = v.count();
  const bool advance = E > 1 && E == C * count && E != count;
  writeChannel(w, v, count, E <= 1, advance ? c * count : 0);
}

// Direct forms I and I transposed: zero side, then pole side.
void initializeConditionsTwoSided(TesStruct *S, const FilterParams &p, const FilterLayout &l) {
  const int C = l.numChannels, N = l.numCount, D = l.denCount;
  const InitialValues zeroSide(S, kIcRtp);
  const InitialValues poleSide(S, ic2RtpIndex(p, l.floatPath));
  if (!sideCountValid(zeroSide.count(), N - 1, C))
    return raiseBlockError(S, "numInitCondWrongDims");
  if (!sideCountValid(poleSide.count(), D - 1, C))
    return raiseBlockError(S, "denInitCondWrongDims");
  if (C <= 0) return;
  if (l.floatPath) {
    StateWriter w(S, 0);
    for (int c = 0; c < C; ++c) {
      writeSide(w, zeroSide, N - 1, C, c);
      w.writeZero();
      writeSide(w, poleSide, D - 1, C, c);
      w.writeZero();
    }
    return;
  }
  if (tqGetNumDWork(S) < 2) return;
  const bool zeroElement = p.structure == Structure::DF1T;
  StateWriter zero(S, 0), pole(S, 1);
  for (int c = 0; c < C; ++c) {
    writeSide(zero, zeroSide, N - 1, C, c);
    if (zeroElement) zero.writeZero();
    writeSide(pole, poleSide, D - 1, C, c);
    if (zeroElement) pole.writeZero();
  }
}

// One section state vector: one value (or none) everywhere, one channel's values repeated, or all.
bool fillSections(TesStruct *S, int dworkIndex, const InitialValues &v, int perChannel, int C) {
  const int E = v.count();
  if (E > 1 && E != perChannel && E != C * perChannel) {
    raiseSharedError(S, "initCondWrongDims");
    return false;
  }
  StateWriter w(S, dworkIndex);
  for (int c = 0; c < C; ++c)
    writeChannel(w, v, perChannel, E <= 1, E == C * perChannel && E != perChannel ? c * perChannel : 0);
  return true;
}

void initializeConditionsSections(TesStruct *S, const FilterParams &p, const FilterLayout &l) {
  if (hasError(S)) return;
  const int S2 = 2 * l.numSections, C = l.numChannels;
  if (p.isDF1Family()) {
    if (tqGetNumDWork(S) < 2) return;
    if (!fillSections(S, 0, InitialValues(S, kIcRtp), S2, C)) return;
    fillSections(S, 1, InitialValues(S, ic2RtpIndex(p, l.floatPath)), S2, C);
  } else if (p.structure == Structure::DF2 || p.structure == Structure::DF2T) {
    if (tqGetNumDWork(S) < 1) return;
    fillSections(S, 0, InitialValues(S, kIcRtp), S2, C);
  }
}

}  // namespace

void mdlInitializeConditions(TesStruct *S) {
  const FilterParams p = readFilterParams(S);
  if (!p.structureSupported()) return;
  const FilterLayout l = computeLayout(S, p);
  if (p.filterType == FilterType::Sos)
    initializeConditionsSections(S, p, l);
  else if (!p.isDF1Family())
    initializeConditionsSingleState(S, p, l);
  else
    initializeConditionsTwoSided(S, p, l);
  resetCircularBuffer(S);
}

void mdlProcessParameters(TesStruct *S) {
  const FilterParams p = readFilterParams(S);
  if (p.coeffsFromPorts()) return;
  // The lattice has no denominator to check.
  const bool checksA0 = p.filterType == FilterType::Iir ||
                        (p.filterType == FilterType::AllPole && p.structure != Structure::Lattice);
  if (checksA0 && !entry::useFloatingPointPath(S, 0)) {
    entry::BaseMsgID fragment;
    dspParam den(S, PRODUCT_PREFIX_DSP, param::kDenominator,
                 entry::mapBlkDenominatorCoefficientsMsgID(fragment));
    if (hasError(S)) return;
    checkA0IsOne(S, den);
  }
  if (auto *cache = dynamic_cast<TunableDSPYFcnCache *>(entry::cacheOf(S))) cache->refresh(S);
}

}  // namespace digitalfilter
