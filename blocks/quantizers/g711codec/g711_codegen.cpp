// Generated code of the G.711 codec block. Encoding calls one reusable library function per law
// ("VKDSPCG_G711EncASat", "VKDSPCG_G711EncMuSat") with the simulation's arithmetic; decoding and
// code conversion are loops over the block's "Table". The generated code does not report input
// overflow.
#include <cg/dspcg.h>
#include <common/lpc_params.h>
#include <quantizers/variable_size_codegen.h>

#include "g711_block.h"
#include "g711_kernels.h"

namespace codec::g711 {

namespace {

using CG::Type;
using DSPCG::GenericVal;
using DSPCG::IdxRef;
using DSPCG::IdxVal;
using DSPCG::NumRef;

constexpr const char *kBlockSource = "dsp/blocks/blk_g711codec";
constexpr const char *kLibSource = "dsp/include/G711Gen";
#define AT(file) file, __LINE__

Type sint16T() { return CG::TypeFactory::intType(16, true); }
Type uint8T() { return CG::TypeFactory::intType(8, false); }

class G711Gen : public DSPCG::LibGenerator {
 public:
  G711Gen(DSPCG::ConstructionFacade &caller, int law) : LibGenerator(caller), law_(law), aLaw_(law == 1) {
    setInput(staticUnknownMatrixT(sint16T()), "u", true);
    setInput(staticUnknownMatrixT(uint8T()), "y");
    setInput(sint32T(), "nElems", true);
    setFcnName(getRegisteredUtilityName(std::string("VKDSPCG_") + (aLaw_ ? "G711EncASat" : "G711EncMuSat")));
  }
  void generate() override {
    const IdxRef u = getInputIdxRef(0), y = getInputIdxRef(1), n = getInputIdxRef(2);
    if (aLaw_)
      emitALawEncoderBody(u, y, n);
    else
      emitMuLawEncoderBody(u, y, n);
  }

 private:
  NumRef segmentTable(const char *name, const int16_t (&ends)[8]) {
    const NumRef table = localNumVar(staticMatrixT(sint16T(), 8), name, AT(kLibSource));
    for (int k = 0; k < 8; ++k) append(table[k] = double(ends[k]), AT(kLibSource));
    return table;
  }
  // seg = the first segment whose end is at least inPcmVal (the search ends the loop by setting
  // seg to 8 and keeps the segment in tmpSeg).
  void emitSegmentSearch(const NumRef &table, const IdxRef &pcm, const IdxRef &seg, const IdxRef &tmpSeg,
                         const IdxRef &breakFlag) {
    append(breakFlag = int64_t(0), AT(kLibSource));
    beginCFor(seg = int64_t(0), seg < int64_t(8), ++seg, AT(kLibSource));
    beginIf(pcm <= table[seg], AT(kLibSource));
    append(breakFlag = int64_t(1), AT(kLibSource));
    append(tmpSeg = seg, AT(kLibSource));
    append(seg = int64_t(8), AT(kLibSource));
    endIf(AT(kLibSource));
    endCFor(AT(kLibSource));
    beginIf(breakFlag != int64_t(0), AT(kLibSource));
    append(seg = tmpSeg, AT(kLibSource));
    endIf(AT(kLibSource));
  }
  struct Locals {
    IdxRef pcm, mask, seg, tmpSeg, breakFlag;
  };
  // IdxRef assignment builds IR: the members are bound with rebind.
  Locals declareLocals(const IdxRef &u, const IdxRef &i) {
    Locals l;
    l.pcm.rebind(localIdxVar(sint16T(), "inPcmVal", IdxVal(u[i]), AT(kLibSource)));
    l.mask.rebind(localIdxVar(sint16T(), "mask", AT(kLibSource)));
    l.seg.rebind(localIdxVar(uint8T(), "seg", AT(kLibSource)));
    l.tmpSeg.rebind(localIdxVar(uint8T(), "tmpSeg", AT(kLibSource)));
    l.breakFlag.rebind(localIdxVar(boolT(), "breakFlag", AT(kLibSource)));
    append("For input values outside limits, just set code value to limiting value", AT(kLibSource));
    return l;
  }

  void emitALawEncoderBody(const IdxRef &u, const IdxRef &y, const IdxRef &n) {
    const NumRef table = segmentTable("A_SEG_BOUNDARIES", kALawSegmentEnds);
    const IdxRef i = localIdxVar(sint32T(), "i", AT(kLibSource));
    beginCFor(i = int64_t(0), i < n, ++i, AT(kLibSource));
    const Locals l = declareLocals(u, i);
    beginIf(l.pcm >= int64_t(4095), AT(kLibSource));
    append(y[i] = int64_t(170), AT(kLibSource));
    beginElseIf(l.pcm <= int64_t(-4096), AT(kLibSource));
    append(y[i] = int64_t(42), AT(kLibSource));
    beginElse(AT(kLibSource));
    append("If input value is within limits, continue computing code value", AT(kLibSource));
    beginIf(l.pcm >= int64_t(0), AT(kLibSource));
    append(l.mask = int64_t(213), AT(kLibSource));
    beginElse(AT(kLibSource));
    append(l.mask = int64_t(85), AT(kLibSource));
    endIf(AT(kLibSource));
    beginIf(l.pcm < int64_t(0), AT(kLibSource));
    append(l.pcm = -l.pcm - int64_t(1), AT(kLibSource));
    endIf(AT(kLibSource));
    emitSegmentSearch(table, l.pcm, l.seg, l.tmpSeg, l.breakFlag);
    beginIf(l.seg == int64_t(0), AT(kLibSource));
    append(l.tmpSeg = int64_t(1), AT(kLibSource));
    beginElse(AT(kLibSource));
    append(l.tmpSeg = l.seg, AT(kLibSource));
    endIf(AT(kLibSource));
    append(y[i] = ((shiftRightLogic(l.pcm, l.tmpSeg) & int64_t(15)) | (l.seg * int64_t(16))) ^ l.mask, AT(kLibSource));
    endIf(AT(kLibSource));
    endCFor(AT(kLibSource));
  }

  void emitMuLawEncoderBody(const IdxRef &u, const IdxRef &y, const IdxRef &n) {
    const NumRef table = segmentTable("MU_SEG_BOUNDARIES", kMuLawSegmentEnds);
    const IdxRef i = localIdxVar(sint32T(), "i", AT(kLibSource));
    beginCFor(i = int64_t(0), i < n, ++i, AT(kLibSource));
    const Locals l = declareLocals(u, i);
    beginIf(l.pcm >= int64_t(8191), AT(kLibSource));
    append(y[i] = int64_t(128), AT(kLibSource));
    beginElseIf(l.pcm <= int64_t(-8192), AT(kLibSource));
    append(y[i] = int64_t(0), AT(kLibSource));
    beginElse(AT(kLibSource));
    append("If input value is within limits, continue computing code value", AT(kLibSource));
    beginIf(l.pcm >= int64_t(0), AT(kLibSource));
    append(l.mask = int64_t(255), AT(kLibSource));
    beginElse(AT(kLibSource));
    append(l.mask = int64_t(127), AT(kLibSource));
    endIf(AT(kLibSource));
    beginIf(l.pcm < int64_t(0), AT(kLibSource));
    append(l.pcm = -l.pcm, AT(kLibSource));
    endIf(AT(kLibSource));
    append("Clip", AT(kLibSource));
    beginIf(l.pcm > int64_t(8158), AT(kLibSource));
    append(l.pcm = int64_t(8158), AT(kLibSource));
    endIf(AT(kLibSource));
    append("Add bias", AT(kLibSource));
    append(l.pcm += int64_t(33), AT(kLibSource));
    emitSegmentSearch(table, l.pcm, l.seg, l.tmpSeg, l.breakFlag);
    append(y[i] = ((l.seg * int64_t(16)) | (shiftRightLogic(l.pcm, l.seg + int64_t(1)) & int64_t(15))) ^ l.mask,
           AT(kLibSource));
    endIf(AT(kLibSource));
    endCFor(AT(kLibSource));
  }

  int law_;
  bool aLaw_;
};

class CGG711 : public DSPCG::CoreCtx {
 public:
  CGG711(TesStruct *S, void *handle, int rounding, int overflow) : CoreCtx(handle, rounding, overflow), block_(S) {}
  void config() override { hasOutputFcn(true); }
  void generateOutputFcn() override;

 private:
  void emitG711EncoderCall(const IdxRef &u, const IdxRef &y, const IdxRef &n, int law) {
    G711Gen gen(*this, law);
    append(GenericVal(gen.callOutlineIdxVal({addressOf(u[int64_t(0)]), addressOf(y[int64_t(0)]), n})), AT(kBlockSource));
  }
  void emitTableDecodeLoop(const IdxRef &u, const IdxRef &y, const IdxRef &table, const IdxRef &n) {
    const IdxRef i = localIdxVar(sint32T(), "i", AT(kBlockSource));
    beginCFor(i = int64_t(0), i < n, ++i, AT(kBlockSource));
    append(y[i] = table[u[i]], AT(kBlockSource));
    endCFor(AT(kBlockSource));
  }
  void emitALawToMuLawLoop(const IdxRef &u, const IdxRef &y, const IdxRef &table, const IdxRef &n) {
    const IdxRef i = localIdxVar(sint32T(), "i", AT(kBlockSource));
    beginCFor(i = int64_t(0), i < n, ++i, AT(kBlockSource));
    const IdxRef a = localIdxVar(uint8T(), "aVal", IdxVal(u[i]), AT(kBlockSource));
    beginIf((a & int64_t(128)) != int64_t(0), AT(kBlockSource));
    append(y[i] = table[a ^ int64_t(213)] ^ int64_t(255), AT(kBlockSource));
    beginElse(AT(kBlockSource));
    append(y[i] = table[a ^ int64_t(85)] ^ int64_t(127), AT(kBlockSource));
    endIf(AT(kBlockSource));
    endCFor(AT(kBlockSource));
  }
  void emitMuLawToALawLoop(const IdxRef &u, const IdxRef &y, const IdxRef &table, const IdxRef &n) {
    const IdxRef i = localIdxVar(sint32T(), "i", AT(kBlockSource));
    beginCFor(i = int64_t(0), i < n, ++i, AT(kBlockSource));
    const IdxRef m = localIdxVar(uint8T(), "muVal", IdxVal(u[i]), AT(kBlockSource));
    beginIf((m & int64_t(128)) != int64_t(0), AT(kBlockSource));
    append(y[i] = (table[m ^ int64_t(255)] - int64_t(1)) ^ int64_t(213), AT(kBlockSource));
    beginElse(AT(kBlockSource));
    append(y[i] = (table[m ^ int64_t(127)] - int64_t(1)) ^ int64_t(85), AT(kBlockSource));
    endIf(AT(kBlockSource));
    endCFor(AT(kBlockSource));
  }

  TesStruct *block_;
};

void CGG711::generateOutputFcn() {
  const int c = lpc::paramInt(block_, 0);
  const IdxRef u = toStaticSingletonMatrix(getInputIdxRef(0), 1);
  const IdxRef y = toStaticSingletonMatrix(getOutputIdxRef(0), 1);
  const IdxRef n = localIdxVar(sint32T(), "nElems", quantizers::frameElementCount(*this, block_, AT(kBlockSource)),
                               AT(kBlockSource));
  const IdxRef table = c >= kALawToLinear && c <= kMuLawToALaw ? toStaticSingletonMatrix(getParamIdxRef(0), 1) : IdxRef();
  switch (c) {
    case kLinearToALaw: return emitG711EncoderCall(u, y, n, 1);
    case kLinearToMuLaw: return emitG711EncoderCall(u, y, n, 2);
    case kALawToLinear:
    case kMuLawToLinear: return emitTableDecodeLoop(u, y, table, n);
    case kALawToMuLaw: return emitALawToMuLawLoop(u, y, table, n);
    case kMuLawToALaw: return emitMuLawToALawLoop(u, y, table, n);
    default: return;
  }
}

}  // namespace

void mdlVELCG(TesStruct *S, void *codeGenHandle) {
  CGG711 generator(S, codeGenHandle, 3, 0);
  generator.constructCode();
}

}  // namespace codec::g711
