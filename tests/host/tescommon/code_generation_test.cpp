// Build information of generated code.
#include <cg/block_context.h>
#include <cg/velcg.h>
#include <gtest/gtest.h>
#include <tescommon/code_generation.h>

namespace {

TEST(CodeGeneration, BuildInformationJoinsTheGroupFolder) {
  CG::ModelCodeUnit unit("m");
  CG::BlockCodeContext block(unit, "b");
  VELCG::CGIR_Block_IF bif(&block, nullptr);
  const char *headers[] = {"HostLib_Audio.h", nullptr};
  const char *sources[] = {"HostLib_Audio.c", nullptr};
  const char *libraries[] = {"portmidi.dll", "trammidi", nullptr};
  const char *none[] = {nullptr};
  DSPTesCommon::modifyBuildInfo("m", "hollax", "include", headers, sources, libraries, none, &bif);
  DSPTesCommon::modifyBuildInfo("m", "shared_hollax", "", headers, nullptr, nullptr, nullptr, &bif);
  const CG::BuildInfo &info = unit.ctx().buildInfo;
  EXPECT_EQ(info.headers, (std::vector<std::string>{"HostLib_Audio.h", "HostLib_Audio.h"}));
  EXPECT_EQ(info.sources, (std::vector<std::string>{"hollax/include/HostLib_Audio.c"}));
  EXPECT_EQ(info.libraries, (std::vector<std::string>{"portmidi.dll", "trammidi"}));
  EXPECT_EQ(info.includeDirs, (std::vector<std::string>{"hollax/include", "shared_hollax"}));
  DSPTesCommon::modifyBuildInfo("m", "g", "", headers, sources, libraries, none, nullptr);  // no block
}

}  // namespace
