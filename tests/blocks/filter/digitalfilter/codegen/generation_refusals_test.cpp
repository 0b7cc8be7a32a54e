// Code generation of one instance record driven method by method: an initial-condition count that
// the simulation refuses is refused when the code is generated too (the generated initialize
// function would read past the parameter).
#include <gtest/gtest.h>

#include <cg/block_context.h>
#include <cg/record_binding.h>

#include "block_driver.h"

namespace {

using digitalfilter_test::BlockDriver;
using digitalfilter_test::dialog;

std::string generate(BlockDriver &b) {
  CG::ModelCodeUnit unit("m");
  CG::BlockCodeContext ctx(unit, "f");
  CG::describeBlockFromRecord(ctx, b.record());
  CG::runBlockCodeGen(ctx, [&] { b.call(135, 0, 0, &ctx); });
  return b.errorId();
}

TEST(DigitalFilterCodeGeneration, InitialConditionCountsOfNoLayoutAreRefused) {
  struct Case {
    const char *what;
    std::vector<std::pair<int, std::string>> dialog;
    std::string id;
  } cases[] = {
      {"FIR direct form: 4 states, 3 values", {{5, "[1, 2, 3, 4, 5]"}, {10, "[1, 2, 3]"}}, "dspshared:block:initCondWrongDims"},
      {"FIR direct form: 4 states, 8 values", {{5, "[1, 2, 3, 4, 5]"}, {10, "[1, 2, 3, 4, 5, 6, 7, 8]"}}, ""},
      {"IIR direct form I: 2 zero-side states, 3 values",
       {{1, "0"}, {2, "2"}, {5, "[1, 2, 3]"}, {6, "[1, 0.5]"}, {11, "[1, 2, 3]"}},
       "dsp:block:numInitCondWrongDims"},
      {"IIR direct form II: 2 states, 5 values", {{1, "0"}, {2, "4"}, {5, "[1, 2, 3]"}, {6, "[1, 0.5]"}, {10, "[1, 2, 3, 4, 5]"}},
       "dspshared:block:initCondWrongDims"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    BlockDriver b(dialog(c.dialog));
    ASSERT_TRUE(b.setUp()) << b.errorId();
    b.inputDims(0, {4, 2});
    b.inputType(0, 0);
    b.inputComplexity(0, 0);
    b.call(111);
    ASSERT_EQ(b.errorId(), "");
    EXPECT_EQ(generate(b), c.id);
  }
}

}  // namespace
