// Generating a system object's code into a block context, as a model build generates a block's,
// so that a test can build a program around the context and compare its signals with what the
// object computed.
#pragma once

#include <cg/block_context.h>
#include <cg/program.h>
#include <cg/record_binding.h>
#include <qy.h>
#include <sysobj/runtime.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace testsupport {

// Describes `ctx` from the object's record, lets `adjust` change the description (the array
// layout, say), then generates the object's code into it. Returns "" or what went wrong.
inline std::string generateObjectCode(sysobj::SystemObject &obj, CG::BlockCodeContext &ctx,
                                      const std::function<void(CG::BlockCodeContext &)> &adjust = {}) {
  CG::describeBlockFromRecord(ctx, obj.record());
  if (adjust) adjust(ctx);
  bool generated = false;
  if (!CG::runBlockCodeGen(ctx, [&] { generated = obj.generateCode(&ctx); })) return "generation failed: " + ctx.error;
  return generated ? std::string() : std::string("the object generated no code");
}

// An array's real data as bytes, as a program source reads them.
inline std::vector<uint8_t> arrayBytes(const qyArray *a) {
  const auto *p = reinterpret_cast<const uint8_t *>(qyGetData(a));
  return {p, p + qyGetNumberOfElements(a) * qyGetElementSize(a)};
}

// Program signals named prefix0, prefix1, ... for the context's inputs (or outputs) in port order.
struct NumberedSignals {
  std::vector<CG::ProgramSignal> signals;
  std::map<std::string, std::vector<uint8_t>> data;  // sources: each input's bytes by name
};

inline NumberedSignals numberedSources(CG::BlockCodeContext &ctx, const std::vector<qy::ArrayPtr> &inputs,
                                       const std::string &prefix = "u") {
  NumberedSignals s;
  for (size_t i = 0; i < inputs.size(); ++i) {
    const std::string name = prefix + std::to_string(i);
    s.signals.push_back({name, ctx.inputVar(static_cast<int>(i))});
    s.data[name] = arrayBytes(inputs[i].get());
  }
  return s;
}

inline std::vector<CG::ProgramSignal> numberedSinks(CG::BlockCodeContext &ctx, int count,
                                                    const std::string &prefix = "y") {
  std::vector<CG::ProgramSignal> sinks;
  for (int k = 0; k < count; ++k) sinks.push_back({prefix + std::to_string(k), ctx.outputVar(k)});
  return sinks;
}

}  // namespace testsupport
