// The delay line's generated initialize, output and update functions: the buffer layout, the
// channel order and the circular-buffer arithmetic of the simulation steps (delayline_layout.cpp),
// with the sizes as constants; a variable-size input's frame length is read at run time.
#include "delayline_codegen.h"

#include <DSPTesCommon.h>
#include <signalmgmt/cg_helpers.h>

#include "delayline_block_data.h"

namespace sigdelayline {

namespace {

using CG::Node;

class VELCGDelayLine : public signalmgmt::IndexCG {
 public:
  VELCGDelayLine(void *handle, TesStruct *S, const DelayLineLayout &l)
      : IndexCG(handle, 3, 0), S_(S), F_(l.frameLength), M_(l.delayLineSize), C_(l.numChans),
        L_(l.bufferLength), include_(l.includeCurrent), variable_(l.variableSize) {
    circular_ = variable_ || (L_ > 0 && isCircular(include_, M_, F_));
    enable_ = hasEnablePort(S);
    icCount_ = DSPTesCommon::GetRTPNumElements(S, 0);
  }

  void config() override {
    hasInitializeFcn(true);
    hasOutputFcn(true);
    hasUpdateFcn(true);
  }

  void initialize() override {
    if (L_ == 0) return;
    Node *B = getDWorkRef(kBuffDWork), *ic = getParam(0);
    if (icCount_ == 1) {
      Node *i = local("i");
      beginFor(i, c(0), c(L_ * C_));
      castAssign(B, v(i), v(at(ic, c(0))));
      endFor();
    } else if (icCount_ == M_ || icCount_ == M_ * C_) {
      // One column of M values for every channel, or a column per channel; the current frame
      // pushes out the oldest F values when it is included.
      const int skip = include_ && !variable_ ? F_ : 0;
      const int step = icCount_ == M_ ? 0 : M_;
      Node *idxIn = local("idxIn"), *idxIC = local("idxIC"), *j = local("j");
      set(idxIn, c(0));
      set(idxIC, c(skip));
      beginFor(j, c(0), c(C_));
      copyLoop(ic, v(idxIC), B, v(idxIn), c(L_));
      set(idxIn, add(idxIn, c(L_)));
      if (step) set(idxIC, add(idxIC, c(step)));
      endFor();
    }
    if (circular_) set(getDWorkRef(kOffsetDWork), c(0));
  }

  void output() override {
    Node *u = getInputRef(0), *y = getOutputVar(0);
    if (enable_) getVelBlock()->ifBegin(v(at(getInputRef(1), c(0))));
    if (variable_) {
      outputVarSize(u, y);
    } else if (include_ && F_ >= M_) {
      if (F_ == M_) {
        copyLoop(u, c(0), y, c(0), c(M_ * C_));
      } else {
        forChannels(kOut | kIn, [&](Node *yIndx, Node *uIndx, Node *) { copyLoop(u, add(uIndx, c(F_ - M_)), y, v(yIndx), c(M_)); });
      }
    } else if (!include_ && F_ == M_) {
      copyLoop(getDWorkRef(kBuffDWork), c(0), y, c(0), c(M_ * C_));
    } else {
      Node *B = getDWorkRef(kBuffDWork);
      Node *atBottom = circular_ ? local("nSampsAtBot") : nullptr;
      if (circular_) set(atBottom, sub(c(L_), read(getDWorkRef(kOffsetDWork))));
      forChannels(kOut | kBuf | (include_ ? kIn : 0u), [&](Node *yIndx, Node *uIndx, Node *bIndx) {
        if (circular_) {
          Node *off = read(getDWorkRef(kOffsetDWork));
          copyLoop(B, add(bIndx, off), y, v(yIndx), v(atBottom));
          copyLoop(B, v(bIndx), y, add(yIndx, atBottom), sub(c(L_), atBottom));
        } else {
          copyLoop(B, v(bIndx), y, v(yIndx), c(L_));
        }
        if (include_) copyLoop(u, v(uIndx), y, add(yIndx, c(L_)), c(F_));
      });
    }
    if (enable_) EndIf();
  }

  void update() override {
    if (L_ == 0) return;
    Node *u = getInputRef(0), *B = getDWorkRef(kBuffDWork);
    if (variable_) return updateVarSize(u, B);
    if (!circular_) {
      if (F_ == M_ && !include_) return copyLoop(u, c(0), B, c(0), c(M_ * C_));
      forChannels(kIn | kBuf, [&](Node *, Node *uIndx, Node *bIndx) { copyLoop(u, add(uIndx, c(F_ - L_)), B, v(bIndx), c(L_)); });
      return;
    }
    Node *offVar = getDWorkRef(kOffsetDWork);
    Node *atBottom = local("nSampsAtBot");
    set(atBottom, sub(c(L_), read(offVar)));
    forChannels(kIn | kBuf, [&](Node *, Node *uIndx, Node *bIndx) {
      Node *idx1 = add(read(offVar), bIndx);
      if (F_ < 2) return copyLoop(u, v(uIndx), B, idx1, c(F_));
      getVelBlock()->ifBegin(appendBinaryOp(">", c(F_), v(atBottom)));
      copyLoop(u, v(uIndx), B, add(read(offVar), bIndx), v(atBottom));
      copyLoop(u, add(uIndx, atBottom), B, v(bIndx), sub(c(F_), atBottom));
      Else();
      copyLoop(u, v(uIndx), B, add(read(offVar), bIndx), c(F_));
      EndIf();
    });
    set(offVar, add(read(offVar), c(F_)));
    getVelBlock()->ifBegin(appendBinaryOp(">=", read(offVar), c(L_)));
    set(offVar, sub(read(offVar), c(L_)));
    EndIf();
  }

 private:
  // The channel indices a loop over the channels keeps: output, input and ring buffer.
  enum ChannelIndex : unsigned { kOut = 1, kIn = 2, kBuf = 4 };

  // for (i = 0; i < numChans; i++) { body(yIndx, uIndx, bIndx); advance the indices }; the
  // input's channel stride is F, or the current frame length of a variable-size input. Only the
  // indices in `uses` exist (the others reach the body as null), so the program writes no index
  // that it never reads.
  template <class Body>
  void forChannels(unsigned uses, Body body, Node *frame = nullptr) {
    Node *i = local("i");
    Node *yIndx = uses & kOut ? local("yIndx") : nullptr;
    Node *uIndx = uses & kIn ? local("uIndx") : nullptr;
    Node *bIndx = uses & kBuf ? local("bIndx") : nullptr;
    for (Node *x : {yIndx, uIndx, bIndx})
      if (x) set(x, c(0));
    beginFor(i, c(0), c(C_));
    body(yIndx, uIndx, bIndx);
    if (yIndx) set(yIndx, add(yIndx, c(M_)));
    if (uIndx) set(uIndx, add(uIndx, frame ? frame : c(F_)));
    if (bIndx) set(bIndx, add(bIndx, c(L_)));
    endFor();
  }

  Node *cmp(const char *op, Node *a, Node *b) { return appendBinaryOp(op, v(a), v(b)); }

  // idx = idx + 1, back to 0 at the end of the ring of M.
  void advance(Node *idx) {
    set(idx, add(idx, c(1)));
    getVelBlock()->ifBegin(cmp(">=", idx, c(M_)));
    set(idx, c(0));
    EndIf();
  }

  Node *currentFrame() {
    Node *frame = local("frameLen");
    set(frame, getDimSizeVar(0, 0));
    return frame;
  }

  // The ring (oldest sample at the offset) from the sample the current frame does not push out,
  // then the frame's last min(F, M) samples when it is included.
  void outputVarSize(Node *u, Node *y) {
    Node *B = getDWorkRef(kBuffDWork), *F = currentFrame();
    Node *tail = local("nCurrent"), *head = local("nStored"), *first = local("idxFirst"), *idx = local("idxRing");
    if (include_ && F_ < M_) {
      set(tail, F);
    } else if (include_) {
      getVelBlock()->ifBegin(cmp("<", F, c(M_)));
      set(tail, F);
      Else();
      set(tail, c(M_));
      EndIf();
    } else {
      set(tail, c(0));
    }
    set(head, sub(c(M_), tail));
    set(first, add(read(getDWorkRef(kOffsetDWork)), tail));
    getVelBlock()->ifBegin(cmp(">=", first, c(M_)));
    set(first, sub(first, c(M_)));
    EndIf();
    forChannels(kOut | kIn | kBuf, [&](Node *yIndx, Node *uIndx, Node *bIndx) {
      Node *j = local("j");
      set(idx, first);
      beginFor(j, c(0), v(head));
      castAssign(y, add(yIndx, j), v(at(B, add(bIndx, idx))));
      advance(idx);
      endFor();
      copyLoop(u, add(uIndx, sub(F, tail)), y, add(yIndx, head), tail);
    }, F);
  }

  // A frame of M or more samples refills the ring from 0 (only a largest frame of M or more can);
  // a shorter one is written at the offset.
  void updateVarSize(Node *u, Node *B) {
    Node *F = currentFrame(), *off = getDWorkRef(kOffsetDWork), *idx = local("idxRing");
    const bool fills = F_ >= M_;
    if (fills) {
      getVelBlock()->ifBegin(cmp(">=", F, c(M_)));
      forChannels(kIn | kBuf, [&](Node *, Node *uIndx, Node *bIndx) { copyLoop(u, add(uIndx, sub(F, c(M_))), B, v(bIndx), c(M_)); },
                  F);
      set(off, c(0));
      Else();
    }
    forChannels(kIn | kBuf, [&](Node *, Node *uIndx, Node *bIndx) {
      Node *j = local("j");
      set(idx, read(off));
      beginFor(j, c(0), v(F));
      castAssign(B, add(bIndx, idx), v(at(u, add(uIndx, j))));
      advance(idx);
      endFor();
    }, F);
    set(off, add(read(off), F));
    getVelBlock()->ifBegin(cmp(">=", read(off), c(M_)));
    set(off, sub(read(off), c(M_)));
    EndIf();
    if (fills) EndIf();
  }

  TesStruct *S_;
  int F_, M_, C_, L_;
  bool include_, variable_;
  bool circular_ = false, enable_ = false;
  int icCount_ = 0;
};

}  // namespace

void mdlVELCG(TesStruct *S, void *cgHandle) {
  const auto *d = static_cast<const DelayLineBlockData *>(tqGetUserData(S));
  if (!d) return;
  VELCGDelayLine g(cgHandle, S, d->layout);
  g.constructCode();
}

}  // namespace sigdelayline
