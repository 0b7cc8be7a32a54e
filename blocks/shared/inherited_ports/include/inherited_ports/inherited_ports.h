// The sizes-method settings that most blocks make alike. A block calls these for the ports whose
// dimensions the model decides (dynamically sized) and makes its own calls for what is its own.
// Every function returns false where a host call whose result counts was refused; the caller
// then returns from its sizes method, as it would on its own refused call.
#pragma once

#include <tes.h>

#include <optional>

namespace inherited_ports {

// An input port of inherited dimensions that the block reads in one contiguous piece. -1 means
// inherited; a setting left empty is not made (the port keeps the host's default).
struct InputPortSettings {
  int frameData = -1;
  int complexity = -1;
  std::optional<int> dataType = -1;
  std::optional<int> directFeedThrough = 1;
  std::optional<int> optimOpts = 1;
  std::optional<bool> overWritable = std::nullopt;
  bool inheritDimensionsMode = false;  // variable-size signals pass (dimensions mode -1)
  bool inheritSampleTime = false;      // port sample time -1
};

// An output port of inherited dimensions.
struct OutputPortSettings {
  int frameData = -1;
  int complexity = -1;
  std::optional<int> dataType = -1;
  std::optional<int> optimOpts = 1;
  bool inheritDimensionsMode = false;
  bool inheritSampleTime = false;
};

// Registers the block's count dialog parameters (running its parameter checks), none of them
// tunable, and declares the inherited sample time for model reference (rule 1) and the default
// state compliance (1).
bool registerNonTunableParams(TesStruct *S, int count);

// Gives input (output) port `port` inherited dimensions and the settings.
bool setInputPort(TesStruct *S, int port, const InputPortSettings &in);
bool setOutputPort(TesStruct *S, int port, const OutputPortSettings &out);

// One input port and one output port, both of inherited dimensions.
bool setOneInputOneOutput(TesStruct *S, const InputPortSettings &in, const OutputPortSettings &out);

// Fixes every declared port at fixed size (dimensions mode 0), for a block that reads each frame
// with its compiled geometry: the host then refuses a variable-size signal before the run.
void takeFixedSizeSignalsOnly(TesStruct *S);

}  // namespace inherited_ports
