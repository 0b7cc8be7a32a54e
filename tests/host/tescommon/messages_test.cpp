// Message ids into the error status, warning texts, and host-library reports.
#include <tescommon/messages.h>
#include <zeb.h>

#include "record_fixture.h"

namespace {

using resource_core::BaseMsgID;
using tctest::RecordTest;

class Messages : public RecordTest {};

TEST_F(Messages, ErrorStoresIdAndArgumentsInOrderWithTheirTypes) {
  BaseMsgID id("dsp:block", "inFltWdLenMismatch", 4);
  id.arg(0) = std::string("m/T");
  id.arg(1) = int64_t{16};
  id.arg(2) = int64_t{-3};  // a negative fraction length stays negative
  id.arg(3) = std::u16string(u"x\u00e9");
  DSPTesCommon::dspError(rec(), id);
  auto d = error();
  ASSERT_TRUE(d);
  EXPECT_EQ(d->id, "dsp:block:inFltWdLenMismatch");
  ASSERT_EQ(d->args.size(), 4u);
  EXPECT_EQ(d->args[0].type, "string");
  EXPECT_EQ(d->args[0].value, "m/T");
  EXPECT_EQ(d->args[1].type, "int64");
  EXPECT_EQ(d->args[1].value, "16");
  EXPECT_EQ(d->args[2].value, "-3");
  EXPECT_EQ(d->args[3].type, "string");
  EXPECT_EQ(d->args[3].value, "x?");
}

TEST_F(Messages, ErrorTextsWithMarkupCharactersRoundTrip) {
  BaseMsgID id("dsp:block", "x", 1);
  id.arg(0) = std::string("a<b>&\"c'</arg>");
  DSPTesCommon::dspError(rec(), id);
  EXPECT_EQ(errorArgs(), std::vector<std::string>{"a<b>&\"c'</arg>"});
}

TEST_F(Messages, ErrorWithoutArgumentsAndEmptyPath) {
  BaseMsgID id("dspshared:block", "rtpAllocFailed", 1);
  id.arg(0) = std::string();
  DSPTesCommon::dspError(rec(), id);
  EXPECT_EQ(errorId(), "dspshared:block:rtpAllocFailed");
  EXPECT_EQ(errorArgs(), std::vector<std::string>{""});
}

TEST_F(Messages, ErrorSetsTheRootStatusAndClearsTheNoErrorFlag) {
  DSPTesCommon::dspError(rec(), BaseMsgID("dsp:block", "k"));
  EXPECT_NE(tqGetErrorStatus(root.get()), nullptr);
  EXPECT_EQ(tqGetErrorStatus(rec()), tqGetErrorStatus(root.get()));
  EXPECT_EQ(tqGetCallInfo(root.get())->flags & tes::kCallFlagNoError, 0u);
}

TEST_F(Messages, LongErrorsAreKeptWhole) {
  BaseMsgID id("dsp:block", "k", 1);
  id.arg(0) = std::string(5000, 'p');
  DSPTesCommon::dspError(rec(), id);
  ASSERT_EQ(errorArgs().size(), 1u);
  EXPECT_EQ(errorArgs()[0].size(), 5000u);
}

TEST_F(Messages, WarningsFormatWithTheBlockPathAndAreNeverFormats) {
  zeb::WarningCollector warnings;
  BaseMsgID id("dsp:block", "firStateDT", 1);
  id.arg(0) = std::string("m/%s%n");
  DSPTesCommon::dspWarning(rec(), id);
  DSPTesCommon::dspWarning(id);
  DSPTesCommon::dspWarn(rec(), "plain %d %s text", nullptr);
  auto w = warnings.records();
  ASSERT_EQ(w.size(), 3u);
  // Without a catalog the text starts with the id already: it is not named twice.
  EXPECT_EQ(w[0].text, "block 'm/T': dsp:block:firStateDT (m/%s%n)");
  EXPECT_EQ(w[1].text, "dsp:block:firStateDT (m/%s%n)");
  EXPECT_EQ(w[2].text, "block 'm/T': plain %d %s text");
  EXPECT_EQ(w[0].id, "dsp:block:firStateDT");
  EXPECT_EQ(w[1].id, "dsp:block:firStateDT");
  EXPECT_EQ(w[2].id, "");
  EXPECT_EQ(tqGetErrorStatus(rec()), nullptr);  // warnings leave the status alone
}

TEST_F(Messages, InstalledFormatterGivesTheWarningText) {
  zeb::WarningCollector warnings;
  auto previous = DSPTesCommon::setMessageTextFormatter(
      [](const tes::Diagnostic &d) { return "text of " + d.id + " with " + d.args.at(0).value; });
  BaseMsgID id("dsp:block", "k", 1);
  id.arg(0) = std::string("m/T");
  DSPTesCommon::dspWarning(rec(), id);
  DSPTesCommon::setMessageTextFormatter(previous);
  ASSERT_EQ(warnings.records().size(), 1u);
  // The catalog text follows its id, as an error's does.
  EXPECT_EQ(warnings.records()[0].text, "block 'm/T': dsp:block:k: text of dsp:block:k with m/T");
  EXPECT_EQ(warnings.records()[0].id, "dsp:block:k");
}

TEST_F(Messages, HostReportsPutThePathFirstAndNameParametersByFragment) {
  DSPTesCommon::reportHostError(
      rec(), "param:notScalar",
      {DSPTesCommon::ParamName::fromFragment(tctest::fragment("mapBlkDelay")).arg,
       DSPTesCommon::doubleArg(0.1), DSPTesCommon::intArg(-7)});
  auto d = error();
  ASSERT_TRUE(d);
  EXPECT_EQ(d->id, "dsphost:param:notScalar");
  ASSERT_EQ(d->args.size(), 4u);
  EXPECT_EQ(d->args[0].value, "m/T");
  EXPECT_EQ(d->args[1].type, "msgid");
  EXPECT_EQ(d->args[1].value, "dspshared:blockmessagefragment:mapBlkDelay");
  EXPECT_EQ(d->args[2].value, "0.1");
  EXPECT_EQ(d->args[3].value, "-7");
}

}  // namespace
