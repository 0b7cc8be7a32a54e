// The biquad generator: construction, the functions it declares, the choice of section emitter,
// the initialize function and the helpers every emitter uses.
#include "velcg_biquad.h"

#include <cg/errors.h>
#include <cg/intrinsics.h>

#include <iterator>

#include "section_frame.h"

namespace biquad::codegen {

namespace {
const char *const kKnobs[] = {"CustomNumeratorProductDataType", "CustomDenominatorProductDataType",
                              "CustomNumeratorAccumulatorDataType", "CustomSectionInputDataType",
                              "CustomSectionOutputDataType", "CustomStateDataType", "CustomMultiplicandDataType",
                              "CustomDenominatorAccumulatorDataType", "CustomOutputDataType"};
}  // namespace

VELCGBiquad::VELCGBiquad(TesStruct *S, void *hostData, const BiquadCodegenSettings &settings)
    : GeneratorBase(S, hostData, settings.rounding, settings.overflow),
      st(settings),
      numSections(settings.numSections),
      numChannels(settings.numChannels),
      frameLength(settings.frameLength),
      structure(settings.structure) {
  const bool c = st.outputComplex;
  numAccType = typeOfId(st.numAccTypeId, c);
  numProdType = typeOfId(st.numProdTypeId, false);
  denAccType = typeOfId(st.denAccTypeId, c);
  denProdType = typeOfId(st.denProdTypeId, false);
  sectionInType = typeOfId(st.sectionInTypeId, c);
  sectionOutType = typeOfId(st.sectionOutTypeId, c);
  numAccRealType = typeOfId(st.numAccTypeId, false);
  denAccRealType = typeOfId(st.denAccTypeId, false);
  sectionInRealType = typeOfId(st.sectionInTypeId, false);
  outputType = Type::cast(typeOfId(st.outputTypeId, false));
  floating = sectionInRealType.isFloat();
  for (int k = 0; k < int(std::size(kKnobs)); ++k) {
    const std::string name = knobName(Knob(k));
    if (!name.empty()) declareKnob(name);
  }
}

std::string VELCGBiquad::knobName(Knob k) const {
  const std::string full = kKnobs[int(k)];
  if (!st.systemObject) return full;
  // The system-object build declares six knobs, without the prefix.
  switch (k) {
    case Knob::NumProd:
    case Knob::DenProd:
    case Knob::NumAcc: return "";
    default: return full.substr(6);
  }
}

void VELCGBiquad::config() {
  hasOutputFcn(true);
  if (getVelBlock()->isStateInitRequired(0)) hasInitializeFcn(true);
  // The system-object emitters advance the states themselves: an update function there would
  // advance them a second time.
  if (!st.noUpdateFunction && !st.systemObject) hasUpdateFcn(true);
}

bool VELCGBiquad::scaleValueApplied(int g) const {
  if (!st.gateScaleValues) return true;
  if (st.coefficientsFromPorts) return false;
  return g >= 0 && g < int(st.scaleValueFlags.size()) && st.scaleValueFlags[g] != 0;
}

void VELCGBiquad::emitNumeratorSum(const NumRef &numAccum, const NumRef &num, const IdxVal &numIdx, int64_t d,
                                   const NumVal &x0, const NumVal &x1, const NumVal &x2) {
  numTypes();
  append(numAccum = firstTerm(coefTimes(num[numIdx], x0), Knob::NumProd, Knob::NumAcc), kSourceFile, __LINE__);
  log(numAccum, Knob::NumAcc, __LINE__);
  append(numAccum += addedTerm(coefTimes(num[numIdx + d], x1), Knob::NumProd, Knob::NumAcc, numAccRealType),
         kSourceFile, __LINE__);
  log(numAccum, Knob::NumAcc, __LINE__);
  append(numAccum += addedTerm(coefTimes(num[numIdx + 2 * d], x2), Knob::NumProd, Knob::NumAcc, numAccRealType),
         kSourceFile, __LINE__);
  log(numAccum, Knob::NumAcc, __LINE__);
}

void VELCGBiquad::emitFeedbackTerms(const NumRef &denAccum, const NumRef &den, const IdxVal &denIdx, int64_t d,
                                    const NumVal &p0, const NumVal &p1) {
  append(denAccum -= addedTerm(coefTimes(den[denIdx], p0), Knob::DenProd, Knob::DenAcc, denAccRealType), kSourceFile,
         __LINE__);
  log(denAccum, Knob::DenAcc, __LINE__);
  append(denAccum -= addedTerm(coefTimes(den[denIdx + d], p1), Knob::DenProd, Knob::DenAcc, denAccRealType),
         kSourceFile, __LINE__);
  log(denAccum, Knob::DenAcc, __LINE__);
}

void VELCGBiquad::log(const NumVal &v, Knob k, int line) {
  const std::string name = knobName(k);
  if (!name.empty()) append(logThis(v, name), kSourceFile, line);
}

NumVal VELCGBiquad::firstTerm(const NumVal &p, Knob prod, Knob acc) {
  return logThis(p, knobName(prod), knobName(acc));
}

NumVal VELCGBiquad::addedTerm(const NumVal &p, Knob prod, Knob acc, Type accReal) {
  NumVal t = logThis(logThis(p, knobName(prod), knobName(acc)), knobName(acc));
  if (floating) return t;
  const Type target = p.getValType().isComplex() ? CG::TypeFactory::complexType(accReal) : accReal;
  return NumVal(convert(t.node(), target), this);
}

NumVal VELCGBiquad::coefTimes(const NumVal &c, const NumVal &v) {
  if (floating && v.getValType().isComplex() && !c.getValType().isComplex())
    return complex(c, 0.0, v.getValType()) * v;
  return c * v;
}

NumVal VELCGBiquad::asSignal(const NumVal &v) {
  if (floating && st.outputComplex && !v.getValType().isComplex())
    return complex(v, 0.0, CG::TypeFactory::complexType(v.getValType()));
  return v;
}

void VELCGBiquad::numTypes() {
  setDefaultProdType(numProdType);
  setDefaultAccumType(numAccRealType);
}

void VELCGBiquad::denTypes() {
  setDefaultProdType(denProdType);
  setDefaultAccumType(denAccRealType);
}

void VELCGBiquad::generateOutputFcn() {
  if (structure < 0 || structure > 3) return;
  Refs r;
  r.x.rebind(flat(getInputNumRef(0)));
  r.y.rebind(flat(getOutputNumRef(0)));
  if (st.coefficientsFromPorts) {
    r.num.rebind(flat(getInputNumRef(1)));
    r.den.rebind(flat(getInputNumRef(2)));
    // Without a scale-value port the gate is set and no scale value is read: a placeholder.
    r.g.rebind(flat(getInputNumRef(st.scaleValuePort ? 3 : 1)));
  } else {
    r.num.rebind(flat(getParamNumRef(1)));
    r.den.rebind(flat(getParamNumRef(2)));
    r.g.rebind(flat(getParamNumRef(3)));
  }
  r.s0.rebind(flat(getDWorkNumRef(0)));
  Variant v{Kind::Frame, st.gateScaleValues ? Scaling::Gated : Scaling::Plain};
  if (st.systemObject) {
    v = {Kind::SystemObject, st.gateScaleValues ? Scaling::AllUnrolled : Scaling::None};
  } else if (!st.noUpdateFunction) {
    v.kind = Kind::Deferred;
  }
  const bool deferred = v.kind == Kind::Deferred;
  switch (structure) {
    case 0:
      r.s1.rebind(flat(getDWorkNumRef(1)));
      if (deferred) {
        r.t0.rebind(flat(getDWorkNumRef(2)));
        r.t1.rebind(flat(getDWorkNumRef(3)));
      }
      return emitDF1(r, v);
    case 1:
      r.s1.rebind(flat(getDWorkNumRef(1)));
      if (deferred) r.t0.rebind(flat(getDWorkNumRef(2)));
      r.extra = Type::cast(typeOfId(st.multiplicandTypeId, st.outputComplex));
      return emitDF1T(r, v);
    case 2:
      if (deferred) r.t0.rebind(flat(getDWorkNumRef(1)));
      r.extra = Type::cast(typeOfId(st.stateTypeId, st.stateComplex));
      return emitDF2(r, v);
    default:
      if (deferred) {
        r.t0.rebind(flat(getDWorkNumRef(1)));
        r.t1.rebind(flat(getDWorkNumRef(2)));
      }
      return emitDF2T(r, v);
  }
}

void VELCGBiquad::generateUpdateFcn() {
  Refs r;
  r.num.rebind(flat(st.coefficientsFromPorts ? getInputNumRef(1) : getParamNumRef(1)));
  r.den.rebind(flat(st.coefficientsFromPorts ? getInputNumRef(2) : getParamNumRef(2)));
  r.s0.rebind(flat(getDWorkNumRef(0)));
  switch (structure) {
    case 0:
      r.s1.rebind(flat(getDWorkNumRef(1)));
      r.t0.rebind(flat(getDWorkNumRef(2)));
      r.t1.rebind(flat(getDWorkNumRef(3)));
      return emitDF1Update(r);
    case 1:
      r.s1.rebind(flat(getDWorkNumRef(1)));
      r.t0.rebind(flat(getDWorkNumRef(2)));
      r.extra = Type::cast(typeOfId(st.multiplicandTypeId, st.outputComplex));
      return emitDF1TUpdate(r);
    case 2:
      r.t0.rebind(flat(getDWorkNumRef(1)));
      return emitDF2Update(r);
    case 3:
      r.t0.rebind(flat(getDWorkNumRef(1)));
      r.t1.rebind(flat(getDWorkNumRef(2)));
      return emitDF2TUpdate(r);
    default: return;
  }
}

void VELCGBiquad::generateInitializeFcn() {
  if (structure == 2 || structure == 3) {
    emitStateInitialization(0, 0, st.icCount, knobName(Knob::State));
  } else if (structure == 0 || structure == 1) {
    const std::string knob = structure == 1 ? knobName(Knob::State) : "";
    emitStateInitialization(0, 0, st.icCount, knob);
    emitStateInitialization(1, st.ic2Index, st.ic2Count, knob);
  }
}

// One value everywhere, or every state its own: one whole-vector assignment; one set of 2·L
// values: copied into every channel. No value (a parameter the checks let through empty): zeros,
// never a read of the empty parameter.
void VELCGBiquad::emitStateInitialization(int dwork, int rtp, int count, const std::string &knob) {
  const int64_t perChannel = 2 * int64_t(numSections);
  const int64_t total = perChannel * numChannels;
  const Type t = sint32T();
  if (count == 0) {
    append(getDWorkNumRef(dwork) = 0.0, BQ_SRC);
    return;
  }
  if (count == 1 || count == total) {
    append(getDWorkNumRef(dwork) = getParamNumRef(rtp), BQ_SRC);
    if (knob.empty()) return;
    const NumRef S = flat(getDWorkNumRef(dwork));
    const IdxRef i = localIdxVar(t, "i", BQ_SRC);
    beginCFor(i = int64_t(0), i < (count == 1 ? total : int64_t(count)), ++i, BQ_SRC);
    append(logThis(count == 1 ? NumVal(S[int64_t(0)]) : NumVal(S[i]), knob), BQ_SRC);
    endCFor(BQ_SRC);
    return;
  }
  const NumRef S = flat(getDWorkNumRef(dwork));
  const NumRef IC = flat(getParamNumRef(rtp));
  const IdxRef i = localIdxVar(t, "i", BQ_SRC);
  const IdxRef j = localIdxVar(t, "j", BQ_SRC);
  beginCFor(i = int64_t(0), i < int64_t(numChannels), ++i, BQ_SRC);
  beginCFor(j = int64_t(0), j < perChannel, ++j, BQ_SRC);
  append(S[j + perChannel * i] = IC[j], BQ_SRC);
  if (!knob.empty()) append(logThis(S[j + perChannel * i], knob), BQ_SRC);
  endCFor(BQ_SRC);
  endCFor(BQ_SRC);
}

void VELCGBiquad::emitChannelCountCall() {
  if (st.inputIsOneDimensional) return;
  const IdxRef cols = getInputDimSizeIdxRef(0, 1);
  append(callIdxVal(CG::AlgorithmIntrinsic::SizeCheck, cols, idxConst(numChannels, cols.getValType())), BQ_SRC);
}

IdxVal VELCGBiquad::callIdxVal(CG::AlgorithmIntrinsic fcn, const CG::GenericVal &v0, const CG::GenericVal &v1) {
  CG::Function *f = CG::LibraryFcn::lookup(context(), fcn, {v0.getValType()}, {}, nullptr, nullptr);
  if (!f) {
    const std::string msg = std::string("callIdxVal(const CG::AlgorithmIntrinsic& fcnToCall, const GenericVal& v0, "
                                        "const GenericVal& v1)") +
                            ": could not find intrinsic function " + CG::algorithmIntrinsicName(fcn);
    client_assertion_failed(kSourceFile, 254, cg_assert_msgf_helper("In %s: %s", "lookupLibraryFcn", msg.c_str()).c_str());
  }
  return DSPCG::ConstructionFacade::callIdxVal(f, v0, v1);
}

}  // namespace biquad::codegen
