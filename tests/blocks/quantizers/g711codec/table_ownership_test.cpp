// The G.711 codec's "Table": the block builds it in a buffer of its own, which the host copies
// when it registers the run-time parameter. On every road out of the work-width method the
// buffer is freed (the sanitizer build's leak check sees any that is not), also when the host
// refuses the parameter count or the registration.
#include <gtest/gtest.h>

#include <tes.h>
#include <tes_services.h>

#include "block_harness.h"

namespace {

using entry_test::BlockHarness;

TesHostServiceFcn hostService = nullptr;
int refusedCode = -1;

// The host's services, except that one code is refused.
int refusingService(TesStruct *S, int code, int index, void *block) {
  if (code != refusedCode) return hostService(S, code, index, block);
  if (code == tes::kSvcRegisterRunTimeParam && block) static_cast<TesRunTimeParamRecord *>(block)->result = 0;
  if (code == tes::kSvcSetNumRunTimeParams && block) *static_cast<int *>(block) = 0;
  return 0;
}

class G711Table : public testing::TestWithParam<int> {};

TEST_P(G711Table, RefusedByTheHostLeavesNothingAllocated) {
  for (int conversion : {3, 4, 5, 6}) {
    SCOPED_TRACE(conversion);
    BlockHarness h("blk_g711codec");
    TesStruct *S = h.makeRecord({double(conversion), 1});
    ASSERT_TRUE(h.setUp().outcome.ok);
    TesCallInfo *ci = tqGetCallInfo(S);
    hostService = ci->service;
    refusedCode = GetParam();
    ci->service = refusingService;
    h.call(111);
    ci->service = hostService;
    auto error = h.error();
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->id, "dspshared:block:rtpAllocFailed");
  }
}

TEST(G711Table, HostCopyHoldsTheTable) {
  BlockHarness h("blk_g711codec");
  TesStruct *S = h.makeRecord({4, 1});
  ASSERT_TRUE(h.setUp().outcome.ok);
  h.call(111);
  ASSERT_FALSE(h.error().has_value());
  ASSERT_EQ(tqGetRunTimeParamNumElements(S, 0), 256);
  const auto *table = static_cast<const int16_t *>(tqGetRunTimeParamData(S, 0));
  EXPECT_EQ(table[0xFF], 0);
  EXPECT_EQ(table[0x80], 8031);
  EXPECT_EQ(table[0x00], -8031);
  h.call(111);  // a repeated work-width call registers again and frees its own buffer again
  EXPECT_EQ(tqGetRunTimeParamNumElements(S, 0), 256);
}

INSTANTIATE_TEST_SUITE_P(Refusals, G711Table, testing::Values(tes::kSvcSetNumRunTimeParams, tes::kSvcRegisterRunTimeParam),
                         [](const testing::TestParamInfo<int> &p) {
                           return p.param == tes::kSvcSetNumRunTimeParams ? std::string("Count") : std::string("Registration");
                         });

}  // namespace
