// Data-type support masks and the helpers that give ports their data types and complexity.
#include <tescommon/data_types.h>
#include <tescommon/messages.h>

#include <string>

namespace DSPTesCommon {
namespace {

std::string typeName(TesStruct *S, int id) {
  const char *name = tqGetDataTypeName(S, id);
  return name ? std::string(name) : "unknown (id " + std::to_string(id) + ")";
}

const char *directionText(int direction) {
  return direction == PORT_DIRECTION_OUTPUT ? "output" : "input";
}

// The port a refused type was proposed on, as the text names it: "the input port 'delay'", or
// "an input port" when the block gives no port name.
std::string portPhrase(int direction, const char *portName) {
  if (!portName || !*portName) return std::string("an ") + directionText(direction) + " port";
  return std::string("the ") + directionText(direction) + " port '" + portName + "'";
}

// Sets a port to the type unless it already holds another one, which is reported.
bool setPortType(TesStruct *S, int direction, int port, int id) {
  int current = direction == PORT_DIRECTION_OUTPUT ? tqGetOutputPortDataType(S, port)
                                                   : tqGetInputPortDataType(S, port);
  if (current == id) return true;
  if (current != tes::kTypeInherited) {
    reportHostError(S, "dataType:portConflict",
                    {textArg(directionText(direction)), intArg(port + 1), textArg(typeName(S, current)),
                     textArg(typeName(S, id))});
    return false;
  }
  return direction == PORT_DIRECTION_OUTPUT ? tqSetOutputPortDataType(S, port, id)
                                            : tqSetInputPortDataType(S, port, id);
}

bool setAllPorts(TesStruct *S, int id) {
  for (int p = 0; p < tqGetNumInputPorts(S); ++p)
    if (!setPortType(S, PORT_DIRECTION_INPUT, p, id)) return false;
  for (int p = 0; p < tqGetNumOutputPorts(S); ++p)
    if (!setPortType(S, PORT_DIRECTION_OUTPUT, p, id)) return false;
  return true;
}

}  // namespace

unsigned dataTypeMaskBit(TesStruct *S, int id) {
  if (id >= tes::kTypeDouble && id <= tes::kTypeBoolean) return 1u << id;
  const tes::DataTypeInfo *t = tqGetDataTypeInfo(S, id);
  if (!t || !t->isFixedPoint) return 0;
  if (t->scaledDouble) return t->isSigned ? kMaskSignedScaledDouble : kMaskUnsignedScaledDouble;
  return t->isSigned ? kMaskSignedFixpt : kMaskUnsignedFixpt;
}

bool dspIsDataTypeSupported(TesStruct *S, int id, ProductPrefix /*prefix*/, int direction,
                            const char *portName, unsigned mask, int report) {
  if (id == tes::kTypeInherited) return true;
  if (dataTypeMaskBit(S, id) & mask) return true;
  if (report == 0)
    reportHostError(S, "dataType:unsupported",
                    {textArg(typeName(S, id)), textArg(directionText(direction)),
                     textArg(portPhrase(direction, portName))});
  return false;
}

bool checkAndSetAllPortsToDblOrSngl(TesStruct *S, int id) {
  if (id != tes::kTypeDouble && id != tes::kTypeSingle) return false;
  return setAllPorts(S, id);
}

bool assignAllIoPortDataTypes(TesStruct *S, int id) { return setAllPorts(S, id); }

bool dspSetAutonomousOutputPortDT(TesStruct *S, int port, int id, int /*flag*/) {
  if (port < 0 || port >= tqGetNumOutputPorts(S)) return false;
  return setPortType(S, PORT_DIRECTION_OUTPUT, port, id);
}

bool dspCheckAndSetAutonomousOutputPortDT(TesStruct *S, int port, int id, int flag, int, int) {
  return dspSetAutonomousOutputPortDT(S, port, id, flag);
}

bool DSP_FIXPT_HS11_CheckandSetPortComplexity(TesStruct *S, int port, int complexity, int direction) {
  bool output = direction == PORT_DIRECTION_OUTPUT;
  int id = output ? tqGetOutputPortDataType(S, port) : tqGetInputPortDataType(S, port);
  const tes::DataTypeInfo *t = tqGetDataTypeInfo(S, id);
  // Unsigned fixed point (a scaled double too) and the unsigned integers must be real.
  const bool unsignedFixpt = output ? isOutputPortUnsignedFixpt(S, port) : isInputPortUnsignedFixpt(S, port);
  if (complexity == 1 && t && !t->isSigned && (unsignedFixpt || t->isFixedPoint)) {
    reportHostError(S, "dataType:complexUnsignedFixpt",
                    {textArg(directionText(direction)), intArg(port + 1), textArg(typeName(S, id))});
    return false;
  }
  bool ok = output ? tqSetOutputPortComplexSignal(S, port, complexity)
                   : tqSetInputPortComplexSignal(S, port, complexity);
  if (!ok) return false;
  if (output) {
    if (tqGetNumInputPorts(S) > 0 && tqGetInputPortComplexSignal(S, 0) == -1)
      tqSetInputPortComplexSignal(S, 0, complexity);
  } else {
    if (tqGetNumOutputPorts(S) > 0 && tqGetOutputPortComplexSignal(S, 0) == -1)
      tqSetOutputPortComplexSignal(S, 0, complexity);
  }
  return true;
}

int dspDefaultDataType(TesStruct * /*S*/) { return tes::kTypeDouble; }

}  // namespace DSPTesCommon

int tsGetDefaultDataTypeFromBlockContext(TesStruct *S) { return DSPTesCommon::dspDefaultDataType(S); }
