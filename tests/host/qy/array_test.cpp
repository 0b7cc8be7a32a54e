#include <qy.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace {

using qy::ArrayPtr;

TEST(QyArray, NumericClassesHaveTheirIdsSizesAndNames) {
  struct Case {
    qyClassID id;
    size_t size;
    const char *name;
  } cases[] = {{qyLOGICAL_CLASS, 1, "logical"}, {qyDOUBLE_CLASS, 8, "double"},
               {qySINGLE_CLASS, 4, "single"},   {qyINT8_CLASS, 1, "int8"},
               {qyUINT8_CLASS, 1, "uint8"},     {qyINT16_CLASS, 2, "int16"},
               {qyUINT16_CLASS, 2, "uint16"},   {qyINT32_CLASS, 4, "int32"},
               {qyUINT32_CLASS, 4, "uint32"},   {qyINT64_CLASS, 8, "int64"},
               {qyUINT64_CLASS, 8, "uint64"}};
  for (const Case &c : cases) {
    ArrayPtr a(qyCreateNumericMatrix(2, 3, c.id, qyREAL));
    ASSERT_NE(a, nullptr) << c.name;
    EXPECT_EQ(qyGetClassID(a.get()), c.id);
    EXPECT_EQ(qyGetElementSize(a.get()), c.size);
    EXPECT_STREQ(qyGetClassName(a.get()), c.name);
    EXPECT_EQ(qyIsNumeric(a.get()), c.id != qyLOGICAL_CLASS) << c.name;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(qyGetData(a.get())) % 16, 0u);
    const auto *bytes = static_cast<const unsigned char *>(qyGetData(a.get()));
    for (size_t i = 0; i < 6 * c.size; ++i) ASSERT_EQ(bytes[i], 0) << "zero-filled";
  }
  EXPECT_EQ(qyCreateNumericMatrix(1, 1, qySTRUCT_CLASS, qyREAL), nullptr);
  EXPECT_EQ(qyCreateDoubleMatrix(-1, 2, qyREAL), nullptr);
  EXPECT_EQ(qyCreateDoubleMatrix(INT64_MAX, INT64_MAX, qyREAL), nullptr);
}

TEST(QyArray, ComplexDataIsStoredApartFromRealData) {
  ArrayPtr a(qyCreateDoubleMatrix(2, 2, qyCOMPLEX));
  ASSERT_TRUE(qyIsComplex(a.get()));
  double *re = qyGetPr(a.get()), *im = qyGetPi(a.get());
  ASSERT_NE(re, nullptr);
  ASSERT_NE(im, nullptr);
  for (int i = 0; i < 4; ++i) {
    re[i] = i;
    im[i] = -i;
  }
  ArrayPtr copy(qyDuplicateArray(a.get()));
  EXPECT_NE(qyGetPi(copy.get()), im);
  EXPECT_EQ(qyGetPi(copy.get())[3], -3.0);
  EXPECT_EQ(qyGetPr(copy.get())[2], 2.0);

  ArrayPtr real(qyCreateDoubleMatrix(1, 1, qyREAL));
  EXPECT_EQ(qyGetPi(real.get()), nullptr);
  // Logical and char arrays are never complex.
  ArrayPtr logical(qyCreateNumericMatrix(1, 1, qyLOGICAL_CLASS, qyCOMPLEX));
  EXPECT_FALSE(qyIsComplex(logical.get()));
}

TEST(QyArray, NDimensionalSizes) {
  const qySize dims[] = {2, 3, 4, 1, 1};
  ArrayPtr a(qyCreateNumericArray(5, dims, qySINGLE_CLASS, qyREAL));
  EXPECT_EQ(qyGetNumberOfDimensions(a.get()), 3);  // trailing singletons dropped
  EXPECT_EQ(qyGetM(a.get()), 2);
  EXPECT_EQ(qyGetN(a.get()), 12);
  EXPECT_EQ(qyGetNumberOfElements(a.get()), 24);
  EXPECT_EQ(qyGetDimensions(a.get())[2], 4);
  const qySize reshaped[] = {4, 6};
  EXPECT_EQ(qySetDimensions(a.get(), reshaped, 2), 0);
  EXPECT_EQ(qyGetN(a.get()), 6);
  const qySize wrong[] = {5, 5};
  EXPECT_NE(qySetDimensions(a.get(), wrong, 2), 0);

  ArrayPtr empty(qyCreateDoubleMatrix(0, 3, qyREAL));
  EXPECT_TRUE(qyIsEmpty(empty.get()));
  EXPECT_EQ(qyGetScalar(empty.get()), 0.0);
  const qySize one[] = {5};
  ArrayPtr column(qyCreateNumericArray(1, one, qyDOUBLE_CLASS, qyREAL));
  EXPECT_EQ(qyGetM(column.get()), 5);
  EXPECT_EQ(qyGetN(column.get()), 1);
}

TEST(QyArray, ScalarReadsTheFirstElementOfAnyNumericClass) {
  ArrayPtr i16(qyCreateNumericMatrix(1, 2, qyINT16_CLASS, qyREAL));
  static_cast<int16_t *>(qyGetData(i16.get()))[0] = -300;
  EXPECT_EQ(qyGetScalar(i16.get()), -300.0);
  ArrayPtr u64(qyCreateNumericMatrix(1, 1, qyUINT64_CLASS, qyREAL));
  *static_cast<uint64_t *>(qyGetData(u64.get())) = 1ull << 60;
  EXPECT_EQ(qyGetScalar(u64.get()), std::ldexp(1.0, 60));
  ArrayPtr nan(qyCreateDoubleScalar(qyGetNaN()));
  EXPECT_TRUE(std::isnan(qyGetScalar(nan.get())));
  EXPECT_TRUE(std::isinf(qyGetInf()));
  EXPECT_EQ(qyGetEps(), std::ldexp(1.0, -52));
  EXPECT_TRUE(qyIsLogicalScalarTrue(ArrayPtr(qyCreateLogicalScalar(1)).get()));
  EXPECT_FALSE(qyIsLogicalScalarTrue(ArrayPtr(qyCreateLogicalScalar(0)).get()));
  EXPECT_FALSE(qyIsLogicalScalarTrue(ArrayPtr(qyCreateDoubleScalar(1)).get()));
}

TEST(QyArray, StringsCopyTruncateAndReportTruncation) {
  ArrayPtr s(qyCreateString("filter"));
  EXPECT_TRUE(qyIsChar(s.get()));
  EXPECT_EQ(qyGetM(s.get()), 1);
  EXPECT_EQ(qyGetN(s.get()), 6);
  char buf[16];
  EXPECT_EQ(qyGetString(s.get(), buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "filter");
  char small[4];
  EXPECT_NE(qyGetString(s.get(), small, sizeof small), 0);
  EXPECT_STREQ(small, "fil");
  EXPECT_NE(qyGetString(ArrayPtr(qyCreateDoubleScalar(1)).get(), buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "");
  char *copy = qyArrayToString(s.get());
  EXPECT_STREQ(copy, "filter");
  qyFree(copy);
  EXPECT_EQ(qyArrayToString(ArrayPtr(qyCreateDoubleScalar(1)).get()), nullptr);
  ArrayPtr empty(qyCreateString(""));
  EXPECT_TRUE(qyIsEmpty(empty.get()));
  EXPECT_EQ(qy::toString(empty.get()), "");
}

TEST(QyArray, StructsAndCellsOwnTheirValues) {
  const char *names[] = {"Coefficients", "Product"};
  ArrayPtr s(qyCreateStructMatrix(1, 1, 2, names));
  EXPECT_EQ(qyGetNumberOfFields(s.get()), 2);
  EXPECT_STREQ(qyGetFieldNameByNumber(s.get(), 1), "Product");
  EXPECT_EQ(qyGetFieldNumber(s.get(), "Coefficients"), 0);
  EXPECT_EQ(qyGetFieldNumber(s.get(), "Missing"), -1);
  qySetFieldByNumber(s.get(), 0, 1, qyCreateDoubleScalar(16));
  EXPECT_EQ(qyGetScalar(qyGetField(s.get(), 0, "Product")), 16.0);
  qySetFieldByNumber(s.get(), 0, 1, qyCreateDoubleScalar(32));  // replaces and frees the old one
  EXPECT_EQ(qyGetScalar(qyGetFieldByNumber(s.get(), 0, 1)), 32.0);
  qySetFieldByNumber(s.get(), 0, 5, qyCreateDoubleScalar(1));  // out of range: value freed
  EXPECT_EQ(qyGetFieldByNumber(s.get(), 0, 5), nullptr);

  ArrayPtr c(qyCreateCellMatrix(1, 3));
  qySetCell(c.get(), 2, qyCreateString("ic"));
  EXPECT_EQ(qyGetCell(c.get(), 0), nullptr);
  EXPECT_EQ(qy::toString(qyGetCell(c.get(), 2)), "ic");
  EXPECT_EQ(qyGetCell(c.get(), 3), nullptr);
  ArrayPtr deep(qyDuplicateArray(c.get()));
  EXPECT_NE(qyGetCell(deep.get(), 2), qyGetCell(c.get(), 2));
  EXPECT_EQ(qy::toString(qyGetCell(deep.get(), 2)), "ic");
}

TEST(QyArray, ObjectsHoldASharedValueOfTheirOwnType) {
  auto value = std::make_shared<int>(42);
  ArrayPtr o(qy::createObject(value, "Answer"));
  EXPECT_EQ(qyGetClassID(o.get()), qyOBJECT_CLASS);
  EXPECT_STREQ(qyGetClassName(o.get()), "Answer");
  EXPECT_EQ(*qy::objectValue<int>(o.get()), 42);
  EXPECT_EQ(qy::objectValue<double>(o.get()), nullptr);
  EXPECT_FALSE(qyIsPlainNumeric(o.get()));
}

}  // namespace
