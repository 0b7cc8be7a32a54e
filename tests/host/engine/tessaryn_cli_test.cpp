// The tessaryn command: sim writes each sink to DIR/<sink>.npy, info prints the size vector of a
// command-line call, and failures exit non-zero with the block path in the message.
#include "engine_fixture.h"

#include <array>
#include <cstdio>

namespace {

struct Result {
  int status;
  std::string output;  // standard output and error
};

Result runTessaryn(const std::string &args) {
  const std::string command = std::string(TESSARYN_TEST_BINARY_DIR) + "/bin/tessaryn " + args + " 2>&1";
  Result r{-1, {}};
  FILE *p = popen(command.c_str(), "r");
  if (!p) return r;
  std::array<char, 256> buf;
  while (fgets(buf.data(), buf.size(), p)) r.output += buf.data();
  const int raw = pclose(p);
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}

TEST_F(EngineTest, SimWritesEverySinkAndReportsFailures) {
  writeSignal("x.npy", {1, 2, 3, 4});
  writeFile("ok.json", R"({"steps": 4, "blocks": [
      {"name": "x", "source": "file", "file": "x.npy"},
      {"name": "g", "deliverable": "tst_eng_gain", "parameters": [0.5]},
      {"name": "y", "sink": "npy"}, {"name": "w", "sink": "wav", "sample_rate": 16000}],
    "lines": [{"from": "x", "to": "g"}, {"from": "g", "to": "y"}, {"from": "g", "to": "w"}]})");
  const std::string out = (dir_ / "out").string();
  const Result ok = runTessaryn("sim " + (dir_ / "ok.json").string() + " --out " + out);
  EXPECT_EQ(ok.status, 0) << ok.output;
  const engine::NumericArray y = engine::readNpy(out + "/y.npy");
  EXPECT_EQ(y.shape, (std::vector<int64_t>{4, 1}));
  EXPECT_EQ(values(y), (std::vector<double>{0.5, 1, 1.5, 2}));
  int rate = 0;
  engine::readWav(out + "/w.wav", &rate);
  EXPECT_EQ(rate, 16000);

  writeFile("bad.json", R"({"steps": 1, "blocks": [{"name": "c", "source": "constant", "value": 1},
      {"name": "g", "deliverable": "tst_eng_gain", "parameters": ["two"]}], "lines": [{"from": "c", "to": "g"}]})");
  const Result bad = runTessaryn("sim " + (dir_ / "bad.json").string() + " --out " + out);
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.output.find("error: bad/g: tst:eng_gain:notRealDouble"), std::string::npos) << bad.output;
  EXPECT_EQ(runTessaryn("sim " + (dir_ / "missing.json").string() + " --out " + out).status, 1);
  EXPECT_EQ(runTessaryn("sim").status, 2);
  const Result traced = runTessaryn("sim " + (dir_ / "ok.json").string() + " --out " + out + " --trace");
  EXPECT_EQ(traced.status, 0);
  EXPECT_NE(traced.output.find("call ok/g 104 tid 0"), std::string::npos) << traced.output;
}

TEST_F(EngineTest, SimWarningsNameTheirMessageIdAsErrorsDo) {
  writeFile("warns.json", R"({"steps": 1, "blocks": [{"name": "c", "source": "constant", "value": 1},
      {"name": "p", "deliverable": "tst_eng_probe", "parameters": ["start:warnid"]}, {"name": "y", "sink": "npy"}],
    "lines": [{"from": "c", "to": "p"}, {"from": "p", "to": "y"}]})");
  const Result r = runTessaryn("sim " + (dir_ / "warns.json").string() + " --out " + (dir_ / "out").string());
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("warning: block 'warns/p': dsphost:model:duplicateBlock: two blocks are named 'start'\n"),
            std::string::npos)
      << r.output;
}

TEST_F(EngineTest, InfoPrintsTheSizeVectorOfACommandLineCall) {
  const Result r = runTessaryn("info tst_eng_gain 2");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("size vector of tst_eng_gain (40 elements)"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("19         8480229  interface version"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find(" 3               1  input ports"), std::string::npos) << r.output;
  const Result missing = runTessaryn("info ../lib/libqy");
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.output.find("dsphost:loader:badName"), std::string::npos) << missing.output;
}

}  // namespace
