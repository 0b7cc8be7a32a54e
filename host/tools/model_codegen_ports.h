// Helpers the phases of a model's code generation share: the model file as the simulation reads
// it, the ports' sizes and tasks in the blocks' records, and whole files.
#pragma once

#include <engine/device_files.h>
#include <engine/model.h>
#include <engine/simulation.h>
#include <tes.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "model_codegen.h"

namespace tools::detail {

// A model that generated code cannot run, or a program the check cannot set up.
[[noreturn]] void refuse(const std::string &what);

// The model file as the simulation runs it, its device files confined: read inside the model's
// folder, written inside the output folder (--out, or the folder the command runs in).
engine::Model readConfinedModel(const std::string &path, const ModelCodegenOptions &options,
                                std::vector<engine::DeviceFile> *files = nullptr);

// The files the model's devices write or read, each once.
std::vector<engine::DeviceFile> distinctFiles(std::vector<engine::DeviceFile> files);

// Task of a sample-time index of a record: -1 for a constant rate.
int taskOfIndex(const TesStruct *S, int index);
// The fastest task a block runs in, -1 when it runs only at a constant rate.
int firstTask(const TesStruct *S);
// Periods of the tasks in base steps, from the compiled sample times of every block.
std::vector<int64_t> taskPeriods(const engine::Simulation &sim, const engine::Model &model);

// Elements of a port at its compiled (for a variable-size signal: largest) size.
int64_t compiledWidth(const TesStruct *S, bool input, int port);
// Bytes of one hit of a port of a record (the whole buffer of a variable-size signal).
int64_t portBytes(const TesStruct *S, bool input, int port);

// A file's bytes, or nullopt when it does not exist.
std::optional<std::vector<uint8_t>> fileBytes(const std::filesystem::path &p);
void writeFile(const std::filesystem::path &p, const void *data, size_t n);
std::vector<uint8_t> readFile(const std::filesystem::path &p);

}  // namespace tools::detail
