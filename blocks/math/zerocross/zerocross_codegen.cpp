// Generated code of the zero crossing block: an initialize function that clears the stored
// samples and an output function that counts crossings exactly as the run time does, with the
// loop bounds fixed at generation time.
#include <DSPTesCommon.h>
#include <cg/dspcgctx.h>

#include "elementary/fixpt_checks.h"
#include "zerocross_methods.h"

namespace zerocross {

namespace {

using CG::Node;
using CG::Type;

class VELCGZc : public DSPCGCtx {
 public:
  VELCGZc(void *host, TesStruct *S)
      : DSPCGCtx(host, mathblk::roundingCode(S, 1), mathblk::overflowCode(S, 2)), S_(S), frame_(frameMode(S)) {
    channelLayout(S, &samples_, &channels_);
  }
  void config() override {
    hasInitializeFcn(true);
    hasOutputFcn(true);
  }
  void initialize() override;
  void output() override;

 private:
  Node *c(int v) { return getVelBlock()->CreateConst(v); }
  Node *v(Node *var) { return appendValueNode(var); }
  // if ((prev < t && x > t) || (prev > t && x < t)) count += 1; if (x != t) prev = x.
  void countSample(Node *u, Node *uIndex, Node *buffer, Node *bufferIndex, Node *count, Node *idx0, Node *thresh);

  TesStruct *S_;
  bool frame_;
  int samples_ = 0, channels_ = 0;
};

void VELCGZc::initialize() {
  Node *buffer = getDWorkRef(0);
  Node *j = createLocal("j", 6, 1);
  beginFor(j, c(0), c(channels_));
  castAssign(buffer, v(j), c(0));
  endFor();
}

void VELCGZc::countSample(Node *u, Node *uIndex, Node *buffer, Node *bufferIndex, Node *count, Node *idx0,
                          Node *thresh) {
  Node *prev = getIndexedVar(buffer, bufferIndex);
  Node *x = getIndexedVar(u, uIndex);
  Node *up = appendBinaryOp("&&", appendBinaryOp("<", prev, v(thresh)), appendBinaryOp(">", x, v(thresh)));
  Node *down = appendBinaryOp("&&", appendBinaryOp(">", getIndexedVar(buffer, bufferIndex), v(thresh)),
                              appendBinaryOp("<", getIndexedVar(u, uIndex), v(thresh)));
  getVelBlock()->ifBegin(appendBinaryOp("||", up, down));
  incrementIndexedVar(count, idx0, getType(tqGetOutputPortDataType(S_, 0)), 1);
  EndIf();
  getVelBlock()->ifBegin(appendBinaryOp("!=", getIndexedVar(u, uIndex), v(thresh)));
  castAssign(buffer, bufferIndex, getIndexedVar(u, uIndex));
  EndIf();
}

void VELCGZc::output() {
  const Type inT = getType(tqGetInputPortDataType(S_, 0), 1, 0);
  const Type outT = getType(tqGetOutputPortDataType(S_, 0), 1, 0);
  Node *idx0 = createLocal("idx0", 6, 1);
  assignNode(idx0, c(0));
  Node *i = createLocal("i", 6, 1);
  Node *count = createLocal("ct_zc", outT, 1);
  Node *thresh = createLocal("thresh", inT, 1);
  assignNode(thresh, getConst(0, inT));
  Node *buffer = getDWorkRef(0);
  Node *u = getInputRef(0);
  Node *y = getOutputVar(0);
  if (frame_) {
    Node *sample = createLocal("idx_this_samp", 6, 1);
    assignNode(sample, c(0));
    Node *j = createLocal("j", 6, 1);
    beginFor(j, c(0), c(channels_));
    assignNode(count, getConst(0, outT));
    beginFor(i, c(0), c(samples_));
    countSample(u, v(sample), buffer, v(j), count, v(idx0), thresh);
    increment(sample);
    endFor();
    castAssign(y, v(j), v(count));
    endFor();
    return;
  }
  beginFor(i, c(0), c(channels_));
  assignNode(count, getConst(0, outT));
  countSample(u, v(i), buffer, v(i), count, v(idx0), thresh);
  castAssign(y, v(i), v(count));
  endFor();
}

}  // namespace

void mdlVELCG(TesStruct *S, void *hostData) {
  VELCGZc generator(hostData, S);
  generator.constructCode();
}

}  // namespace zerocross
