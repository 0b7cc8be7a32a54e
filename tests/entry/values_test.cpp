// Message-id slots and the cache bases and value wrapper, on their own.
#include <gtest/gtest.h>

#include <entry/cache_bases.h>
#include <entry/data_type_ids.h>
#include <entry/fltpt.h>
#include <entry/kernel_arith.h>
#include <entry/msg_ids.h>
#include <entry/shared_msg_ids.h>

#include <cmath>
#include <complex>
#include <new>
#include <utility>
#include <vector>

namespace {

using entry::BaseMsgID;

TEST(MessageIdSlots, ReassignmentAndDestruction) {
  BaseMsgID id;
  entry::constructMsgID(id, "dsp:block", "k", 2);
  EXPECT_EQ(std::get<int64_t>(id.arg(0)), 0);  // new slots hold the integer 0
  entry::assignMsgArgString(id.arg(0), "first");
  entry::assignMsgArgString(id.arg(0), "second");  // replaces the text
  EXPECT_EQ(std::get<std::string>(id.arg(0)), "second");
  entry::assignMsgArgInt(id.arg(0), -7);  // frees the string
  EXPECT_EQ(std::get<int64_t>(id.arg(0)), -7);
  id.arg(1) = std::u16string(u"wide");
  entry::assignMsgArgString(id.arg(1), "narrow");
  EXPECT_EQ(std::get<std::string>(id.arg(1)), "narrow");
  entry::destroyMsgID(id);
  EXPECT_EQ(id.numArgs(), 0u);
  EXPECT_EQ(id.catalog(), "");

  BaseMsgID unassigned;
  entry::constructMsgID(unassigned, "dsp:block", "k", 3);
  entry::destroyMsgID(unassigned);
  EXPECT_EQ(unassigned.numArgs(), 0u);
}

TEST(MessageIdSlots, FragmentsAndSharedShapes) {
  BaseMsgID id;
  entry::mapBlkSosMatrixMsgID(id);
  EXPECT_EQ(id.id(), "dspshared:blockmessagefragment:mapBlkSosMatrix");
  EXPECT_EQ(id.numArgs(), 0u);
  EXPECT_TRUE(id.isFragment());
  entry::sgnFixptWdLenWrong1MsgID(id, "m/b", "state");
  EXPECT_EQ(id.id(), "dspshared:block:sgnFixptWdLenWrong1");
  ASSERT_EQ(id.numArgs(), 2u);
  EXPECT_EQ(std::get<std::string>(id.arg(1)), "state");
  // An unsigned word length is widened with zeros, a fraction length with its sign.
  entry::blockPathThreeIntsMsgID(id, entry::kCatalogBlock, "inFltWdLenMismatch", "m/b", 4294967295u,
                                 -1, 0);
  EXPECT_EQ(std::get<int64_t>(id.arg(1)), 4294967295LL);
  EXPECT_EQ(std::get<int64_t>(id.arg(2)), -1);
}

struct Probe : TunableDSPYFcnCache {
  explicit Probe(int *destroyed) : destroyed_(destroyed) {}
  ~Probe() override { ++*destroyed_; }
  void run() override {}
  void refresh(TesStruct *) override {}
  int *destroyed_;
};

TEST(CacheBases, DeletingDestructorFlag) {
  int destroyed = 0;
  alignas(Probe) unsigned char storage[sizeof(Probe)];
  DSPYFcnCache *inPlace = new (storage) Probe(&destroyed);
  entry::destroyCache(inPlace, 0);  // destructor body only; the storage is the caller's
  EXPECT_EQ(destroyed, 1);
  entry::destroyCache(new Probe(&destroyed), 1);  // frees (checked by the address sanitizer)
  EXPECT_EQ(destroyed, 2);
  entry::destroyCache(nullptr, 1);
}

TEST(Fltpt, FilledArraysAndViews) {
  DSPFixpt::Fltpt<std::complex<float>> one(1, {0.0f, 0.0f});
  EXPECT_TRUE(one.owns());
  EXPECT_EQ(one.count(), 1);
  EXPECT_EQ(one[0], std::complex<float>(0.0f, 0.0f));
  DSPFixpt::Fltpt<double> none(0, 5.0);  // an empty block, nothing stored
  EXPECT_EQ(none.count(), 0);
  EXPECT_NE(none.data(), nullptr);
  double buffer[3] = {1, 2, 3};
  {
    DSPFixpt::Fltpt<double> view(buffer, 3);
    EXPECT_FALSE(view.owns());
    view[1] = 9;
  }  // a view leaves its data alone
  EXPECT_EQ(buffer[1], 9);
  EXPECT_THROW(DSPFixpt::Fltpt<float>(-1, 0.0f), std::bad_alloc);
}

TEST(KernelArith, ComplexMultiplyAccumulate) {
  double acc[2] = {1.0, 1.0};
  const double a[2] = {2.0, 3.0}, b[2] = {4.0, -5.0};
  entry::macComplexComplex(acc, a, b);  // (8 + 15, 12 - 10)
  EXPECT_EQ(acc[0], 24.0);
  EXPECT_EQ(acc[1], 3.0);
  // A real operand takes part as (value, +0.0): its zero products turn an infinity into NaN.
  float accf[2] = {0.0f, 0.0f};
  const float inf[2] = {INFINITY, 0.0f};
  entry::macRealComplex(accf, 2.0f, inf);
  EXPECT_EQ(accf[0], INFINITY);
  EXPECT_TRUE(std::isnan(accf[1]));
  float accr[2] = {0.0f, 0.0f};
  const float c[2] = {1.0f, -2.0f};
  entry::macComplexReal(accr, c, 3.0f);
  EXPECT_EQ(accr[0], 3.0f);
  EXPECT_EQ(accr[1], -6.0f);
}

TEST(DataTypeIds, FromHostArrayClasses) {
  const std::vector<std::pair<qyClassID, int>> cases = {
      {qyLOGICAL_CLASS, 8}, {qyDOUBLE_CLASS, 0}, {qySINGLE_CLASS, 1}, {qyINT8_CLASS, 2},
      {qyUINT8_CLASS, 3},   {qyINT16_CLASS, 4},  {qyUINT16_CLASS, 5}, {qyINT32_CLASS, 6},
      {qyUINT32_CLASS, 7},  {qyINT64_CLASS, -10}, {qyUINT64_CLASS, -10}, {qyCHAR_CLASS, -10}};
  for (auto [cls, id] : cases) {
    qy::ArrayPtr a(cls == qyLOGICAL_CLASS ? qyCreateLogicalScalar(1)
                   : cls == qyCHAR_CLASS  ? qyCreateString("x")
                                          : qyCreateNumericMatrix(1, 1, cls, qyREAL));
    EXPECT_EQ(entry::classIdToDataTypeId(a.get()), id) << cls;
  }
  qy::ArrayPtr cell(qyCreateCellMatrix(1, 1));
  EXPECT_EQ(entry::classIdToDataTypeId(cell.get()), -10);
  EXPECT_EQ(entry::classIdToDataTypeId(nullptr), -10);
}

}  // namespace
