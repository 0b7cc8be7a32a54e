#include <zeb.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using qy::ArrayPtr;
using testing::ElementsAre;

std::unique_ptr<zeb::Deliverable> openEcho() { return zeb::Deliverable::open("tst_echo"); }

std::string loaderErrorId(const std::string &name, const std::string &folder = "") {
  try {
    if (folder.empty())
      zeb::Deliverable::open(name);
    else
      zeb::Deliverable::open(name, folder);
  } catch (const zeb::HostError &e) {
    return e.id();
  }
  return "opened";
}

TEST(ZebLoader, TheDefaultFolderIsTheBuildsDeliverableFolder) {
  namespace fs = std::filesystem;
  EXPECT_EQ(fs::canonical(zeb::deliverableFolder()), fs::canonical(TESSARYN_TEST_DELIVERABLE_DIR));
}

TEST(ZebLoader, OpensADeliverableAndCallsItWithArrays) {
  auto d = openEcho();
  EXPECT_EQ(d->name(), "tst_echo");
  ArrayPtr command(qyCreateString("sum"));
  ArrayPtr x(qyCreateDoubleMatrix(1, 3, qyREAL));
  double *px = qyGetPr(x.get());
  px[0] = 1.5, px[1] = 2, px[2] = -0.5;
  qyArray *in[] = {command.get(), x.get()};
  qyArray *out[1] = {nullptr};
  zeb::CallOutcome o = d->call(1, out, 2, in);
  ASSERT_TRUE(o.ok) << o.id;
  ArrayPtr result(out[0]);
  EXPECT_EQ(qyGetScalar(result.get()), 3.0);
}

TEST(ZebLoader, RefusesBadNamesMissingLibrariesAndLibrariesWithoutEntryPoints) {
  struct Case {
    std::string name;
    std::string id;
  } cases[] = {
      {"../lib/libqy", "dsphost:loader:badName"},
      {"/tmp/tst_echo", "dsphost:loader:badName"},
      {"tst_echo.so", "dsphost:loader:badName"},
      {"", "dsphost:loader:badName"},
      {"blk_nosuchblock", "dsphost:loader:notFound"},
      {"tst_noentry", "dsphost:loader:noEntryPoint"},
      {"tst_badrelease", "dsphost:loader:wrongRelease"},
  };
  for (const Case &c : cases) EXPECT_EQ(loaderErrorId(c.name), c.id) << c.name;
  EXPECT_EQ(loaderErrorId("tst_echo", "/no/such/folder"), "dsphost:loader:noFolder");
}

TEST(ZebLoader, ALinkLeadingOutOfTheFolderIsRefused) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("zeb_loader_" + std::to_string(::getpid()));
  fs::create_directories(dir / "inner");
  fs::copy_file(fs::path(TESSARYN_TEST_DELIVERABLE_DIR) / "tst_echo.so", dir / "tst_echo.so",
                fs::copy_options::overwrite_existing);
  fs::create_symlink(dir / "tst_echo.so", dir / "inner" / "tst_link.so");
  EXPECT_EQ(loaderErrorId("tst_link", (dir / "inner").string()), "dsphost:loader:outsideFolder");
  EXPECT_EQ(loaderErrorId("tst_echo", dir.string()), "opened");
  fs::remove_all(dir);
}

TEST(ZebLoader, RaisesAndStrayExceptionsBecomeOutcomesAtTheBoundary) {
  auto d = openEcho();
  struct Case {
    const char *command;
    std::string id;
  } cases[] = {{"raise", "tst:echo:raised"},
               {"throwstd", "dsphost:internal:exception"},
               {"nonsense", "tst:echo:unknownCommand"}};
  for (const Case &c : cases) {
    ArrayPtr command(qyCreateString(c.command));
    qyArray *in[] = {command.get()};
    zeb::CallOutcome o = d->call(0, nullptr, 1, in);
    EXPECT_FALSE(o.ok) << c.command;
    EXPECT_EQ(o.id, c.id) << c.command;
  }
  ArrayPtr raise(qyCreateString("raise"));
  qyArray *in[] = {raise.get()};
  EXPECT_EQ(d->call(0, nullptr, 1, in).message, "raised with 7");
}

TEST(ZebLoader, TheHostExceptionOfADeliverableCarriesItsIdAndArguments) {
  auto d = openEcho();
  ArrayPtr command(qyCreateString("ots"));
  qyArray *in[] = {command.get()};
  zeb::CallOutcome o = d->call(0, nullptr, 1, in);
  EXPECT_FALSE(o.ok);
  EXPECT_EQ(o.id, "Tessaryn:YFunctions:TesStructTooFewRHSArguments");
  EXPECT_THAT(o.args, ElementsAre("ZEB level2 Y-function \"tst_echo\"", "4"));
}

TEST(ZebLoader, HostAllocationsLeftByACallAreReclaimed) {
  auto d = openEcho();
  qy::AllocationScope outer;
  ArrayPtr command(qyCreateString("leak"));
  qyArray *in[] = {command.get()};
  EXPECT_TRUE(d->call(0, nullptr, 1, in).ok);
  // The call's own scope took them; nothing reached the enclosing one.
  EXPECT_EQ(outer.liveAllocations(), 0u);
}

TEST(ZebLoader, WarningsAreTextNotFormatsAndUnloadHooksRun) {
  zeb::WarningCollector collector;
  {
    auto d = openEcho();
    for (const char *c : {"warn", "atexit"}) {
      ArrayPtr command(qyCreateString(c));
      qyArray *in[] = {command.get()};
      EXPECT_TRUE(d->call(0, nullptr, 1, in).ok) << c;
    }
    EXPECT_THAT(collector.warnings(), ElementsAre("100% of %s stays as written"));
  }
  EXPECT_THAT(collector.warnings(),
              ElementsAre("100% of %s stays as written", "tst_echo unloaded"));
}

}  // namespace
