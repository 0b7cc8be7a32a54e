// A block build for the entry-layer tests. Every method it has reports that it was called, as a
// block warning, so that the tests see which method the dispatcher reached and with what.
//
// Dialog parameters (each optional): 0 number of input ports (default 1), 1 number of output
// ports (default 1), 2 a fault to inject: 1 mdlStart throws std::bad_alloc, 2 mdlCheckParameters
// throws a message-id exception, 3 mdlCheckParameters throws std::runtime_error, 4 the sizes
// method throws std::bad_alloc; 5 and above select a probe of mdlCheckParameters (below), 12 the
// matrix-dimension shim in the sizes method with (rows, cols) from parameters 3 and 4. Probes
// read fixed-point settings at the positions of kLayout (parameters 5 to 22).
#include <entry/block_definition.h>
#include <entry/block_warning.h>
#include <entry/cache_bases.h>
#include <entry/dialog_params.h>
#include <entry/shared_msg_ids.h>
#include <entry/stock_methods.h>
#include <entry/data_attributes.h>
#include <entry/fixpt_settings.h>
#include <entry/service_accessors.h>
#include <foundation/exceptions.h>

#include <DSPTesCommon.h>

#include <memory>
#include <new>
#include <stdexcept>
#include <string>

namespace {

int paramOr(TesStruct *S, int index, int fallback) {
  return tqGetYFcnParam(S, index) ? entry::getIntParam(S, index) : fallback;
}

void say(TesStruct *S, const std::string &text) { entry::printBlockWarning(S, text.c_str()); }

constexpr entry::FixptSettingsLayout kLayout{{8, 9, 10, "first coefficient"},
                                             {11, 12, 13, "product output"},
                                             {5, 6, 7, "accumulator"},
                                             {14, 15, 16, "state"},
                                             {17, 18, 19, "output"},
                                             20,
                                             21,
                                             22};

std::string lengths(int w, int f) { return std::to_string(w) + "," + std::to_string(f); }

std::string describe(const entry::DSPDataAttributesHandle &h) {
  return lengths(h.getWordLength(), h.getFracLength()) + " acc " +
         lengths(h.getAccumulatorWordLength(), h.getAccumulatorFracLength()) + " prod " +
         lengths(h.getProductWordLength(), h.getProductFracLength()) + " ovf " +
         std::to_string(h.getOverflowMode()) + " rnd " + std::to_string(h.getRoundingMode()) +
         " signed " + std::to_string(h.isSigned()) + " complex " + std::to_string(h.isComplex()) +
         " labels '" + h.getLabel() + "','" + h.getProductLabel() + "','" +
         h.getAccumulatorLabel() + "' override " + std::to_string(h.getOverrideKind()) +
         " kind " + std::to_string(static_cast<int>(h.getValueKind()));
}

// The test block's output setting: mode 0 gives its two parameters, any other mode nothing.
bool outputSetting(TesStruct *S, int *wordLength, int *fracLength) {
  if (entry::getIntParam(S, kLayout.output.mode) != 0) return false;
  *wordLength = entry::getIntParam(S, kLayout.output.wordLength);
  *fracLength = entry::getIntParam(S, kLayout.output.fractionLength);
  return true;
}

// Probes of mdlCheckParameters; false for a value that is no probe.
bool probe(TesStruct *S, int which) {
  using namespace entry;
  BaseMsgID id;
  switch (which) {
    case 5:
      checkFixptSettingParams(S, DSPTesCommon::dspGetWordLengthChecker(PRODUCT_PREFIX_DSP, 2, 128),
                              DSPTesCommon::dspGetFracLengthChecker(PRODUCT_PREFIX_DSP), kLayout);
      say(S, "checked");
      return true;
    case 6:
      say(S, "rounding " + std::to_string(mapRoundingModeParam(S, kLayout)) + " overflow " +
                 std::to_string(mapOverflowModeParam(S, kLayout)));
      return true;
    case 7:
      DSPTesCommon::dspError(S, blockPathThreeIntsMsgID(id, kCatalogBlock, "inFltFraLenMismatch",
                                                        tqGetPath(S), 16u, -3, 8));
      return true;
    case 8:
      DSPTesCommon::dspWarning(S, blockPathStringMsgID(id, kCatalogBlock, "coeffsUpdatePerSample",
                                                       tqGetPath(S), "see %s%n here"));
      return true;
    case 9:  // a failing check names the parameter by its fragment
      DSPTesCommon::dspGetWordLengthChecker(PRODUCT_PREFIX_DSP, 2, 8)
          .check(S, 6, mapBlkWordLengthMsgID(id), 0, 0);
      return true;
    case 10: {
      int w, f, pw, pf;
      getAccumulatorWordFracLength(S, &w, &f, kLayout);
      getProductOutputWordFracLength(S, &pw, &pf, kLayout);
      say(S, std::string("float ") + (useFloatingPointPath(S, 0) ? "1" : "0") + " logging " +
                 (isMinMaxOverflowLogging(S) ? "1" : "0") + " acc " + lengths(w, f) + " prod " +
                 lengths(pw, pf));
      return true;
    }
    case 11:
      say(S, std::string("183=") + service::indexedChar(S, 183, 0) +
                 " 187=" + std::to_string(static_cast<int>(service::indexedDouble(S, 187, 0))) +
                 " 21=" + std::to_string(static_cast<int>(service::plainDouble(S, 21))) +
                 " 194=" + std::to_string(service::indexedInt(S, 194, 0)) +
                 " 20=" + std::to_string(service::indexedInt(S, 20, 0)) +
                 " 42=" + std::to_string(service::plainInt(S, 42)) +
                 " 312=" + std::to_string(service::exchangeInt(S, 312, 0, 7)) +
                 " 189=" + std::to_string(service::indexedBool(S, 189, 0)) +
                 " 236=" + std::to_string(service::intFromRecord236(S, 1, 2, 3, 4)) +
                 " 252=" + (service::pointerFromRecord(S, 252, 0) ? "set" : "null"));
      return true;
    case 13:
      say(S, "%s%n%x");
      return true;
    case 14:
      DSPTesCommon::dspError(S, rtpAllocFailedMsgID(id, tqGetPath(S)));
      return true;
    case 15: {  // data-attribute handles: "no type", then input port 0's
      DSPDataAttributesHandle none, input;
      makeDataAttributesHandle(none, S, -10, 1, "X", 5, 5, 5, 5, "P", "A", 0, 3, 1, kLayout);
      makeInputPortDataAttributes(input, S, 0, "Input", 0, 0, 0, 0, "Product output",
                                  "Accumulator", 0, 3, kLayout);
      say(S, "none " + describe(none));
      say(S, "input " + describe(input));
      return true;
    }
    case 17:
      say(S, "processing " + std::to_string(getInputProcessingMode(S, kLayout)));
      return true;
    case 18: {  // coefficients: the value 0.75, and dialog parameter 3
      int w, f, pw, pf;
      getCoefficientWordFracLength(S, &w, &f, 0.75, true, kLayout);
      getCoefficientParamWordFracLength(S, &pw, &pf, 3, kLayout);
      say(S, "coef " + lengths(w, f) + " param " + lengths(pw, pf));
      return true;
    }
    case 19: {
      int status = -1;
      getInputSignedStatus(S, &status);
      say(S, std::string("matches ") + (outputTypeMatchesSettings(S, outputSetting) ? "1" : "0") +
                 " signed " + std::to_string(status));
      return true;
    }
    case 16: {  // min/max logs of values: two "State" values, a product, a negation, an output
      const int type = tqRegisterFixPtDataType(S, true, 16, 4, false);
      DSPDataAttributesHandle state, output;
      makeDataAttributesHandle(state, S, type, 0, "State", 0, 0, 0, 0, "Product output",
                               "Accumulator", 0, 3, 2, kLayout);
      makeDataAttributesHandle(output, S, type, 0, "Output", 0, 0, 0, 0, "Product output",
                               "Accumulator", 0, 3, 2, kLayout);
      std::unique_ptr<DSPFixpt::Fixpt> a(DSPFixpt::FixptFactory::createFixpt(state, 1, 0));
      std::unique_ptr<DSPFixpt::Fixpt> b(DSPFixpt::FixptFactory::createFixpt(state, 1, 0));
      std::unique_ptr<DSPFixpt::Fixpt> out(DSPFixpt::FixptFactory::createFixpt(output, 1, 0));
      *a = 3;
      *b = -2;
      *out = *a * *b;  // the product is held by a
      *out = -*a;      // the negation is held by a and walked without logging
      MinMaxLogMap map;
      for (const DSPFixpt::Fixpt *v : {a.get(), b.get(), out.get()})
        logDataAttributesMinMax(v, map, true);
      saveMinMaxLogs(map);
      return true;
    }
    default:
      return false;
  }
}

class CountingCache : public TunableDSPYFcnCache {
 public:
  explicit CountingCache(TesStruct *S) : S_(S) {}
  ~CountingCache() override { say(S_, "cache destroyed"); }
  void run() override { say(S_, "run " + std::to_string(++runs_)); }
  void refresh(TesStruct *S) override { say(S, "refresh"); }

 private:
  TesStruct *S_;
  int runs_ = 0;
};

void sizes(TesStruct *S) {
  if (paramOr(S, 2, 0) == 4) throw std::bad_alloc();
  const bool inOk = tqSetNumInputPorts(S, paramOr(S, 0, 1));
  const bool outOk = tqSetNumOutputPorts(S, paramOr(S, 1, 1));
  tqSetNumSampleTimes(S, 1);
  tqSetNumDWork(S, 0);
  // The matrix-dimension shim on input 0, with (rows, cols) from parameters 3 and 4.
  if (paramOr(S, 2, 0) == 12)
    say(S, "matrix " + std::to_string(tqSetInputPortMatrixDimensions(S, 0, entry::getIntParam(S, 3),
                                                                     entry::getIntParam(S, 4))));
  say(S, std::string("sizes ") + (inOk ? "1" : "0") + (outOk ? "1" : "0"));
}

// Port methods pass input 0's attributes on to output 0, so that the block runs in a model.
void inDims(TesStruct *S, int port, const DimsInfo *info) {
  tqSetInputPortDimensionInfo(S, port, info);
  if (port == 0 && tqGetNumOutputPorts(S) > 0) tqSetOutputPortDimensionInfo(S, 0, info);
  say(S, "inDims " + std::to_string(port) + " " + std::to_string(info ? info->width : -99));
}
void outDims(TesStruct *S, int port, const DimsInfo *info) {
  tqSetOutputPortDimensionInfo(S, port, info);
  say(S, "outDims " + std::to_string(port) + " " + std::to_string(info ? info->width : -99));
}
void inType(TesStruct *S, int port, int id) {
  tqSetInputPortDataType(S, port, id);
  if (port == 0 && tqGetNumOutputPorts(S) > 0) tqSetOutputPortDataType(S, 0, id);
  say(S, "inType " + std::to_string(port) + " " + std::to_string(id));
}
void outType(TesStruct *S, int port, int id) {
  tqSetOutputPortDataType(S, port, id);
  say(S, "outType " + std::to_string(port) + " " + std::to_string(id));
}
void inSampleTime(TesStruct *S, int port, double period, double offset) {
  say(S, "inSampleTime " + std::to_string(port) + " " + std::to_string(period) + " " +
             std::to_string(offset));
}
void workWidths(TesStruct *S) { say(S, "workWidths"); }
void initConditions(TesStruct *S) { say(S, "initConditions"); }
void start(TesStruct *S) {
  if (paramOr(S, 2, 0) == 1) throw std::bad_alloc();
  tqSetUserData(S, new CountingCache(S));
  say(S, "start");
}
void checkParameters(TesStruct *S) {
  switch (paramOr(S, 2, 0)) {
    case 2: {
      resource_core::BaseMsgID id;
      throw foundation::IMsgIDException(entry::rtpAllocFailedMsgID(id, tqGetPath(S)));
    }
    case 3:
      throw std::runtime_error("checker broke");
    default:
      if (!probe(S, paramOr(S, 2, 0))) say(S, "checkParameters");
  }
}
void processParameters(TesStruct *S) {
  static_cast<TunableDSPYFcnCache *>(entry::cacheOf(S))->refresh(S);
}
void update(TesStruct *S, int tid) { say(S, "update " + std::to_string(tid)); }
void defaultTypes(TesStruct *S) { say(S, "defaultTypes"); }
void codeGen(TesStruct *S, void *handle) {
  say(S, std::string("codeGen ") + (handle ? "handle" : "null"));
}
void disable(TesStruct *S) { say(S, "disable"); }
void propagationPass(TesStruct *S, int index) { say(S, "pass " + std::to_string(index)); }
void inSymbolic(TesStruct *S, int port, int value) {
  say(S, "inSymbolic " + std::to_string(port) + " " + std::to_string(value));
}

}  // namespace

const entry::BlockDefinition &entry::thisBlock() {
  static const BlockDefinition block{
      "tst_entryblock",
      {
          .mdlInitializeSizes = sizes,
          .mdlSetInputPortDimensionInfo = inDims,
          .mdlSetOutputPortDimensionInfo = outDims,
          .mdlSetInputPortDataType = inType,
          .mdlSetOutputPortDataType = outType,
          .mdlSetInputPortSampleTime = inSampleTime,
          .mdlSetWorkWidths = workWidths,
          .mdlInitializeConditions = initConditions,
          .mdlStart = start,
          .mdlCheckParameters = checkParameters,
          .mdlProcessParameters = processParameters,
          .mdlUpdate = update,
          .mdlSetInputPortComplexSignal = propagateInputComplexSignal,
          .mdlSetOutputPortComplexSignal = propagateOutputComplexSignal,
          .mdlSetInputPortFrameData = propagateInputFrameData,
          .mdlSetDefaultPortDataTypes = defaultTypes,
          .mdlVELCG = codeGen,
          .mdlSetInputPortSymbolicDimensions = inSymbolic,
          .mdlDisable = disable,
          .mdlInitializePropagationPass = propagationPass,
      }};
  return block;
}
