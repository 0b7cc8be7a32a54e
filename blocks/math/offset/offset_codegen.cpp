// The offset block's generated output function: per pair, the output zero filled, then the run
// time's copy for the offset read from the offset port (in range: the elements the mode drops or
// keeps; below 0 or beyond the width: everything or nothing; NaN: nothing). When the dialog warns
// about an offset out of range, the later pairs of that hit are left as they were, as in the
// simulation (the program itself does not warn). When the dialog refuses it, the program stops
// there with the simulation's error, as the simulation stops the run.
#include <DSPTesCommon.h>
#include <block_messages/block_messages.h>
#include <cg/dspcg.h>
#include <tes.h>

#include <algorithm>
#include <cstdint>

namespace offset {

namespace {

using CG::IdxRef;
using CG::IdxVal;
using CG::NumRef;
using CG::NumVal;
using CG::Type;

const char *const kFile = "dsp/blocks/blk_offset";

class VELCGOffset : public DSPCG::CoreCtx {
 public:
  // action: 1 nothing, 2 a warning (the later pairs of the hit keep their outputs), 3 an error.
  VELCGOffset(void *handle, TesStruct *S, bool fromEnd, bool keep, int action)
      : CoreCtx(handle, 0, 0), S_(S), fromEnd_(fromEnd), keep_(keep), skips_(action == 2), errors_(action == 3) {}

  void config() override { hasOutputFcn(true); }

  void generateOutputFcn() override {
    W_ = tqGetInputPortWidth(S_, 0);
    k_.rebind(localIdxVar(sint32T(), "k", kFile, __LINE__));
    j_.rebind(localIdxVar(sint32T(), "j", kFile, __LINE__));
    count_.rebind(localIdxVar(sint32T(), "count", kFile, __LINE__));
    const int pairs = tqGetNumOutputPorts(S_);
    // stopped: an earlier pair of this hit had its offset out of range.
    const bool skips = skips_ && pairs > 1;
    if (skips) {
      stopped_.rebind(localIdxVar(sint32T(), "stopped", kFile, __LINE__));
      append(stopped_ = int64_t(0), kFile, __LINE__);
    }
    for (int i = 0; i < pairs; ++i) {
      if (skips && i > 0) beginIf(stopped_ == idxConst(0), kFile, __LINE__);
      pair(i, skips && i + 1 < pairs);
      if (skips && i > 0) endIf(kFile, __LINE__);
    }
  }

 private:
  NumRef flat(const NumRef &r) { return toStaticSingletonMatrix(r, 1); }

  void pair(int i, bool marksStop) {
    NumRef u = flat(getInputNumRef(2 * i)), y = flat(getOutputNumRef(i));
    const int64_t L = tqGetOutputPortWidth(S_, i);
    beginCFor(j_ = int64_t(0), j_ < idxConst(L), ++j_, kFile, __LINE__);
    append(y[j_] = 0.0, kFile, __LINE__);
    endCFor(kFile, __LINE__);
    const int type = tqGetInputPortDataType(S_, 2 * i + 1);
    const bool floating = type == 0 || type == 1, isSigned = type != 3 && type != 5 && type != 7;
    NumVal x = flat(getInputNumRef(2 * i + 1))[int64_t(0)];
    const Type t = matrixBaseT(x);
    // In range: 0 <= x <= W, compared in the offset's type; a floating offset rounds half up.
    const IdxVal belowW = x <= numConst(static_cast<double>(W_), t);
    beginIf(isSigned ? logicalAnd(x >= numConst(0.0, t), belowW) : belowW, kFile, __LINE__);
    if (floating)
      append(k_ = cast(x + numConst(0.5, t), sint32T()), kFile, __LINE__);
    else
      append(k_ = cast(x, sint32T()), kFile, __LINE__);
    const IdxVal kept = keep_ ? IdxVal(k_) : idxConst(W_) - k_;
    beginIf(kept < idxConst(L), kFile, __LINE__);
    append(count_ = kept, kFile, __LINE__);
    beginElse(kFile, __LINE__);
    append(count_ = idxConst(L), kFile, __LINE__);
    endIf(kFile, __LINE__);
    const bool fromStartOfData = keep_ ? !fromEnd_ : fromEnd_;
    const IdxVal first = fromStartOfData ? idxConst(0) : (keep_ ? idxConst(W_) - k_ : IdxVal(k_));
    beginCFor(j_ = int64_t(0), j_ < count_, ++j_, kFile, __LINE__);
    append(y[j_] = u[first + j_], kFile, __LINE__);
    endCFor(kFile, __LINE__);
    // Out of range: below 0 the drop modes keep everything, beyond W the keep modes do.
    const int64_t all = std::min<int64_t>(W_, L);
    const bool copies = keep_ || isSigned;
    if (errors_) {
      // The simulation stops the run here; this pair's output is never recorded.
      beginElse(kFile, __LINE__);
      msgids::BaseMsgID id;
      DSPTesCommon::appendRunTimeErrorStop(*this, S_, block_messages::buildId(id, S_, false, false, "offsetNegOrGTInputLen"),
                                           kFile, __LINE__);
    } else if (marksStop) {
      // Every offset out of range (NaN too) stops the later pairs.
      beginElse(kFile, __LINE__);
      if (copies) {
        beginIf(keep_ ? x > numConst(static_cast<double>(W_), t) : x < numConst(0.0, t), kFile, __LINE__);
        copyAll(u, y, all);
        endIf(kFile, __LINE__);
      }
      append(stopped_ = int64_t(1), kFile, __LINE__);
    } else if (copies) {
      beginElseIf(keep_ ? x > numConst(static_cast<double>(W_), t) : x < numConst(0.0, t), kFile, __LINE__);
      copyAll(u, y, all);
    }
    endIf(kFile, __LINE__);
  }

  void copyAll(const NumRef &u, const NumRef &y, int64_t n) {
    beginCFor(j_ = int64_t(0), j_ < idxConst(n), ++j_, kFile, __LINE__);
    append(y[j_] = u[j_], kFile, __LINE__);
    endCFor(kFile, __LINE__);
  }

  TesStruct *S_;
  bool fromEnd_, keep_, skips_, errors_;
  int64_t W_ = 0;
  IdxRef k_, j_, count_, stopped_;
};

}  // namespace

void generateOffsetCode(TesStruct *S, void *cgHandle, int mode, int action) {
  VELCGOffset generator(cgHandle, S, mode == 2 || mode == 4, mode == 3 || mode == 4, action);
  generator.constructCode();
}

}  // namespace offset
