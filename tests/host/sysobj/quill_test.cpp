// The build-information library loaded by absolute path for one call.
#include <cg/block_context.h>
#include <cg/velcg.h>
#include <gtest/gtest.h>
#include <sysobj/quill.h>
#include <sysobj/runtime.h>

#include "adaptor_fixture.h"

namespace {

TEST(SystemObjectQuill, AppendsTheListsToTheCodeUnit) {
  AdaptorFixture f;
  CG::ModelCodeUnit unit("m");
  CG::BlockCodeContext block(unit, "b");
  VELCG::CGIR_Block_IF bif(&block, nullptr);
  const char *headers[] = {"vkdsp_firratechange.h", nullptr};
  const char *sources[] = {"src/./firrc.c", nullptr};
  const char *libraries[] = {"vkdsp_halidesim", nullptr};
  const char *folders[] = {"extern/include", "extern/halide/include", nullptr};
  ASSERT_TRUE(sysobj::modifyBuildInfoThroughQuill(f.A(), &bif, headers, sources, libraries, nullptr,
                                                  nullptr, folders));
  EXPECT_EQ(f.takeError(), "");
  const CG::BuildInfo &info = unit.ctx().buildInfo;
  EXPECT_EQ(info.headers, std::vector<std::string>{"vkdsp_firratechange.h"});
  EXPECT_EQ(info.sources, std::vector<std::string>{"src/firrc.c"});
  EXPECT_EQ(info.libraries, std::vector<std::string>{"vkdsp_halidesim"});
  EXPECT_EQ(info.includeDirs, (std::vector<std::string>{"extern/include", "extern/halide/include"}));
}

// The object's code generation loads the library by file name through the build layer.
TEST(SystemObjectQuill, CodeGenerationOfASystemObjectReachesTheLibrary) {
  sysobj::SystemObjectOptions options;
  options.deliverableFolder = TESSARYN_TEST_DELIVERABLE_DIR;
  std::vector<qy::ArrayPtr> p = params({2, 0, 0, 32, 10});
  sysobj::SystemObject obj("tst_sob_gain", std::move(p), options);
  CG::ModelCodeUnit unit("m");
  CG::BlockCodeContext block(unit, "gain");
  EXPECT_THROW(obj.generateCode(&block), zeb::HostError);  // not set up yet
  qy::ArrayPtr u(qyCreateDoubleMatrix(2, 1, qyREAL));
  obj.step({u.get()});
  ASSERT_TRUE(obj.generateCode(&block));
  EXPECT_EQ(unit.ctx().buildInfo.headers, std::vector<std::string>{"tst_gain_kernel.h"});
  EXPECT_EQ(unit.ctx().buildInfo.includeDirs, std::vector<std::string>{"extern/include"});
}

TEST(SystemObjectQuill, AMissingLibraryIsReported) {
  AdaptorFixture f;
  std::vector<std::string> args;
  EXPECT_FALSE(sysobj::modifyBuildInfoThroughQuill(f.A(), nullptr, nullptr, nullptr, nullptr,
                                                   nullptr, nullptr, nullptr, "/nonexistent/lib"));
  EXPECT_EQ(f.takeError(&args), "dsphost:sysobj:quillMissing");
  ASSERT_GE(args.size(), 2u);
  EXPECT_EQ(args[1], "/nonexistent/lib/libsystemobject_quill.so");
  // A relative folder is never searched.
  EXPECT_FALSE(sysobj::modifyBuildInfoThroughQuill(f.A(), nullptr, nullptr, nullptr, nullptr,
                                                   nullptr, nullptr, nullptr, "lib"));
  EXPECT_EQ(f.takeError(), "dsphost:sysobj:quillMissing");
}

}  // namespace
