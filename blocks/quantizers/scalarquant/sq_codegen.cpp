// The scalar quantizer's generated output function: the run time's kernels element by element.
// Encoding finds the cell by the binary search (Bits halvings from Maxval, no early exit) or the
// linear scan, with the tie rule of the dialog, stores the index, then the codeword and the
// quantization error (integers wrap). Decoding clips every index into the codebook before the
// lookup; an index the simulation reports as an error is clipped as well, so that generated
// code never reads outside the codebook.
#include <DSPTesCommon.h>
#include <cg/dspcg.h>
#include <quantizers/variable_size_codegen.h>
#include <tes.h>

#include <cstdint>

#include "sq_methods.h"
#include "sq_params.h"

namespace scalarquant {

namespace {

using CG::IdxRef;
using CG::IdxVal;
using CG::NumRef;
using CG::NumVal;

const char *const kFile = "dsp/blocks/blk_scalarquant";

struct SqPlan {
  int mode = kEncode, width = 0, count = 0, cells = 0, bits = 0, maxval = 0;
  bool dialog = true, binary = false, higher = false, error = false;
};

class VELCGScalarQuantizer : public DSPCG::CoreCtx {
 public:
  VELCGScalarQuantizer(TesStruct *S, void *handle, const SqPlan &p) : CoreCtx(handle, 3, 0), S_(S), p_(p) {}

  void config() override { hasOutputFcn(true); }

  void generateOutputFcn() override {
    if (p_.mode == kDecode)
      decode();
    else
      encode();
  }

 private:
  NumRef flat(const NumRef &r) { return toStaticSingletonMatrix(r, 1); }
  IdxRef index(const char *name) { return localIdxVar(sint32T(), name, kFile, __LINE__); }
  // Run-time parameter `rtp` of the dialog source, or input port `port`.
  NumRef table(int rtp, int port) { return flat(p_.dialog ? getParamNumRef(rtp) : getInputNumRef(port)); }

  void decode() {
    NumRef u = flat(getInputNumRef(0)), codebook = table(0, 1), y = flat(getOutputNumRef(0));
    const bool isSigned = CG::Type(matrixBaseT(u)).isSigned();
    const int64_t last = p_.count - 1;
    IdxRef i = index("i"), k = index("k");
    const CG::IdxVal n = quantizers::frameElementCount(*this, S_, kFile, __LINE__);
    beginCFor(i = int64_t(0), i < n, ++i, kFile, __LINE__);
    if (isSigned) {
      beginIf(u[i] < 0.0, kFile, __LINE__);
      append(k = int64_t(0), kFile, __LINE__);
      beginElseIf(u[i] > idxConst(last), kFile, __LINE__);
    } else {
      beginIf(u[i] > idxConst(last), kFile, __LINE__);
    }
    append(k = last, kFile, __LINE__);
    beginElse(kFile, __LINE__);
    append(k = cast(u[i], sint32T()), kFile, __LINE__);
    endIf(kFile, __LINE__);
    append(y[i] = codebook[k], kFile, __LINE__);
    endCFor(kFile, __LINE__);
  }

  void encode() {
    NumRef u = flat(getInputNumRef(0)), points = table(0, 1), index0 = flat(getOutputNumRef(0));
    const bool both = p_.mode == kEncodeDecode;
    NumRef codebook = both ? table(1, 2) : NumRef();
    NumRef codeword = both ? flat(getOutputNumRef(1)) : NumRef();
    NumRef error = both && p_.error ? flat(getOutputNumRef(2)) : NumRef();
    IdxRef i = index("i"), k = index("k");
    IdxRef r = p_.binary ? index("r") : IdxRef(), b = p_.binary ? index("b") : IdxRef();
    IdxRef c = p_.binary ? index("c") : IdxRef(), d = p_.binary ? index("d") : IdxRef();
    IdxRef s = p_.binary ? index("s") : IdxRef();
    const int64_t N = p_.cells, last = N - 1;
    const CG::IdxVal n = quantizers::frameElementCount(*this, S_, kFile, __LINE__);
    beginCFor(i = int64_t(0), i < n, ++i, kFile, __LINE__);
    if (p_.binary) {
      // The element goes up unless u < B[k] (higher rule) or u <= B[k]; NaN goes up.
      append(r = int64_t(0), kFile, __LINE__);
      append(b = int64_t(p_.maxval), kFile, __LINE__);
      append(c = int64_t(p_.maxval), kFile, __LINE__);
      beginCFor(s = int64_t(0), s < idxConst(p_.bits), ++s, kFile, __LINE__);
      append(d = c / int64_t(2), kFile, __LINE__);
      beginIf(b < idxConst(N), kFile, __LINE__);
      append(k = b, kFile, __LINE__);
      beginElse(kFile, __LINE__);
      append(k = last, kFile, __LINE__);
      endIf(kFile, __LINE__);
      beginIf(p_.higher ? u[i] < points[k] : u[i] <= points[k], kFile, __LINE__);
      append(b -= d, kFile, __LINE__);
      beginElse(kFile, __LINE__);
      append(r += c, kFile, __LINE__);
      append(b += d, kFile, __LINE__);
      endIf(kFile, __LINE__);
      append(c = d, kFile, __LINE__);
      endCFor(kFile, __LINE__);
      beginIf(r > idxConst(last), kFile, __LINE__);
      append(index0[i] = static_cast<double>(last), kFile, __LINE__);
      beginElse(kFile, __LINE__);
      append(index0[i] = r, kFile, __LINE__);
      endIf(kFile, __LINE__);
    } else {
      // Advance while u >= B[k] (higher rule) or u > B[k], over at most N points.
      append(k = int64_t(0), kFile, __LINE__);
      beginWhile(logicalAnd(k < idxConst(N), p_.higher ? u[i] >= points[k] : u[i] > points[k]), kFile, __LINE__);
      append(++k, kFile, __LINE__);
      endWhile(kFile, __LINE__);
      beginIf(k == int64_t(0), kFile, __LINE__);
      append(index0[i] = 0.0, kFile, __LINE__);
      beginElse(kFile, __LINE__);
      append(index0[i] = k - int64_t(1), kFile, __LINE__);
      endIf(kFile, __LINE__);
    }
    if (both) {
      IdxRef stored = toStaticSingletonMatrix(getOutputIdxRef(0), 1);
      append(codeword[i] = codebook[stored[i]], kFile, __LINE__);
      if (p_.error) append(error[i] = u[i] - codeword[i], kFile, __LINE__);
    }
    endCFor(kFile, __LINE__);
  }

  TesStruct *S_;
  SqPlan p_;
};

}  // namespace

void mdlVELCG(TesStruct *S, void *cgHandle) {
  SqPlan p;
  p.mode = quantizerMode(S);
  p.dialog = fromDialog(S);
  p.width = tqGetInputPortWidth(S, 0);
  p.count = p.dialog ? DSPTesCommon::GetRTPNumElements(S, 0) : tqGetInputPortWidth(S, 1);
  p.cells = p.count - 1;
  p.binary = binarySearch(S);
  p.higher = higherIndexRule(S);
  p.error = errorOutputOn(S);
  if (p.binary && p.mode != kDecode) {
    p.bits = searchBits(p.cells);
    p.maxval = searchMaxval(p.bits);
  }
  // The run time refuses these at start; nothing is generated for them.
  if (p.mode == kDecode ? p.count < 1 : p.cells < 1) return;
  VELCGScalarQuantizer generator(S, cgHandle, p);
  generator.constructCode();
}

}  // namespace scalarquant
