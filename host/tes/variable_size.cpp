// Dimensions modes and the current dimensions of variable-size signals.
#include <tes.h>

#include "port_bits.h"

namespace {

bool setMode(std::vector<TesPort> &ports, int port, bool input, int mode) {
  if (port < 0 || port >= static_cast<int>(ports.size()) || mode < -1 || mode > 1) return false;
  tes::setDimsModeBits(ports[static_cast<size_t>(port)], input, mode);
  return true;
}

}  // namespace

bool tqSetInputPortDimensionsMode(TesStruct *S, int port, int mode) {
  return setMode(S->inputs, port, true, mode);
}

bool tqSetOutputPortDimensionsMode(TesStruct *S, int port, int mode) {
  return setMode(S->outputs, port, false, mode);
}

bool tqRegMdlSetInputPortDimensionsModeFcn(TesStruct *S, TesDimsModeFcn fcn) {
  S->dimsModeFcn = fcn;
  return true;
}

bool tqSetSignalSizesComputeType(TesStruct *S, int type) {
  if (type != 0 && type != 1) return false;
  S->signalSizesComputeType = type;
  return true;
}

bool tqAddOutputDimsDependencyRule(TesStruct *S, int outPort, const TesDimsDependInfo *rule) {
  if (!rule || outPort < 0 || outPort >= static_cast<int>(S->outputs.size())) return false;
  if (rule->numInputPorts < 0 || (rule->numInputPorts > 0 && !rule->inputPorts)) return false;
  TesStruct::DimsRule r;
  r.outPort = outPort;
  for (int i = 0; i < rule->numInputPorts; ++i) {
    int in = rule->inputPorts[i];
    if (in < 0 || in >= static_cast<int>(S->inputs.size())) return false;
    r.inputPorts.push_back(in);
  }
  r.simRule = rule->simRule;
  r.cgRule = rule->cgRule;
  S->dimsRules.push_back(std::move(r));
  return true;
}

namespace tes {

void proposeInputDimensionsMode(TesStruct *S, int port, int mode) {
  if (S->dimsModeFcn) {
    S->dimsModeFcn(S, port, mode);
    return;
  }
  if (!tqSetInputPortDimensionsMode(S, port, mode)) return;
  if (port == 0 && !S->outputs.empty()) tqSetOutputPortDimensionsMode(S, 0, mode);
}

void applyOutputDimsRules(TesStruct *S) {
  for (const auto &[in, out] : S->sameDimsPairs) {
    const TesPort &src = S->inputs[static_cast<size_t>(in)];
    TesPort &dst = S->outputs[static_cast<size_t>(out)];
    dst.curNumDims = src.curNumDims;
    dst.curDims = src.curDims;
  }
  if (S->signalSizesComputeType == 1) return;
  for (const auto &rule : S->dimsRules)
    if (rule.simRule) rule.simRule(S, rule.outPort);
}

}  // namespace tes
