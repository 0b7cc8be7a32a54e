// Checks the C core bit for bit against the exact Python model's table (gen_fixpt_cases.py).
#include <fixpt_core.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

extern "C" int fixpt_c_probe(void);

namespace {

fxp_s128 parseStored(const std::string &text)
{
    bool neg = !text.empty() && text[0] == '-';
    fxp_u128 v = 0;
    for (size_t i = neg ? 1 : 0; i < text.size(); ++i) v = v * 10 + static_cast<unsigned>(text[i] - '0');
    return neg ? static_cast<fxp_s128>(-v) : static_cast<fxp_s128>(v);
}

std::string storedText(fxp_s128 v, fxp_type t)
{
    bool neg = v < 0 && (t.is_signed || t.wl < 128);
    fxp_u128 m = neg ? -static_cast<fxp_u128>(v) : static_cast<fxp_u128>(v);
    std::string s;
    do {
        s.insert(s.begin(), static_cast<char>('0' + static_cast<int>(m % 10)));
        m /= 10;
    } while (m != 0);
    return neg ? "-" + s : s;
}

std::string doubleText(double x)
{
    if (std::isnan(x)) return "nan";
    if (std::isinf(x)) return x > 0 ? "inf" : "-inf";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%a", x);
    return buf;
}

// Python writes 0x1.8p+1 and the zero as 0x0.0p+0; compare floating results by value and sign.
bool sameDouble(double a, const std::string &expected)
{
    double e = std::strtod(expected.c_str(), nullptr);
    if (std::isnan(e)) return std::isnan(a);
    return a == e && std::signbit(a) == std::signbit(e);
}

struct Reader {
    std::istringstream in;
    explicit Reader(const std::string &line) : in(line) {}
    fxp_type type()
    {
        int wl, fl, s;
        in >> wl >> fl >> s;
        return fxp_make_type(wl, fl, s);
    }
    int integer()
    {
        int v;
        in >> v;
        return v;
    }
    std::string word()
    {
        std::string w;
        in >> w;
        return w;
    }
    fxp_s128 stored() { return parseStored(word()); }
};

// Evaluates one line; returns the actual result text and the expected one.
std::pair<std::string, std::string> evaluate(const std::string &line)
{
    Reader r(line);
    std::string op = r.word();
    std::string got;
    int o = 0;
    if (op == "cvt") {
        fxp_type ta = r.type(), tr = r.type();
        int rnd = r.integer(), ovf = r.integer();
        fxp_s128 a = r.stored();
        fxp_s128 v = fxp_convert(a, ta, tr, rnd, ovf, &o);
        got = storedText(v, tr) + " " + std::to_string(o);
    } else if (op == "mul" || op == "add" || op == "sub" || op == "div") {
        fxp_type ta = r.type(), tb = r.type(), tr = r.type();
        int rnd = r.integer(), ovf = r.integer();
        fxp_s128 a = r.stored(), b = r.stored();
        fxp_s128 v = op == "mul"   ? fxp_mul(a, ta, b, tb, tr, rnd, ovf, &o)
                     : op == "add" ? fxp_add(a, ta, b, tb, tr, rnd, ovf, &o)
                     : op == "sub" ? fxp_sub(a, ta, b, tb, tr, rnd, ovf, &o)
                                   : fxp_div(a, ta, b, tb, tr, rnd, ovf, &o);
        got = storedText(v, tr) + " " + std::to_string(o);
    } else if (op == "neg") {
        fxp_type t = r.type();
        int ovf = r.integer();
        fxp_s128 a = r.stored();
        fxp_s128 v = fxp_neg(a, t, ovf, &o);
        got = storedText(v, t) + " " + std::to_string(o);
    } else if (op == "cmul") {
        fxp_type ta = r.type(), tb = r.type(), tp = r.type(), tacc = r.type();
        int rnd = r.integer(), ovf = r.integer();
        fxp_s128 ar = r.stored(), ai = r.stored(), br = r.stored(), bi = r.stored();
        fxp_s128 re, im;
        int po = 0, so = 0;
        fxp_cmul(ar, ai, ta, br, bi, tb, tp, tacc, rnd, ovf, &re, &im, &po, &so);
        got = storedText(re, tacc) + " " + storedText(im, tacc) + " " + std::to_string(po) + " " +
              std::to_string(so);
    } else if (op == "fromd") {
        fxp_type t = r.type();
        int rnd = r.integer(), ovf = r.integer();
        double x = std::strtod(r.word().c_str(), nullptr);
        fxp_s128 v = fxp_from_double(x, t, rnd, ovf, &o);
        got = storedText(v, t) + " " + std::to_string(o);
    } else if (op == "tod" || op == "tos") {
        fxp_type t = r.type();
        fxp_s128 a = r.stored();
        double x = op == "tod" ? fxp_to_double(a, t) : static_cast<double>(fxp_to_single(a, t));
        r.word();  // ->
        std::string expected = r.word();
        return {sameDouble(x, expected) ? expected : doubleText(x), expected};
    } else if (op == "cmp") {
        fxp_type ta = r.type(), tb = r.type();
        fxp_s128 a = r.stored(), b = r.stored();
        got = std::to_string(fxp_compare(a, ta, b, tb));
    } else {
        return {"unknown op", ""};
    }
    r.word();  // ->
    std::string expected;
    std::getline(r.in, expected);
    expected.erase(0, expected.find_first_not_of(' '));
    return {got, expected};
}

TEST(FixptCoreTable, MatchesExactModelBitForBit)
{
    std::ifstream in(std::string(TESSARYN_TEST_SOURCE_DIR) + "/tests/host/fixpt/fixpt_cases.txt");
    ASSERT_TRUE(in) << "case table missing";
    std::string line;
    std::map<std::string, int> checked, failed;
    int reported = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::string op = line.substr(0, line.find(' '));
        auto [got, expected] = evaluate(line);
        ++checked[op];
        if (got != expected) {
            ++failed[op];
            if (reported++ < 30) ADD_FAILURE() << line << "\n   got " << got;
        }
    }
    for (const char *op : {"cvt", "mul", "add", "sub", "div", "neg", "cmul", "fromd", "tod", "tos", "cmp"})
        EXPECT_GT(checked[op], 0) << "no cases of " << op;
    for (auto &[op, n] : failed) ADD_FAILURE() << op << ": " << n << " of " << checked[op] << " wrong";
}

// The header compiles as C and gives the same answers there.
TEST(FixptCoreTable, CompilesAsCAndAgrees) { EXPECT_EQ(fixpt_c_probe(), 0); }

}  // namespace
