// The parameter settings that the uniform encoder and decoder write for the host's code
// generator (method code 119): names, data types and values, read back through writers that
// record every call.
#include <gtest/gtest.h>

#include <engine/model.h>
#include <engine/simulation.h>
#include <tes.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Entry {
  std::string name;
  int type = 0;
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
    case 1: return *static_cast<const float *>(v);
    case 2: return *static_cast<const int8_t *>(v);
    case 6: return *static_cast<const int32_t *>(v);
    case 8: return *static_cast<const bool *>(v) ? 1 : 0;
    default: return -999;
  }
}

int textWriter(void *ctx, const char *text, const void *, const void *) {
  static_cast<Written *>(ctx)->texts.push_back(text);
  return 1;
}
int pairWriter(void *ctx, int type, const char *name, const void *value, int dtype, int, int) {
  static_cast<Written *>(ctx)->entries.push_back({name, type, dtype, valueOf(value, dtype)});
  return 1;
}

// One block between a signal source of `sourceClass` and a sink; the settings its mdlVEL writes.
Written settingsOf(const std::string &deliverable, const std::string &params, const std::string &sourceClass) {
  const std::string json = R"({"steps": 1, "blocks": [
    {"name": "x", "source": "signal", "value": {"class": ")" + sourceClass + R"(", "value": [[1], [2]]}},
    {"name": "b", "deliverable": ")" + deliverable + R"(", "parameters": )" + params + R"(},
    {"name": "y", "sink": "npy"}],
    "lines": [{"from": "x", "to": "b:1"}, {"from": "b:1", "to": "y"}]})";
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
    EXPECT_EQ(w.entries[i].type, 6);
    EXPECT_EQ(w.entries[i].dataType, want[i].dataType);
    EXPECT_EQ(w.entries[i].value, want[i].value);
  }
  ASSERT_FALSE(w.texts.empty());
  EXPECT_EQ(w.texts.front(), "YFcnParamSettings {");
}

TEST(UniformDecoderSettings, DoubleOutputSignedCodesSaturating) {
  expectEntries(settingsOf("blk_uniformdec", "[2.0, 5, 1, 1]", "int8"),
                {{"PEAK", 6, 0, 2.0}, {"N", 6, 6, 5}, {"W", 6, 0, 16}, {"T", 6, 0, 0.125}, {"isSaturate", 6, 8, 1}});
}

TEST(UniformDecoderSettings, SingleOutputUnsignedCodesWrapping) {
  // Peak, W and T in single precision; T from the single-precision Peak.
  const float peak = 0.1f, step = 0.1f / 4;
  expectEntries(settingsOf("blk_uniformdec", "[0.1, 3, 2, 2]", "uint16"),
                {{"PEAK", 6, 1, peak}, {"N", 6, 6, 3}, {"W", 6, 1, 0}, {"T", 6, 1, step}, {"isSaturate", 6, 8, 0}});
}

TEST(UniformEncoderSettings, PeakBitsAndSignedness) {
  expectEntries(settingsOf("blk_uniformenc", "[1.5, 12, 2]", "double"),
                {{"PEAK", 6, 0, 1.5}, {"NBITS", 6, 2, 12}, {"ISSIGN", 6, 2, 2}});
  expectEntries(settingsOf("blk_uniformenc", "[1.5, 7, 1]", "single"),
                {{"PEAK", 6, 0, 1.5}, {"NBITS", 6, 2, 7}, {"ISSIGN", 6, 2, 1}});
}

}  // namespace
