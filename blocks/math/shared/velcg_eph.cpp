#include "mathshared/velcg_eph.h"

#include <cg/errors.h>
#include <eventport/eph_generator.h>

namespace mathshared {

using CG::Node;

namespace {
void assertion(int line, const char *where, const char *text) {
  client_assertion_failed("dspcg_eph", line, cg_assert_msgf_helper("In %s: Assertion failed: %s", where, text).c_str());
}
}  // namespace

VELCGEph::VELCGEph(void *cgBlock, int mode, int resetInputPort, int stateDWork, int portDataDWork,
                   VELCG::VELCGCtx *owner)
    : DSPCGCtx(cgBlock, 3, 0), cgBlock_(cgBlock), mode_(mode), stateDWork_(stateDWork), portDataDWork_(portDataDWork),
      resetInputPort_(resetInputPort), owner_(owner) {
  if (mode_ < EPH_MODE_NONE || mode_ > EPH_MODE_NONZERO)
    assertion(__LINE__, "VELCGEph", "(m_mode >= EVENT_PORT_MODE_NONE) && (m_mode <= EVENT_PORT_MODE_NONZERO)");
}

Node *VELCGEph::resetSource() {
  return portDataDWork_ != EPH_INDEX_NOT_INITIALIZED ? getDWorkRef(portDataDWork_) : getInputRef(resetInputPort_);
}

Node *VELCGEph::firstElement(Node *var) { return elementIfMatrix(appendValueNode(var), getVelBlock()->CreateConst(0)); }

Node *VELCGEph::emitResetEventCondition() {
  if (mode_ == EPH_MODE_NONE) {
    Node *zero = createLocal("zero", 6, 1);
    assignNode(zero, getVelBlock()->CreateConst(0));
    return appendValueNode(zero);
  }
  if (mode_ <= EPH_MODE_EITHER) return emitEdgeDetectCall();
  return emitNonZeroReset();
}

Node *VELCGEph::emitEdgeDetectCall() {
  Node *source = resetSource();
  CG::Function *fcn = getVelBlock()->currentFunction();
  eventport::EphGenerator generator(fcn, CG::NodeType(source), mode_);
  generator.setUtilityFcnScope(cgBlock_);
  CG::Function *eph = generator.findOrCreateFcn();
  Node *call = CG::cg_node_create_fcn_call_with_aux_in(&blockContext()->ctx(), eph, 0);
  CG::setInDataClassic(call, 1, firstElement(source));
  CG::setInDataClassic(call, 2, cgBuilder().addressOf(firstElement(getDWorkRef(stateDWork_))));
  // The call is the condition itself: it runs once, where the caller places it.
  return call;
}

Node *VELCGEph::emitNonZeroReset() {
  Node *source = resetSource();
  Node *rstVal = createLocal("rstVal", CG::NodeType(source).scalarBase(), 1);
  assignNode(rstVal, firstElement(source));
  return appendNode(VELCG::kNotEqual, {appendValueNode(rstVal), getVelBlock()->CreateConst(0)});
}

void VELCGEph::initializeEPH() {
  if (mode_ >= EPH_MODE_RISING && mode_ <= EPH_MODE_EITHER) {
    if (stateDWork_ == EPH_INDEX_NOT_INITIALIZED)
      assertion(__LINE__, "initializeEPH", "m_ephStateDWorkIndex != EPH_INDEX_NOT_INITIALIZED");
    Node *uninit = createLocal("uninit", 6, 1);
    assignNode(uninit, getVelBlock()->CreateConst(5));
    castAssign(getDWorkRef(stateDWork_), nullptr, appendValueNode(uninit));
  }
  // The buffered reset value is left as it is, as the run time's initialize-conditions method
  // leaves it: it starts at zero, and an enabled subsystem that turns the block on again finds
  // the value latched before, which the next edge is detected against.
}

void VELCGEph::generateEphPrevStateUpdate() {
  if (mode_ == EPH_MODE_NONE || portDataDWork_ == EPH_INDEX_NOT_INITIALIZED) return;
  castAssign(getDWorkRef(portDataDWork_), nullptr, firstElement(getInputRef(resetInputPort_)));
}

}  // namespace mathshared
