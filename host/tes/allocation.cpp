// Port buffers, ground buffers of unconnected inputs and work vectors: zero-filled, 16-byte
// aligned, and not moved until the record is destroyed or allocated again.
#include <tes.h>

#include <string>

namespace {

// Larger buffers are refused rather than attempted (a malformed width, not a real signal).
constexpr long long kMaxBufferBytes = 1LL << 40;

bool bufferBytes(const TesStruct *S, long long count, int dataType, int complexity,
                 long long *bytes) {
  long long element = tes::elementBytes(S, dataType, complexity);
  if (count < 0 || element < 0) return false;
  if (count > 0 && element > kMaxBufferBytes / count) return false;
  *bytes = count * element;
  return true;
}

}  // namespace

namespace tes {

long long elementBytes(const TesStruct *S, int dataTypeId, int complexity) {
  if (complexity != 0 && complexity != 1) return -1;
  const DataTypeInfo *t = dataTypeInfo(*S->model, dataTypeId);
  if (!t) return -1;
  return static_cast<long long>(t->size) * (complexity == 1 ? 2 : 1);
}

bool connectInput(TesStruct *S, int port, const void *sourceBuffer) {
  if (port < 0 || port >= static_cast<int>(S->inputs.size())) return false;
  TesPort &p = S->inputs[static_cast<size_t>(port)];
  p.connected = sourceBuffer != nullptr;
  p.inputSignal = sourceBuffer;
  return true;
}

bool reserveBufferMemory(TesStruct *S, std::string *error, bool *overLimit) {
  *overLimit = false;
  long long total = 0;
  auto add = [&](long long count, int dataType, int complexity, const std::string &what) {
    long long bytes = 0;
    if (!bufferBytes(S, count, dataType, complexity, &bytes)) {
      if (error) *error = S->blockPath + ": " + what + " has no resolved size, data type or complexity";
      return false;
    }
    // Each buffer is below kMaxBufferBytes, so the sum of a record's stays far from overflow
    // until it passes any limit; stop adding once it does.
    total = total > kMaxBufferBytes ? total : total + bytes;
    return true;
  };
  for (size_t i = 0; i < S->outputs.size(); ++i) {
    const TesPort &p = S->outputs[i];
    if (!add(portElementCount(p), p.dataType, p.complexity, "output port " + std::to_string(i + 1))) return false;
  }
  for (size_t i = 0; i < S->inputs.size(); ++i) {
    const TesPort &p = S->inputs[i];
    if (p.connected) continue;
    if (!add(portElementCount(p), p.dataType, p.complexity, "input port " + std::to_string(i + 1))) return false;
  }
  for (size_t i = 0; i < S->dworks.size(); ++i) {
    const TesDWork &w = S->dworks[i];
    if (!add(w.width, w.dataType, w.complexity, "work vector " + std::to_string(i) + " (" + w.name + ")"))
      return false;
  }
  releaseModelMemory(S, S->bufferBytesCharged);
  S->bufferBytesCharged = 0;
  if (!chargeModelMemory(S, total)) {
    *overLimit = true;
    if (error) *error = std::to_string(total);
    return false;
  }
  S->bufferBytesCharged = total;
  return true;
}

bool allocatePortBuffers(TesStruct *S, std::string *error) {
  auto fail = [&](const char *kind, size_t port) {
    if (error)
      *error = S->blockPath + ": " + kind + " port " + std::to_string(port + 1) +
               " has no resolved size, data type or complexity";
    return false;
  };
  for (size_t i = 0; i < S->outputs.size(); ++i) {
    TesPort &p = S->outputs[i];
    long long bytes = 0;
    if (!bufferBytes(S, portElementCount(p), p.dataType, p.complexity, &bytes))
      return fail("output", i);
    p.buffer = AlignedBuffer(static_cast<size_t>(bytes));
    p.outputSignal = p.buffer.data();
  }
  for (size_t i = 0; i < S->inputs.size(); ++i) {
    TesPort &p = S->inputs[i];
    if (p.connected) continue;
    long long bytes = 0;
    if (!bufferBytes(S, portElementCount(p), p.dataType, p.complexity, &bytes))
      return fail("input", i);
    p.buffer = AlignedBuffer(static_cast<size_t>(bytes));
    p.inputSignal = p.buffer.data();
  }
  return true;
}

bool allocateWorkVectors(TesStruct *S, std::string *error) {
  for (size_t i = 0; i < S->dworks.size(); ++i) {
    TesDWork &w = S->dworks[i];
    long long bytes = 0;
    if (!bufferBytes(S, w.width, w.dataType, w.complexity, &bytes)) {
      if (error)
        *error = S->blockPath + ": work vector " + std::to_string(i) + " (" + w.name +
                 ") has an unknown data type or size";
      return false;
    }
    w.buffer = AlignedBuffer(static_cast<size_t>(bytes));
    w.data = w.buffer.data();
  }
  return true;
}

}  // namespace tes
