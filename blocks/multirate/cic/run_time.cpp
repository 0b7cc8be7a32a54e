// Work vectors, start, outputs, initial conditions and termination. The state work vectors hold
// each section's stored integer in a container of the state type (32-bit integers up to 32 bits,
// else the widest section's fixed-point type), or doubles under the scaled-double override; the
// kernels run on 64-bit integers when every length fits 64 bits, else on 128-bit ones (on
// doubles for scaled doubles), and move the states in and out at each call.
#include <DSPTesCommon.h>
#include <fixpt_attributes.h>
#include <fixpt_storage.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include "cic_block_methods.h"
#include "cic_kernels.h"
#include "cic_messages.h"
#include "cic_params.h"
#include "run_time_rules.h"

namespace cicblock {

namespace {

using namespace DSPTesCommon;

enum Work { kStates = 0, kCombStates, kSlots, kInputBuf };

// Rounding floor and overflow wrap: every quantity of the filter.
constexpr int kRoundFloor = 3, kOverflowWrap = 0;

// One filter instance: the kernel on its work vectors and the port formats.
class CicRunTime {
public:
  virtual ~CicRunTime() = default;
  virtual void outputs(const void *in, void *out, bool sampleHit) = 0;
};

// Values move between the host's buffers and the kernel's scalars: stored integers of a
// fixed-point type, or doubles (scaled doubles hold real-world values).
struct Storage {
  int wordLength = 0;       // of the stored integers
  int fractionLength = 0;   // scaling of a double written from stored integers
  bool doubles = false;
};

// The real-world value of a stored integer (fraction lengths span the int range).
double realWorld(fxp_s128 stored, int fractionLength) {
  return std::ldexp(static_cast<double>(stored), fractionLength == INT_MIN ? INT_MAX : -fractionLength);
}

template <class Int> Int loadScalar(const void *from, size_t i, const Storage &s) {
  if (s.doubles) return static_cast<Int>(static_cast<const double *>(from)[i]);
  const fxp_s128 v = fxp_load_stored(from, static_cast<int64_t>(i), s.wordLength, 1);
  if constexpr (std::is_same_v<Int, double>) return realWorld(v, s.fractionLength);
  else return static_cast<Int>(v);
}

template <class Int> void storeScalar(void *to, size_t i, const Storage &s, Int v) {
  if constexpr (std::is_same_v<Int, double>) {
    static_cast<double *>(to)[i] = v;
  } else if (s.doubles) {
    static_cast<double *>(to)[i] = realWorld(static_cast<fxp_s128>(v), s.fractionLength);
  } else {
    fxp_store_stored(to, static_cast<int64_t>(i), s.wordLength, 1, static_cast<fxp_s128>(v));
  }
}

template <class Int> class CicRunTimeT final : public CicRunTime {
public:
  CicRunTimeT(const cic::CicShape &shape, bool singleRate, void *states, void *combs, int32_t *slots,
              Storage input, Storage output, Storage state, size_t inScalars, size_t outScalars)
      : shape_(shape), singleRate_(singleRate), inS_(input), outS_(output), stateS_(state), states_(states),
        combs_(combs), integ_(static_cast<size_t>(shape.N) * shape.C * shape.lanes),
        delays_(static_cast<size_t>(shape.N) * shape.C * shape.M * shape.lanes),
        kernel_(shape, integ_.data(), delays_.data(), slots), in_(inScalars), out_(outScalars) {}

  void outputs(const void *in, void *out, bool sampleHit) override {
    for (size_t i = 0; i < in_.size(); ++i) in_[i] = loadScalar<Int>(in, i, inS_);
    load(states_, integ_);
    load(combs_, delays_);
    if (singleRate_) kernel_.frame(in_.data(), out_.data());
    else kernel_.sample(in_.data(), out_.data(), sampleHit);
    save(integ_, states_);
    save(delays_, combs_);
    // A multirate decimator without an output hit leaves the output as it was.
    if (!singleRate_ && shape_.decimator && !sampleHit) return;
    for (size_t i = 0; i < out_.size(); ++i) storeScalar<Int>(out, i, outS_, out_[i]);
  }

private:
  void load(const void *from, std::vector<Int> &to) const {
    for (size_t i = 0; i < to.size(); ++i) to[i] = loadScalar<Int>(from, i, stateS_);
  }
  void save(const std::vector<Int> &from, void *to) const {
    for (size_t i = 0; i < from.size(); ++i) storeScalar<Int>(to, i, stateS_, from[i]);
  }

  cic::CicShape shape_;
  bool singleRate_;
  Storage inS_, outS_, stateS_;
  void *states_, *combs_;
  std::vector<Int> integ_, delays_;
  cic::CicKernel<Int> kernel_;
  std::vector<Int> in_, out_;
};

struct CICUserData {
  CicRunTime *cache = nullptr;
  bool inputBuffered = false;
  bool multirate = false;
  size_t inputBufBytes = 0;
};

}  // namespace

bool inputBuffered(TesStruct *S) {
  return !isCICDecimator(S) && !isCICSingleRate(S) && isModelMultiTasking(S) && isBlockMultiRate(S, 0, 0);
}

bool computeLengths(TesStruct *S, cic::SectionLengths *l) {
  try {
    *l = cic::computeSectionLengths(lengthSettings(S), dspGetInputPortWordLength(S, 0), dspGetInputPortFracLength(S, 0));
    return true;
  } catch (const std::invalid_argument &) {
    raiseError(S, "secWrdLenNotVec2N");
    return false;
  }
}

namespace {

// 64 or 128: the stored-integer width the kernels run on.
int kernelBits(const cic::SectionLengths &l, int win) {
  return std::max({cic::largestSectionWordLength(l), l.Wout, win}) <= 64 ? 64 : 128;
}

// Under the scaled-double override the sections are scaled doubles (as a scaled-double input
// implies): the filter then computes in double.
bool scaledDoubleSections(TesStruct *S) {
  return isInputPortScaledDouble(S, 0) || (getDTOverrideFlag(S) == DSP_DT_OVERRIDE_SCALED_DOUBLE &&
                                           getDTOverrideAppliesToFlag(S) != DSP_DT_OVERRIDE_APPLIES_TO_FLOATING_POINT);
}

// The state type: double for scaled-double sections; 32-bit integers when every section fits 32
// bits, else the fixed-point type of the widest section (with the fraction length of the first
// section that has it).
int stateDataType(TesStruct *S, const cic::SectionLengths &l, int *wordLength) {
  if (scaledDoubleSections(S)) {
    *wordLength = 0;
    return 0;
  }
  const int wmax = cic::largestSectionWordLength(l);
  if (wmax <= 32) {
    *wordLength = 32;
    return 6;
  }
  *wordLength = wmax;
  const size_t first = static_cast<size_t>(std::find(l.W.begin(), l.W.end(), wmax) - l.W.begin());
  return dspGetFixPtDataTypeIDFromAttribs(S, isInputPortSigned(S, 0) ? 1 : 0, wmax, l.F[first], 2);
}

CICUserData *userData(TesStruct *S) { return static_cast<CICUserData *>(tqGetUserData(S)); }

}  // namespace

void mdlSetWorkWidths(TesStruct *S) {
  const bool decim = isCICDecimator(S);
  if (decim && paramInt(S, param::kDecimInputProcessing) == 3 && tqGetInputPortFrameData(S, 0) == 0)
    if (uint32_t *flags = tqGetBlockInfoFlags(S)) *flags |= 0x20000;
  if (paramInt(S, param::kFilterSource) == 2) warn(S, decim ? "CICDECIMMFILTWarning" : "CICINTERPMFILTWarning");
  const int type = filterType(S);
  if (type == 4) return raiseError(S, "zeroLatCICNotSupport");
  if (type == 2) return raiseError(S, "zeroLatCICNotSupport1");
  const int mode = paramInt(S, param::kLengthMode), N = paramInt(S, param::kNumSections);
  const bool compiling = tqGetTesStatus(S) == 1;
  auto badCount = [&](int index) {
    const int n = paramCount(S, index);
    return !(compiling && n == 0) && n != 1 && n != 2 * N;
  };
  if ((mode == 3 || mode == 4) && badCount(param::kSectionWordLengths)) return raiseError(S, "secWrdLenNotVec2N");
  if (mode == 4 && badCount(param::kSectionFractionLengths)) return raiseError(S, "secFracLenNotVec2N");
  if (isInputPortFixpt(S, 0) && paramInt(S, param::kFilterSource) == 2) {
    const int wl = paramInt(S, param::kFilterObjectInputWordLength), fl = paramInt(S, param::kFilterObjectInputFractionLength);
    if (dspGetInputPortWordLength(S, 0) != wl)
      return raiseErrorNumbers(S, "inFltWdLenMismatch", wl, fl, dspGetInputPortWordLength(S, 0));
    if (dspGetInputPortFracLength(S, 0) != fl)
      return raiseErrorNumbers(S, "inFltFraLenMismatch", wl, fl, dspGetInputPortFracLength(S, 0));
  }
  const bool buffered = inputBuffered(S);
  if (!tqSetNumDWork(S, buffered ? 4 : 3)) return;
  cic::SectionLengths l;
  if (!computeLengths(S, &l)) return;
  int stateW = 0;
  const int stateType = stateDataType(S, l, &stateW);
  // Scaled doubles compute real-world values: the output must hold them too.
  if (stateType == 0 && !isDataTypeScaledDouble(S, tqGetOutputPortDataType(S, 0)))
    return raiseSharedError(S, "outputAndSettingTypeMismatch");
  int K = 0, C = 0;
  getCICFrameAndChannels(S, &K, &C);
  const int complex = tqGetInputPortComplexSignal(S, 0) == 1 ? 1 : 0;
  const int M = paramInt(S, param::kDifferentialDelay);
  const long long widths[] = {static_cast<long long>(N) * C, static_cast<long long>(M) * C * N, C};
  const char *names[] = {"CICStates", "CombStateData", "CircBufCounter"};
  for (int i = 0; i < 3; ++i) {
    if (widths[i] > INT32_MAX) return raiseSharedError(S, "memoryAllocationFailed");
    tqSetDWorkWidth(S, i, static_cast<int>(widths[i]));
    tqSetDWorkDataType(S, i, i == kSlots ? 6 : stateType);
    tqSetDWorkComplexSignal(S, i, i == kSlots ? 0 : complex);
    tqSetDWorkName(S, i, names[i]);
  }
  tqSetDWorkUsedAsDState(S, kSlots, true);
  if (buffered) {
    tqSetDWorkWidth(S, kInputBuf, tqGetInputPortWidth(S, 0));
    tqSetDWorkDataType(S, kInputBuf, tqGetInputPortDataType(S, 0));
    tqSetDWorkComplexSignal(S, kInputBuf, complex);
    tqSetDWorkName(S, kInputBuf, "InputBuf");
  }
  tqSupportsMultipleExecInstances(S, true);
}

namespace {

// The data attributes of one quantity: floor, wrap, signed, each length given three times.
DSPFixpt::DSPDataAttributesHandle attributes(TesStruct *S, int W, int F, std::string label) {
  const bool complex = tqGetInputPortComplexSignal(S, 0) == 1;
  return DSPFixpt::DSPDataAttributesHandle(static_cast<unsigned>(W), F, static_cast<unsigned>(W), F,
                                           static_cast<unsigned>(W), F, S, kOverflowWrap, kRoundFloor, complex,
                                           true, std::move(label), "Product output", "Accumulator", 2, true);
}

std::string stageLabel(size_t i) {
  char text[32];
  std::snprintf(text, sizeof text, "Stage%u", static_cast<unsigned>(i));
  return text;
}

template <class Int>
CicRunTime *makeRunTime(TesStruct *S, const cic::CicShape &shape, bool singleRate, const Storage &input,
                        const Storage &output, const Storage &state, size_t inScalars, size_t outScalars) {
  return new CicRunTimeT<Int>(shape, singleRate, tqGetDWork(S, kStates), tqGetDWork(S, kCombStates),
                              static_cast<int32_t *>(tqGetDWork(S, kSlots)), input, output, state, inScalars,
                              outScalars);
}

void start(TesStruct *S) {
  cic::SectionLengths l;
  if (!computeLengths(S, &l)) return;
  int K = 0, C = 0;
  getCICFrameAndChannels(S, &K, &C);
  // The attributes of the input, the output and each section; each section's type is registered
  // with the host. The kernel computes in the formats they carry.
  const auto input = attributes(S, dspGetInputPortWordLength(S, 0), dspGetInputPortFracLength(S, 0), "Input");
  const auto output = attributes(S, l.Wout, l.Fout, "Output");
  std::vector<DSPFixpt::DSPDataAttributesHandle> sections;
  for (size_t i = 0; i < l.W.size(); ++i) {
    sections.push_back(attributes(S, l.W[i], l.F[i], stageLabel(i)));
    dspGetFixPtDataTypeIDFromAttribs(S, isInputPortSigned(S, 0) ? 1 : 0, l.W[i], l.F[i], 2);
  }
  cic::CicShape shape;
  shape.decimator = isCICDecimator(S);
  shape.R = resampleFactor(S);
  shape.M = paramInt(S, param::kDifferentialDelay);
  shape.N = paramInt(S, param::kNumSections);
  shape.C = C;
  shape.lanes = tqGetInputPortComplexSignal(S, 0) == 1 ? 2 : 1;
  shape.frameCount = shape.decimator ? K / shape.R : K;
  auto format = [](const DSPFixpt::DSPDataAttributesHandle &h) {
    return cic::NumFormat{static_cast<int>(h.getWordLength()), h.getFracLength()};
  };
  shape.input = format(input);
  shape.output = format(output);
  for (const auto &h : sections) shape.sections.push_back(format(h));
  const bool singleRate = isCICSingleRate(S) || !isBlockMultiRate(S, 0, 0);
  const size_t inScalars = static_cast<size_t>(tqGetInputPortWidth(S, 0)) * shape.lanes;
  const size_t outScalars = static_cast<size_t>(tqGetOutputPortWidth(S, 0)) * shape.lanes;
  auto *u = new (std::nothrow) CICUserData;
  if (!u) return raiseSharedError(S, "memoryAllocationFailed");
  tqSetUserData(S, u);
  u->multirate = !isCICSingleRate(S) && isBlockMultiRate(S, 0, 0);
  u->inputBuffered = inputBuffered(S);
  if (u->inputBuffered) {
    const int size = tqGetDataTypeSize(S, tqGetInputPortDataType(S, 0));
    if (size <= 0) return raiseSharedError(S, "memoryAllocationFailed");
    u->inputBufBytes = inScalars * static_cast<size_t>(size);
  }
  // Scaled doubles (input, states and output in double) or stored integers.
  Storage inS{shape.input.W, shape.input.F, isInputPortScaledDouble(S, 0)}, stateS;
  const bool scaled = stateDataType(S, l, &stateS.wordLength) == 0;
  stateS.doubles = scaled;
  Storage outS{shape.output.W, shape.output.F, isDataTypeScaledDouble(S, tqGetOutputPortDataType(S, 0))};
  try {
    if (scaled)
      u->cache = makeRunTime<double>(S, shape, singleRate, inS, outS, stateS, inScalars, outScalars);
    else if (kernelBits(l, shape.input.W) == 64)
      u->cache = makeRunTime<int64_t>(S, shape, singleRate, inS, outS, stateS, inScalars, outScalars);
    else
      u->cache = makeRunTime<__int128>(S, shape, singleRate, inS, outS, stateS, inScalars, outScalars);
  } catch (const std::bad_alloc &) {
    u->cache = nullptr;
  }
  if (!u->cache) raiseSharedError(S, "memoryAllocationFailed");
}

}  // namespace

void mdlStart(TesStruct *S) {
  tqSetUserData(S, nullptr);
  try {
    start(S);
  } catch (const std::bad_alloc &) {
    raiseSharedError(S, "memoryAllocationFailed");
  }
}

void mdlInitializeConditions(TesStruct *S) {
  if (paramInt(S, param::kInitialCondition) != 0) return raiseError(S, "initCondNotZero");
  for (int i : {kStates, kCombStates}) {
    const int size = tqGetDataTypeSize(S, tqGetDWorkDataType(S, i));
    if (size <= 0) return raiseSharedError(S, "memoryAllocationFailed");
    std::memset(tqGetDWork(S, i), 0,
                static_cast<size_t>(tqGetDWorkWidth(S, i)) * size * (tqGetDWorkComplexSignal(S, i) == 1 ? 2 : 1));
  }
  CICUserData *u = userData(S);
  if (u && u->inputBuffered) std::memset(tqGetDWork(S, kInputBuf), 0, u->inputBufBytes);
}

void mdlOutputs(TesStruct *S, int tid) {
  CICUserData *u = userData(S);
  if (!u || !u->cache) return;
  const void *in = u->inputBuffered ? tqGetDWork(S, kInputBuf) : tqGetInputPortSignal(S, 0);
  void *out = tqGetOutputPortSignal(S, 0);
  if (!u->multirate) return u->cache->outputs(in, out, false);
  if (tid == -2) return;
  const int si = tqGetInputPortSampleTimeIndex(S, 0), so = tqGetOutputPortSampleTimeIndex(S, 0);
  if (isCICDecimator(S)) {
    if (!tqIsSampleHit(S, si, tid)) return;
    u->cache->outputs(in, out, tqIsSpecialSampleHit(S, si, so, tid));
    return;
  }
  if (tqIsSampleHit(S, so, tid)) u->cache->outputs(in, out, tqIsSpecialSampleHit(S, so, si, tid));
  if (u->inputBuffered && tqIsSampleHit(S, si, tid))
    std::memcpy(tqGetDWork(S, kInputBuf), tqGetInputPortSignal(S, 0), u->inputBufBytes);
}

void mdlTerminate(TesStruct *S) {
  CICUserData *u = userData(S);
  if (u) delete u->cache;
  delete u;
  tqSetUserData(S, nullptr);
}

}  // namespace cicblock
