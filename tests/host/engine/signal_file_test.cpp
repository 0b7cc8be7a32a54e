// Signal files against numpy: files numpy writes are read back element for element, files the
// engine writes load in numpy, and malformed headers are refused.
#include <engine/signal_file.h>
#include <zeb.h>

#include <gtest/gtest.h>

#include <complex>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using engine::ElementType;
using engine::NumericArray;

namespace {

class SignalFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("engine_npy_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs a numpy snippet with the name `path` bound to the file; returns its exit status.
  int python(const std::string &code, const std::string &file) {
    const std::string script = (dir_ / "s.py").string();
    std::ofstream(script) << "import numpy as np\npath = r'" << file << "'\n" << code << "\n";
    return std::system((std::string(TESSARYN_TEST_PYTHON) + " " + script).c_str());
  }
  std::string path(const std::string &name) { return (dir_ / name).string(); }
  fs::path dir_;
};

struct NumpyCase {
  const char *expr;  // numpy array written to the file
  ElementType type;
  bool complex;
  std::vector<int64_t> shape;
};

TEST_F(SignalFileTest, ReadsWhatNumpyWritesInEitherOrderAndByteOrder) {
  const NumpyCase cases[] = {
      {"np.arange(6.0).reshape(2, 3)", ElementType::Float64, false, {2, 3}},
      {"np.asfortranarray(np.arange(6.0).reshape(2, 3))", ElementType::Float64, false, {2, 3}},
      {"np.arange(24, dtype=np.int16).reshape(2, 3, 4)", ElementType::Int16, false, {2, 3, 4}},
      {"np.arange(6, dtype='>i4').reshape(3, 2)", ElementType::Int32, false, {3, 2}},
      {"(np.arange(6.0) + 1j * np.arange(6.0)[::-1]).reshape(2, 3).astype(np.complex64)",
       ElementType::Float32, true, {2, 3}},
      {"np.array([True, False, True])", ElementType::Bool, false, {3}},
      {"np.array(7.5)", ElementType::Float64, false, {}},
      {"np.zeros((0, 3), np.uint8)", ElementType::UInt8, false, {0, 3}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.expr);
    const std::string file = path("a.npy");
    ASSERT_EQ(python(std::string("np.save(path, ") + c.expr + ")", file), 0);
    NumericArray a = engine::readNpy(file);
    EXPECT_EQ(a.type, c.type);
    EXPECT_EQ(a.complex, c.complex);
    EXPECT_EQ(a.shape, c.shape);
    // Check column-major order against numpy's own element order, written as text.
    ASSERT_EQ(python(std::string("a = ") + c.expr +
                         "\nnp.savetxt(path + '.txt', np.atleast_1d(a).ravel(order='F').view(np.float32 if a.dtype == np.complex64 else a.dtype).astype(float) if a.dtype.kind == 'c' else np.atleast_1d(a).ravel(order='F').astype(float))",
                     file),
              0);
    std::ifstream txt(file + ".txt");
    std::vector<double> expected;
    for (double v; txt >> v;) expected.push_back(v);
    const int64_t n = a.numberOfElements();
    ASSERT_EQ(static_cast<int64_t>(expected.size()), n * (a.complex ? 2 : 1));
    for (int64_t i = 0; i < n; ++i) {
      if (a.complex) {
        EXPECT_EQ(a.valueAt(i), expected[2 * i]);
        EXPECT_EQ(a.valueAt(i, true), expected[2 * i + 1]);
      } else {
        EXPECT_EQ(a.valueAt(i), expected[i]);
      }
    }
  }
}

TEST_F(SignalFileTest, NumpyLoadsWhatTheEngineWrites) {
  NumericArray a;
  a.type = ElementType::Float64;
  a.complex = true;
  a.shape = {2, 3};
  for (int i = 0; i < 6; ++i) {
    const double pair[2] = {static_cast<double>(i), -0.5 * i};
    a.data.insert(a.data.end(), reinterpret_cast<const unsigned char *>(pair),
                  reinterpret_cast<const unsigned char *>(pair) + sizeof pair);
  }
  const std::string file = path("w.npy");
  engine::writeNpy(file, a);
  // Column-major element k is k - 0.5k i; numpy's a[r, c] is element c * 2 + r.
  EXPECT_EQ(python("a = np.load(path)\nk = np.arange(6).reshape(3, 2).T\n"
                   "assert a.shape == (2, 3) and a.dtype == np.complex128\n"
                   "assert np.array_equal(a, k - 0.5j * k)",
                   file),
            0);
  NumericArray back = engine::readNpy(file);
  EXPECT_EQ(back.shape, a.shape);
  EXPECT_EQ(back.data, a.data);

  NumericArray v;
  v.type = ElementType::Int8;
  v.shape = {4};
  v.data = {1, 2, 0xff, 4};
  engine::writeNpy(file, v);
  EXPECT_EQ(python("a = np.load(path)\nassert a.dtype == np.int8 and list(a) == [1, 2, -1, 4]", file), 0);
}

TEST_F(SignalFileTest, RefusesMalformedFiles) {
  auto writeRaw = [&](const std::string &header, size_t dataBytes) {
    std::string h = header;
    std::ofstream out(path("bad.npy"), std::ios::binary);
    out.write("\x93NUMPY\x01\x00", 8);
    const unsigned char len[2] = {static_cast<unsigned char>(h.size() & 0xff),
                                  static_cast<unsigned char>(h.size() >> 8)};
    out.write(reinterpret_cast<const char *>(len), 2);
    out << h << std::string(dataBytes, '\0');
  };
  const struct {
    std::string header;
    size_t bytes;
    const char *id;
  } cases[] = {
      {"{'descr': '<f8', 'fortran_order': False, 'shape': (4,), }", 16, "dsphost:signalFile:truncated"},
      {"{'descr': '<f8', 'fortran_order': False, 'shape': (4611686018427387904, 4), }", 8,
       "dsphost:signalFile:tooLarge"},
      {"{'descr': '<U8', 'fortran_order': False, 'shape': (1,), }", 32, "dsphost:signalFile:unsupportedType"},
      {"{'descr': '<f8', 'fortran_order': False, 'shape': (1,), '__import__': 1}", 8,
       "dsphost:signalFile:badHeader"},
      {"{'descr': '<f8', 'fortran_order': 0, 'shape': (1,)}", 8, "dsphost:signalFile:badHeader"},
      {"{'descr': '<f8', 'shape': (-1,), 'fortran_order': False}", 8, "dsphost:signalFile:badHeader"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.header);
    writeRaw(c.header, c.bytes);
    try {
      engine::readNpy(path("bad.npy"));
      ADD_FAILURE() << "accepted";
    } catch (const zeb::HostError &e) {
      EXPECT_EQ(e.id(), c.id);
    }
  }
  std::ofstream(path("text.npy")) << "hello";
  EXPECT_THROW(engine::readNpy(path("text.npy")), zeb::HostError);
  EXPECT_THROW(engine::readSignalFile(path("nothing.csv")), zeb::HostError);
}

TEST_F(SignalFileTest, WavRoundTripKeepsChannelsAndFrames) {
  NumericArray a;
  a.type = ElementType::Float64;
  a.shape = {5, 2};
  const double values[10] = {0, 0.25, -0.5, 0.5, -1, /* channel 2 */ 0.125, 0, 0, 0.75, -0.25};
  a.data.assign(reinterpret_cast<const unsigned char *>(values),
                reinterpret_cast<const unsigned char *>(values) + sizeof values);
  const std::string file = path("a.wav");
  engine::writeWav(file, a, 16000);
  int rate = 0;
  NumericArray b = engine::readWav(file, &rate);
  EXPECT_EQ(rate, 16000);
  ASSERT_EQ(b.shape, a.shape);
  // 16-bit PCM holds these values exactly.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(b.valueAt(i), values[i]) << i;
}

}  // namespace
