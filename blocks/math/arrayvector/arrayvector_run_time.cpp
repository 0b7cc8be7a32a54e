// Array-vector run time: one cache per instance, chosen by arithmetic, precision and the
// complexities of A and V. Every kernel walks A in column-major order, h over High, k over L,
// l over Low; element i of A meets element k of V. Floating-point complex operations are written
// out by parts; fixed point goes through the value objects.
#include <DSPTesCommon.h>

#include <complex>
#include <memory>
#include <vector>

#include <entry/integer_as_fixpt.h>
#include <fixpt_value.h>

#include "elementary/fixpt_logs.h"
#include "elementary/fixpt_views.h"
#ifdef MATH_SYSTEM_OBJECT
#include <sysobj/adaptor.h>
#include <sysobj_entry/fixpt_settings.h>
#else
#include <entry/fixpt_settings.h>
#endif

#include "arrayvector_methods.h"
#include "elementary/math_cache.h"
#include "elementary/math_messages.h"

namespace arrayvector {

using namespace DSPTesCommon;
using mathblk::CacheBase;
using mathblk::hasError;

namespace {

template <class T>
struct Parts {
  static constexpr bool complex = false;
  static T re(const T &v) { return v; }
  static T im(const T &) { return T(0); }
};
template <class R>
struct Parts<std::complex<R>> {
  static constexpr bool complex = true;
  static R re(const std::complex<R> &v) { return v.real(); }
  static R im(const std::complex<R> &v) { return v.imag(); }
};

// One element: Y = A op V, by the forms of each complexity pair.
template <int Op, class TA, class TV, class TY>
TY apply(const TA &a, const TV &v) {
  using R = decltype(Parts<TY>::re(TY()));
  constexpr bool ac = Parts<TA>::complex, vc = Parts<TV>::complex;
  const R ar = Parts<TA>::re(a), ai = Parts<TA>::im(a), vr = Parts<TV>::re(v), vi = Parts<TV>::im(v);
  if constexpr (!ac && !vc) {
    if constexpr (Op == kAdd) return vr + ar;
    if constexpr (Op == kSubtract) return ar - vr;
    if constexpr (Op == kMultiply) return ar * vr;
    if constexpr (Op == kDivide) return ar / vr;
  } else if constexpr (ac && !vc) {
    if constexpr (Op == kAdd) return TY(vr + ar, ai);
    if constexpr (Op == kSubtract) return TY(ar - vr, ai);
    if constexpr (Op == kMultiply) return TY(ar * vr, ai * vr);
    if constexpr (Op == kDivide) return TY(ar / vr, ai / vr);
  } else if constexpr (!ac && vc) {
    const R zero = R(0);
    if constexpr (Op == kAdd) return TY(ar + vr, vi + zero);
    if constexpr (Op == kSubtract) return TY(ar - vr, zero - vi);
    if constexpr (Op == kMultiply) return TY(vr * ar - vi * zero, vi * ar + vr * zero);
    if constexpr (Op == kDivide) return TY();  // refused before run time
  } else {
    if constexpr (Op == kAdd) return TY(vr + ar, vi + ai);
    if constexpr (Op == kSubtract) return TY(ar - vr, ai - vi);
    if constexpr (Op == kMultiply) return TY(ar * vr - ai * vi, ar * vi + ai * vr);
    if constexpr (Op == kDivide) return TY();
  }
}

template <class TA, class TV, class TY>
class FltVectorOpCache : public CacheBase {
 public:
  FltVectorOpCache(TesStruct *S, const Geometry &g, bool fromPort)
      : a_(static_cast<const TA *>(tqGetInputPortSignal(S, 0))), y_(static_cast<TY *>(tqGetOutputPortSignal(S, 0))),
        g_(g) {
    v_ = static_cast<const TV *>(fromPort ? tqGetInputPortSignal(S, 1) : GetRTPDataPtr(S, 0));
    switch (operation(S)) {
      case kMultiply: kernel_ = &FltVectorOpCache::loop<kMultiply>; break;
      case kDivide: kernel_ = &FltVectorOpCache::loop<kDivide>; break;
      case kAdd: kernel_ = &FltVectorOpCache::loop<kAdd>; break;
      default: kernel_ = &FltVectorOpCache::loop<kSubtract>; break;
    }
  }
  void run() override { (this->*kernel_)(); }
  void refreshV(TesStruct *S) { v_ = static_cast<const TV *>(GetRTPDataPtr(S, 0)); }
  void setGeometryOf(const Geometry &g) { g_ = g; }

 private:
  template <int Op>
  void loop() {
    int64_t i = 0;
    for (int h = 0; h < g_.high; ++h)
      for (int k = 0; k < g_.len; ++k) {
        const TV v = v_[k];
        for (int l = 0; l < g_.low; ++l, ++i) y_[i] = apply<Op, TA, TV, TY>(a_[i], v);
      }
  }
  const TA *a_;
  const TV *v_ = nullptr;
  TY *y_;
  Geometry g_;
  void (FltVectorOpCache::*kernel_)();
};

// The refresh after V is tuned, and the geometry of a variable-size A, for whichever cache start
// created.
struct Refresher {
  virtual ~Refresher() = default;
  virtual void refresh(TesStruct *S) = 0;
  virtual void setGeometry(const Geometry &g) = 0;
};

template <class TA, class TV, class TY>
class FltCache final : public FltVectorOpCache<TA, TV, TY>, public Refresher {
 public:
  using FltVectorOpCache<TA, TV, TY>::FltVectorOpCache;
  void refresh(TesStruct *S) override {
    tqUpdateDlgParamAsRunTimeParam(S, 0);
    this->refreshV(S);
  }
  void setGeometry(const Geometry &g) override { this->setGeometryOf(g); }
};

template <class R>
CacheBase *makeFlt(TesStruct *S, const Geometry &g, bool aComplex, bool vComplex, bool fromPort) {
  using C = std::complex<R>;
  if (!aComplex && !vComplex) return new FltCache<R, R, R>(S, g, fromPort);
  if (aComplex && !vComplex) return new FltCache<C, R, C>(S, g, fromPort);
  if (!aComplex && vComplex) return new FltCache<R, C, C>(S, g, fromPort);
  return new FltCache<C, C, C>(S, g, fromPort);
}

using DSPFixpt::DSPDataAttributesHandle;
using DSPFixpt::Fixpt;
using DSPFixpt::FixptFactory;

// The handles of a port's and of the run-time parameter's values: the block's product-output and
// accumulator settings where the type leaves them open, its rounding and overflow popups (for a
// built-in integer port too: it is fixed point of its width with fraction length 0).
entry::HandleModes portModes(TesStruct *S, int type) {
  return entry::integerHandleModes(type, mathblk::overflowCode(S, kOverflow), mathblk::roundingCode(S, kRounding));
}

#ifdef MATH_SYSTEM_OBJECT
const sysobj_entry::AttributeSettings kSettings{kOverflow, kRounding, 11, 14};

void portHandle(DSPDataAttributesHandle &h, TesStruct *S, int type, bool complex, const char *label, int pw, int pf,
                int aw, int af, int overrideKind) {
  const entry::HandleModes m = portModes(S, type);
  h = sysobj_entry::makeDataAttributesHandle(sysobj::SysObjAdaptorYFun::ofRecord(S), kSettings, type, complex, label,
                                             pw, pf, aw, af, "Product output", "Accumulator", m.overflow, m.rounding,
                                             overrideKind);
}

void rtpHandle(DSPDataAttributesHandle &h, TesStruct *S, const char *label, int pw, int pf, int aw, int af,
               int overrideKind) {
  h = sysobj_entry::makeRTPDataAttributes(sysobj::SysObjAdaptorYFun::ofRecord(S), kSettings, 0, label, pw, pf, aw,
                                          af, "Product output", "Accumulator", 0, 3, overrideKind);
}
#else
constexpr entry::FixptSettingsLayout kLayout{{8, 9, 10, "first coefficient"}, {11, 12, 13, "product output"},
                                             {14, 15, 16, "accumulator"},      {17, 18, 19, "output"},
                                             {17, 18, 19, "output"},           kRounding,
                                             kOverflow,                        -1};

void portHandle(DSPDataAttributesHandle &h, TesStruct *S, int type, bool complex, const char *label, int pw, int pf,
                int aw, int af, int overrideKind) {
  const entry::HandleModes m = portModes(S, type);
  entry::makeDataAttributesHandle(h, S, type, complex, label, pw, pf, aw, af, "Product output", "Accumulator",
                                  m.overflow, m.rounding, overrideKind, kLayout);
}

void rtpHandle(DSPDataAttributesHandle &h, TesStruct *S, const char *label, int pw, int pf, int aw, int af,
               int overrideKind) {
  entry::makeRTPDataAttributes(h, S, 0, label, pw, pf, aw, af, "Product output", "Accumulator", 0, 3, overrideKind,
                               kLayout);
}
#endif

class FixVectorOpCache final : public CacheBase, public Refresher {
 public:
  FixVectorOpCache(Fixpt *v, Fixpt *a, Fixpt *y, Fixpt *acc, const Geometry &g, int op, bool usesAccumulator)
      : v_(v), a_(a), y_(y), acc_(acc), g_(g), op_(op), usesAccumulator_(usesAccumulator) {}
  ~FixVectorOpCache() override {
    mathblk::MinMaxLogMap logs;
    mathblk::logDataAttributesMinMax(v_.get(), logs, true);
    mathblk::logDataAttributesMinMax(a_.get(), logs, false);
    mathblk::logDataAttributesMinMax(y_.get(), logs, true);
    mathblk::logDataAttributesMinMax(acc_.get(), logs, usesAccumulator_);
    mathblk::saveMinMaxLogs(logs);
  }
  void run() override {
    int i = 0;
    for (int h = 0; h < g_.high; ++h)
      for (int k = 0; k < g_.len; ++k)
        for (int l = 0; l < g_.low; ++l, ++i) {
          switch (op_) {
            case kAdd:
            case kSubtract:
              (*acc_)[0] = (*a_)[i];
              if (op_ == kAdd)
                *acc_ += (*v_)[k];
              else
                *acc_ -= (*v_)[k];
              (*y_)[i] = *acc_;
              break;
            case kMultiply: (*y_)[i] = (*a_)[i] * (*v_)[k]; break;
            default: (*y_)[i].divide((*a_)[i], (*v_)[k]); break;
          }
        }
  }
  void refresh(TesStruct *S) override {
    tqUpdateDlgParamAsRunTimeParam(S, 0);
    v_->setValPtr(GetRTPDataPtr(S, 0));
  }
  void setGeometry(const Geometry &g) override { g_ = g; }

 private:
  std::unique_ptr<Fixpt> v_, a_, y_, acc_;
  Geometry g_;
  int op_;
  bool usesAccumulator_;
};

// The product and accumulator lengths the handles carry: those of the product and accumulator
// ids (32 and 0 for an unused one). A product is always formed, so a product id of 0 is double's
// (a double override), not an unused quantity: the product is open, as under a single override,
// and the handles of integer ports take the product setting for it. False after an error.
bool handleLengths(TesStruct *S, int *pw, int *pf, int *aw, int *af) {
  int productId = 0, accumulatorId = 0;
  if (!productAndAccumulatorIds(S, &productId, &accumulatorId)) return false;
  lengthsOfId(S, productId, pw, pf);
  lengthsOfId(S, accumulatorId, aw, af);
  if (operation(S) == kMultiply && productId == tes::kTypeDouble) *pw = *pf = 0;
  return true;
}

CacheBase *makeFix(TesStruct *S, const Geometry &g, bool aComplex, bool vComplex, bool fromPort) {
  int pw = 0, pf = 0, aw = 0, af = 0;
  if (!handleLengths(S, &pw, &pf, &aw, &af)) return nullptr;
  const int rounding = mathblk::roundingCode(S, kRounding), overflow = mathblk::overflowCode(S, kOverflow);
  const bool complex = aComplex || vComplex;
  const DSPFixpt::DSPDataAttributesHandle accH(static_cast<unsigned>(aw), af, static_cast<unsigned>(aw), af,
                                               static_cast<unsigned>(pw), pf, S, overflow, rounding, complex,
                                               operandsSigned(S), "Accumulator", "Product output", "Accumulator",
                                               kOverride, true);
  DSPFixpt::DSPDataAttributesHandle vH, aH, yH;
  const int vType = fromPort ? tqGetInputPortDataType(S, 1) : 0, aType = tqGetInputPortDataType(S, 0);
  const int yType = tqGetOutputPortDataType(S, 0);
  if (fromPort)
    portHandle(vH, S, vType, tqGetInputPortComplexSignal(S, 1) == 1, "Inport V", pw, pf, aw, af,
               mathblk::portOverride(vType));
  else
    rtpHandle(vH, S, "V Vector", pw, pf, aw, af, kOverride);
  portHandle(aH, S, aType, aComplex, "Inport A", pw, pf, aw, af, mathblk::portOverride(aType));
  portHandle(yH, S, yType, tqGetOutputPortComplexSignal(S, 0) == 1, "Output", pw, pf, aw, af,
             mathblk::portOverride(yType));
  if (hasError(S)) return nullptr;
  Fixpt *v = fromPort ? FixptFactory::createFixpt(vH, static_cast<const void *>(tqGetInputPortSignal(S, 1)),
                                                  tqGetInputPortWidth(S, 1))
                      : FixptFactory::createFixpt(vH, GetRTPDataPtr(S, 0), GetRTPNumElements(S, 0));
  Fixpt *a = FixptFactory::createFixpt(aH, static_cast<const void *>(tqGetInputPortSignal(S, 0)), tqGetInputPortWidth(S, 0));
  Fixpt *y = FixptFactory::createFixpt(yH, tqGetOutputPortSignal(S, 0), tqGetOutputPortWidth(S, 0));
  Fixpt *acc = FixptFactory::createFixpt(accH, 1, 0);
  if (!mathblk::viewsFitBuffers(S, {{v, fromPort ? vType : GetRTPDTypeId(S, 0)}, {a, aType}, {y, yType}})) {
    for (Fixpt *f : {v, a, y, acc}) delete f;
    return nullptr;
  }
  const int op = operation(S);
  const bool usesAccumulator = op == kAdd || op == kSubtract || (op == kMultiply && aComplex && vComplex);
  return new FixVectorOpCache(v, a, y, acc, g, op, usesAccumulator);
}

}  // namespace

void inputAProductLengths(TesStruct *S, int *prodWl, int *prodFl, int *accWl, int *accFl) {
  *prodWl = *prodFl = *accWl = *accFl = 0;
  int pw = 0, pf = 0, aw = 0, af = 0;
  if (!handleLengths(S, &pw, &pf, &aw, &af)) return;
  const int aType = tqGetInputPortDataType(S, 0);
  DSPDataAttributesHandle aH;
  portHandle(aH, S, aType, isInputComplex(S, 0), "Inport A", pw, pf, aw, af, mathblk::portOverride(aType));
  *prodWl = static_cast<int>(aH.getProductWordLength());
  *prodFl = aH.getProductFracLength();
  *accWl = static_cast<int>(aH.getAccumulatorWordLength());
  *accFl = aH.getAccumulatorFracLength();
}

void mdlStart(TesStruct *S) {
  const Geometry g = inputGeometry(S);
  const bool fromPort = vFromPort(S);
  if (!fromPort && GetRTPNumElements(S, 0) != g.len) return mathblk::raiseError(S, "widthVSetNotLenA");
  if (fromPort && tqGetInputPortWidth(S, 1) != g.len) return mathblk::raiseError(S, "widthVInNotLenA");
  const bool aComplex = isInputComplex(S, 0);
  const bool vComplex = fromPort ? isInputComplex(S, 1) : GetRTPIsComplex(S, 0);
  CacheBase *cache = nullptr;
  if (mathblk::useFloatingPointPath(S, 0))
    cache = isInputDouble(S, 0) ? makeFlt<double>(S, g, aComplex, vComplex, fromPort)
                                : makeFlt<float>(S, g, aComplex, vComplex, fromPort);
  else
    cache = makeFix(S, g, aComplex, vComplex, fromPort);
  tqSetUserData(S, cache);
}

namespace {

// A variable-size A: V's length must equal A's current length along d; then the output takes
// A's current dimensions ([c0, 1] for a one-dimensional A) and the loops follow them.
bool followCurrentDims(TesStruct *S, Refresher *cache) {
  const int n = tqGetInputPortNumDimensions(S, 0), d = mathblk::paramInt(S, kDimension);
  std::vector<int> c(n > 0 ? n : 1);
  for (int i = 0; i < n; ++i) c[i] = tqGetCurrentInputPortDimensions(S, 0, i);
  const int expected = n >= 2 ? (d <= n ? c[d - 1] : 1) : (d == 1 ? c[0] : 1);
  if (vFromPort(S)) {
    if (tqGetInputPortWidth(S, 1) != expected) {
      mathblk::raiseError(S, "widthVInNotLenA");
      return false;
    }
  } else if (GetRTPNumElements(S, 0) != expected) {
    mathblk::raiseError(S, "widthVSetNotLenA");
    return false;
  }
  if (n < 2) {
    tqSetCurrentOutputPortDimensions(S, 0, 0, c[0]);
    tqSetCurrentOutputPortDimensions(S, 0, 1, 1);
  } else {
    for (int i = 0; i < n; ++i) tqSetCurrentOutputPortDimensions(S, 0, i, c[i]);
  }
  cache->setGeometry(geometryOf(n, c.data(), c[0], d));
  return true;
}

}  // namespace

void mdlOutputs(TesStruct *S) {
  auto *cache = static_cast<CacheBase *>(tqGetUserData(S));
  if (!cache) return;
  if (isInputVariableSize(S, 0)) {
    auto *r = dynamic_cast<Refresher *>(cache);
    if (!r || !followCurrentDims(S, r)) return;
  }
  cache->run();
}

void mdlProcessParameters(TesStruct *S) {
  if (vFromPort(S)) return;
  auto *cache = static_cast<CacheBase *>(tqGetUserData(S));
  if (auto *r = dynamic_cast<Refresher *>(cache)) r->refresh(S);
}

}  // namespace arrayvector
