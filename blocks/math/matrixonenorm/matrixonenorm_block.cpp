// The matrix 1-norm block (blk_matrixonenorm): the largest column sum of absolute values of a
// 1-D or 2-D input, as a real scalar. Double and single, real or complex (magnitudes by hypot),
// and real fixed point with its own accumulator and output settings. An input without elements
// gives 0.
#include <DSPTesCommon.h>
#include <entry/block_definition.h>
#include <entry/cache_bases.h>
#include <entry/data_attributes.h>
#include <entry/fixpt_settings.h>
#include <entry/stock_methods.h>
#include <entry/vel_records.h>
#include <fixpt_minmax_log.h>
#include <inherited_ports/inherited_ports.h>

#include <cmath>
#include <complex>
#include <memory>

#include "elementary/fixpt_checks.h"
#include "elementary/fixpt_views.h"
#include "elementary/math_messages.h"

namespace matrixonenorm {

namespace {

using namespace DSPTesCommon;
using DSPFixpt::Fixpt;
using DSPFixpt::FixptFactory;
using mathblk::hasError;
using mathblk::paramInt;
using mathblk::raiseSharedError;

constexpr mathblk::Setting kAccumulator{2, 3, 4, "accumulator"};
constexpr mathblk::Setting kOutput{5, 6, 7, "output"};
constexpr int kRounding = 8, kOverflow = 9, kOverride = 2;
constexpr entry::FixptSettingsLayout kSettings{{2, 3, 4, "accumulator"}, {2, 3, 4, "accumulator"},
                                               {2, 3, 4, "accumulator"}, {5, 6, 7, "output"},
                                               {5, 6, 7, "output"},      kRounding,
                                               kOverflow,                -1};

// rows: dimension 0 (the width of a 1-D input); cols: the width divided by rows.
void geometry(TesStruct *S, int *rows, int *cols) {
  const int width = tqGetInputPortWidth(S, 0);
  const int *dims = tqGetInputPortDimensions(S, 0);
  *rows = tqGetInputPortNumDimensions(S, 0) >= 1 && dims ? dims[0] : width;
  *cols = *rows > 0 ? width / *rows : 0;
}

template <class T>
typename T::value_type magnitude(const T &v) {
  return std::hypot(v.real(), v.imag());
}
inline float magnitude(float v) { return std::fabs(v); }
inline double magnitude(double v) { return std::fabs(v); }

template <class T, class R>
class FltOneNormCache : public DSPYFcnCache {
 public:
  FltOneNormCache(const void *in, void *out, int rows, int cols)
      : in_(static_cast<const T *>(in)), out_(static_cast<R *>(out)), rows_(rows), cols_(cols) {}
  void run() override {
    if (rows_ < 1 || cols_ < 1) {
      *out_ = R(0);
      return;
    }
    R output = magnitude(in_[0]);
    for (int c = 0; c < cols_; ++c) {
      R columnSum = R(0);
      for (int r = 0; r < rows_; ++r) columnSum = magnitude(in_[c * rows_ + r]) + columnSum;
      if (columnSum > output) output = columnSum;
    }
    *out_ = output;
  }

 private:
  const T *in_;
  R *out_;
  int rows_, cols_;
};

class FixOneNormCache : public DSPYFcnCache {
 public:
  FixOneNormCache(Fixpt *in, Fixpt *out, Fixpt *columnSum, Fixpt *maxSum, int rows, int cols)
      : in_(in), out_(out), columnSum_(columnSum), maxSum_(maxSum), rows_(rows), cols_(cols) {}
  ~FixOneNormCache() override {
    entry::MinMaxLogMap logs;
    for (const Fixpt *v : {in_.get(), out_.get(), columnSum_.get(), maxSum_.get()})
      entry::logDataAttributesMinMax(v, logs, true);
    entry::saveMinMaxLogs(logs);
  }
  void run() override {
    const DSPFixpt::ValueKind kind = in_->getKind();
    if (kind == DSPFixpt::ValueKind::Double) return runFloating<double>();
    if (kind == DSPFixpt::ValueKind::Single) return runFloating<float>();
    *maxSum_ = 0;
    for (int c = 0; c < cols_; ++c) {
      *columnSum_ = 0;
      for (int r = 0; r < rows_; ++r) {
        Fixpt &element = (*in_)[c * rows_ + r];
        if (element.isNegative())
          *columnSum_ -= element;
        else
          *columnSum_ += element;
      }
      if (*columnSum_ > *maxSum_) *maxSum_ = *columnSum_;
    }
    (*out_)[0] = *maxSum_;
  }

 private:
  // Floating data (range logging): the floating kernel's operations in its precision, from the
  // first element's magnitude, each value written into the quantity that logs it.
  template <class R>
  void runFloating() {
    if (rows_ < 1 || cols_ < 1) {
      (*out_)[0] = 0;
      return;
    }
    R output = magnitude(static_cast<R>((*in_)[0].toDouble()));
    maxSum_->assignDouble(output);
    for (int c = 0; c < cols_; ++c) {
      R columnSum = R(0);
      columnSum_->assignDouble(columnSum);
      for (int r = 0; r < rows_; ++r) {
        columnSum = magnitude(static_cast<R>((*in_)[c * rows_ + r].toDouble())) + columnSum;
        columnSum_->assignDouble(columnSum);
      }
      if (columnSum > output) {
        output = columnSum;
        maxSum_->assignDouble(output);
      }
    }
    (*out_)[0].assignDouble(output);
  }

  std::unique_ptr<Fixpt> in_, out_, columnSum_, maxSum_;
  int rows_, cols_;
};

// Accumulator: mode 0 the parameters, 2 the input, 5 the internal rule for the additions of one
// column (one more for a signed input, whose magnitude can need a bit more); others 0 and 0.
bool accumulatorLengths(TesStruct *S, int *wl, int *fl) {
  *wl = *fl = 0;
  switch (paramInt(S, kAccumulator.mode)) {
    case 0: mathblk::settingLengths(S, kAccumulator, wl, fl); break;
    case 2:
      *wl = dspGetInputPortWordLength(S, 0);
      *fl = dspGetInputPortFracLength(S, 0);
      break;
    case 5: {
      int rows = 0, cols = 0;
      geometry(S, &rows, &cols);
      const int additions = isInputPortSigned(S, 0) ? rows : rows - 1;
      dspComputeAccumWordAndFracLength(S, dspGetInputPortWordLength(S, 0), dspGetInputPortFracLength(S, 0), wl, fl,
                                       additions, true);
      if (hasError(S)) dspSetAccumInternalRuleErr(S, PRODUCT_PREFIX_DSP, *wl);
      break;
    }
    default: break;
  }
  return !hasError(S);
}

// Output: 0 the parameters, 2 the input, 3 nothing (0 and 0), 4 the accumulator; others refused.
bool outputLengths(TesStruct *S, int *wl, int *fl) {
  *wl = *fl = 0;
  switch (paramInt(S, kOutput.mode)) {
    case 0: mathblk::settingLengths(S, kOutput, wl, fl); return true;
    case 2:
      *wl = dspGetInputPortWordLength(S, 0);
      *fl = dspGetInputPortFracLength(S, 0);
      return true;
    case 3: return true;
    case 4: return accumulatorLengths(S, wl, fl);
    default: raiseSharedError(S, "fixptOutTypeError"); return false;
  }
}

void mdlInitializeSizes(TesStruct *S) {
  if (!inherited_ports::registerNonTunableParams(S, 10)) return;
  if (!tqSetNumInputPorts(S, 1) || !inherited_ports::setInputPort(S, 0, {.overWritable = true})) return;
  if (!tqSetNumOutputPorts(S, 1) || !tqSetOutputPortVectorDimension(S, 0, 1)) return;
  tqSetOutputPortFrameData(S, 0, 0);
  tqSetOutputPortComplexSignal(S, 0, 0);
  tqSetOutputPortDataType(S, 0, -1);
  tqSetOutputPortOptimOpts(S, 0, 1);
  tqRegisterOutputPortMinMaxPrmIndices(S, 0, 0, 1);
  // The column sums run over the compiled matrix.
  inherited_ports::takeFixedSizeSignalsOnly(S);
  tqSetNumSampleTimes(S, 1);
  tqSetUserData(S, nullptr);
  dspEnableVEL33PlusCodeGen(S);
  tqSetArrayLayoutForCodeGen(S, 1);
  tqSetOptions(S, 0x23080002);
}

void mdlCheckParameters(TesStruct *S) {
  mathblk::checkSettings(S, {kAccumulator, kOutput}, 1, "fixptWdLenWrong", kRounding, kOverflow);
}

void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetInputPortDimensionInfo(S, port, info)) return;
  if (!isInput1or2D(S, 0)) raiseSharedError(S, "inputNot1D2D");
}

void mdlSetOutputPortDimensionInfo(TesStruct *, int, const DimsInfo *) {}

void mdlSetInputPortFrameData(TesStruct *S, int port, int frame) { tqSetInputPortFrameData(S, port, frame); }

void mdlSetInputPortComplexSignal(TesStruct *S, int port, int c) {
  tqSetInputPortComplexSignal(S, port, c);
  const int type = tqGetInputPortDataType(S, port);
  if (c == 1 && type != -1 && type != 0 && type != 1) raiseSharedError(S, "inputFixptLgCplxNotSupp");
}

void mdlSetOutputPortComplexSignal(TesStruct *S, int, int) { raiseSharedError(S, "outputNotComplex"); }

void mdlSetInputPortDataType(TesStruct *S, int port, int t) {
  if (!dspIsDataTypeSupported(S, t, PRODUCT_PREFIX_DSP, PORT_DIRECTION_INPUT, nullptr, 0x66FF, 0)) return;
  if (t == 0 || t == 1) {
    checkAndSetAllPortsToDblOrSngl(S, t);
    return;
  }
  tqSetInputPortDataType(S, port, t);
  if (tqGetInputPortComplexSignal(S, 0) == 1) return raiseSharedError(S, "inputFixptLgCplxNotSupp");
  int wl = 0, fl = 0;
  if (!outputLengths(S, &wl, &fl)) return;
  if (isOutputDynamicallyTyped(S, 0)) {
    if (wl == 0) return raiseSharedError(S, "outFixptTypeFailed");
    dspSetOutputPortFixpt(S, 0, wl, fl, isInputPortSigned(S, 0), kOverride, 0);
  } else if (dspGetOutputPortWordLength(S, 0) != wl || dspGetOutputPortFracLength(S, 0) != fl) {
    raiseSharedError(S, "outTypeSettingMismatch");
  }
}

void mdlSetOutputPortDataType(TesStruct *S, int port, int t) {
  if (!dspIsDataTypeSupported(S, t, PRODUCT_PREFIX_DSP, PORT_DIRECTION_OUTPUT, nullptr, 0x66FF, 0)) return;
  if (t < 2) {
    checkAndSetAllPortsToDblOrSngl(S, t);
    return;
  }
  tqSetOutputPortDataType(S, port, t);
  const int mode = paramInt(S, kOutput.mode);
  if (mode == 2 || (mode == 4 && paramInt(S, kAccumulator.mode) == 2)) {
    tqSetInputPortDataType(S, 0, t);
  } else if (mode == 0) {
    if (dspGetOutputPortWordLength(S, 0) != paramInt(S, kOutput.wordLength) ||
        dspGetOutputPortFracLength(S, 0) != paramInt(S, kOutput.fractionLength))
      raiseSharedError(S, "backPropFixptMismatchSpec");
  }
}

void mdlSetDefaultPortDataTypes(TesStruct *S) {
  const bool in = isInputDynamicallyTyped(S, 0), out = isOutputDynamicallyTyped(S, 0);
  if (in && out) {
    const int t = tsGetDefaultDataTypeFromBlockContext(S);
    tqSetInputPortDataType(S, 0, t);
    tqSetOutputPortDataType(S, 0, t);
  } else if (in) {
    raiseSharedError(S, "fixptTypeBackPropError");
  }
}

void mdlSetWorkWidths(TesStruct *S) {
  if (!tqIsStandaloneRecord(S)) tqSupportsMultipleExecInstances(S, true);
}

DSPYFcnCache *makeFixCache(TesStruct *S, int rows, int cols) {
  int aw = 0, af = 0;
  if (!accumulatorLengths(S, &aw, &af)) return nullptr;
  dspGetFixPtDataTypeIDFromAttribs(S, 1, aw, af, kOverride);
  const int overflow = mathblk::overflowCode(S, kOverflow), rounding = mathblk::roundingCode(S, kRounding);
  DSPFixpt::DSPDataAttributesHandle inH, outH;
  const int inType = tqGetInputPortDataType(S, 0), outType = tqGetOutputPortDataType(S, 0);
  entry::makeDataAttributesHandle(inH, S, inType, 0, "Input", aw, af, aw, af, "Product output", "Accumulator", 0, 3,
                                  mathblk::portOverride(inType), kSettings);
  entry::makeDataAttributesHandle(outH, S, outType, 0, "Output", aw, af, aw, af, "Product output", "Accumulator", 0, 3,
                                  mathblk::portOverride(outType), kSettings);
  const DSPFixpt::DSPDataAttributesHandle accH(static_cast<unsigned>(aw), af, static_cast<unsigned>(aw), af,
                                               static_cast<unsigned>(aw), af, S, overflow, rounding, false,
                                               isInputPortSigned(S, 0), "Accumulator", "Product output",
                                               "Accumulator", kOverride, true);
  if (hasError(S)) return nullptr;
  std::unique_ptr<Fixpt> in(FixptFactory::createFixpt(inH, static_cast<const void *>(tqGetInputPortSignal(S, 0)),
                                                      tqGetInputPortWidth(S, 0)));
  std::unique_ptr<Fixpt> out(FixptFactory::createFixpt(outH, tqGetOutputPortSignal(S, 0), 1));
  std::unique_ptr<Fixpt> columnSum(FixptFactory::createFixpt(accH, 1, 0));
  std::unique_ptr<Fixpt> maxSum(FixptFactory::createFixpt(*columnSum, DSPFixpt::VALUE_COPY));
  if (!mathblk::viewsFitBuffers(S, {{in.get(), inType}, {out.get(), outType}})) return nullptr;
  return new FixOneNormCache(in.release(), out.release(), columnSum.release(), maxSum.release(), rows, cols);
}

void mdlStart(TesStruct *S) {
  int rows = 0, cols = 0;
  geometry(S, &rows, &cols);
  const void *in = tqGetInputPortSignal(S, 0);
  void *out = tqGetOutputPortSignal(S, 0);
  DSPYFcnCache *cache = nullptr;
  // A complex floating input has no fixed-point cache: range logging leaves it on its own.
  if (entry::useFloatingPointPath(S, 0) || (isInputFloat(S, 0) && isInputComplex(S, 0))) {
    const bool complex = isInputComplex(S, 0);
    if (isInputDouble(S, 0))
      cache = complex ? static_cast<DSPYFcnCache *>(new FltOneNormCache<std::complex<double>, double>(in, out, rows, cols))
                      : new FltOneNormCache<double, double>(in, out, rows, cols);
    else
      cache = complex ? static_cast<DSPYFcnCache *>(new FltOneNormCache<std::complex<float>, float>(in, out, rows, cols))
                      : new FltOneNormCache<float, float>(in, out, rows, cols);
  } else if (isInputComplex(S, 0)) {
    return raiseSharedError(S, "inputFixptLgCplxNotSupp");
  } else {
    cache = makeFixCache(S, rows, cols);
  }
  tqSetUserData(S, cache);
}

// Settings for the host's code template of this block.
void mdlVEL(TesStruct *S) {
  const bool scaledDouble = isInputPortScaledDouble(S, 0);
  if (!entry::tqWriteVELParamSettings(S, {entry::vel::scalar("isScaledDouble", &scaledDouble, 8)})) return;
  if (isInputFloat(S, 0)) return;
  const double rounding = mathblk::roundingCode(S, kRounding), overflow = mathblk::overflowCode(S, kOverflow);
  if (!entry::writeVELNameValuePair(S, 3, "FixPtRoundingMode", &rounding, 0) ||
      !entry::writeVELNameValuePair(S, 3, "FixPtSaturationMode", &overflow, 0)) {
    fxpBlockProperties props;
    fxpBlockProp_SetYFun(&props, S, true);
    fxpErrorForLegacyYfuns(&props, 0);
  }
  int aw = 0, af = 0;
  if (!accumulatorLengths(S, &aw, &af)) return;
  const int accId = dspGetFixPtDataTypeIDFromAttribs(S, isInputPortSigned(S, 0), aw, af, kOverride);
  if (!entry::writeVELNameValuePair(S, 8, "ACC_DATA_TYPE", &accId, 6, 1, 1)) raiseSharedError(S, "errorWritingSettings");
}

}  // namespace

void generateOneNormCode(TesStruct *S, void *cgHandle, int rounding, int overflow, int accId);

// Generated code sums in the accumulator type of the run time (fixed point only).
void mdlVELCG(TesStruct *S, void *cgHandle) {
  int accId = 0;
  if (!isInputFloat(S, 0)) {
    int aw = 0, af = 0;
    if (!accumulatorLengths(S, &aw, &af)) return;
    accId = dspGetFixPtDataTypeIDFromAttribs(S, isInputPortSigned(S, 0), aw, af, kOverride);
  }
  generateOneNormCode(S, cgHandle, mathblk::roundingCode(S, kRounding), mathblk::overflowCode(S, kOverflow), accId);
}

}  // namespace matrixonenorm

const entry::BlockDefinition &entry::thisBlock() {
  using namespace matrixonenorm;
  static const BlockDefinition block{
      "blk_matrixonenorm",
      {.mdlInitializeSizes = mdlInitializeSizes,
       .mdlSetInputPortDimensionInfo = mdlSetInputPortDimensionInfo,
       .mdlSetOutputPortDimensionInfo = mdlSetOutputPortDimensionInfo,
       .mdlSetInputPortDataType = mdlSetInputPortDataType,
       .mdlSetOutputPortDataType = mdlSetOutputPortDataType,
       .mdlInitializeSampleTimes = entry::initializeSampleTimesInherited,
       .mdlSetWorkWidths = mdlSetWorkWidths,
       .mdlVEL = mdlVEL,
       .mdlStart = mdlStart,
       .mdlCheckParameters = mdlCheckParameters,
       .mdlSetInputPortComplexSignal = mdlSetInputPortComplexSignal,
       .mdlSetOutputPortComplexSignal = mdlSetOutputPortComplexSignal,
       .mdlSetInputPortFrameData = mdlSetInputPortFrameData,
       .mdlSetDefaultPortDataTypes = mdlSetDefaultPortDataTypes,
       .mdlVELCG = mdlVELCG}};
  return block;
}
