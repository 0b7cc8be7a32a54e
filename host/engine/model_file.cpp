// Reading model files. A model is outside input: every field is checked, names are restricted
// to a safe alphabet (sink names become file names), and signal files must stay inside the
// model's folder.
#include <engine/diagnostic.h>
#include <engine/model.h>
#include <engine/signal_file.h>
#include <zeb.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include <unistd.h>

namespace fs = std::filesystem;
using nlohmann::json;

namespace engine {
namespace {

[[noreturn]] void modelError(const std::string &key, std::vector<std::string> args) {
  throw engineError("", "dsphost:model:" + key, std::move(args));
}

// A short rendering of a value for messages: never the whole of a large or deeply nested value.
std::string brief(const json &j) {
  if (j.is_array()) return "a list of " + std::to_string(j.size());
  if (j.is_object()) return "an object";
  std::string s = j.dump();
  if (s.size() > 64) s = s.substr(0, 61) + "...";
  return s;
}

bool isSafeName(const std::string &name) {
  if (name.empty() || name.size() > 63) return false;
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
  return true;
}

// --- values -------------------------------------------------------------------------------

struct ClassEntry {
  const char *name;
  qyClassID id;
};
const ClassEntry classes[] = {{"double", qyDOUBLE_CLASS}, {"single", qySINGLE_CLASS},
                              {"int8", qyINT8_CLASS},     {"uint8", qyUINT8_CLASS},
                              {"int16", qyINT16_CLASS},   {"uint16", qyUINT16_CLASS},
                              {"int32", qyINT32_CLASS},   {"uint32", qyUINT32_CLASS},
                              {"int64", qyINT64_CLASS},   {"uint64", qyUINT64_CLASS},
                              {"logical", qyLOGICAL_CLASS}};

// Numbers of a value as a matrix: rows x cols, row-major as written.
struct Grid {
  int64_t rows = 0, cols = 0;
  std::vector<double> v;
};

double number(const json &j, const std::string &where) {
  if (j.is_number()) return j.get<double>();
  if (j.is_boolean()) return j.get<bool>() ? 1.0 : 0.0;
  // JSON has no literal for these.
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    if (s == "inf" || s == "Inf") return std::numeric_limits<double>::infinity();
    if (s == "-inf" || s == "-Inf") return -std::numeric_limits<double>::infinity();
    if (s == "nan" || s == "NaN") return std::numeric_limits<double>::quiet_NaN();
  }
  modelError("badValue", {where, brief(j)});
}

Grid grid(const json &j, const std::string &where) {
  Grid g;
  if (!j.is_array()) {
    g.rows = g.cols = 1;
    g.v.push_back(number(j, where));
    return g;
  }
  if (j.empty()) return g;
  if (!j[0].is_array()) {
    g.rows = 1;
    g.cols = static_cast<int64_t>(j.size());
    for (const auto &x : j) g.v.push_back(number(x, where));
    return g;
  }
  g.rows = static_cast<int64_t>(j.size());
  g.cols = static_cast<int64_t>(j[0].size());
  for (const auto &row : j) {
    if (!row.is_array() || static_cast<int64_t>(row.size()) != g.cols)
      modelError("badValue", {where, "rows of a matrix must have equal lengths"});
    for (const auto &x : row) g.v.push_back(number(x, where));
  }
  return g;
}

template <class T>
void fill(void *dst, const Grid &g) {
  T *d = static_cast<T *>(dst);
  for (int64_t r = 0; r < g.rows; ++r)
    for (int64_t c = 0; c < g.cols; ++c) {
      const double x = g.v[r * g.cols + c];
      if constexpr (std::is_integral_v<T>) {
        // Saturating, rounding conversion; NaN gives 0. The bounds are compared as exact powers
        // of two: the largest 64-bit integers have no double of their own.
        const double y = std::isnan(x) ? 0.0 : std::round(x);
        const double above = std::ldexp(1.0, std::numeric_limits<T>::digits);
        T v;
        if (y >= above)
          v = std::numeric_limits<T>::max();
        else if (y <= static_cast<double>(std::numeric_limits<T>::lowest()))
          v = std::numeric_limits<T>::lowest();
        else
          v = static_cast<T>(y);
        d[c * g.rows + r] = v;
      } else {
        d[c * g.rows + r] = static_cast<T>(x);
      }
    }
}

void fillPart(void *dst, qyClassID id, const Grid &g) {
  switch (id) {
    case qyDOUBLE_CLASS: fill<double>(dst, g); break;
    case qySINGLE_CLASS: fill<float>(dst, g); break;
    case qyINT8_CLASS: fill<int8_t>(dst, g); break;
    case qyUINT8_CLASS: fill<uint8_t>(dst, g); break;
    case qyINT16_CLASS: fill<int16_t>(dst, g); break;
    case qyUINT16_CLASS: fill<uint16_t>(dst, g); break;
    case qyINT32_CLASS: fill<int32_t>(dst, g); break;
    case qyUINT32_CLASS: fill<uint32_t>(dst, g); break;
    case qyINT64_CLASS: fill<int64_t>(dst, g); break;
    case qyUINT64_CLASS: fill<uint64_t>(dst, g); break;
    case qyLOGICAL_CLASS: {
      auto *d = static_cast<unsigned char *>(dst);
      for (int64_t r = 0; r < g.rows; ++r)
        for (int64_t c = 0; c < g.cols; ++c) d[c * g.rows + r] = g.v[r * g.cols + c] != 0;
      break;
    }
    default: break;
  }
}

qy::ArrayPtr numericArray(qyClassID id, const Grid &re, const Grid *im, const std::string &where) {
  if (im && (im->rows != re.rows || im->cols != re.cols))
    modelError("badValue", {where, "real and imaginary parts differ in size"});
  qy::ArrayPtr a(id == qyLOGICAL_CLASS ? qyCreateLogicalMatrix(re.rows, re.cols)
                                       : qyCreateNumericMatrix(re.rows, re.cols, id, im ? qyCOMPLEX : qyREAL));
  if (!a) modelError("badValue", {where, "cannot create the array"});
  fillPart(qyGetData(a.get()), id, re);
  if (im) fillPart(qyGetImagData(a.get()), id, *im);
  return a;
}

qy::ArrayPtr valueToArray(const json &j, const std::string &where) {
  // A string is always text; "inf", "-inf" and "nan" are numbers only inside numeric values.
  if (j.is_string()) return qy::ArrayPtr(qyCreateString(j.get<std::string>().c_str()));
  if (j.is_boolean()) return qy::ArrayPtr(qyCreateLogicalScalar(j.get<bool>()));
  if (j.is_number() || j.is_array()) return numericArray(qyDOUBLE_CLASS, grid(j, where), nullptr, where);
  if (!j.is_object()) modelError("badValue", {where, brief(j)});
  // Structs and cells: what a host-language caller can pass as a dialog parameter.
  if (j.contains("struct")) {
    const json &f = j["struct"];
    if (!f.is_object()) modelError("badValue", {where, "\"struct\" takes an object of fields"});
    std::vector<std::string> names;
    for (auto &[key, v] : f.items()) names.push_back(key);
    std::vector<const char *> cnames;
    for (const auto &n : names) cnames.push_back(n.c_str());
    qy::ArrayPtr a(qyCreateStructMatrix(1, 1, static_cast<int>(cnames.size()), cnames.data()));
    if (!a) modelError("badValue", {where, "cannot create the struct"});
    int k = 0;
    for (auto &[key, v] : f.items()) qySetFieldByNumber(a.get(), 0, k++, valueToArray(v, where).release());
    return a;
  }
  if (j.contains("cell")) {
    const json &c = j["cell"];
    if (!c.is_array()) modelError("badValue", {where, "\"cell\" takes a list of values"});
    qy::ArrayPtr a(qyCreateCellMatrix(1, static_cast<qySize>(c.size())));
    if (!a) modelError("badValue", {where, "cannot create the cell array"});
    for (size_t i = 0; i < c.size(); ++i) qySetCell(a.get(), static_cast<qySize>(i), valueToArray(c[i], where).release());
    return a;
  }
  if (j.contains("empty")) {
    const json &e = j["empty"];
    if (!e.is_array() || e.size() != 2 || !e[0].is_number_unsigned() || !e[1].is_number_unsigned() ||
        (e[0].get<int64_t>() != 0 && e[1].get<int64_t>() != 0))
      modelError("badValue", {where, "\"empty\" takes [m, n] with m or n zero"});
    return qy::ArrayPtr(qyCreateDoubleMatrix(e[0].get<int64_t>(), e[1].get<int64_t>(), qyREAL));
  }
  qyClassID id = qyDOUBLE_CLASS;
  if (j.contains("class")) {
    if (!j["class"].is_string()) modelError("badValue", {where, "\"class\" must be a class name"});
    const std::string name = j["class"].get<std::string>();
    bool found = false;
    for (const auto &c : classes)
      if (name == c.name) {
        id = c.id;
        found = true;
      }
    if (!found) modelError("badValue", {where, "unknown class " + name});
  }
  if (j.contains("real")) {
    const Grid re = grid(j["real"], where);
    if (!j.contains("imag")) return numericArray(id, re, nullptr, where);
    if (id == qyLOGICAL_CLASS) modelError("badValue", {where, "logical values cannot be complex"});
    const Grid im = grid(j["imag"], where);
    return numericArray(id, re, &im, where);
  }
  if (j.contains("value")) return numericArray(id, grid(j["value"], where), nullptr, where);
  modelError("badValue", {where, brief(j)});
}

// A constant source's value as a signal array (column-major, complex interleaved).
NumericArray signalFromArray(const qyArray *a, const std::string &where) {
  NumericArray s;
  const qyClassID id = qyGetClassID(a);
  switch (id) {
    case qyDOUBLE_CLASS: s.type = ElementType::Float64; break;
    case qySINGLE_CLASS: s.type = ElementType::Float32; break;
    case qyINT8_CLASS: s.type = ElementType::Int8; break;
    case qyUINT8_CLASS: s.type = ElementType::UInt8; break;
    case qyINT16_CLASS: s.type = ElementType::Int16; break;
    case qyUINT16_CLASS: s.type = ElementType::UInt16; break;
    case qyINT32_CLASS: s.type = ElementType::Int32; break;
    case qyUINT32_CLASS: s.type = ElementType::UInt32; break;
    case qyLOGICAL_CLASS: s.type = ElementType::Bool; break;
    default: modelError("badValue", {where, "a constant must be numeric or logical"});
  }
  s.complex = qyIsComplex(a);
  s.shape = {qyGetM(a), qyGetN(a)};
  const size_t n = static_cast<size_t>(qyGetNumberOfElements(a));
  if (n == 0) modelError("badValue", {where, "a constant must not be empty"});
  const size_t es = elementSize(s.type);
  s.data.resize(n * s.bytesPerElement());
  const auto *re = static_cast<const unsigned char *>(qyGetData(a));
  const auto *im = static_cast<const unsigned char *>(qyGetImagData(a));
  for (size_t i = 0; i < n; ++i) {
    std::memcpy(&s.data[i * s.bytesPerElement()], re + i * es, es);
    if (s.complex) std::memcpy(&s.data[i * s.bytesPerElement() + es], im + i * es, es);
  }
  return s;
}

// --- ports and blocks -----------------------------------------------------------------------

PortRef portRef(const json &j, const std::string &where) {
  if (!j.is_string()) modelError("badLine", {where, "a port is written \"block\" or \"block:N\""});
  const std::string s = j.get<std::string>();
  PortRef p;
  const size_t colon = s.find(':');
  p.block = s.substr(0, colon);
  if (colon == std::string::npos) return p;
  const std::string num = s.substr(colon + 1);
  if (num.empty() || num.size() > 4 || num.find_first_not_of("0123456789") != std::string::npos ||
      std::stoi(num) < 1)
    modelError("badLine", {where, "port numbers count from 1: " + s});
  p.port = std::stoi(num) - 1;
  return p;
}

double positiveNumber(const json &j, const std::string &where, const std::string &field) {
  if (!j.is_number() || !(j.get<double>() > 0) || !std::isfinite(j.get<double>()))
    modelError("badField", {where, field, "a positive number"});
  return j.get<double>();
}

void readSamplesPerFrame(const json &j, ModelBlock &b, const std::string &at) {
  if (!j.contains("samples_per_frame")) return;
  const json &n = j["samples_per_frame"];
  if (!n.is_number_integer() || n.get<int64_t>() < 1 || n.get<int64_t>() > (1 << 24))
    modelError("badField", {at, "samples_per_frame", "a positive integer"});
  b.samplesPerFrame = n.get<int64_t>();
  if (b.samplesPerFrame > 1) b.frameBased = true;
}

// A variable-size frame: the rows of each hit, at most samples_per_frame (default the largest).
void readRowsPerStep(const json &j, ModelBlock &b, const std::string &at) {
  if (!j.contains("rows_per_step")) return;
  const json &list = j["rows_per_step"];
  const char *what = "a non-empty list of integers from 0 to 16777216";
  if (!list.is_array() || list.empty()) modelError("badField", {at, "rows_per_step", what});
  int64_t largest = 0;
  for (const json &n : list) {
    if (!n.is_number_integer() || n.get<int64_t>() < 0 || n.get<int64_t>() > (1 << 24))
      modelError("badField", {at, "rows_per_step", what});
    b.rowsPerStep.push_back(n.get<int64_t>());
    largest = std::max(largest, n.get<int64_t>());
  }
  if (largest < 1) modelError("badField", {at, "rows_per_step", "a list with a positive entry"});
  if (!j.contains("samples_per_frame"))
    b.samplesPerFrame = largest;
  else if (b.samplesPerFrame < largest)
    modelError("badField", {at, "samples_per_frame", "at least the largest entry of rows_per_step"});
  b.frameBased = true;
}

// A value written as a plain list of numbers (of a numeric class or complex too), not as rows.
bool isPlainList(const json &v) {
  if (v.is_object()) {
    if (v.contains("class") && v.contains("value")) return isPlainList(v["value"]);
    if (v.contains("real")) return isPlainList(v["real"]);
    return false;
  }
  return v.is_array() && !v.empty() && !v.front().is_array();
}

ModelBlock readBlock(const json &j, const std::string &folder, size_t index) {
  const std::string where = "block " + std::to_string(index + 1);
  if (!j.is_object()) modelError("badBlock", {where, "a block is a JSON object"});
  ModelBlock b;
  if (!j.contains("name") || !j["name"].is_string() || !isSafeName(j["name"].get<std::string>()))
    modelError("badName", {where, brief(j.value("name", json()))});
  b.name = j["name"].get<std::string>();
  const std::string at = "block '" + b.name + "'";
  const int kinds = j.contains("deliverable") + j.contains("source") + j.contains("sink");
  if (kinds != 1)
    modelError("badBlock", {at, "give exactly one of \"deliverable\", \"source\", \"sink\""});

  if (j.contains("deliverable")) {
    if (!j["deliverable"].is_string()) modelError("badField", {at, "deliverable", "a name"});
    b.deliverable = j["deliverable"].get<std::string>();
    if (j.contains("parameters")) {
      if (!j["parameters"].is_array()) modelError("badField", {at, "parameters", "a list"});
      int k = 0;
      for (const auto &p : j["parameters"])
        b.parameters.push_back(valueToArray(p, at + " parameter " + std::to_string(++k)));
    }
    if (j.contains("enabled_by")) b.enabledBy = portRef(j["enabled_by"], at + " enabled_by");
    return b;
  }
  if (j.contains("sink")) {
    b.kind = BlockKind::Sink;
    const json &f = j["sink"];
    if (!f.is_string() || (f != "npy" && f != "wav")) modelError("badField", {at, "sink", "\"npy\" or \"wav\""});
    b.sinkFormat = f.get<std::string>();
    if (j.contains("sample_rate")) b.sampleRate = static_cast<int>(positiveNumber(j["sample_rate"], at, "sample_rate"));
    return b;
  }
  const json &src = j["source"];
  // A constant may hold its value for the whole run: "period": "inf" (one evaluation at start).
  if (j.contains("period"))
    b.period = src == "constant" && j["period"] == "inf" ? std::numeric_limits<double>::infinity()
                                                         : positiveNumber(j["period"], at, "period");
  if (j.contains("frame")) {
    if (!j["frame"].is_boolean()) modelError("badField", {at, "frame", "true or false"});
    b.frameBased = j["frame"].get<bool>();
  }
  if (j.contains("fixed_point")) {
    const json &f = j["fixed_point"];
    auto intField = [&](const char *name) {
      if (!f.is_object() || !f.contains(name) || !f[name].is_number_integer())
        modelError("badField", {at, std::string("fixed_point.") + name, "an integer"});
      return f[name].get<int>();
    };
    b.fixedPoint.wordLength = intField("word_length");
    b.fixedPoint.fractionLength = intField("fraction_length");
    if (f.contains("signed")) {
      if (!f["signed"].is_boolean()) modelError("badField", {at, "fixed_point.signed", "true or false"});
      b.fixedPoint.isSigned = f["signed"].get<bool>();
    }
    if (b.fixedPoint.wordLength < 1 || b.fixedPoint.wordLength > 128)
      modelError("badField", {at, "fixed_point.word_length", "an integer from 1 to 128"});
  }
  if (src == "constant") {
    b.kind = BlockKind::ConstantSource;
    if (!j.contains("value")) modelError("badField", {at, "value", "a numeric value"});
    qy::ArrayPtr a = valueToArray(j["value"], at);
    b.value = signalFromArray(a.get(), at);
    return b;
  }
  if (src == "signal") {
    b.kind = BlockKind::FileSource;
    if (!j.contains("value")) modelError("badField", {at, "value", "a numeric value"});
    qy::ArrayPtr a = valueToArray(j["value"], at);
    b.value = signalFromArray(a.get(), at);
    // Samples run down the rows and channels across, for any number of rows; a plain list (no
    // rows) is one channel over time.
    if (isPlainList(j["value"]) && b.value.shape[0] == 1) b.value.shape = {b.value.shape[1], 1};
    readSamplesPerFrame(j, b, at);
    readRowsPerStep(j, b, at);
    return b;
  }
  if (src == "file") {
    b.kind = BlockKind::FileSource;
    if (!j.contains("file") || !j["file"].is_string()) modelError("badField", {at, "file", "a file name"});
    b.file = j["file"].get<std::string>();
    readSamplesPerFrame(j, b, at);
    readRowsPerStep(j, b, at);
    const std::string path = resolveModelFile(folder, b.file);
    try {
      // The file is checked now and read by the run as it goes: only its type and shape are held.
      b.fileReader = openSignalFile(path);
      b.value = b.fileReader->layout();
    } catch (const zeb::HostError &e) {
      throw engineError(at, e.id(), {b.file, e.args().size() > 1 ? e.args()[1] : e.message()});
    }
    if (dataTypeIdOf(b.value.type) < 0)
      modelError("badSignal", {at, b.file, std::string("element type ") + elementTypeName(b.value.type) +
                                               " has no port data type"});
    if (b.value.shape.size() > 2) modelError("badSignal", {at, b.file, "a signal file holds (samples, channels)"});
    return b;
  }
  modelError("badField", {at, "source", "\"constant\", \"signal\" or \"file\""});
}

}  // namespace

namespace {

// The longest name of one path component the file system of `folder` takes (its nearest
// existing ancestor's, as the folder itself may not be made yet).
size_t longestName(fs::path folder) {
  std::error_code ec;
  while (!folder.empty() && !fs::exists(folder, ec)) folder = folder.parent_path();
  const long n = folder.empty() ? -1 : ::pathconf(folder.c_str(), _PC_NAME_MAX);
  return n > 0 ? static_cast<size_t>(n) : 255;
}

}  // namespace

PlacedPath placeInFolder(const std::string &folder, const std::string &relative) {
  using P = PlacedPath::Placement;
  const fs::path rel(relative);
  if (relative.empty() || rel.is_absolute() || rel.has_root_name() || rel.has_root_directory())
    return {P::Outside, {}, 0};
  std::error_code ec;
  const fs::path base = fs::weakly_canonical(fs::absolute(folder), ec);
  if (ec) return {P::Unresolved, {}, 0};
  const size_t limit = longestName(base);
  for (const auto &part : rel)
    if (part.native().size() > limit) return {P::NameTooLong, {}, limit};
  // ".." and links are followed as the file system follows them: what counts is where the path
  // lands. A link inside the folder that points out, or ".." past the folder, lands outside.
  const fs::path path = fs::weakly_canonical(base / rel, ec);
  if (ec) return {ec == std::errc::filename_too_long ? P::NameTooLong : P::Unresolved, {}, limit};
  auto b = base.begin();
  auto f = path.begin();
  for (; b != base.end(); ++b, ++f)
    if (f == path.end() || *b != *f) return {P::Outside, {}, 0};
  return {P::Inside, path.string(), 0};
}

std::string resolveModelFile(const std::string &folder, const std::string &relative) {
  const PlacedPath placed = placeInFolder(folder, relative);
  switch (placed.placement) {
    case PlacedPath::Placement::Outside: modelError("fileOutsideModel", {relative});
    case PlacedPath::Placement::Unresolved:
    case PlacedPath::Placement::NameTooLong: modelError("fileMissing", {relative});
    case PlacedPath::Placement::Inside: break;
  }
  std::error_code ec;
  if (!fs::exists(placed.full, ec)) modelError("fileMissing", {relative});
  return placed.full;
}

qy::ArrayPtr arrayFromJson(const std::string &jsonText) {
  json j = json::parse(jsonText, nullptr, false);
  if (j.is_discarded()) modelError("badJson", {"value", jsonText});
  return valueToArray(j, "value");
}

Model parseModel(const std::string &text, const std::string &folder, const std::string &defaultName) {
  json j = json::parse(text, nullptr, false);
  if (j.is_discarded()) modelError("badJson", {defaultName, "not valid JSON"});
  if (!j.is_object()) modelError("badJson", {defaultName, "a model is a JSON object"});
  Model m;
  m.folder = folder;
  m.name = defaultName;
  if (j.contains("name")) {
    if (!j["name"].is_string() || !isSafeName(j["name"].get<std::string>()))
      modelError("badName", {"model", brief(j["name"])});
    m.name = j["name"].get<std::string>();
  }
  if (!isSafeName(m.name)) m.name = "model";
  if (j.contains("steps") == j.contains("stop_time"))
    modelError("badStop", {"give exactly one of \"steps\" and \"stop_time\""});
  if (j.contains("steps")) {
    if (!j["steps"].is_number_integer() || j["steps"].get<int64_t>() < 0)
      modelError("badStop", {"\"steps\" must be a non-negative integer"});
    m.steps = j["steps"].get<int64_t>();
  } else {
    if (!j["stop_time"].is_number() || !(j["stop_time"].get<double>() >= 0) ||
        !std::isfinite(j["stop_time"].get<double>()))
      modelError("badStop", {"\"stop_time\" must be a non-negative number"});
    m.stopTime = j["stop_time"].get<double>();
  }
  if (j.contains("tasking")) {
    if (j["tasking"] == "multi") m.multitasking = true;
    else if (j["tasking"] != "single") modelError("badField", {"model", "tasking", "\"single\" or \"multi\""});
  }
  if (j.contains("settings")) {
    const json &st = j["settings"];
    if (!st.is_object()) modelError("badField", {"model", "settings", "an object"});
    for (auto &[key, v] : st.items()) {
      if (key == "data_type_override") {
        const char *names[] = {"none", "double", "single", "scaled_doubles"};
        int found = -1;
        for (int k = 0; k < 4; ++k)
          if (v == names[k]) found = k;
        if (found < 0) modelError("badField", {"settings", key, "none, double, single or scaled_doubles"});
        m.dataTypeOverride = found;
      } else if (key == "min_max_overflow_logging") {
        if (!v.is_number_integer()) modelError("badField", {"settings", key, "an integer"});
        m.minMaxOverflowLogging = v.get<int>();
      } else if (key == "code_for") {
        if (v != "target" && v != "accelerated_simulation")
          modelError("badField", {"settings", key, "\"target\" or \"accelerated_simulation\""});
        m.acceleratedSimulationCode = v == "accelerated_simulation";
      } else {
        modelError("badField", {"settings", key, "a known setting"});
      }
    }
  }
  if (!j.contains("blocks") || !j["blocks"].is_array()) modelError("badField", {"model", "blocks", "a list"});
  std::map<std::string, size_t> byName;
  for (size_t i = 0; i < j["blocks"].size(); ++i) {
    ModelBlock b = readBlock(j["blocks"][i], folder, i);
    if (!byName.emplace(b.name, i).second) modelError("duplicateBlock", {b.name});
    m.blocks.push_back(std::move(b));
  }
  for (const ModelBlock &b : m.blocks)
    if (!b.enabledBy.block.empty() && (!byName.count(b.enabledBy.block) || b.enabledBy.block == b.name))
      modelError("unknownBlock", {"block '" + b.name + "' enabled_by", b.enabledBy.block});
  if (j.contains("lines")) {
    if (!j["lines"].is_array()) modelError("badField", {"model", "lines", "a list"});
    std::set<std::pair<std::string, int>> driven;
    for (size_t i = 0; i < j["lines"].size(); ++i) {
      const json &l = j["lines"][i];
      const std::string where = "line " + std::to_string(i + 1);
      if (!l.is_object() || !l.contains("from") || !l.contains("to"))
        modelError("badLine", {where, "a line is {\"from\": ..., \"to\": ...}"});
      ModelLine line{portRef(l["from"], where), portRef(l["to"], where)};
      for (const PortRef *p : {&line.from, &line.to})
        if (!byName.count(p->block)) modelError("unknownBlock", {where, p->block});
      if (!driven.emplace(line.to.block, line.to.port).second)
        modelError("inputDrivenTwice", {where, line.to.block, std::to_string(line.to.port + 1)});
      m.lines.push_back(line);
    }
  }
  if (j.contains("tune")) {
    if (!j["tune"].is_array()) modelError("badField", {"model", "tune", "a list"});
    for (size_t k = 0; k < j["tune"].size(); ++k) {
      const json &t = j["tune"][k];
      TuneEvent e;
      if (!t.is_object() || !t.contains("step") || !t["step"].is_number_integer() || t["step"].get<int64_t>() < 0 ||
          !t.contains("block") || !t["block"].is_string() || !byName.count(t["block"].get<std::string>()) ||
          !t.contains("parameter") || !t["parameter"].is_number_integer() || t["parameter"].get<int>() < 1 ||
          !t.contains("value"))
        modelError("badTune", {std::to_string(k + 1)});
      e.step = t["step"].get<int64_t>();
      e.block = t["block"].get<std::string>();
      e.parameter = t["parameter"].get<int>() - 1;
      e.value = valueToArray(t["value"], "tune of " + e.block);
      m.tuning.push_back(std::move(e));
    }
  }
  return m;
}

Model readModelFile(const std::string &path) {
  std::ifstream in(path);
  if (!in) modelError("cannotRead", {path});
  std::ostringstream text;
  text << in.rdbuf();
  const fs::path p(path);
  return parseModel(text.str(), fs::absolute(p).parent_path().string(), p.stem().string());
}

}  // namespace engine
