// Model-file values become the host arrays a block reads as dialog parameters; the catalog
// fills message texts.
#include <engine/diagnostic.h>
#include <engine/message_catalog.h>
#include <engine/model.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

namespace {

struct ValueCase {
  const char *json;
  qyClassID classId;
  qySize rows, cols;
  bool complex;
  std::vector<double> re;  // column-major
  std::vector<double> im;
};

template <class T>
std::vector<double> part(const void *p, qySize n) {
  std::vector<double> v;
  for (qySize i = 0; i < n; ++i) v.push_back(static_cast<double>(static_cast<const T *>(p)[i]));
  return v;
}

std::vector<double> asDoubles(const qyArray *a, bool imag) {
  const void *p = imag ? qyGetImagData(a) : qyGetData(a);
  const qySize n = qyGetNumberOfElements(a);
  switch (qyGetClassID(a)) {
    case qyDOUBLE_CLASS: return part<double>(p, n);
    case qyINT8_CLASS: return part<int8_t>(p, n);
    case qyUINT16_CLASS: return part<uint16_t>(p, n);
    case qyINT64_CLASS: return part<int64_t>(p, n);
    case qyUINT64_CLASS: return part<uint64_t>(p, n);
    case qyLOGICAL_CLASS: return part<unsigned char>(p, n);
    default: return {};
  }
}

TEST(ModelValues, BecomeHostArrays) {
  const double inf = INFINITY;
  const ValueCase cases[] = {
      {"2.5", qyDOUBLE_CLASS, 1, 1, false, {2.5}, {}},
      {"[1, 2, 3]", qyDOUBLE_CLASS, 1, 3, false, {1, 2, 3}, {}},
      {"[[1], [2]]", qyDOUBLE_CLASS, 2, 1, false, {1, 2}, {}},
      {"[[1, 2], [3, 4]]", qyDOUBLE_CLASS, 2, 2, false, {1, 3, 2, 4}, {}},
      {R"({"real": [[1, 2], [3, 4]], "imag": [[5, 6], [7, 8]]})", qyDOUBLE_CLASS, 2, 2, true, {1, 3, 2, 4}, {5, 7, 6, 8}},
      {"true", qyLOGICAL_CLASS, 1, 1, false, {1}, {}},
      {R"({"class": "logical", "value": [1, 0, 2]})", qyLOGICAL_CLASS, 1, 3, false, {1, 0, 1}, {}},
      {R"({"class": "int8", "value": [300, -300, 2.5, -2.5]})", qyINT8_CLASS, 1, 4, false, {127, -128, 3, -3}, {}},
      {R"({"class": "uint16", "value": -4})", qyUINT16_CLASS, 1, 1, false, {0}, {}},
      // The 64-bit classes saturate too, though their largest values have no double of their own.
      {R"({"class": "int64", "value": [1e300, -1e300, 9223372036854775807]})", qyINT64_CLASS, 1, 3, false,
       {0x1p63, -0x1p63, 0x1p63}, {}},
      {R"({"class": "uint64", "value": [1e300, -1, 18446744073709551615]})", qyUINT64_CLASS, 1, 3, false,
       {0x1p64, 0, 0x1p64}, {}},
      {R"({"empty": [0, 3]})", qyDOUBLE_CLASS, 0, 3, false, {}, {}},
      {"[]", qyDOUBLE_CLASS, 0, 0, false, {}, {}},
      {R"(["inf", "-inf"])", qyDOUBLE_CLASS, 1, 2, false, {inf, -inf}, {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.json);
    qy::ArrayPtr a = engine::arrayFromJson(c.json);
    ASSERT_TRUE(a);
    EXPECT_EQ(qyGetClassID(a.get()), c.classId);
    EXPECT_EQ(qyGetM(a.get()), c.rows);
    EXPECT_EQ(qyGetN(a.get()), c.cols);
    EXPECT_EQ(qyIsComplex(a.get()) != 0, c.complex);
    EXPECT_EQ(asDoubles(a.get(), false), c.re);
    if (c.complex) {
      EXPECT_EQ(asDoubles(a.get(), true), c.im);
    }
  }
  // Text stays text, even when it reads like a number.
  for (const char *text : {R"("lowpass")", R"("inf")", R"("")"}) {
    qy::ArrayPtr a = engine::arrayFromJson(text);
    EXPECT_TRUE(qyIsChar(a.get())) << text;
  }
  EXPECT_EQ(qy::toString(engine::arrayFromJson(R"("inf")").get()), "inf");
}

TEST(ModelValues, StructsAndCellsHoldTheirValues) {
  qy::ArrayPtr s = engine::arrayFromJson(R"({"struct": {"a": 1, "b": {"cell": ["x", [1, 2]]}}})");
  ASSERT_TRUE(qyIsStruct(s.get()));
  ASSERT_EQ(qyGetNumberOfFields(s.get()), 2);
  EXPECT_EQ(qyGetScalar(qyGetField(s.get(), 0, "a")), 1.0);
  const qyArray *c = qyGetField(s.get(), 0, "b");
  ASSERT_TRUE(c && qyIsCell(c));
  ASSERT_EQ(qyGetNumberOfElements(c), 2u);
  EXPECT_EQ(qy::toString(qyGetCell(c, 0)), "x");
  EXPECT_EQ(qyGetNumberOfElements(qyGetCell(c, 1)), 2u);
  EXPECT_EQ(qyGetNumberOfFields(engine::arrayFromJson(R"({"struct": {}})").get()), 0);
}

TEST(ModelValues, MalformedValuesAreRefused) {
  for (const char *json : {R"([[1, 2], [3]])", R"({"real": [1], "imag": [1, 2]})", R"({"class": "int7", "value": 1})",
                           R"({"empty": [2, 2]})", R"([1, "x"])", R"({"nothing": 1})", R"({"class": "logical", "real": 1, "imag": 1})",
                           R"({"struct": [1]})", R"({"cell": {"a": 1}})", R"({"cell": [[[1, 2], [3]]]})", "nul"}) {
    SCOPED_TRACE(json);
    try {
      engine::arrayFromJson(json);
      ADD_FAILURE() << "accepted";
    } catch (const engine::EngineError &e) {
      EXPECT_EQ(e.diagnostic().id.rfind("dsphost:model:", 0), 0u) << e.diagnostic().id;
    }
  }
}

TEST(MessageCatalog, FillsNumberedPlaceholdersAsPlainText) {
  engine::MessageCatalog c;
  c.add("a:b:c", "{1}: value {2} outside [{3}, {4}] {9} {x} %s");
  EXPECT_EQ(c.format("a:b:c", {"m/blk", "7", "0", "5"}), "m/blk: value 7 outside [0, 5]  {x} %s");
  // Without a text, the arguments are what the report shows.
  EXPECT_EQ(c.format("a:b:missing", {"m/blk", "42"}), "m/blk, 42");
  engine::Diagnostic d;
  d.blockPath = "m/blk";
  d.id = "a:b:missing";
  d.args = {"m/blk", "42"};
  d = engine::withCatalogText(d);
  EXPECT_EQ(d.format(), "m/blk: a:b:missing: m/blk, 42");
}

TEST(MessageCatalog, InsertsTheTextOfFragmentArguments) {
  engine::MessageCatalog c;
  c.add("dsphost:param:notScalar", "the parameter {2} must be a scalar");
  c.add("dspshared:blockmessagefragment:mapBlkFilterLength", "Filter length");
  const std::string fragment = "dspshared:blockmessagefragment:mapBlkFilterLength";
  EXPECT_EQ(c.format("dsphost:param:notScalar", {"m/f", fragment}, {"string", "msgid"}),
            "the parameter Filter length must be a scalar");
  EXPECT_EQ(c.format("dsphost:param:notScalar", {"m/f", fragment}), "the parameter Filter length must be a scalar");
  // An unknown fragment stays as its id; a msgid-typed argument that is not in the catalog too.
  EXPECT_EQ(c.format("dsphost:param:notScalar", {"m/f", "x:messagefragment:none"}), "the parameter x:messagefragment:none must be a scalar");
  EXPECT_EQ(c.format("dsphost:param:notScalar", {"m/f", "plain"}, {"string", "msgid"}), "the parameter plain must be a scalar");
}

TEST(MessageCatalog, BlockMessagesFallBackToTheirSystemTwins) {
  engine::MessageCatalog c;
  c.add("dspshared:system:fixptWdLenWrong", "The {1} word length must be an integer from 2 to 128");
  c.add("dspshared:systemmessagefragment:mapBlkAccumulator", "accumulator");
  c.add("dsp:block:own", "own text of {1}");
  c.add("dsp:system:own", "twin text");
  // The block form carries the block path first; the twin's arguments follow it.
  EXPECT_EQ(c.format("dspshared:block:fixptWdLenWrong", {"m/f", "dspshared:blockmessagefragment:mapBlkAccumulator"}),
            "The accumulator word length must be an integer from 2 to 128");
  EXPECT_EQ(c.format("dsp:block:own", {"m/f"}), "own text of m/f");
  EXPECT_EQ(c.format("dsp:block:none", {"m/f", "3"}), "m/f, 3");
}

// Several blocks raise the same message id, and the host loads the catalog files in name order,
// a later file's text replacing an earlier one's: an id defined in two files with two texts makes
// one block read another's wording. Every id therefore has one text in all the files defining it.
TEST(MessageCatalog, EveryIdReadsAlikeInEveryCatalogFile) {
  std::vector<std::string> files;
  for (const auto &entry : std::filesystem::directory_iterator(engine::catalogFolder()))
    if (entry.path().extension() == ".json") files.push_back(entry.path().string());
  std::sort(files.begin(), files.end());
  ASSERT_GE(files.size(), 20u);
  std::map<std::string, std::map<std::string, std::string>> filesById;  // id -> file -> text
  for (const auto &f : files) {
    std::ifstream in(f);
    const auto j = nlohmann::json::parse(in);
    for (const auto &[id, text] : j.at("messages").items())
      filesById[id][std::filesystem::path(f).filename().string()] = text.get<std::string>();
  }
  int shared = 0;  // ids defined by more than one file: what the check compares
  for (const auto &[id, byFile] : filesById) {
    if (byFile.size() < 2) continue;
    ++shared;
    std::set<std::string> texts;
    std::string where;
    for (const auto &[file, text] : byFile) texts.insert(text), where += "\n  " + file + ": " + text;
    EXPECT_EQ(texts.size(), 1u) << id << " reads differently by file:" << where;
  }
  EXPECT_GT(shared, 20);
}

TEST(MessageCatalog, InstalledCatalogHasTheHostTexts) {
  const auto &host = engine::MessageCatalog::host();
  EXPECT_TRUE(host.text("dsphost:engine:algebraicLoop").has_value());
  EXPECT_TRUE(host.text("Tessaryn:YFunctions:TesStructUnexpectedFunctionCall").has_value());
  EXPECT_TRUE(host.text("dsp:block:firstDenCoeffZero").has_value());
  EXPECT_EQ(host.format("dspshared:block:sgnFixptWdLenWrong1", {"m/f", "accumulator"}),
            "The accumulator word length must be an integer from 2 to 128");
  EXPECT_EQ(host.format("dsphost:model:duplicateBlock", {"x"}), "two blocks are named 'x'");
}

TEST(ErrorStatus, ParsesTheDispatcherFormAndPlainTexts) {
  const engine::Diagnostic d = engine::parseErrorStatus(
      "<diag_root><diag id=\"dsp:block:bad\"><arguments><arg type=\"string\">m/a &amp; b</arg>"
      "<arg type=\"int64\">3</arg></arguments></diag></diag_root>");
  EXPECT_EQ(d.id, "dsp:block:bad");
  EXPECT_EQ(d.args, (std::vector<std::string>{"m/a & b", "3"}));
  const engine::Diagnostic t = engine::parseErrorStatus("Incorrect absolute tolerance value.");
  EXPECT_TRUE(t.id.empty());
  EXPECT_EQ(t.text, "Incorrect absolute tolerance value.");
}

}  // namespace
