// A test-only FIR filter block with its own code generator, for the model-level code-generation
// tests: y(n) = sum over k of b(k) * u(n - k), per channel, with the previous inputs kept in the
// work vector "STATE" (most recent first) and the coefficients in the run-time parameter "COEFFS".
// Sample-based inputs are one sample per channel; frame-based inputs filter down each column.
//
// Dialog parameters:
//   1 coefficients (real double vector)
//   2 sample time (-1 inherited, 0 continuous, > 0 a period, inf constant); optional, -1
//   3 fixed point: [] floating point (double or single in, the same type out), or
//     [output word length, output fraction length, coefficient word length, coefficient
//     fraction length, rounding, overflow] for a fixed-point input; the product keeps every bit
//     and the accumulator has 8 guard bits; optional, []
//   4 1: the generated code sums the taps in reverse order (a difference the tests must catch,
//     or accept as a known one); 2: the code generator refuses; optional, 0
#include <entry/block_definition.h>
#include <entry/stock_methods.h>

#include <cg/dspcg.h>
#include <fixpt_core.h>
#include <tes.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Settings {
  bool fixed = false;
  int outWL = 0, outFL = 0, coefWL = 0, coefFL = 0, rounding = 3, overflow = 0;
  bool reversed = false;
  double sampleTime = -1;
};

Settings settingsOf(const TesStruct *S) {
  Settings s;
  const int n = tqGetYFcnParamsCount(S);
  if (n > 1) s.sampleTime = qyGetScalar(tqGetYFcnParam(S, 1));
  if (n > 2) {
    const qyArray *f = tqGetYFcnParam(S, 2);
    if (qyGetNumberOfElements(f) == 6) {
      const double *v = qyGetPr(f);
      s.fixed = true;
      s.outWL = static_cast<int>(v[0]);
      s.outFL = static_cast<int>(v[1]);
      s.coefWL = static_cast<int>(v[2]);
      s.coefFL = static_cast<int>(v[3]);
      s.rounding = static_cast<int>(v[4]);
      s.overflow = static_cast<int>(v[5]);
    } else if (qyGetNumberOfElements(f) != 0) {
      throw std::invalid_argument("fixed-point settings need 6 numbers");
    }
  }
  if (n > 3) s.reversed = qyGetScalar(tqGetYFcnParam(S, 3)) == 1;
  return s;
}

int numTaps(const TesStruct *S) { return static_cast<int>(qyGetNumberOfElements(tqGetYFcnParam(S, 0))); }

// Rows filtered per hit (the frame length) and channels.
void shapeOf(const TesStruct *S, int *rows, int *channels) {
  const int width = tqGetInputPortWidth(S, 0);
  *rows = tqGetInputPortFrameData(S, 0) == 1 ? tqGetInputPortDimensions(S, 0)[0] : 1;
  *channels = width / *rows;
}

const tes::DataTypeInfo *fixedInput(const TesStruct *S) {
  const tes::DataTypeInfo *t = tqGetDataTypeInfo(S, tqGetInputPortDataType(S, 0));
  return t && t->isFixedPoint && !t->scaledDouble ? t : nullptr;
}

fxp_type productType(const tes::DataTypeInfo &in, const Settings &s) {
  return fxp_make_type(in.wordLength + s.coefWL, in.fractionLength + s.coefFL, 1);
}
fxp_type accumulatorType(const tes::DataTypeInfo &in, const Settings &s) {
  const fxp_type p = productType(in, s);
  return fxp_make_type(p.wl + 8 > 128 ? 128 : p.wl + 8, p.fl, 1);
}

void sizes(TesStruct *S) {
  if (tqGetYFcnParamsCount(S) < 1 || tqGetYFcnParamsCount(S) > 4) throw std::invalid_argument("1 to 4 parameters");
  if (numTaps(S) < 1 || !qyIsDouble(tqGetYFcnParam(S, 0))) throw std::invalid_argument("coefficients: a real vector");
  tqSetNumInputPorts(S, 1);
  tqSetNumOutputPorts(S, 1);
  tqSetInputPortDirectFeedThrough(S, 0, 1);
  tqSetInputPortComplexSignal(S, 0, 0);
  tqSetOutputPortComplexSignal(S, 0, 0);
  tqSetNumSampleTimes(S, 1);
  tqSetNumDWork(S, 1);
}

void inDims(TesStruct *S, int port, const DimsInfo *info) {
  tqSetInputPortDimensionInfo(S, port, info);
  tqSetOutputPortDimensionInfo(S, 0, info);
}

void outDims(TesStruct *S, int port, const DimsInfo *info) { tqSetOutputPortDimensionInfo(S, port, info); }

void inType(TesStruct *S, int port, int id) {
  const Settings s = settingsOf(S);
  tqSetInputPortDataType(S, port, id);
  if (!s.fixed) {
    if (id != tes::kTypeDouble && id != tes::kTypeSingle) throw std::invalid_argument("floating-point input expected");
    tqSetOutputPortDataType(S, 0, id);
    return;
  }
  if (!fixedInput(S)) throw std::invalid_argument("fixed-point input expected");
  tqSetOutputPortDataType(S, 0, tqRegisterFixPtDataType(S, true, s.outWL, s.outFL, false));
}

void outType(TesStruct *S, int port, int id) { tqSetOutputPortDataType(S, port, id); }

void sampleTimes(TesStruct *S) {
  tqSetSampleTime(S, 0, settingsOf(S).sampleTime);
  tqSetOffsetTime(S, 0, 0.0);
}

void workWidths(TesStruct *S) {
  const Settings s = settingsOf(S);
  int rows, channels;
  shapeOf(S, &rows, &channels);
  tqSetDWorkName(S, 0, "STATE");
  tqSetDWorkWidth(S, 0, numTaps(S) > 1 ? (numTaps(S) - 1) * channels : 1);
  tqSetDWorkDataType(S, 0, tqGetInputPortDataType(S, 0));
  tqSetDWorkComplexSignal(S, 0, 0);
  if (!tqSetNumRunTimeParams(S, 1)) throw std::runtime_error("no run-time parameters");
  const int coefType =
      s.fixed ? tqRegisterFixPtDataType(S, true, s.coefWL, s.coefFL, false) : tqGetInputPortDataType(S, 0);
  tqRegDlgParamAsRunTimeParam(S, 0, 0, "COEFFS", coefType);
}

void initConditions(TesStruct *S) {
  std::memset(tqGetDWork(S, 0), 0,
              static_cast<size_t>(tqGetDWorkWidth(S, 0)) * tqGetDataTypeSize(S, tqGetDWorkDataType(S, 0)));
}

// Stored integers of `bytes` container bytes, sign-extended.
fxp_s128 load(const void *p, int bytes) {
  fxp_s128 v = 0;
  std::memcpy(&v, p, static_cast<size_t>(bytes));
  const int shift = 128 - 8 * bytes;
  return shift ? (v << shift) >> shift : v;
}
void store(void *p, fxp_s128 v, int bytes) { std::memcpy(p, &v, static_cast<size_t>(bytes)); }

template <typename T>
void filterFloat(const T *u, T *state, const T *b, T *y, int rows, int channels, int taps) {
  for (int c = 0; c < channels; ++c)
    for (int r = 0; r < rows; ++r) {
      T acc = 0;
      for (int k = 0; k < taps; ++k) {
        const T x = r >= k ? u[c * rows + r - k] : state[c * (taps - 1) + k - r - 1];
        acc += x * b[k];
      }
      y[c * rows + r] = acc;
    }
}

void outputs(TesStruct *S, int) {
  int rows, channels;
  shapeOf(S, &rows, &channels);
  const int taps = numTaps(S);
  const void *u = tqGetInputPortSignal(S, 0);
  void *y = tqGetOutputPortSignal(S, 0);
  void *state = tqGetDWork(S, 0);
  const void *b = tqGetRunTimeParamData(S, 0);
  if (const tes::DataTypeInfo *in = fixedInput(S)) {
    const Settings s = settingsOf(S);
    const int ib = tqGetDataTypeSize(S, tqGetInputPortDataType(S, 0));
    const int cb = tqGetDataTypeSize(S, tqGetRunTimeParamDataType(S, 0));
    const int ob = tqGetDataTypeSize(S, tqGetOutputPortDataType(S, 0));
    const fxp_type ti = fxp_make_type(in->wordLength, in->fractionLength, in->isSigned);
    const fxp_type tc = fxp_make_type(s.coefWL, s.coefFL, 1), to = fxp_make_type(s.outWL, s.outFL, 1);
    const fxp_type tp = productType(*in, s), ta = accumulatorType(*in, s);
    const auto *ub = static_cast<const unsigned char *>(u);
    const auto *sb = static_cast<const unsigned char *>(state);
    const auto *bb = static_cast<const unsigned char *>(b);
    for (int c = 0; c < channels; ++c)
      for (int r = 0; r < rows; ++r) {
        fxp_s128 acc = 0;
        for (int k = 0; k < taps; ++k) {
          const fxp_s128 x = r >= k ? load(ub + (c * rows + r - k) * ib, ib) : load(sb + (c * (taps - 1) + k - r - 1) * ib, ib);
          const fxp_s128 p = fxp_mul(x, ti, load(bb + k * cb, cb), tc, tp, s.rounding, s.overflow, nullptr);
          acc = fxp_add(acc, ta, fxp_convert(p, tp, ta, s.rounding, s.overflow, nullptr), ta, ta, s.rounding, s.overflow,
                        nullptr);
        }
        store(static_cast<unsigned char *>(y) + (c * rows + r) * ob, fxp_convert(acc, ta, to, s.rounding, s.overflow, nullptr),
              ob);
      }
  } else if (tqGetInputPortDataType(S, 0) == tes::kTypeSingle) {
    filterFloat(static_cast<const float *>(u), static_cast<float *>(state), static_cast<const float *>(b),
                static_cast<float *>(y), rows, channels, taps);
  } else {
    filterFloat(static_cast<const double *>(u), static_cast<double *>(state), static_cast<const double *>(b),
                static_cast<double *>(y), rows, channels, taps);
  }
}

// The previous inputs, most recent first, shifted by one frame.
void update(TesStruct *S, int) {
  int rows, channels;
  shapeOf(S, &rows, &channels);
  const int taps = numTaps(S);
  const int eb = tqGetDataTypeSize(S, tqGetInputPortDataType(S, 0));
  const auto *u = static_cast<const unsigned char *>(tqGetInputPortSignal(S, 0));
  auto *state = static_cast<unsigned char *>(tqGetDWork(S, 0));
  for (int c = 0; c < channels; ++c)
    for (int j = taps - 2; j >= 0; --j) {
      unsigned char *to = state + (c * (taps - 1) + j) * eb;
      const unsigned char *from = j >= rows ? state + (c * (taps - 1) + j - rows) * eb : u + (c * rows + rows - 1 - j) * eb;
      std::memmove(to, from, static_cast<size_t>(eb));
    }
}

// The generator: the same arithmetic over the block's storage, through DSPCG::CoreCtx.
class FirGenerator : public DSPCG::CoreCtx {
 public:
  FirGenerator(void *handle, int rounding, int overflow, CG::Type acc, CG::Type prod, int rows, int channels, int taps,
               bool reversed)
      : CoreCtx(handle, rounding, overflow, acc, prod), acc_(acc), rows_(rows), channels_(channels), taps_(taps),
        reversed_(reversed) {}

  void config() override {
    hasInitializeFcn(true);
    hasOutputFcn(true);
    hasUpdateFcn(taps_ > 1);
  }

  void generateInitializeFcn() override {
    DSPCG::NumRef state = toStaticSingletonMatrix(getDWorkNumRef(0), 1);
    DSPCG::IdxRef i = localIdxVar(sint32T(), "i");
    beginCFor(i = int64_t(0), i < (taps_ > 1 ? (taps_ - 1) * channels_ : 1), ++i, __FILE__, __LINE__);
    append(state[i] = 0.0, __FILE__, __LINE__);
    endCFor();
  }

  void generateOutputFcn() override {
    DSPCG::NumRef u = toStaticSingletonMatrix(getInputNumRef(0), 1), y = toStaticSingletonMatrix(getOutputNumRef(0), 1);
    DSPCG::NumRef state = toStaticSingletonMatrix(getDWorkNumRef(0), 1), b = toStaticSingletonMatrix(getParamNumRef(0), 1);
    const CG::Type inT = matrixBaseT(u);
    DSPCG::IdxRef c = localIdxVar(sint32T(), "c"), r = localIdxVar(sint32T(), "r"), k = localIdxVar(sint32T(), "k");
    beginCFor(c = int64_t(0), c < channels_, ++c);
    beginCFor(r = int64_t(0), r < rows_, ++r);
    DSPCG::NumRef acc = localNumVar(acc_ ? acc_ : inT, "acc", 0.0);
    if (reversed_)
      beginCFor(k = int64_t(taps_ - 1), k >= 0, --k);
    else
      beginCFor(k = int64_t(0), k < taps_, ++k);
    DSPCG::NumRef x = localNumVar(inT, "x");
    beginIf(r >= k);
    append(x = u[c * rows_ + r - k]);
    beginElse();
    append(x = state[c * (taps_ - 1) + k - r - 1]);
    endIf();
    append(acc += x * b[k], __FILE__, __LINE__);
    endCFor();
    append(y[c * rows_ + r] = acc);
    endCFor();
    endCFor();
  }

  void generateUpdateFcn() override {
    DSPCG::NumRef u = toStaticSingletonMatrix(getInputNumRef(0), 1), state = toStaticSingletonMatrix(getDWorkNumRef(0), 1);
    DSPCG::IdxRef c = localIdxVar(sint32T(), "c"), j = localIdxVar(sint32T(), "j");
    append("previous inputs, most recent first");
    beginCFor(c = int64_t(0), c < channels_, ++c);
    beginCFor(j = int64_t(taps_ - 2), j >= 0, --j);
    beginIf(j >= rows_);
    append(state[c * (taps_ - 1) + j] = state[c * (taps_ - 1) + j - rows_]);
    beginElse();
    append(state[c * (taps_ - 1) + j] = u[c * rows_ + rows_ - 1 - j]);
    endIf();
    endCFor();
    endCFor();
  }

 private:
  CG::Type acc_;
  int rows_, channels_, taps_;
  bool reversed_;
};

void codeGen(TesStruct *S, void *handle) {
  const Settings s = settingsOf(S);
  if (tqGetYFcnParamsCount(S) > 3 && qyGetScalar(tqGetYFcnParam(S, 3)) == 2) throw std::runtime_error("generator refused");
  int rows, channels;
  shapeOf(S, &rows, &channels);
  CG::Type acc, prod;
  if (const tes::DataTypeInfo *in = fixedInput(S)) {
    const fxp_type p = productType(*in, s), a = accumulatorType(*in, s);
    prod = CG::TypeFactory::fixptType(true, p.wl, p.fl);
    acc = CG::TypeFactory::fixptType(true, a.wl, a.fl);
  }
  FirGenerator g(handle, s.rounding, s.overflow, acc, prod, rows, channels, numTaps(S), s.reversed);
  g.constructCode();
}

}  // namespace

const entry::BlockDefinition &entry::thisBlock() {
  static const BlockDefinition block{"tst_cg_fir",
                                     {
                                         .mdlInitializeSizes = sizes,
                                         .mdlSetInputPortDimensionInfo = inDims,
                                         .mdlSetOutputPortDimensionInfo = outDims,
                                         .mdlSetInputPortDataType = inType,
                                         .mdlSetOutputPortDataType = outType,
                                         .mdlInitializeSampleTimes = sampleTimes,
                                         .mdlSetWorkWidths = workWidths,
                                         .mdlInitializeConditions = initConditions,
                                         .mdlOutputs = outputs,
                                         .mdlUpdate = update,
                                         .mdlSetInputPortFrameData = entry::propagateInputFrameData,
                                         .mdlVELCG = codeGen,
                                     }};
  return block;
}
