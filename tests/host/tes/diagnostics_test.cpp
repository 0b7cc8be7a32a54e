// Error status in the XML diagnostic form and its parsing back into an id and arguments.
#include <gtest/gtest.h>
#include <tes.h>

#include <stdexcept>
#include <string>

namespace {

TEST(Diagnostics, DispatcherTextsParse) {
  auto d = tes::parseDiagnostic(
      "<diag_root><diag id=\"Tessaryn:YFunctions:TesStructUnexpectedFunctionCall\"><arguments>"
      "<arg type=\"string\">mdlVELCG</arg></arguments></diag></diag_root>");
  ASSERT_TRUE(d);
  EXPECT_EQ(d->id, "Tessaryn:YFunctions:TesStructUnexpectedFunctionCall");
  ASSERT_EQ(d->args.size(), 1u);
  EXPECT_EQ(d->args[0].type, "string");
  EXPECT_EQ(d->args[0].value, "mdlVELCG");

  auto empty = tes::parseDiagnostic(
      "<diag_root><diag id=\"Tessaryn:YFunctions:TesStructInvalidFlagInTessarynC\"><arguments>"
      "</arguments></diag></diag_root>");
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->args.empty());

  auto four = tes::parseDiagnostic(
      "<diag_root><diag id=\"Tessaryn:YFunctions:TesStructVELWorkVectorSizeMismatch\"><arguments>"
      "<arg type=\"string\">RWork</arg><arg type=\"numeric\">7</arg><arg type=\"string\">RWork</arg>"
      "<arg type=\"numeric\">8</arg></arguments></diag></diag_root>");
  ASSERT_TRUE(four);
  ASSERT_EQ(four->args.size(), 4u);
  EXPECT_EQ(four->args[3].value, "8");
}

TEST(Diagnostics, PlainTextsAndMalformedFormsAreNotDiagnostics) {
  for (const char *text : {"Incorrect absolute tolerance value.", "",
                           "<diag_root><diag id=\"a:b\"><arguments>",
                           "<diag_root><diag id=\"a:b\"><arguments><arg>x</arguments></diag></diag_root>",
                           "<diag_root><diag id=\"a:b\"><arguments></arguments></diag></diag_root>trailing",
                           "<diag_root><diag id=\"a&bogus;\"><arguments></arguments></diag></diag_root>"})
    EXPECT_FALSE(tes::parseDiagnostic(text)) << text;
  EXPECT_FALSE(tes::parseDiagnostic(nullptr));
}

TEST(Diagnostics, ArgumentsWithMarkupSurviveTheRoundTrip) {
  tes::Diagnostic d{"dspshared:block:invalidParam",
                    {{"string", "model/<Filter> & \"gain\""}, {"int64", "-3"}, {"string", "it's"}}};
  std::string text = tes::formatDiagnostic(d);
  EXPECT_EQ(text.find("<Filter>"), std::string::npos);
  auto back = tes::parseDiagnostic(text.c_str());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->id, d.id);
  ASSERT_EQ(back->args.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(back->args[i].type, d.args[i].type);
    EXPECT_EQ(back->args[i].value, d.args[i].value);
  }
  auto numeric = tes::parseDiagnostic(
      "<diag_root><diag id=\"x:y\"><arguments><arg type=\"string\">&#65;&#x42;&#xe9;</arg>"
      "</arguments></diag></diag_root>");
  ASSERT_TRUE(numeric);
  EXPECT_EQ(numeric->args[0].value, "AB\xc3\xa9");
}

TEST(Diagnostics, SettingAnErrorMarksTheRootAndTheCallFlags) {
  tes::RecordPtr root(tes::createModelRecord("m"));
  tes::RecordPtr S(tes::createBlockRecord(root.get(), tes::BlockRecordSpec{"blk_t", "m/T", {}}));
  tes::setErrorDiagnostic(S.get(), {"dsp:block:thing", {{"string", "m/T"}}});
  const char *status = tqGetErrorStatus(S.get());
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status, tqGetMessageBuffer(S.get()));  // fits the message buffer
  EXPECT_EQ(tqGetCallInfo(S.get())->flags & tes::kCallFlagNoError, 0u);
  EXPECT_EQ(tes::parseDiagnostic(status)->id, "dsp:block:thing");

  // Longer than the message buffer: kept whole all the same.
  std::string longArg(3000, 'x');
  tes::setErrorDiagnostic(S.get(), {"dsp:block:long", {{"string", longArg}}});
  auto parsed = tes::parseDiagnostic(tqGetErrorStatus(S.get()));
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->args[0].value, longArg);

  tes::setErrorFromException(S.get(), std::runtime_error("bad numeric conversion: positive overflow"));
  parsed = tes::parseDiagnostic(tes::errorStatus(S.get()));
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->id, "dsphost:internal:exception");
  EXPECT_EQ(parsed->args[0].value, "bad numeric conversion: positive overflow");
  tes::clearErrorStatus(S.get());
  EXPECT_EQ(tqGetErrorStatus(S.get()), nullptr);
  EXPECT_NE(tqGetCallInfo(S.get())->flags & tes::kCallFlagNoError, 0u);
  S.reset();
}

}  // namespace
