// Every catalog text against the arguments its id is raised with: a placeholder {n} beyond them
// is left empty on the user's screen ("must be divisible by 2^"), an argument no text names is
// lost. The argument counts come from two places:
// - the message-id table (msgids/msg_id_table.h), exact for the keys of the blocks built both
//   ways: the block build passes the block path and the shape's arguments, the system build the
//   shape's arguments alone;
// - the raise sites in the sources: each call that names an id or a key as a literal, with the
//   arguments it passes after the key, plus the block path a block's raising helper puts first
//   (or the object name or block path the host's own fail() puts first). A site read this way can
//   count a helper's own parameter as an argument, so the sites give an upper bound: a text may
//   name no placeholder beyond the largest count of any site of its id.
// The texts are those the host loads (the catalog files of the source tree, in the order the
// installed folder is read), and each text the table shapes exactly is filled by the host's own
// formatting with that many arguments.
#include <engine/message_catalog.h>
#include <gtest/gtest.h>
#include <msgids/msg_id_table.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
const fs::path kSource = TESSARYN_TEST_SOURCE_DIR;

std::string readFile(const fs::path &p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Catalog texts by id; a later file (in file-name order, as the installed folder is loaded)
// replaces an earlier one's text of an id.
std::map<std::string, std::string> loadTexts() {
  std::vector<fs::path> files;
  for (const auto &area : fs::directory_iterator(kSource / "host")) {
    const fs::path folder = area.path() / "catalog";
    if (!fs::is_directory(folder)) continue;
    for (const auto &f : fs::directory_iterator(folder))
      if (f.path().extension() == ".json") files.push_back(f.path());
  }
  std::sort(files.begin(), files.end(), [](const fs::path &a, const fs::path &b) { return a.filename() < b.filename(); });
  std::map<std::string, std::string> texts;
  for (const auto &f : files) {
    const nlohmann::json file = nlohmann::json::parse(readFile(f));
    for (const auto &entry : file.at("messages").items()) texts[entry.key()] = entry.value().get<std::string>();
  }
  return texts;
}

const std::map<std::string, std::string> &texts() {
  static const auto t = loadTexts();
  return t;
}

std::set<int> placeholders(const std::string &text) {
  static const std::regex ph(R"(\{(\d+)\})");
  std::set<int> used;
  for (std::sregex_iterator it(text.begin(), text.end(), ph), end; it != end; ++it) used.insert(std::stoi((*it)[1]));
  return used;
}

int highest(const std::string &text) {
  const auto used = placeholders(text);
  return used.empty() ? 0 : *used.rbegin();
}

bool isBlockCatalog(const std::string &id) { return id.rfind("dsp:block:", 0) == 0 || id.rfind("dspshared:block:", 0) == 0; }

// ---- The message-id table: the exact argument count of each id it shapes.

int shapeCount(const char *shape, bool block) {
  const std::string s = shape;
  if (s == "NONE" || s == "SYSONLY") return 0;
  if (s == "HINT") return block ? 1 : 0;
  if (s == "TEXT" || s == "INT1") return 1;
  if (s == "INT2" || s == "TEXT2") return 2;
  if (s == "INT3") return 3;
  ADD_FAILURE() << "unknown shape " << s;
  return 0;
}

std::map<std::string, int> tableArities() {
  std::map<std::string, int> a;
  auto both = [&](const std::string &cat, const char *key, const char *shape) {
    if (std::string(shape) != "SYSONLY") a[cat + ":block:" + key] = 1 + shapeCount(shape, true);
    a[cat + ":system:" + key] = shapeCount(shape, false);
  };
#define ARITY_DSP(key, shape) both("dsp", #key, #shape);
#define ARITY_SHARED(key, shape) both("dspshared", #key, #shape);
#define ARITY_FRAGMENT(key)                                 \
  a["dspshared:blockmessagefragment:" #key] = 0;            \
  a["dspshared:systemmessagefragment:" #key] = 0;
#define ARITY_BLOCK_ONLY(key, shape) a["dsp:block:" #key] = 1 + shapeCount(#shape, true);
  MSGIDS_DSP_KEYS(ARITY_DSP)
  MSGIDS_SHARED_KEYS(ARITY_SHARED)
  MSGIDS_FRAGMENT_KEYS(ARITY_FRAGMENT)
  MSGIDS_BLOCK_ONLY_KEYS(ARITY_BLOCK_ONLY)
  return a;
}

// Arguments an id is given that its text leaves out on purpose, with why the text reads whole.
const std::map<std::string, std::set<int>> kUnquoted = {
    // Both carry the filter object's word length, its fraction length and the port's value; each
    // text quotes the setting that differs and the port's value.
    {"dsp:block:inFltWdLenMismatch", {3}},
    {"dsp:block:inFltFraLenMismatch", {2}},
};

// ---- Raise sites.

struct Site {
  std::string where;  // file:line
  int arguments;      // as the id's text sees them, the block path included
};

// The source with comments blanked (strings, character and raw string literals kept), so that a
// key quoted in a comment is no site and a parenthesis in a comment does not pair.
std::string withoutComments(const std::string &s) {
  std::string out = s;
  size_t i = 0;
  while (i < s.size()) {
    const char c = s[i];
    if (c == '"' && i > 0 && s[i - 1] == 'R') {
      const size_t open = s.find('(', i);
      const std::string close = ")" + s.substr(i + 1, open - i - 1) + "\"";
      const size_t end = s.find(close, open);
      i = end == std::string::npos ? s.size() : end + close.size();
    } else if (c == '"' || c == '\'') {
      size_t j = i + 1;
      while (j < s.size() && s[j] != c && s[j] != '\n') j += s[j] == '\\' ? 2 : 1;
      i = j + 1;
    } else if (s.compare(i, 2, "//") == 0) {
      const size_t end = std::min(s.find('\n', i), s.size());
      std::fill(out.begin() + i, out.begin() + end, ' ');
      i = end;
    } else if (s.compare(i, 2, "/*") == 0) {
      const size_t end = std::min(s.find("*/", i + 2) + 2, s.size());
      for (size_t k = i; k < end; ++k)
        if (out[k] != '\n') out[k] = ' ';
      i = end;
    } else {
      ++i;
    }
  }
  return out;
}

struct Bracket {
  size_t open = 0, close = 0;
  int parent = -1;
  std::vector<size_t> commas;  // top-level commas inside
};

struct Literal {
  size_t begin = 0, end = 0;  // the quotes included
  std::string value;
  int bracket = -1;  // innermost bracket holding it
};

// Brackets ((, [, {) with their top-level commas, and the string literals with the innermost
// bracket that holds each.
void parse(const std::string &s, std::vector<Bracket> &brackets, std::vector<Literal> &literals) {
  std::vector<int> stack;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '"' && i > 0 && s[i - 1] == 'R') {
      const size_t open = s.find('(', i);
      const std::string close = ")" + s.substr(i + 1, open - i - 1) + "\"";
      const size_t end = s.find(close, open);
      i = end == std::string::npos ? s.size() : end + close.size() - 1;
    } else if (c == '"' || c == '\'') {
      size_t j = i + 1;
      while (j < s.size() && s[j] != c && s[j] != '\n') j += s[j] == '\\' ? 2 : 1;
      if (c == '"') literals.push_back({i, j + 1, s.substr(i + 1, j - i - 1), stack.empty() ? -1 : stack.back()});
      i = j;
    } else if (c == '(' || c == '[' || c == '{') {
      brackets.push_back({i, s.size(), stack.empty() ? -1 : stack.back(), {}});
      stack.push_back(static_cast<int>(brackets.size()) - 1);
    } else if ((c == ')' || c == ']' || c == '}') && !stack.empty()) {
      brackets[stack.back()].close = i;
      stack.pop_back();
    } else if (c == ',' && !stack.empty()) {
      brackets[stack.back()].commas.push_back(i);
    }
  }
}

std::string trim(const std::string &s) {
  const size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// The arguments of a bracket, as texts.
std::vector<std::string> argumentsOf(const std::string &s, const Bracket &b) {
  std::vector<std::string> args;
  size_t from = b.open + 1;
  for (size_t comma : b.commas) {
    args.push_back(trim(s.substr(from, comma - from)));
    from = comma + 1;
  }
  const std::string last = trim(s.substr(from, b.close - from));
  if (!last.empty() || !args.empty()) args.push_back(last);
  return args;
}

// The name called with a parenthesis ("raiseError", "msgids::buildMsgID"), or "" for a
// parenthesis that is no call.
std::string calledName(const std::string &s, const Bracket &b) {
  if (s[b.open] != '(') return "";
  size_t i = b.open;
  while (i > 0 && std::isspace(static_cast<unsigned char>(s[i - 1]))) --i;
  if (i > 0 && s[i - 1] == '>') {  // template arguments
    int depth = 0;
    while (i > 0) {
      --i;
      if (s[i] == '>') ++depth;
      if (s[i] == '<' && --depth == 0) break;
    }
  }
  size_t end = i;
  while (i > 0 && (std::isalnum(static_cast<unsigned char>(s[i - 1])) || s[i - 1] == '_' || s[i - 1] == ':')) --i;
  return s.substr(i, end - i);
}

bool endsWith(const std::string &s, const std::string &tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// A literal's raising call: the call that holds it, past a conversion of the literal alone
// (std::string_view("key")). Control statements and comparisons are no raising calls.
int raisingCall(const std::string &s, const std::vector<Bracket> &brackets, const Literal &lit) {
  int b = lit.bracket;
  while (b >= 0) {
    const std::string name = calledName(s, brackets[b]);
    const bool conversion = endsWith(name, "string_view") || endsWith(name, "string");
    if (!(conversion && brackets[b].commas.empty())) break;
    b = brackets[b].parent;
  }
  if (b < 0) return -1;
  static const std::set<std::string> kNoCall = {"", "if", "while", "for", "switch", "return", "sizeof", "static_assert"};
  if (kNoCall.count(calledName(s, brackets[b]))) return -1;
  return b;
}

// Leading arguments a raising function puts before the ones its call passes.
int leadingArguments(const std::string &file, const std::string &name, const std::string &id, size_t keyIndex,
                     const std::vector<std::string> &after) {
  if (isBlockCatalog(id)) {
    // The block path: put first by every helper that takes the block's record; passed by hand to
    // the id builder.
    if (endsWith(name, "buildMsgID")) return 0;
    for (const auto &a : after)
      if (a.find("tqGetPath") != std::string::npos) return 0;
    return 1;
  }
  // The block path, put first by the host's report to a block's record.
  if (name == "reportHostError") return 1;
  // The host's fail(): the engine's puts the block path first (fail(&block, key, {...})), the
  // system-object runtime's the object's name (fail(key, {...})).
  if (name == "fail" && file == "host/sysobj/src/runtime.cpp") return 1;
  if (name == "fail" && file.rfind("host/engine/", 0) == 0 && keyIndex == 1) return 1;
  return 0;
}

// The ids a literal may name: itself when it is a whole id, or the ids whose key it is; a host
// id's key ("portMismatch", "engine:portMismatch") only in a call that raises.
std::vector<std::string> idsNamed(const std::string &literal, const std::string &name,
                                  const std::map<std::string, std::vector<std::string>> &byKey) {
  if (texts().count(literal)) return {literal};
  auto it = byKey.find(literal);
  if (it == byKey.end()) return {};
  const bool raising = name.find("fail") != std::string::npos || name.find("rror") != std::string::npos ||
                       name.find("aise") != std::string::npos || name.find("arn") != std::string::npos;
  std::vector<std::string> ids;
  for (const auto &id : it->second)
    if (id.rfind("dsphost", 0) != 0 || raising) ids.push_back(id);
  return ids;
}

using Sites = std::map<std::string, std::vector<Site>>;

// The elements of a list's text ("x, f(a, b), \"c, d\""): its top-level commas plus one; none
// when it is empty.
int elementsOf(const std::string &list) {
  if (trim(list).empty()) return 0;
  int count = 1, depth = 0;
  for (size_t k = 0; k < list.size(); ++k) {
    const char c = list[k];
    if (c == '"') {
      ++k;
      while (k < list.size() && list[k] != '"') k += list[k] == '\\' ? 2 : 1;
    } else if (c == '(' || c == '[' || c == '{') {
      ++depth;
    } else if (c == ')' || c == ']' || c == '}') {
      --depth;
    } else if (c == ',' && depth == 0) {
      ++count;
    }
  }
  return count;
}

void scanSource(const std::string &file, const std::string &source,
                const std::map<std::string, std::vector<std::string>> &byKey, Sites &sites) {
  const std::string s = withoutComments(source);
  std::vector<Bracket> brackets;
  std::vector<Literal> literals;
  parse(s, brackets, literals);
  static const std::regex keyLike(R"([A-Za-z][\w:]*)");
  for (const auto &lit : literals) {
    if (!std::regex_match(lit.value, keyLike) || (!byKey.count(lit.value) && !texts().count(lit.value))) continue;
    const int call = raisingCall(s, brackets, lit);
    if (call < 0) continue;
    const Bracket &b = brackets[call];
    const std::string name = calledName(s, b);
    const auto args = argumentsOf(s, b);
    // The argument that holds the literal (a `kSystemObject ? "a" : "b"` among them).
    size_t index = 0;
    while (index < b.commas.size() && b.commas[index] < lit.begin) ++index;
    if (args[index].find("==") != std::string::npos || args[index].find("!=") != std::string::npos) continue;
    const std::vector<std::string> after(args.begin() + static_cast<long>(index) + 1, args.end());
    int passed = 0;
    for (const auto &a : after)
      // A braced list of arguments (fail(&b, key, {x, y})) counts as its elements.
      passed += a.size() >= 2 && a.front() == '{' && a.back() == '}' ? elementsOf(a.substr(1, a.size() - 2)) : 1;
    const std::string where = file + ":" + std::to_string(std::count(s.begin(), s.begin() + static_cast<long>(lit.begin), '\n') + 1);
    for (const auto &id : idsNamed(lit.value, name, byKey))
      sites[id].push_back({where, leadingArguments(file, name, id, index, after) + passed});
  }
}

std::map<std::string, std::vector<std::string>> idsByKey() {
  std::map<std::string, std::vector<std::string>> byKey;
  for (const auto &[id, text] : texts()) {
    const size_t last = id.rfind(':');
    byKey[id.substr(last + 1)].push_back(id);
    // A host id is also raised by its area and key ("param:empty").
    const size_t area = id.rfind(':', last - 1);
    if (id.rfind("dsphost", 0) == 0 && area != std::string::npos) byKey[id.substr(area + 1)].push_back(id);
  }
  return byKey;
}

const Sites &raiseSites() {
  static const Sites sites = [] {
    Sites found;
    const auto byKey = idsByKey();
    for (const char *folder : {"blocks", "sysobj", "host", "entry", "functions", "simd"}) {
      if (!fs::is_directory(kSource / folder)) continue;
      for (const auto &f : fs::recursive_directory_iterator(kSource / folder)) {
        const auto ext = f.path().extension();
        if (ext != ".cpp" && ext != ".h") continue;
        scanSource(fs::relative(f.path(), kSource).generic_string(), readFile(f.path()), byKey, found);
      }
    }
    return found;
  }();
  return sites;
}

int mostArguments(const std::vector<Site> &sites) {
  int most = 0;
  for (const auto &s : sites) most = std::max(most, s.arguments);
  return most;
}

std::string listed(const std::vector<Site> &sites) {
  std::string out;
  for (const auto &s : sites) out += " " + s.where + " (" + std::to_string(s.arguments) + ")";
  return out;
}

// ---- The reading of raise sites, on calls of each form the sources use.

TEST(MessageArguments, RaiseSitesAreReadWithTheArgumentsTheyPass) {
  const std::map<std::string, std::vector<std::string>> byKey = {
      {"keyA", {"dsp:block:keyA", "dsp:system:keyA"}},
      {"keyB", {"dsp:block:keyB"}},
      {"keyC", {"dspshared:block:keyC"}},
      {"keyD", {"dsp:block:keyD"}},
      {"portMismatch", {"dsphost:engine:portMismatch"}},
      {"engine:portMismatch", {"dsphost:engine:portMismatch"}},
      {"inputCount", {"dsphost:sysobj:inputCount"}},
  };
  const std::string source =
      "void f(TesStruct *S) {\n"
      "  // raiseError(S, \"keyA\");  a comment is no site\n"
      "  if (x) return raiseError(S, \"keyA\", port, L - 1 - port);\n"
      "  warn(S, kSystemObject ? \"keyD\" : \"keyB\", notice(f(a, b)));\n"
      "  dspError(S, msgids::buildMsgID(id, msgids::kCatalogBlock, \"keyC\", std::string_view(tqGetPath(S)),\n"
      "                                 std::string_view(\"1\"), std::string_view(limit)));\n"
      "  raiseSharedError(S, std::string_view(\"keyC\"));\n"
      "  if (key == \"keyB\") return;\n"
      "}\n";
  Sites sites;
  scanSource("blocks/x/x.cpp", source, byKey, sites);
  scanSource("host/engine/propagation.cpp", "fail(&b, \"portMismatch\", {p, q, \"data type\", x(1, 2), y});", byKey, sites);
  scanSource("host/sysobj/src/runtime.cpp", "fail(\"inputCount\", {std::to_string(n), m});", byKey, sites);
  scanSource("host/tescommon/src/p.cpp", "reportHostError(S, \"engine:portMismatch\", {intArg(i + 1), textArg(f(a, b))});",
             byKey, sites);
  auto counts = [&](const std::string &id) {
    std::vector<int> n;
    for (const auto &s : sites[id]) n.push_back(s.arguments);
    return n;
  };
  EXPECT_EQ(counts("dsp:block:keyA"), std::vector<int>{3});  // the path, then the two integers
  EXPECT_EQ(counts("dsp:system:keyA"), std::vector<int>{2});
  EXPECT_EQ(counts("dsp:block:keyB"), std::vector<int>{2});
  EXPECT_EQ(counts("dsp:block:keyD"), std::vector<int>{2});
  EXPECT_EQ(counts("dspshared:block:keyC"), (std::vector<int>{3, 1}));
  EXPECT_EQ(counts("dsphost:engine:portMismatch"), (std::vector<int>{6, 3}));
  EXPECT_EQ(counts("dsphost:sysobj:inputCount"), std::vector<int>{3});
  EXPECT_EQ(sites["dsp:block:keyA"][0].where, "blocks/x/x.cpp:3");
}

TEST(MessageArguments, TheSourcesAreRead) {
  // Most texts have a raise site the scan reads; a handful raised under computed keys have none.
  size_t read = 0;
  for (const auto &[id, text] : texts()) read += raiseSites().count(id);
  EXPECT_GT(texts().size(), 1000u);
  EXPECT_GT(read, texts().size() * 3 / 4) << read << " of " << texts().size();
}

// ---- The texts.

TEST(MessageArguments, NoTextNamesAnArgumentItsRaiseSitesDoNotPass) {
  std::vector<std::string> bad;
  for (const auto &[id, sites] : raiseSites()) {
    const auto text = texts().find(id);
    if (text == texts().end()) continue;
    if (highest(text->second) > mostArguments(sites))
      bad.push_back(id + ": \"" + text->second + "\" from" + listed(sites));
  }
  EXPECT_TRUE(bad.empty()) << [&] {
    std::string all;
    for (const auto &b : bad) all += "\n" + b;
    return all;
  }();
}

// The ids the table shapes: the text names exactly the arguments (the block path may stay
// unnamed: the host shows it before the text), and the host fills every one of them in.
TEST(MessageArguments, TextsOfTheIdTableNameTheirArguments) {
  const engine::MessageCatalog &catalog = engine::MessageCatalog::host();
  std::vector<std::string> bad;
  size_t checked = 0;
  for (const auto &[id, arity] : tableArities()) {
    const auto text = texts().find(id);
    if (text == texts().end()) continue;  // a system id read as its block twin
    ++checked;
    const auto used = placeholders(text->second);
    const auto skipped = kUnquoted.count(id) ? kUnquoted.at(id) : std::set<int>{};
    for (int n : used)
      if (n > arity) bad.push_back(id + ": {" + std::to_string(n) + "} beyond its " + std::to_string(arity) + " arguments");
    for (int n = isBlockCatalog(id) ? 2 : 1; n <= arity; ++n)
      if (!used.count(n) && !skipped.count(n)) bad.push_back(id + ": argument " + std::to_string(n) + " is never shown");
    std::vector<std::string> args;
    for (int n = 1; n <= arity; ++n) args.push_back("arg" + std::to_string(n) + "x");
    const std::string filled = catalog.format(id, args);
    if (std::regex_search(filled, std::regex(R"(\{\d+\})"))) bad.push_back(id + ": left unfilled: " + filled);
    for (int n : used)
      if (n <= arity && filled.find(args[n - 1]) == std::string::npos) bad.push_back(id + ": " + args[n - 1] + " missing: " + filled);
  }
  EXPECT_GT(checked, 300u);
  EXPECT_TRUE(bad.empty()) << [&] {
    std::string all;
    for (const auto &b : bad) all += "\n" + b;
    return all;
  }();
}

}  // namespace
