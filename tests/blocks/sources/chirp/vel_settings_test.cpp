// The parameter settings that the chirp and the multiphase clock write for the host's code
// generator (method code 119): names, data types and values, read back through writers that
// record every call.
#include <gtest/gtest.h>

#include <engine/model.h>
#include <engine/simulation.h>
#include <tes.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

struct Entry {
  std::string name;
  int dataType = 0;
  double value = 0;
};
struct Written {
  std::vector<std::string> texts;
  std::vector<Entry> entries;
};

double valueOf(const void *v, int dataType) {
  switch (dataType) {
    case 0: return *static_cast<const double *>(v);
    case 2: return *static_cast<const int8_t *>(v);
    case 6: return *static_cast<const int32_t *>(v);
    default: return -999;
  }
}

int textWriter(void *ctx, const char *text, const void *, const void *) {
  static_cast<Written *>(ctx)->texts.push_back(text);
  return 1;
}
int pairWriter(void *ctx, int type, const char *name, const void *value, int dtype, int, int) {
  if (type == 6) static_cast<Written *>(ctx)->entries.push_back({name, dtype, valueOf(value, dtype)});
  return 1;
}

// One source block and a sink; the settings its mdlVEL writes.
Written settingsOf(const std::string &deliverable, const std::string &params) {
  const std::string json = R"({"steps": 1, "blocks": [
    {"name": "b", "deliverable": ")" + deliverable + R"(", "parameters": )" + params + R"(},
    {"name": "y", "sink": "npy"}],
    "lines": [{"from": "b:1", "to": "y"}]})";
  engine::SimulationOptions options;
  options.deliverableFolder = TESSARYN_TEST_DELIVERABLE_DIR;
  engine::Simulation sim(engine::parseModel(json, ".", "m"), options);
  sim.start();
  Written written;
  TesCallInfo *ci = tqGetCallInfo(sim.record("b"));
  ci->writeText = textWriter;
  ci->writePair = pairWriter;
  ci->writerContext = &written;
  sim.generateCode(nullptr);
  sim.terminate();
  return written;
}

void expectEntries(const Written &w, const std::vector<Entry> &want) {
  ASSERT_EQ(w.entries.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(want[i].name);
    EXPECT_EQ(w.entries[i].name, want[i].name);
    EXPECT_EQ(w.entries[i].dataType, want[i].dataType);
    EXPECT_EQ(w.entries[i].value, want[i].value);
  }
  ASSERT_FALSE(w.texts.empty());
  EXPECT_EQ(w.texts.front(), "YFcnParamSettings {");
}

TEST(ChirpSettings, SampleTimeKindModeAndFrame) {
  expectEntries(settingsOf("blk_chirp", "[3, 2, 10, 100, 1, 1, 0, 0.001, 8, 1, 1]"),
                {{"SampleTime", 0, 0.001}, {"FreqSweep", 2, 3}, {"SweepMode", 6, 2}, {"SamplesPerFrame", 6, 8}});
}

TEST(MultiphaseClockSettings, ActiveHighAndActiveLowSwapTheLevels) {
  expectEntries(settingsOf("blk_multiphaseclock", "[100, 5, 1, 2, 3, 1]"),
                {{"Numphases", 6, 5}, {"StrtPhase", 6, 3}, {"DutyCycle", 6, 2}, {"HiValue", 6, 1}, {"LoValue", 6, 0}});
  expectEntries(settingsOf("blk_multiphaseclock", "[100, 5, 2, 2, 3, 1]"),
                {{"Numphases", 6, 5}, {"StrtPhase", 6, 3}, {"DutyCycle", 6, 2}, {"HiValue", 6, 0}, {"LoValue", 6, 1}});
}

}  // namespace
