// The files that a model's device blocks read and write. A model is outside input, so its device
// names are confined as its signal files are: the audio input's "wav:<path>" and the MIDI
// source's "script:<path>" are read inside the model's folder; the audio outputs' "wav:<path>"
// are written inside the run's output folder. A path that leads out of its folder (absolute,
// through ".." past it, or through a link that points out) is refused before the run; one that
// only passes through ".." and lands inside is taken.
//
// Models built by a program (and system objects) keep their device names as they are: only the
// commands that run model files (tessaryn sim and codegen, orvane.run_model) confine them.
#pragma once

#include <engine/model.h>

#include <string>
#include <vector>

namespace engine {

struct DeviceFile {
  std::string block;     // the block that names the file
  bool writes = false;   // an output: the file is written inside the output folder
  std::string path;      // the path as the model gives it
  std::string resolved;  // the absolute path the block is given instead
};

// Rewrites every device name of the model that names a file to the file's absolute path inside
// the model's folder (reads) or inside outputFolder (writes; the folders of a written file are
// created, as a sink's are). Throws EngineError "dsphost:model:deviceFileOutside" (block, path,
// folder) for a path that leads out of its folder, "dsphost:model:deviceFileNameTooLong" (block,
// path, the longest name taken) when one of its names is longer than the file system takes, and
// "dsphost:model:deviceNameTooLong" (block, path, resolved path) when the resolved name would not
// fit a device name.
std::vector<DeviceFile> confineDeviceFiles(Model &model, const std::string &outputFolder);

}  // namespace engine
