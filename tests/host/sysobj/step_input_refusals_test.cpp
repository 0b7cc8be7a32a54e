// Every system-object build with input ports, driven through the runtime: each input port given
// each host class in turn (the other inputs valid) either runs, for the classes the block agrees
// to, or is refused with a message id before any block method sees the data; a set-up object
// refuses any other class on every port. The fixture holds one working set of dialog values and
// inputs per build (several for some: the clock and reset of the counter, the FIR delay, the
// integer-refusing ports of the LMS filter and the array-vector block) and, per port, the classes
// its block agrees to (the rest must be refused). The builds whose blocks take fixed-size signals
// only refuse, in an object made for variable-size inputs, a frame with a row fewer.
#include <gtest/gtest.h>
#include <engine/model.h>
#include <sysobj/runtime.h>
#include <winfcn/window_functions.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <limits>
#include <map>

namespace {

const std::vector<std::string> kClasses = {"double", "single", "int8",   "uint8",  "int16",   "uint16",
                                           "int32",  "uint32", "int64",  "uint64", "logical", "complex"};

const std::map<std::string, qyClassID> kClassIds = {
    {"double", qyDOUBLE_CLASS}, {"single", qySINGLE_CLASS}, {"int8", qyINT8_CLASS},     {"uint8", qyUINT8_CLASS},
    {"int16", qyINT16_CLASS},   {"uint16", qyUINT16_CLASS}, {"int32", qyINT32_CLASS},   {"uint32", qyUINT32_CLASS},
    {"int64", qyINT64_CLASS},   {"uint64", qyUINT64_CLASS}, {"logical", qyLOGICAL_CLASS}};

template <class T>
double read(const void *data, long long i) {
  return static_cast<double>(static_cast<const T *>(data)[i]);
}

double realElement(const qyArray *a, long long i) {
  const void *d = qyGetData(a);
  switch (qyGetClassID(a)) {
    case qyDOUBLE_CLASS: return read<double>(d, i);
    case qySINGLE_CLASS: return read<float>(d, i);
    case qyINT8_CLASS: return read<int8_t>(d, i);
    case qyUINT8_CLASS: return read<uint8_t>(d, i);
    case qyINT16_CLASS: return read<int16_t>(d, i);
    case qyUINT16_CLASS: return read<uint16_t>(d, i);
    case qyINT32_CLASS: return read<int32_t>(d, i);
    case qyUINT32_CLASS: return read<uint32_t>(d, i);
    case qyLOGICAL_CLASS: return read<uint8_t>(d, i);
    default: return 0.0;
  }
}

template <class T>
void write(void *data, long long i, double v) {
  if constexpr (std::numeric_limits<T>::is_integer) {
    const double lo = std::max(static_cast<double>(std::numeric_limits<T>::lowest()), -9007199254740992.0);
    const double hi = std::min(static_cast<double>(std::numeric_limits<T>::max()), 9007199254740992.0);
    v = std::clamp(std::trunc(v), lo, hi);
  }
  static_cast<T *>(data)[i] = static_cast<T>(v);
}

void writeElement(void *d, qyClassID c, long long i, double v) {
  switch (c) {
    case qyDOUBLE_CLASS: return write<double>(d, i, v);
    case qySINGLE_CLASS: return write<float>(d, i, v);
    case qyINT8_CLASS: return write<int8_t>(d, i, v);
    case qyUINT8_CLASS: return write<uint8_t>(d, i, v);
    case qyINT16_CLASS: return write<int16_t>(d, i, v);
    case qyUINT16_CLASS: return write<uint16_t>(d, i, v);
    case qyINT32_CLASS: return write<int32_t>(d, i, v);
    case qyUINT32_CLASS: return write<uint32_t>(d, i, v);
    case qyINT64_CLASS: return write<int64_t>(d, i, v);
    case qyUINT64_CLASS: return write<uint64_t>(d, i, v);
    case qyLOGICAL_CLASS: static_cast<uint8_t *>(d)[i] = v != 0.0; return;
    default: return;
  }
}

// The valid input's values (real parts) as class `name`; "complex" keeps the valid input's class
// (double for a logical one) and adds an imaginary part of 1.
qy::ArrayPtr asClass(const qyArray *valid, const std::string &name) {
  const bool complex = name == "complex";
  qyClassID c = complex ? qyGetClassID(valid) : kClassIds.at(name);
  if (complex && c == qyLOGICAL_CLASS) c = qyDOUBLE_CLASS;
  qy::ArrayPtr a(qyCreateNumericArray(qyGetNumberOfDimensions(valid), qyGetDimensions(valid), c,
                                      complex ? qyCOMPLEX : qyREAL));
  const long long n = qyGetNumberOfElements(valid);
  for (long long i = 0; i < n; ++i) {
    writeElement(qyGetData(a.get()), c, i, realElement(valid, i));
    if (complex) writeElement(qyGetImagData(a.get()), c, i, 1.0);
  }
  return a;
}

std::string classOf(const qyArray *a) {
  if (qyIsComplex(a)) return "complex";
  for (const auto &[name, id] : kClassIds)
    if (id == qyGetClassID(a)) return name;
  return "?";
}

struct Build {
  std::string deliverable;
  bool frameBased = true;
  std::vector<qy::ArrayPtr> parameters;
  std::vector<qy::ArrayPtr> inputs;
  std::vector<std::vector<std::string>> accepts;

  std::unique_ptr<sysobj::SystemObject> make(bool variableSize = false) const {
    std::vector<qy::ArrayPtr> p;
    for (const auto &v : parameters) p.emplace_back(qyDuplicateArray(v.get()));
    sysobj::SystemObjectOptions options;
    options.deliverableFolder = TESSARYN_TEST_DELIVERABLE_DIR;
    options.frameBasedInputs = frameBased;
    options.variableSizeInputs = variableSize;
    return std::make_unique<sysobj::SystemObject>(deliverable, std::move(p), options);
  }
  bool accepted(size_t port, const std::string &cls) const {
    return std::find(accepts[port].begin(), accepts[port].end(), cls) != accepts[port].end();
  }
};

std::vector<Build> loadBuilds() {
  // The host function the window build calls, as the host language has it.
  winfcn::registerWindowFunctions();
  std::ifstream file(std::string(TESSARYN_TEST_SOURCE_DIR) + "/tests/host/sysobj/fixtures/sob_step_inputs.json");
  const nlohmann::json all = nlohmann::json::parse(file);
  std::vector<Build> builds;
  for (const auto &e : all) {
    Build b;
    b.deliverable = e.at("deliverable").get<std::string>();
    b.frameBased = e.at("frame_based").get<bool>();
    for (const auto &v : e.at("parameters")) b.parameters.push_back(engine::arrayFromJson(v.dump()));
    for (const auto &v : e.at("inputs")) b.inputs.push_back(engine::arrayFromJson(v.dump()));
    b.accepts = e.at("accepts").get<std::vector<std::vector<std::string>>>();
    builds.push_back(std::move(b));
  }
  return builds;
}

std::vector<const qyArray *> pointers(const std::vector<qy::ArrayPtr> &arrays) {
  std::vector<const qyArray *> p;
  for (const auto &a : arrays) p.push_back(a.get());
  return p;
}

// The id raised by one step ("" when it runs).
std::string stepError(sysobj::SystemObject &obj, const std::vector<const qyArray *> &inputs) {
  try {
    obj.step(inputs);
  } catch (const zeb::HostError &e) {
    return e.id().empty() ? "(no id)" : e.id();
  }
  return "";
}

TEST(SystemObjectInputs, EveryBuildRefusesTheClassesItsPortsDoNotAgreeTo) {
  const std::vector<Build> builds = loadBuilds();
  ASSERT_GE(builds.size(), 29u);
  for (const Build &b : builds) {
    ASSERT_EQ(b.accepts.size(), b.inputs.size()) << b.deliverable;
    {
      auto obj = b.make();
      ASSERT_EQ(stepError(*obj, pointers(b.inputs)), "") << b.deliverable << " with its valid inputs";
    }
    for (size_t port = 0; port < b.inputs.size(); ++port) {
      for (const std::string &cls : kClasses) {
        std::vector<qy::ArrayPtr> inputs;
        for (size_t k = 0; k < b.inputs.size(); ++k)
          inputs.emplace_back(k == port ? asClass(b.inputs[k].get(), cls) : qy::ArrayPtr(qyDuplicateArray(b.inputs[k].get())));
        auto obj = b.make();
        const std::string id = stepError(*obj, pointers(inputs));
        const std::string where = b.deliverable + " input " + std::to_string(port + 1) + " as " + cls;
        if (b.accepted(port, cls)) {
          EXPECT_EQ(id, "") << where;
        } else {
          EXPECT_NE(id, "") << where << " ran";
          EXPECT_NE(id.find(':'), std::string::npos) << where << ": " << id;
          EXPECT_EQ(id.rfind("dsphost:internal", 0), std::string::npos) << where << ": " << id;
          EXPECT_FALSE(obj->isLocked()) << where;
        }
      }
    }
  }
}

TEST(SystemObjectInputs, ASetUpObjectRefusesAnotherClassOnEveryPort) {
  for (const Build &b : loadBuilds()) {
    auto obj = b.make();
    ASSERT_EQ(stepError(*obj, pointers(b.inputs)), "") << b.deliverable;
    for (size_t port = 0; port < b.inputs.size(); ++port) {
      for (const std::string &cls : kClasses) {
        if (cls == classOf(b.inputs[port].get())) continue;
        std::vector<qy::ArrayPtr> inputs;
        for (size_t k = 0; k < b.inputs.size(); ++k)
          inputs.emplace_back(k == port ? asClass(b.inputs[k].get(), cls) : qy::ArrayPtr(qyDuplicateArray(b.inputs[k].get())));
        const std::string id = stepError(*obj, pointers(inputs));
        EXPECT_TRUE(id == "dsphost:sysobj:inputChanged" || id == "dsphost:sysobj:badInput")
            << b.deliverable << " input " << port + 1 << " as " << cls << ": " << (id.empty() ? "ran" : id);
      }
    }
    // Still set up, and its valid inputs still run.
    EXPECT_TRUE(obj->isLocked()) << b.deliverable;
    EXPECT_EQ(stepError(*obj, pointers(b.inputs)), "") << b.deliverable;
  }
}

// The first rows - 1 rows of a real two-dimensional input.
qy::ArrayPtr withoutLastRow(const qyArray *a) {
  const long long rows = static_cast<long long>(qyGetM(a)), cols = static_cast<long long>(qyGetN(a));
  qy::ArrayPtr b(qyCreateNumericMatrix(rows - 1, cols, qyGetClassID(a), qyREAL));
  for (long long c = 0; c < cols; ++c)
    for (long long r = 0; r + 1 < rows; ++r)
      writeElement(qyGetData(b.get()), qyGetClassID(a), c * (rows - 1) + r, realElement(a, c * rows + r));
  return b;
}

TEST(SystemObjectInputs, AFixedSizeOnlyBuildRefusesAFrameOfAnotherSizeInAVariableSizeObject) {
  const std::vector<std::string> fixedSizeOnly = {"sob_autocorr", "sob_convcorr",  "sob_cumsumprod",
                                                  "sob_zerocross", "sob_levinson",  "sob_polytolsf",
                                                  "sob_lufactor", "sob_ldlfactor", "sob_fwdbacksubst"};
  int tried = 0;
  for (const Build &b : loadBuilds()) {
    if (std::find(fixedSizeOnly.begin(), fixedSizeOnly.end(), b.deliverable) == fixedSizeOnly.end()) continue;
    auto obj = b.make(true);
    ASSERT_EQ(stepError(*obj, pointers(b.inputs)), "") << b.deliverable;
    for (size_t port = 0; port < b.inputs.size(); ++port) {
      if (qyGetM(b.inputs[port].get()) < 2 || qyIsComplex(b.inputs[port].get())) continue;
      std::vector<qy::ArrayPtr> inputs;
      for (size_t k = 0; k < b.inputs.size(); ++k)
        inputs.emplace_back(k == port ? withoutLastRow(b.inputs[k].get()) : qy::ArrayPtr(qyDuplicateArray(b.inputs[k].get())));
      EXPECT_EQ(stepError(*obj, pointers(inputs)), "dsphost:sysobj:variableSizeNotAccepted")
          << b.deliverable << " input " << port + 1;
      ++tried;
    }
    EXPECT_TRUE(obj->isLocked()) << b.deliverable;
    EXPECT_EQ(stepError(*obj, pointers(b.inputs)), "") << b.deliverable;
  }
  EXPECT_GE(tried, 9);
}

}  // namespace
