// The system-object build's generated code against stepping the object: the code generated from
// a set-up sob_audioin, compiled and run, reads the same frames of a WAV file as the object.
#include <cg/block_context.h>
#include <cg/program.h>
#include <gtest/gtest.h>
#include <qy.h>
#include <sndfile.h>
#include <sysobj/runtime.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>
#include <sysobj_codegen.h>

namespace {

namespace fs = std::filesystem;

qy::ArrayPtr scalar(double v) { return qy::ArrayPtr(qyCreateDoubleScalar(v)); }

TEST(AudioInSystemObjectCodegen, GeneratedCodeReadsWhatTheObjectReads) {
  const fs::path dir = fs::temp_directory_path() / ("audio_sobcg_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path wav = dir / "in.wav";
  SF_INFO info{};
  info.samplerate = 8000;
  info.channels = 2;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  std::vector<float> samples(20);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<float>(i) / 32 - 0.25f;
  SNDFILE *f = sf_open(wav.c_str(), SFM_WRITE, &info);
  sf_writef_float(f, samples.data(), 10);
  sf_close(f);

  // Device, channels, rate, option, automatic buffer, buffer, queue, frame, single, default
  // channels, map, count, frame based.
  std::vector<qy::ArrayPtr> p;
  p.emplace_back(qyCreateString(("wav:" + wav.string()).c_str()));
  for (double v : {2.0, 8000.0, 1.0, 0.0, 4.0, 0.0, 4.0, 4.0, 1.0}) p.push_back(scalar(v));
  p.push_back(qy::ArrayPtr(qyCreateDoubleMatrix(0, 0, qyREAL)));
  p.push_back(scalar(0));
  p.push_back(scalar(1));

  sysobj::SystemObjectOptions o;
  o.deliverableFolder = TESSARYN_TEST_DELIVERABLE_DIR;
  sysobj::SystemObject obj("sob_audioin", std::move(p), o);
  const int steps = 3;
  std::vector<uint8_t> expected;
  for (int s = 0; s < steps; ++s) {
    std::vector<qy::ArrayPtr> y = obj.step({});
    const auto *bytes = static_cast<const uint8_t *>(qyGetData(y[0].get()));
    expected.insert(expected.end(), bytes, bytes + 8 * sizeof(float));
  }

  CG::ModelCodeUnit unit("so");
  CG::BlockCodeContext ctx(unit, "rec");
  ASSERT_EQ(testsupport::generateObjectCode(obj, ctx), "");
  CG::ProgramSpec programSpec({&ctx}, {}, {{"y", ctx.outputVar(0)}});
  CG::ProgramRun run = CG::compileAndRunProgram(unit, programSpec, {}, steps);
  ASSERT_TRUE(run.compiled && run.ran) << run.diagnostics << "\n" << run.source;
  EXPECT_NE(run.source.find("PrintError(sErr)"), std::string::npos) << run.source;
  const CG::SignalComparison cmp = CG::compareSignals(run.sinks["y"], expected, CG::TypeFactory::singleType());
  EXPECT_TRUE(cmp.equal) << cmp.message << " at " << cmp.firstMismatch << "\n" << run.source;
  fs::remove_all(dir);
}

}  // namespace
