// The message ids of the system catalogs and their correspondence with the block build's ids.
#include <gtest/gtest.h>
#include <msgids/block_msg_ids.h>
#include <msgids/msg_id_mapping.h>
#include <msgids/system_msg_ids.h>
#include <sysobj/runtime.h>

#include <set>

namespace {

using resource_core::BaseMsgID;
using Args = std::vector<BaseMsgID::Arg>;

BaseMsgID expected(const char *catalog, const char *key, Args args = {}) {
  BaseMsgID id(catalog, key);
  id.args() = std::move(args);
  return id;
}

// Rows drawn from the catalog lists and the argument table of the system message catalogs: the
// block build's id (path "m/b"), the system id it corresponds to.
TEST(SystemMessageIds, BlockIdsMapToTheirSystemTwins) {
  BaseMsgID b, s;
  struct Row {
    BaseMsgID block;
    BaseMsgID system;
  };
  const std::vector<Row> rows = {
      {blockmsg::rtpAllocFailedMsgID(b, "m/b"), expected("dspshared:system", "rtpAllocFailed")},
      {blockmsg::invalidModeMemFixptMsgID(b, "m/b"), expected("dsp:system", "invalidModeMemFixpt")},
      {blockmsg::sgnFixptWdLenWrong1MsgID(b, "m/b", "accumulator"),
       expected("dspshared:system", "sgnFixptWdLenWrong1", {std::string("accumulator")})},
      {blockmsg::fixptFracLenNotInt1MsgID(b, "m/b", "product output"),
       expected("dspshared:system", "fixptFracLenNotInt1", {std::string("product output")})},
      {blockmsg::fixptWdLenWrongMsgID(b, "m/b", "intermediate product"),
       expected("dspshared:system", "fixptWdLenWrong", {std::string("intermediate product")})},
      {blockmsg::inDataTypeNotIntegerMsgID(b, "m/b", ""),
       expected("dspshared:system", "inDataTypeNotInteger", {std::string()})},
      {blockmsg::maxCountwrongValUintMsgID(b, "m/b", "uint16"),
       expected("dsp:system", "maxCountwrongValUint", {std::string("uint16")})},
      {blockmsg::toAudioDeviceCreateMsgID(b, "m/b", "no device"),
       expected("dsp:system", "toAudioDeviceCreate", {std::string("no device")})},
      {blockmsg::outNcoDimNotValidMsgID(b, "m/b", 2), expected("dsp:system", "outNcoDimNotValid", {int64_t{2}})},
      {blockmsg::rowsInNotMultPow2MsgID(b, "m/b", 3, 8),
       expected("dsp:system", "rowsInNotMultPow2", {int64_t{3}, int64_t{8}})},
      {blockmsg::inFltWdLenMismatchMsgID(b, "m/b", 16, -3, 4294967295LL),
       expected("dsp:system", "inFltWdLenMismatch", {int64_t{16}, int64_t{-3}, int64_t{4294967295LL}})},
      {blockmsg::VarDelayFBFullMsgID(b, "m/b", "upgrade the block"), expected("dsp:system", "VarDelayFBFull")},
      {blockmsg::mapBlkFractionLengthMsgID(b),
       expected("dspshared:systemmessagefragment", "mapBlkFractionLength")},
  };
  for (const auto &row : rows) {
    SCOPED_TRACE(row.block.id());
    auto twin = msgids::systemTwinOf(row.block);
    ASSERT_TRUE(twin.has_value());
    EXPECT_EQ(*twin, row.system);
  }
}

TEST(SystemMessageIds, KeysTheSystemBuildNeverRaisesHaveNoTwin) {
  BaseMsgID b;
  for (auto *make : {blockmsg::biquadNumeratorWrongSizeMsgID, blockmsg::biquadDenominatorWrongSizeMsgID,
                     blockmsg::dataArrMemAllocFailedMsgID, blockmsg::numChansVaryMsgID})
    EXPECT_FALSE(msgids::systemTwinOf(make(b, "m/b")).has_value()) << b.key();
  EXPECT_FALSE(msgids::systemTwinOf(blockmsg::VarDelayNonScalarDelayMsgID(b, "m/b", "hint")).has_value());
  EXPECT_FALSE(msgids::systemTwinOf(blockmsg::outputWidthOverHWSizeLimitMsgID(b, "m/b", "1", "2147483647")).has_value());
  EXPECT_EQ(b, expected("dsp:block", "outputWidthOverHWSizeLimit",
                        {std::string("m/b"), std::string("1"), std::string("2147483647")}));
  // A key under the wrong catalog, and another catalog entirely.
  EXPECT_FALSE(msgids::systemTwinOf(BaseMsgID("dsp:block", "rtpAllocFailed", 1)).has_value());
  EXPECT_FALSE(msgids::systemTwinOf(BaseMsgID("dsphost", "param:notNumeric", 1)).has_value());
  // The system-only keys are built without argument and have no block constructor.
  BaseMsgID s;
  EXPECT_EQ(sysmsg::sosNumeratorWrongSizeMsgID(s), expected("dsp:system", "sosNumeratorWrongSize"));
  EXPECT_EQ(sysmsg::SystemObjectNotSupportedMsgID(s), expected("dsp:system", "SystemObjectNotSupported"));
}

// Every key of the table: the block constructor's id maps to the system constructor's id; ids
// without arguments have no slot.
TEST(SystemMessageIds, EveryKeyOfBothBuildsCorresponds) {
  std::set<std::string> keys;
  int count[3] = {0, 0, 0};
  auto check = [&](const BaseMsgID &block, const BaseMsgID &system, int catalog) {
    ++count[catalog];
    keys.insert(system.key());
    auto twin = msgids::systemTwinOf(block);
    ASSERT_TRUE(twin.has_value()) << block.id();
    EXPECT_EQ(*twin, system) << block.id();
    EXPECT_EQ(block.key(), system.key());
  };
  BaseMsgID b, s;
#define CHECK_NONE(key, cat) check(blockmsg::key##MsgID(b, "m/b"), sysmsg::key##MsgID(s), cat);
#define CHECK_HINT(key, cat) check(blockmsg::key##MsgID(b, "m/b", "hint"), sysmsg::key##MsgID(s), cat);
#define CHECK_SYSONLY(k, cat) ++count[cat], keys.insert(sysmsg::k##MsgID(s).key());
#define CHECK_TEXT(key, cat) check(blockmsg::key##MsgID(b, "m/b", "t"), sysmsg::key##MsgID(s, "t"), cat);
#define CHECK_INT1(key, cat) check(blockmsg::key##MsgID(b, "m/b", 7), sysmsg::key##MsgID(s, 7), cat);
#define CHECK_INT2(key, cat) check(blockmsg::key##MsgID(b, "m/b", 7, 8), sysmsg::key##MsgID(s, 7, 8), cat);
#define CHECK_INT3(key, cat) \
  check(blockmsg::key##MsgID(b, "m/b", 7, 8, 9), sysmsg::key##MsgID(s, 7, 8, 9), cat);
#define CHECK_DSP(key, shape) CHECK_##shape(key, 0)
#define CHECK_SHARED(key, shape) CHECK_##shape(key, 1)
#define CHECK_FRAGMENT(key) check(blockmsg::key##MsgID(b), sysmsg::key##MsgID(s), 2);
  MSGIDS_DSP_KEYS(CHECK_DSP)
  MSGIDS_SHARED_KEYS(CHECK_SHARED)
  MSGIDS_FRAGMENT_KEYS(CHECK_FRAGMENT)
  EXPECT_EQ(count[0], 289);
  EXPECT_EQ(count[1], 61);
  EXPECT_EQ(count[2], 85);
  EXPECT_EQ(keys.size(), 289u + 61u + 85u);  // no key belongs to two catalogs
}

// Every id of the system catalogs has a text in the host's catalog (its own or its block
// twin's), and so has every fragment, quoted as an argument: a refusal never shows a bare id.
TEST(SystemMessageIds, EveryIdHasAText) {
  std::vector<std::string> missing;
  auto check = [&](const std::string &id, const std::vector<std::string> &args) {
    const std::string text = sysobj::systemMessageText(id, args, "obj");
    if (text.empty() || text.compare(0, id.size(), id) == 0 || text.find("messagefragment:") != std::string::npos)
      missing.push_back(id);
  };
#define TEXT_OF(cat, key) check(std::string(cat) + ":" #key, {});
#define TEXT_DSP(key, shape) TEXT_OF("dsp:system", key)
#define TEXT_SHARED(key, shape) TEXT_OF("dspshared:system", key)
#define TEXT_FRAGMENT(key) check("dsphost:param:notInteger", {"obj", "dspshared:systemmessagefragment:" #key});
  MSGIDS_DSP_KEYS(TEXT_DSP)
  MSGIDS_SHARED_KEYS(TEXT_SHARED)
  MSGIDS_FRAGMENT_KEYS(TEXT_FRAGMENT)
#undef TEXT_OF
#undef TEXT_DSP
#undef TEXT_SHARED
#undef TEXT_FRAGMENT
  std::string list;
  for (const auto &id : missing) list += " " + id;
  EXPECT_TRUE(missing.empty()) << missing.size() << " without a text:" << list;
}

// One block source serves both builds: where the block build passes its path, the system build
// takes NoBlockPath and builds the same id as without it.
TEST(SystemMessageIds, ConstructorsTakeNoBlockPathInPlaceOfThePath) {
  BaseMsgID a, b;
  const sysmsg::NoBlockPath none;
  EXPECT_EQ(sysmsg::rtpAllocFailedMsgID(a, none), sysmsg::rtpAllocFailedMsgID(b));
  EXPECT_EQ(sysmsg::sgnFixptWdLenWrong1MsgID(a, none, "state"), sysmsg::sgnFixptWdLenWrong1MsgID(b, "state"));
  EXPECT_EQ(sysmsg::inFltFraLenMismatchMsgID(a, none, 1, 2, 3), sysmsg::inFltFraLenMismatchMsgID(b, 1, 2, 3));
  EXPECT_EQ(sysmsg::VarDelaySBFullMsgID(a, none, "hint"), sysmsg::VarDelaySBFullMsgID(b));
  EXPECT_EQ(sysmsg::rowsOutNot2PowLvlsMsgID(a, none, 4, 5).args().size(), 2u);
}

TEST(SystemMessageIds, ShapesAndKindsOfRaise) {
  BaseMsgID s;
  EXPECT_TRUE(sysmsg::varSizeChannelsNotSupportedMsgID(s).args().empty());
  EXPECT_TRUE(sysmsg::mapBlkWordLengthMsgID(s).isFragment());
  EXPECT_EQ(sysmsg::outDataTypeNotFloatMsgID(s, "").args(), Args{std::string()});
  EXPECT_EQ(msgids::raiseKindOf("excessiveMemoryReq"), msgids::RaiseKind::Warning);
  EXPECT_EQ(msgids::raiseKindOf("toAudioDevCreateWarn"), msgids::RaiseKind::Warning);
  EXPECT_EQ(msgids::raiseKindOf("inMatrixNotPosDef"), msgids::RaiseKind::WarningOrError);
  EXPECT_EQ(msgids::raiseKindOf("rtpAllocFailed"), msgids::RaiseKind::Error);
  auto info = msgids::systemKeyInfo("inFltFraLenMismatch");
  ASSERT_TRUE(info);
  EXPECT_EQ(info->shape, msgids::Shape::Int3);
  EXPECT_EQ(info->catalog, "dsp:system");
  EXPECT_FALSE(msgids::systemKeyInfo("biquadNumeratorWrongSize"));
}

}  // namespace
