// Helpers of the code-generation tests: print a unit, append a test main, compile and run it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "cg/compile.h"
#include "cg/printer.h"

namespace cgtest {

struct RunOutput {
  bool compiled = false;
  std::string diagnostics;
  std::string source;
  CG::ProcessResult run;
};

// Prints `unit`, appends `mainText` and compiles and runs the program.
inline RunOutput compileAndRun(const CG::Ctx &unit, const std::string &mainText,
                               const CG::PrintOptions &opt = {}, const CG::CompileOptions &copt = {}) {
  RunOutput r;
  r.source = CG::printC(unit, opt) + "\n" + mainText;
  CG::TempDir dir("cgtest");
  CG::CompileResult c = CG::compileProgram(r.source, dir.path(), "program", copt);
  r.compiled = c.ok;
  r.diagnostics = c.diagnostics;
  if (c.ok) r.run = CG::runProcess({c.executable.string()}, dir.path(), 30);
  return r;
}

#define EXPECT_RUNS(r)                                                               \
  do {                                                                               \
    ASSERT_TRUE((r).compiled) << (r).diagnostics << "\n" << (r).source;             \
    ASSERT_TRUE((r).run.ok()) << "exit " << (r).run.exitCode << " " << (r).run.err;  \
  } while (0)

}  // namespace cgtest
