// Constant source, signal source (file or inline) and recording sink.
#include "host_blocks.h"

#include "signal_stream.h"

#include <engine/variable_size_hits.h>
#include <zeb.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace engine {
namespace {

// A source's elements as the output port holds them: column-major, complex interleaved, of the
// port's data type (a registered fixed-point type when the model asks for one).
struct SourceData {
  int dataTypeId = 0;
  bool complex = false;
  size_t elementBytes = 0;  // one (complex) element
  std::vector<unsigned char> bytes;
};

// The port data type of a source's output: the values' own, or the registered fixed-point type
// the model asks for (under the model's data-type override); false with the record's error
// status set on failure.
bool sourceDataType(TesStruct *S, const NumericArray &value, const ModelBlock::FixedPoint &fixedPoint, SourceData &out) {
  out.complex = value.complex;
  if (fixedPoint.wordLength == 0) {
    out.dataTypeId = dataTypeIdOf(value.type);
    out.elementBytes = value.bytesPerElement();
    return true;
  }
  // The model's data-type override applies to a source's fixed-point type as to any block's
  // output: double, single or the type's scaled-double twin. Blocks read their inputs and size
  // their work in the overridden types.
  const int override = S->model->dataTypeOverride;
  const bool overridden = override != 0 && S->model->dataTypeOverrideAppliesTo != 1;
  if (overridden && override == 1)
    out.dataTypeId = tes::kTypeDouble;
  else if (overridden && override == 2)
    out.dataTypeId = tes::kTypeSingle;
  else
    out.dataTypeId = tqRegisterFixPtDataType(S, fixedPoint.isSigned, fixedPoint.wordLength, fixedPoint.fractionLength,
                                             overridden && override == 3);
  if (out.dataTypeId < 0) return false;
  out.elementBytes = static_cast<size_t>(tqGetDataTypeSize(S, out.dataTypeId)) * (out.complex ? 2 : 1);
  return true;
}

// The values as the output port holds them, in the data type sourceDataType chose (converted
// with the host's rule for a fixed-point type); false with the record's error status set.
bool convertSourceValues(TesStruct *S, const NumericArray &value, const ModelBlock::FixedPoint &fixedPoint,
                         const SourceData &type, std::vector<unsigned char> &out) {
  if (fixedPoint.wordLength == 0) {
    out = value.data;
    return true;
  }
  const int size = tqGetDataTypeSize(S, type.dataTypeId);
  const int64_t n = value.numberOfElements();
  out.assign(static_cast<size_t>(n) * type.elementBytes, 0);
  for (int64_t i = 0; i < n; ++i)
    for (int part = 0; part < (type.complex ? 2 : 1); ++part) {
      const double v = value.valueAt(i, part == 1);
      if (!tes::convertFromDouble(*S->model, type.dataTypeId, &v, 1,
                                  out.data() + static_cast<size_t>(i) * type.elementBytes + part * size))
        return false;
    }
  return true;
}

// Builds the output data of a source; false with the record's error status set on failure.
bool makeSourceData(TesStruct *S, const NumericArray &value, const ModelBlock::FixedPoint &fixedPoint,
                    SourceData &out) {
  return sourceDataType(S, value, fixedPoint, out) && convertSourceValues(S, value, fixedPoint, out, out.bytes);
}

// Declares output 0: rows x cols of the source data, frame based or not.
void declareOutput(TesStruct *S, const SourceData &data, int64_t rows, int64_t cols, bool frame, bool asVector) {
  tqSetNumOutputPorts(S, 1);
  if (asVector)
    tqSetOutputPortVectorDimension(S, 0, static_cast<int>(rows * cols));
  else
    tqSetOutputPortMatrixDimensions(S, 0, static_cast<int>(rows), static_cast<int>(cols));
  tqSetOutputPortDataType(S, 0, data.dataTypeId);
  tqSetOutputPortComplexSignal(S, 0, data.complex ? 1 : 0);
  tqSetOutputPortFrameData(S, 0, frame ? 1 : 0);
  tqSetOutputPortDimensionsMode(S, 0, 0);
}

void declareSampleTime(TesStruct *S, double period) {
  tqSetNumSampleTimes(S, 1);
  tqSetSampleTime(S, 0, period);
  tqSetOffsetTime(S, 0, 0.0);
}

class ConstantSource : public HostBlock {
 public:
  explicit ConstantSource(const ModelBlock &b)
      : value_(b.value), fixedPoint_(b.fixedPoint), period_(b.period), frame_(b.frameBased) {}

  void initializeSizes(TesStruct *S) override {
    tqSetNumInputPorts(S, 0);
    if (!makeSourceData(S, value_, fixedPoint_, data_)) return;
    const int64_t rows = value_.shape.size() > 0 ? value_.shape[0] : 1;
    const int64_t cols = value_.shape.size() > 1 ? value_.shape[1] : 1;
    // A sample-based vector constant is a 1-D signal; matrices and frames keep two dimensions.
    declareOutput(S, data_, rows, cols, frame_, !frame_ && (rows == 1 || cols == 1));
    declareSampleTime(S, period_);
  }

  void outputs(TesStruct *S, int) override {
    void *y = tqGetOutputPortSignal(S, 0);
    if (y) std::memcpy(y, data_.bytes.data(), data_.bytes.size());
  }

 private:
  NumericArray value_;
  ModelBlock::FixedPoint fixedPoint_;
  double period_;
  bool frame_;
  SourceData data_;
};

// The most elements a port holds.
constexpr int64_t kLargestPortWidth = 2147483647;

class SignalSource : public HostBlock {
 public:
  explicit SignalSource(const ModelBlock &b)
      : signal_(b.value), file_(b.fileReader), fixedPoint_(b.fixedPoint), period_(b.period), frame_(b.frameBased),
        perFrame_(b.samplesPerFrame), rowsPerStep_(b.rowsPerStep) {
    samples_ = signal_.shape.empty() ? 1 : signal_.shape[0];
    channels_ = signal_.shape.size() > 1 ? signal_.shape[1] : 1;
  }

  void initializeSizes(TesStruct *S) override {
    tqSetNumInputPorts(S, 0);
    if (file_ ? !sourceDataType(S, signal_, fixedPoint_, data_) : !makeSourceData(S, signal_, fixedPoint_, data_)) return;
    // A file may claim more channels than a port holds (its header is all it has to give): the
    // width is refused before the rows read at a time are counted from it.
    const int64_t hitRows = frame_ ? std::max<int64_t>(perFrame_, 1) : 1;
    if (channels_ > kLargestPortWidth / hitRows) {
      tes::setErrorDiagnostic(S, {"dsphost:engine:widthOverflow",
                                  {{"string", S->blockPath},
                                   {"string", "output 1"},
                                   {"string", std::to_string(hitRows)},
                                   {"string", std::to_string(channels_)}}});
      return;
    }
    if (file_ && !reserveWindow(S)) return;
    if (frame_)
      declareOutput(S, data_, perFrame_, channels_, true, false);
    else
      declareOutput(S, data_, 1, channels_, false, true);
    if (!rowsPerStep_.empty()) {
      // A variable-size frame of at most perFrame_ rows; outputs sets its current rows.
      tqSetOutputPortDimensionsMode(S, 0, 1);
      tqSetSignalSizesComputeType(S, 1);
    }
    declareSampleTime(S, period_);
  }

  // Each hit emits the next samplesPerFrame rows (or the hit's entry of rowsPerStep, the rows
  // packed column after column); past the end of the signal, zeros.
  void outputs(TesStruct *S, int) override {
    auto *y = static_cast<unsigned char *>(tqGetOutputPortSignal(S, 0));
    if (!y) return;
    const size_t eb = data_.elementBytes;
    int64_t rows = frame_ ? perFrame_ : 1;
    if (!rowsPerStep_.empty()) {
      rows = rowsPerStep_[static_cast<size_t>(hits_++ % static_cast<int64_t>(rowsPerStep_.size()))];
      tqSetCurrentOutputPortDimensions(S, 0, 0, static_cast<int>(rows));
      tqSetCurrentOutputPortDimensions(S, 0, 1, static_cast<int>(channels_));
      std::memset(y, 0, static_cast<size_t>(perFrame_ * channels_) * eb);
    }
    // The values of the hit: the whole signal, or the file's window that holds the hit's rows.
    const unsigned char *values = data_.bytes.data();
    int64_t first = 0, held = samples_;
    if (file_ && next_ < samples_) {
      if (!readWindow(S, next_, rows)) return;
      values = window_.data();
      first = windowFirst_;
      held = windowRows_;
    }
    for (int64_t c = 0; c < channels_; ++c)
      for (int64_t r = 0; r < rows; ++r) {
        const int64_t sample = next_ + r;
        unsigned char *dst = y + (c * rows + r) * eb;
        if (sample < samples_)
          std::memcpy(dst, values + (c * held + sample - first) * eb, eb);
        else
          std::memset(dst, 0, eb);
      }
    next_ += rows;
  }

 private:
  // A file is read a window of rows at a time: at least one hit's rows, about 256 KiB of them
  // for narrow signals. The window (and, for a fixed-point output, the file's rows it is
  // converted from) is what the source holds of the file; it is charged to the model's memory.
  bool reserveWindow(TesStruct *S) {
    constexpr int64_t kWindowBytes = 256 * 1024;
    const int64_t hitRows = frame_ ? std::max<int64_t>(perFrame_, 1) : 1;
    const int64_t rowBytes = std::max<int64_t>(channels_, 1) * static_cast<int64_t>(data_.elementBytes);
    const int64_t fileRowBytes = std::max<int64_t>(channels_, 1) * static_cast<int64_t>(signal_.bytesPerElement());
    const int64_t perRow = rowBytes + (fixedPoint_.wordLength ? fileRowBytes : 0);
    windowCapacity_ = std::min(std::max<int64_t>(samples_, 1), std::max(hitRows, kWindowBytes / std::max<int64_t>(perRow, 1)));
    // A hit's elements fit a port, so these bytes cannot overflow.
    return tes::reserveModelMemory(S, windowCapacity_ * perRow, "the rows of its signal file it reads at a time");
  }

  // Makes the window hold rows first .. first + rows - 1 (those inside the file).
  bool readWindow(TesStruct *S, int64_t first, int64_t rows) {
    const int64_t last = std::min(first + rows, samples_);
    if (first >= windowFirst_ && last <= windowFirst_ + windowRows_) return true;
    const int64_t count = std::min(std::max(windowCapacity_, last - first), samples_ - first);
    const size_t fileBytes = static_cast<size_t>(count * channels_) * signal_.bytesPerElement();
    windowFirst_ = first;
    windowRows_ = 0;
    if (fixedPoint_.wordLength == 0) {
      window_.resize(fileBytes);
      file_->read(first, count, window_.data());
    } else {
      // The file's rows before conversion are kept between windows, as the window is.
      rowsRead_.type = signal_.type;
      rowsRead_.complex = signal_.complex;
      rowsRead_.shape = {count, channels_};
      rowsRead_.data.resize(fileBytes);
      file_->read(first, count, rowsRead_.data.data());
      if (!convertSourceValues(S, rowsRead_, fixedPoint_, data_, window_)) return false;
    }
    windowRows_ = count;
    return true;
  }

  NumericArray signal_;
  std::shared_ptr<const SignalFileReader> file_;
  ModelBlock::FixedPoint fixedPoint_;
  double period_;
  bool frame_;
  int64_t perFrame_;
  std::vector<int64_t> rowsPerStep_;
  int64_t samples_ = 0, channels_ = 1, next_ = 0, hits_ = 0;
  SourceData data_;
  // A file's window: windowRows_ rows from windowFirst_, column-major, as the port holds them.
  std::vector<unsigned char> window_;
  NumericArray rowsRead_;  // a fixed-point output's file rows, before their conversion
  int64_t windowFirst_ = 0, windowRows_ = 0, windowCapacity_ = 0;
};

// How a sink's input is recorded: the element type of the file, the bytes of one element and
// the shape of what one hit adds.
struct RecordingLayout {
  size_t partBytes = 0;  // one real element
  int64_t rawBytes = 0;  // a 16-byte fixed-point container (or an opaque type): kept as raw bytes
  size_t elementBytes = 0;  // both parts of a complex value; the raw bytes of an opaque one
  bool frame = false;
  int64_t width = 0;       // compiled elements of the input
  int64_t rowsPerHit = 1;  // frame rows (compiled; variable-size frames add their current rows)
  int64_t cols = 0;        // channels of a frame
  bool matrix = false;     // a sample-based matrix: one (rows, cols) matrix per hit
  bool variable = false;   // a variable-size signal: its current dimensions are recorded too
  std::vector<int32_t> largest;  // the compiled dimensions
};

// The layout of the sink's input, and the record's element type and fixed-point attributes.
RecordingLayout layoutOf(const TesStruct *S, SinkRecord &record) {
  const TesPort &p = S->inputs[0];
  RecordingLayout l;
  NumericArray &a = record.signal;
  a.complex = p.complexity == 1;
  if (elementTypeOfDataTypeId(p.dataType, a.type)) {
    l.partBytes = elementSize(a.type);
  } else if (const tes::DataTypeInfo *t = tqGetDataTypeInfo(S, p.dataType); t && t->isFixedPoint) {
    record.fixedPoint = !t->scaledDouble;
    record.isSigned = t->isSigned;
    record.wordLength = t->wordLength;
    record.fractionLength = t->fractionLength;
    l.partBytes = static_cast<size_t>(t->size);
    if (t->scaledDouble) a.type = ElementType::Float64;
    else if (t->size == 1) a.type = t->isSigned ? ElementType::Int8 : ElementType::UInt8;
    else if (t->size == 2) a.type = t->isSigned ? ElementType::Int16 : ElementType::UInt16;
    else if (t->size == 4) a.type = t->isSigned ? ElementType::Int32 : ElementType::UInt32;
    else if (t->size == 8) a.type = t->isSigned ? ElementType::Int64 : ElementType::UInt64;
    else {
      a.type = ElementType::UInt8;
      l.rawBytes = t->size;
    }
  } else {
    a.type = ElementType::UInt8;  // an opaque type: its bytes
    l.rawBytes = tes::elementBytes(S, p.dataType, 0) > 0 ? tes::elementBytes(S, p.dataType, 0) : 1;
    l.partBytes = static_cast<size_t>(l.rawBytes);
  }
  if (l.rawBytes) a.complex = false;  // raw bytes of both parts stay together in the last dimension
  l.elementBytes = l.partBytes * (p.complexity == 1 ? 2 : 1);
  l.frame = tqGetInputPortFrameData(S, 0) == 1;
  l.width = tes::portElementCount(p) > 0 ? tes::portElementCount(p) : 0;
  l.rowsPerHit = l.frame && p.numDims >= 1 ? p.dims[0] : 1;
  l.cols = l.rowsPerHit > 0 ? l.width / l.rowsPerHit : 0;
  l.matrix = !l.frame && p.numDims >= 2 && p.dims[0] > 1 && p.dims[1] > 1;
  l.variable = tqGetInputPortDimensionsMode(S, 0) == 1;
  l.largest.assign(p.dims.begin(), p.dims.begin() + std::max(p.numDims, 0));
  record.variableSize = l.variable;
  record.sizes.type = ElementType::Int32;
  return l;
}

// The shape of the recording after `rows` rows (hits, or frame rows): (rows, width),
// (rows, channels) or (rows, matrix rows, matrix cols), with a last dimension of raw bytes.
std::vector<int64_t> recordingShape(const RecordingLayout &l, const TesPort &p, int64_t rows) {
  std::vector<int64_t> shape;
  if (l.frame)
    shape = {rows, l.cols};
  else if (l.matrix)
    shape = {rows, p.dims[0], p.dims[1]};
  else
    shape = {rows, l.width};
  if (l.rawBytes) shape.push_back(static_cast<int64_t>(l.elementBytes));
  return shape;
}

// A recording that goes to its file as the run goes: each hit is turned row-major and appended.
class RecordingStream {
 public:
  RecordingStream(const std::string &path, const std::string &format, int sampleRate, const RecordingLayout &layout,
                  const SinkRecord &record, const TesPort &p)
      : layout_(layout), record_(record) {
    if (layout.variable)
      sizes_ = std::make_unique<NpyStream>(record.sizesFile, ElementType::Int32, false,
                                           std::vector<int64_t>{static_cast<int64_t>(layout.largest.size())});
    std::vector<int64_t> rowShape = recordingShape(layout, p, 0);
    rowShape.erase(rowShape.begin());
    if (format == "wav") {
      if (record.signal.complex) failWrite("unsupportedType", path, "complex data cannot be written to .wav");
      if (rowShape.size() != 1) failWrite("badShape", path, "a .wav file holds (frames, channels)");
      wav_ = std::make_unique<WavStream>(path, static_cast<int>(rowShape[0]), sampleRate);
    } else {
      npy_ = std::make_unique<NpyStream>(path, record.signal.type, record.signal.complex, rowShape);
    }
    if (layout.matrix) matrixRows_ = p.dims[0], matrixCols_ = p.dims[1];
  }

  // One hit of n elements, column-major as the port holds them, and a variable-size hit's
  // current dimensions.
  void append(const unsigned char *u, long long n, const std::vector<int32_t> &dims) {
    if (sizes_) sizes_->append(dims.data(), 1);
    const size_t eb = layout_.elementBytes;
    int64_t rows = 1, rowLength = n, colsInHit = 1;
    if (layout_.frame && layout_.cols > 0) {
      rows = n / layout_.cols;
      rowLength = layout_.cols;
      colsInHit = layout_.cols;
    } else if (layout_.matrix) {
      rows = matrixRows_;  // a matrix per hit, transposed row by row
      colsInHit = matrixCols_;
    }
    // Row-major: element (r, c) of a hit of `rows` rows.
    row_.resize(static_cast<size_t>(n) * eb);
    if (colsInHit == 1 && !layout_.matrix) {
      if (!row_.empty()) std::memcpy(row_.data(), u, row_.size());  // an empty port may have no data
    } else {
      for (int64_t r = 0; r < rows; ++r)
        for (int64_t c = 0; c < colsInHit; ++c)
          std::memcpy(&row_[static_cast<size_t>(r * colsInHit + c) * eb], u + static_cast<size_t>(c * rows + r) * eb, eb);
    }
    if (npy_) {
      npy_->append(row_.data(), layout_.matrix ? 1 : rows);
      return;
    }
    // A .wav stream holds one frame per row of real values.
    scratch_.type = record_.signal.type;
    scratch_.complex = false;
    scratch_.data.assign(row_.begin(), row_.end());
    values_.resize(static_cast<size_t>(n));
    for (long long i = 0; i < n; ++i) values_[static_cast<size_t>(i)] = scratch_.valueAt(i);
    wav_->append(values_.data(), n / (rowLength > 0 ? rowLength : 1));
  }

  void close() {
    if (sizes_) sizes_->close();
    if (npy_) npy_->close();
    if (wav_) wav_->close();
  }

 private:
  [[noreturn]] static void failWrite(const std::string &key, const std::string &path, const std::string &what) {
    throw zeb::HostError("dsphost:signalFile:" + key, path + ": " + what, {path, what});
  }

  RecordingLayout layout_;
  const SinkRecord &record_;
  int64_t matrixRows_ = 0, matrixCols_ = 0;
  std::unique_ptr<NpyStream> npy_;
  std::unique_ptr<WavStream> wav_;
  std::unique_ptr<NpyStream> sizes_;
  std::vector<unsigned char> row_;
  NumericArray scratch_;
  std::vector<double> values_;
};

class Sink : public HostBlock {
 public:
  Sink(const ModelBlock &b, const std::string &recordFolder) {
    record_.name = b.name;
    record_.format = b.sinkFormat;
    record_.sampleRate = b.sampleRate;
    if (!recordFolder.empty()) {
      record_.file = (std::filesystem::path(recordFolder) / (b.name + "." + b.sinkFormat)).string();
      record_.sizesFile = sizesPath(recordFolder, b.name);
    }
  }

  void initializeSizes(TesStruct *S) override {
    tqSetNumInputPorts(S, 1);
    tqSetNumOutputPorts(S, 0);
    tqSetInputPortDirectFeedThrough(S, 0, 1);
    declareSampleTime(S, -1.0);
  }

  void outputs(TesStruct *S, int) override {
    const auto *u = static_cast<const unsigned char *>(tqGetInputPortSignal(S, 0));
    // A variable-size frame adds its current rows only; other signals are recorded at their
    // compiled width, one row per hit: a variable-size one with its current elements at their
    // own indices and zeros beyond.
    const bool variable = tqGetInputPortDimensionsMode(S, 0) == 1;
    const bool variableFrame = variable && tqGetInputPortFrameData(S, 0) == 1;
    const long long n = variableFrame ? tqGetInputPortWidth(S, 0) : tes::portElementCount(S->inputs[0]);
    const long long eb = tes::elementBytes(S, S->inputs[0].dataType, S->inputs[0].complexity);
    if (!u || n < 0 || eb <= 0) return;
    if (variable) dims_ = currentDimensions(S, true, 0);
    const long long sizeBytes = static_cast<long long>(dims_.size() * sizeof(int32_t));
    // The recording's copies are charged to the model's memory: one hit's row for a file, every
    // hit for a recording kept in memory. A refused hit is not counted: the recording keeps the
    // hits before it.
    if (record_.file.empty() || !stream_) chargeRecording(S, n * eb + sizeBytes);
    if (variable && !variableFrame) {
      const TesPort &p = S->inputs[0];
      largest_.assign(p.dims.begin(), p.dims.begin() + std::max(p.numDims, 0));
      corner_.resize(static_cast<size_t>(n * eb));
      unpackToCorner(u, dims_, largest_, static_cast<size_t>(eb), corner_.data());
      u = corner_.data();
    }
    ++hits_;
    if (!record_.file.empty()) {
      openStream(S);
      stream_->append(u, n, dims_);
      if (layout_.frame && layout_.cols > 0) streamedRows_ += n / layout_.cols;
      return;
    }
    bytes_.insert(bytes_.end(), u, u + n * eb);
    hitElements_.push_back(n);
    sizes_.insert(sizes_.end(), dims_.begin(), dims_.end());
  }

  // Completes the recording: the file of a streamed one, else the recorded hits as one
  // column-major array.
  void finish(const TesStruct *S) {
    if (!record_.file.empty()) {
      openStream(S);  // a sink that was never hit still leaves an empty recording
      finished_ = true;
      std::unique_ptr<RecordingStream> stream = std::move(stream_);
      record_.signal.shape = recordingShape(layout_, S->inputs[0], layout_.frame ? streamedRows_ : hits_);
      if (layout_.variable) record_.sizes.shape = {hits_, static_cast<int64_t>(layout_.largest.size())};
      stream->close();
      return;
    }
    assemble(S);
    if (record_.variableSize) assembleSizes(S);
  }

  const SinkRecord &record() const { return record_; }

 private:
  static void chargeRecording(TesStruct *S, long long bytes) {
    if (tes::chargeModelMemory(S, bytes)) return;
    const std::string what = "its recording", size = std::to_string(bytes),
                      limit = std::to_string(tes::modelMemoryLimit(S));
    throw zeb::HostError("dsphost:engine:memoryLimit",
                         S->blockPath + ": " + what + " would take " + size + " bytes, more than the memory limit",
                         {S->blockPath, what, size, limit});
  }

  void openStream(const TesStruct *S) {
    if (stream_ || finished_) return;
    layout_ = layoutOf(S, record_);
    if (!layout_.variable) record_.sizesFile.clear();  // a fixed-size recording has no sizes
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(record_.file).parent_path(), ec);
    stream_ = std::make_unique<RecordingStream>(record_.file, record_.format, record_.sampleRate, layout_, record_,
                                                S->inputs[0]);
  }

  void assemble(const TesStruct *S) {
    const TesPort &p = S->inputs[0];
    const RecordingLayout l = layoutOf(S, record_);
    NumericArray &a = record_.signal;
    const size_t eb = l.elementBytes;
    const int64_t width = l.width, rowsPerHit = l.rowsPerHit, cols = l.cols;
    // Element `to` of the column-major recording of `elements` elements from `from`; raw bytes
    // put the byte index in the slowest dimension.
    auto place = [&](int64_t to, const unsigned char *from, int64_t elements) {
      if (l.rawBytes) {
        for (size_t k = 0; k < eb; ++k) a.data[k * elements + to] = from[k];
      } else {
        std::memcpy(&a.data[to * eb], from, eb);
      }
    };
    if (cols > 0 && std::any_of(hitElements_.begin(), hitElements_.end(), [&](long long n) { return n != width; })) {
      // Frames of varying length: each hit adds its current rows.
      int64_t rows = 0;
      for (long long n : hitElements_) rows += n / cols;
      a.shape = recordingShape(l, p, rows);
      a.data.assign(static_cast<size_t>(rows * cols) * eb, 0);
      int64_t firstRow = 0;
      size_t offset = 0;
      for (long long n : hitElements_) {
        const int64_t hitRows = n / cols;
        for (int64_t c = 0; c < cols; ++c)
          for (int64_t r = 0; r < hitRows; ++r)
            place(c * rows + firstRow + r, &bytes_[offset + static_cast<size_t>(c * hitRows + r) * eb], rows * cols);
        firstRow += hitRows;
        offset += static_cast<size_t>(n) * eb;
      }
      return;
    }
    a.shape = recordingShape(l, p, l.frame ? hits_ * rowsPerHit : hits_);
    const int64_t totalRows = hits_ * rowsPerHit;
    a.data.assign(bytes_.size(), 0);
    for (int64_t h = 0; h < hits_; ++h)
      for (int64_t c = 0; c < cols; ++c)
        for (int64_t r = 0; r < rowsPerHit; ++r) {
          const size_t from = ((h * width) + c * rowsPerHit + r) * eb;
          if (from + eb > bytes_.size()) continue;
          place(c * totalRows + h * rowsPerHit + r, &bytes_[from], totalRows * cols);
        }
  }

  // The hits' current dimensions, hit after hit, as one column-major (hits, dimensions) array.
  void assembleSizes(const TesStruct *S) {
    const int64_t d = std::max(S->inputs[0].numDims, 0);
    NumericArray &a = record_.sizes;
    a.shape = {hits_, d};
    a.data.assign(sizes_.size() * sizeof(int32_t), 0);
    for (int64_t h = 0; h < hits_; ++h)
      for (int64_t k = 0; k < d; ++k)
        std::memcpy(&a.data[static_cast<size_t>(k * hits_ + h) * sizeof(int32_t)], &sizes_[static_cast<size_t>(h * d + k)],
                    sizeof(int32_t));
  }

  SinkRecord record_;
  std::vector<long long> hitElements_;
  std::vector<int32_t> sizes_;     // current dimensions of every hit of a variable-size input
  std::vector<int32_t> dims_;      // those of the current hit
  std::vector<int32_t> largest_;       // the compiled dimensions of a sample-based one
  std::vector<unsigned char> corner_;  // such a hit at its largest size
  std::vector<unsigned char> bytes_;
  int64_t hits_ = 0;
  // Streaming to record_.file.
  RecordingLayout layout_;
  std::unique_ptr<RecordingStream> stream_;
  int64_t streamedRows_ = 0;
  bool finished_ = false;
};

}  // namespace

std::unique_ptr<HostBlock> makeHostBlock(const ModelBlock &block, const std::string &recordFolder) {
  switch (block.kind) {
    case BlockKind::ConstantSource: return std::make_unique<ConstantSource>(block);
    case BlockKind::FileSource: return std::make_unique<SignalSource>(block);
    case BlockKind::Sink: return std::make_unique<Sink>(block, recordFolder);
    default: return nullptr;
  }
}

const SinkRecord *sinkRecordOf(const HostBlock &block) {
  const auto *s = dynamic_cast<const Sink *>(&block);
  return s ? &s->record() : nullptr;
}

void finishSink(HostBlock &block, const TesStruct *S) {
  if (auto *s = dynamic_cast<Sink *>(&block)) s->finish(S);
}

}  // namespace engine
