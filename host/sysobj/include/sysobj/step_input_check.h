// The check of a system object's step inputs against what the block's port propagation agreed
// for each input port: data type (a fixed-point type by signedness, word length and fraction
// length), complexity, frame data (of a value that states it) and dimensions (within the compiled
// ones on a variable-size port). The runtime runs it on every input before any block method sees
// the data, at set-up (after propagation) and at every step, and refuses a mismatch with
// "dsphost:sysobj:portMismatch" (arguments: object name, "input N", the attribute, what the block
// agreed, what the step gave).
#pragma once

#include <qy.h>
#include <tes.h>

#include <optional>
#include <string>
#include <vector>

namespace sysobj {

// What a step gives on one input port.
struct StepInput {
  // A built-in port data-type id (0 double .. 8 boolean), or tes::kTypeNone for a fixed-point
  // value (the attributes below) or a class that has no port type (className says which).
  int dataType = tes::kTypeNone;
  bool fixedPoint = false;
  bool isSigned = false;
  int wordLength = 0;
  int fractionLength = 0;
  bool complex = false;
  std::vector<int> dims;
  // The frame flag proposed for it (0 or 1). A host array has no frame status of its own: the
  // object's option proposes one, and a port the block declared otherwise keeps its own. Only a
  // value that states its frame status (frameStated) must match the port's.
  int frame = 0;
  bool frameStated = false;
  std::string className;
};

// A host array of a numeric or logical class; the frame flag is 1 for a 2-D array when inputs
// are proposed frame based.
StepInput describeHostArray(const qyArray *x, bool frameBasedInputs);

// A fixed-point value given by its stored integers' type.
StepInput describeFixedPointInput(bool isSigned, int wordLength, int fractionLength, bool complex,
                                  std::vector<int> dims, bool frameBasedInputs);

// The name of what a step gives ("double", "int16", "sfix16_En15", ...) as port types are named.
std::string typeNameOf(const StepInput &given);

struct InputMismatch {
  std::string attribute;  // "data type", "complexity", "frame data", "dimensions"
  std::string agreed;
  std::string given;
};

// The first attribute in which input port `port` of the record does not agree with `given`;
// none when it agrees.
std::optional<InputMismatch> findInputMismatch(const TesStruct *S, int port, const StepInput &given);

// Raises "dsphost:sysobj:portMismatch" (zeb::HostError) for the first disagreement.
void checkStepInput(const TesStruct *S, int port, const StepInput &given, const std::string &objectName);

}  // namespace sysobj
