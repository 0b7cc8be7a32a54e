// y = gain .* u for real double signals, the gain vector repeated over the input. The gain
// (dialog parameter 1) is tunable and reaches the outputs only through its run-time parameter
// "GAIN". With min/max logging on (setting 1) it logs its outputs under the label "Output". Its
// code generator (method code 135) computes the same products.
#include "test_block.h"

#include <cg/dspcg.h>
#include <fixpt_minmax_log.h>

const char *const kTestBlockName = "tst_eng_gain";

namespace {

void sizes(TesStruct *S) {
  tqSetYFcnParamTunable(S, 0, 1);
  tqSetNumInputPorts(S, 1);
  tqSetNumOutputPorts(S, 1);
  tqSetInputPortDirectFeedThrough(S, 0, 1);
  // Real signals only: a complex input is refused by propagation, not read as interleaved doubles.
  tqSetInputPortComplexSignal(S, 0, 0);
  tqSetOutputPortComplexSignal(S, 0, 0);
  tqSetNumSampleTimes(S, 1);
}

void checkParameters(TesStruct *S) {
  const qyArray *g = tqGetYFcnParam(S, 0);
  if (!g || !qyIsDouble(g) || qyIsComplex(g) || qyGetNumberOfElements(g) < 1)
    testblock::error(S, "tst:eng_gain:notRealDouble", "Gain");
}

void inputType(TesStruct *S, int port, int id) {
  if (id != tes::kTypeDouble) {
    testblock::error(S, "tst:eng_gain:notDouble", std::to_string(id));
    return;
  }
  testblock::inheritDataType(S, port, id, true);
}

void sampleTimes(TesStruct *S) { tqSetSampleTime(S, 0, -1.0); }

void workWidths(TesStruct *S) {
  if (!tqSetNumRunTimeParams(S, 1)) return testblock::error(S, "dspshared:block:rtpAllocFailed");
  tqRegDlgParamAsRunTimeParam(S, 0, 0, "GAIN", tes::kTypeDouble);
}

void outputs(TesStruct *S, int) {
  const auto *g = static_cast<const double *>(tqGetRunTimeParamData(S, 0));
  const int ng = tqGetRunTimeParamNumElements(S, 0);
  const auto *u = static_cast<const double *>(tqGetInputPortSignal(S, 0));
  auto *y = static_cast<double *>(tqGetOutputPortSignal(S, 0));
  for (int i = 0, n = tqGetOutputPortWidth(S, 0); i < n; ++i) y[i] = g[i % ng] * u[i];
  if (auto *log = static_cast<fxpBlockProperties *>(tqGetUserData(S)))
    for (int i = 0, n = tqGetOutputPortWidth(S, 0); i < n; ++i) log->recordValue(y[i]);
}

void start(TesStruct *S) {
  if (tqGetMinMaxOverflowLogging(S) != 1) return;
  auto *log = new fxpBlockProperties;
  log->owner = S;
  tqSetUserData(S, log);
}

void terminate(TesStruct *S) {
  auto *log = static_cast<fxpBlockProperties *>(tqGetUserData(S));
  if (!log) return;
  fxpInstrumentLogSaveNamed(log, "Output");
  delete log;
}

void processParameters(TesStruct *S) {
  testblock::record(S, "processParameters");
  tqUpdateDlgParamAsRunTimeParam(S, 0);
}


// The generated code: the same products over the block's storage, the gain read from its
// run-time parameter at every step (so that a tuned gain reaches the program).
class GainGenerator : public DSPCG::CoreCtx {
 public:
  GainGenerator(void *handle, int width, int gains) : CoreCtx(handle, 3, 0), width_(width), gains_(gains) {}
  void config() override { hasOutputFcn(true); }
  void generateOutputFcn() override {
    DSPCG::NumRef u = toStaticSingletonMatrix(getInputNumRef(0), 1), y = toStaticSingletonMatrix(getOutputNumRef(0), 1);
    DSPCG::NumRef g = toStaticSingletonMatrix(getParamNumRef(0), 1);
    for (int i = 0; i < width_; ++i) append(y[int64_t(i)] = g[int64_t(i % gains_)] * u[int64_t(i)], __FILE__, __LINE__);
  }

 private:
  int width_, gains_;
};

void codeGen(TesStruct *S, void *handle) {
  GainGenerator g(handle, tqGetOutputPortWidth(S, 0), tqGetRunTimeParamNumElements(S, 0));
  g.constructCode();
}

}  // namespace

void installTestBlockMethods(TesMethodTable &m, TesMethodExtension &x) {
  testblock::installInheritingPortMethods(m);
  m.mdlInitializeSizes = sizes;
  m.mdlCheckParameters = checkParameters;
  m.mdlSetInputPortDataType = inputType;
  m.mdlInitializeSampleTimes = sampleTimes;
  m.mdlSetWorkWidths = workWidths;
  m.mdlOutputs = outputs;
  m.mdlProcessParameters = processParameters;
  m.mdlStart = start;
  m.mdlTerminate = terminate;
  x.mdlVELCG = codeGen;
}
