// The sort block's generated output function: per channel the run time's quicksort (median of
// three, the first distinct element when the three agree, the bounded partition) or stable
// insertion sort, over the values themselves or over an index array into the input, then the
// reversal for descending order, the values read through the indices and the one-based indices.
// The quicksort keeps its pending parts on a small stack instead of recursing: the parts are
// disjoint, so the order in which they are sorted does not change the result.
#include <cg/dspcg.h>
#include <tes.h>

#include <cstdint>

namespace sortblk {

namespace {

using CG::IdxRef;
using CG::IdxVal;
using CG::NumRef;
using CG::NumVal;
using CG::Type;

const char *const kFile = "dsp/blocks/blk_sort";
// Pending parts: the smaller part of every split is sorted first, so at most log2(n) + 1 wait.
constexpr int64_t kStackPairs = 34;

struct SortPlan {
  int n = 0, channels = 0;
  bool values = false, indices = false, descending = false, quick = true, complex = false, fixed = false;
  int indexPort = 0;
};

class VELCGSort : public DSPCG::CoreCtx {
 public:
  VELCGSort(void *handle, const SortPlan &p) : CoreCtx(handle, 3, 0), p_(p) {}

  void config() override { hasOutputFcn(true); }

  void generateOutputFcn() override {
    in_.rebind(flat(getInputNumRef(0)));
    if (p_.values) vals_.rebind(flat(getOutputNumRef(0)));
    if (p_.indices) idx_.rebind(flat(getOutputIdxRef(p_.indexPort)));
    IdxRef c = localIdxVar(sint32T(), "c", kFile, __LINE__);
    if (p_.n == 1) {
      beginCFor(c = int64_t(0), c < idxConst(p_.channels), ++c, kFile, __LINE__);
      if (p_.values) append(vals_[c] = in_[c], kFile, __LINE__);
      if (p_.indices) append(idx_[c] = int64_t(1), kFile, __LINE__);
      endCFor(kFile, __LINE__);
      return;
    }
    declareLocals();
    IdxRef j = localIdxVar(sint32T(), "j", kFile, __LINE__);
    beginCFor(c = int64_t(0), c < idxConst(p_.channels), ++c, kFile, __LINE__);
    append(off_ = c * idxConst(p_.n), kFile, __LINE__);
    beginCFor(j = int64_t(0), j < idxConst(p_.n), ++j, kFile, __LINE__);
    if (indexed())
      append(idx_[off_ + j] = off_ + j, kFile, __LINE__);
    else
      append(vals_[off_ + j] = in_[off_ + j], kFile, __LINE__);
    endCFor(kFile, __LINE__);
    if (p_.quick)
      quickSort();
    else
      insertionSort();
    if (p_.descending) reverse();
    if (indexed()) {
      beginCFor(j = int64_t(0), j < idxConst(p_.n), ++j, kFile, __LINE__);
      if (p_.values) append(vals_[off_ + j] = in_[idx_[off_ + j]], kFile, __LINE__);
      append(idx_[off_ + j] = idx_[off_ + j] - off_ + int64_t(1), kFile, __LINE__);
      endCFor(kFile, __LINE__);
    }
    endCFor(kFile, __LINE__);
  }

 private:
  NumRef flat(const NumRef &r) { return toStaticSingletonMatrix(r, 1); }
  IdxRef flat(const IdxRef &r) { return toStaticSingletonMatrix(r, 1); }
  IdxRef index(const char *name) { return localIdxVar(sint32T(), name, kFile, __LINE__); }
  bool indexed() const { return p_.indices; }

  void declareLocals() {
    const Type element = matrixBaseT(in_);
    keyT_ = p_.complex ? element.base() : element;
    off_.rebind(index("off"));
    pivot_.rebind(localNumVar(keyT_, "pivot", kFile, __LINE__));
    if (p_.quick) {
      lo_.rebind(index("lo"));
      hi_.rebind(index("hi"));
      mid_.rebind(index("mid"));
      p_idx_.rebind(index("p"));
      found_.rebind(index("found"));
      l_.rebind(index("l"));
      r_.rebind(index("r"));
      pass_.rebind(index("pass"));
      passes_.rebind(index("passes"));
      i_.rebind(index("i"));
      sp_.rebind(index("sp"));
      const NumRef stack = localNumVar(staticMatrixT(sint32T(), 2 * kStackPairs), "stack", kFile, __LINE__);
      stack_.rebind(IdxRef(stack.node(), this));
    } else {
      prev_.rebind(localNumVar(keyT_, "prevKey", kFile, __LINE__));
      i_.rebind(index("i"));
      pos_.rebind(index("pos"));
      hole_.rebind(index("hole"));
      if (indexed())
        curIdx_.rebind(index("curIdx"));
      else
        cur_.rebind(localNumVar(element, "cur", kFile, __LINE__));
    }
    if (indexed())
      tmpIdx_.rebind(index("t"));
    else
      tmp_.rebind(localNumVar(element, "t", kFile, __LINE__));
  }

  // The element at position q of the array being sorted, and its key: the value, the real part
  // of a complex fixed-point value (the ordering of the value library), or re*re + im*im.
  NumVal at(const IdxVal &q) { return indexed() ? in_[idx_[q]] : NumVal(vals_[q]); }
  NumVal keyOf(const NumVal &v) {
    if (!p_.complex) return v;
    if (p_.fixed) return complexReal(v);
    return complexReal(v) * complexReal(v) + complexImag(v) * complexImag(v);
  }
  NumVal key(const IdxVal &q) { return keyOf(at(q)); }
  IdxVal gt(const IdxVal &a, const IdxVal &b) { return key(a) > key(b); }
  IdxVal lt(const IdxVal &a, const IdxVal &b) { return key(a) < key(b); }

  void swap(const IdxVal &a, const IdxVal &b) {
    if (indexed()) {
      append(tmpIdx_ = idx_[a], kFile, __LINE__);
      append(idx_[a] = idx_[b], kFile, __LINE__);
      append(idx_[b] = tmpIdx_, kFile, __LINE__);
    } else {
      append(tmp_ = vals_[a], kFile, __LINE__);
      append(vals_[a] = vals_[b], kFile, __LINE__);
      append(vals_[b] = tmp_, kFile, __LINE__);
    }
  }
  void move(const IdxVal &from, const IdxVal &to) {
    if (indexed())
      append(idx_[to] = idx_[from], kFile, __LINE__);
    else
      append(vals_[to] = vals_[from], kFile, __LINE__);
  }
  void swapIfGreater(const IdxVal &a, const IdxVal &b) {
    beginIf(gt(a, b), kFile, __LINE__);
    swap(a, b);
    endIf(kFile, __LINE__);
  }
  void push(const IdxVal &a, const IdxVal &b) {
    append(stack_[sp_] = a, kFile, __LINE__);
    append(stack_[sp_ + int64_t(1)] = b, kFile, __LINE__);
    append(sp_ += int64_t(2), kFile, __LINE__);
  }

  void quickSort() {
    append(sp_ = int64_t(0), kFile, __LINE__);
    push(off_, off_ + int64_t(p_.n - 1));
    beginWhile(sp_ > int64_t(0), kFile, __LINE__);
    append(sp_ -= int64_t(2), kFile, __LINE__);
    append(lo_ = stack_[sp_], kFile, __LINE__);
    append(hi_ = stack_[sp_ + int64_t(1)], kFile, __LINE__);
    beginWhile(lo_ < hi_, kFile, __LINE__);
    // Two elements: one ordered swap.
    beginIf(hi_ - lo_ == int64_t(1), kFile, __LINE__);
    swapIfGreater(lo_, hi_);
    append(hi_ = lo_, kFile, __LINE__);
    beginElse(kFile, __LINE__);
    findPivot();
    beginIf(found_ == int64_t(0), kFile, __LINE__);
    append(hi_ = lo_, kFile, __LINE__);  // no two distinct keys: sorted
    beginElse(kFile, __LINE__);
    append(pivot_ = key(p_idx_), kFile, __LINE__);
    partition();
    // l is the first position of the upper part; the larger part waits.
    beginIf(l_ - int64_t(1) - lo_ < hi_ - l_, kFile, __LINE__);
    push(l_, hi_);
    append(hi_ = l_ - int64_t(1), kFile, __LINE__);
    beginElse(kFile, __LINE__);
    push(lo_, l_ - int64_t(1));
    append(lo_ = l_, kFile, __LINE__);
    endIf(kFile, __LINE__);
    endIf(kFile, __LINE__);
    endIf(kFile, __LINE__);
    endWhile(kFile, __LINE__);
    endWhile(kFile, __LINE__);
  }

  // Median of three, then the first element that differs from x[lo]; found stays 0 when none.
  void findPivot() {
    append(mid_ = (lo_ + hi_) >> int64_t(1), kFile, __LINE__);
    swapIfGreater(lo_, mid_);
    swapIfGreater(lo_, hi_);
    swapIfGreater(mid_, hi_);
    append(found_ = int64_t(1), kFile, __LINE__);
    beginIf(gt(mid_, lo_), kFile, __LINE__);
    append(p_idx_ = mid_, kFile, __LINE__);
    beginElseIf(gt(hi_, mid_), kFile, __LINE__);
    append(p_idx_ = hi_, kFile, __LINE__);
    beginElse(kFile, __LINE__);
    append(found_ = int64_t(0), kFile, __LINE__);
    append(i_ = lo_ + int64_t(1), kFile, __LINE__);
    beginWhile(logicalAnd(i_ <= hi_, found_ == int64_t(0)), kFile, __LINE__);
    beginIf(lt(i_, lo_), kFile, __LINE__);
    append(p_idx_ = lo_, kFile, __LINE__);
    append(found_ = int64_t(1), kFile, __LINE__);
    beginElseIf(lt(lo_, i_), kFile, __LINE__);
    append(p_idx_ = i_, kFile, __LINE__);
    append(found_ = int64_t(1), kFile, __LINE__);
    endIf(kFile, __LINE__);
    append(++i_, kFile, __LINE__);
    endWhile(kFile, __LINE__);
    endIf(kFile, __LINE__);
  }

  void partition() {
    append(l_ = lo_, kFile, __LINE__);
    append(r_ = hi_, kFile, __LINE__);
    append(passes_ = hi_ - lo_ + int64_t(1), kFile, __LINE__);
    append(pass_ = int64_t(0), kFile, __LINE__);
    beginWhile(logicalAnd(l_ <= r_, pass_ < passes_), kFile, __LINE__);
    beginWhile(logicalAnd(l_ < hi_, pivot_ > key(l_)), kFile, __LINE__);
    append(++l_, kFile, __LINE__);
    endWhile(kFile, __LINE__);
    beginWhile(logicalAnd(r_ > lo_, pivot_ <= key(r_)), kFile, __LINE__);
    append(--r_, kFile, __LINE__);
    endWhile(kFile, __LINE__);
    beginIf(l_ < r_, kFile, __LINE__);
    swap(l_, r_);
    append(++l_, kFile, __LINE__);
    append(--r_, kFile, __LINE__);
    endIf(kFile, __LINE__);
    append(++pass_, kFile, __LINE__);
    endWhile(kFile, __LINE__);
  }

  // Stable: an element moves down only past greater keys; prevKey is the largest key so far.
  void insertionSort() {
    append(prev_ = key(off_), kFile, __LINE__);
    beginCFor(i_ = int64_t(1), i_ < idxConst(p_.n), ++i_, kFile, __LINE__);
    append(pos_ = off_ + i_, kFile, __LINE__);
    append(pivot_ = key(pos_), kFile, __LINE__);  // the current key
    if (indexed())
      append(curIdx_ = idx_[pos_], kFile, __LINE__);
    else
      append(cur_ = vals_[pos_], kFile, __LINE__);
    beginIf(prev_ > pivot_, kFile, __LINE__);
    append(hole_ = pos_, kFile, __LINE__);
    move(hole_ - int64_t(1), hole_);
    append(--hole_, kFile, __LINE__);
    beginWhile(logicalAnd(hole_ > off_, key(hole_ - int64_t(1)) > pivot_), kFile, __LINE__);
    move(hole_ - int64_t(1), hole_);
    append(--hole_, kFile, __LINE__);
    endWhile(kFile, __LINE__);
    if (indexed())
      append(idx_[hole_] = curIdx_, kFile, __LINE__);
    else
      append(vals_[hole_] = cur_, kFile, __LINE__);
    beginElse(kFile, __LINE__);
    append(prev_ = pivot_, kFile, __LINE__);
    endIf(kFile, __LINE__);
    endCFor(kFile, __LINE__);
  }

  void reverse() {
    IdxRef a = index("a"), b = index("b");
    append(a = off_, kFile, __LINE__);
    append(b = off_ + int64_t(p_.n - 1), kFile, __LINE__);
    beginWhile(a < b, kFile, __LINE__);
    swap(a, b);
    append(++a, kFile, __LINE__);
    append(--b, kFile, __LINE__);
    endWhile(kFile, __LINE__);
  }

  SortPlan p_;
  Type keyT_;
  NumRef in_, vals_, pivot_, prev_, cur_, tmp_;
  IdxRef idx_, off_, lo_, hi_, mid_, p_idx_, found_, l_, r_, pass_, passes_, i_, sp_, stack_, pos_, hole_, curIdx_,
      tmpIdx_;
};

}  // namespace

void generateSortCode(TesStruct *S, void *cgHandle, int outputType, bool descending, bool quick, int n, int channels) {
  SortPlan p;
  p.n = n;
  p.channels = channels;
  p.values = outputType != 3;
  p.indices = outputType != 2;
  p.indexPort = outputType == 1 ? 1 : 0;
  p.descending = descending;
  p.quick = quick;
  p.complex = tqGetInputPortComplexSignal(S, 0) == 1;
  const int type = tqGetInputPortDataType(S, 0);
  p.fixed = type != 0 && type != 1;
  if (n < 1 || channels < 1) return;
  VELCGSort generator(cgHandle, p);
  generator.constructCode();
}

}  // namespace sortblk
