// Constant source, signal-file source and recording sink.
#include "host_blocks.h"

#include <cstring>

namespace engine {
namespace {

// Declares output 0 with the shape, type and complexity of a signal.
void declareOutput(TesStruct *S, const NumericArray &shapeOf, int64_t rows, int64_t cols, bool frame,
                   bool asVector) {
  tqSetNumOutputPorts(S, 1);
  if (asVector)
    tqSetOutputPortVectorDimension(S, 0, static_cast<int>(rows * cols));
  else
    tqSetOutputPortMatrixDimensions(S, 0, static_cast<int>(rows), static_cast<int>(cols));
  tqSetOutputPortDataType(S, 0, dataTypeIdOf(shapeOf.type));
  tqSetOutputPortComplexSignal(S, 0, shapeOf.complex ? 1 : 0);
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
  explicit ConstantSource(const ModelBlock &b) : value_(b.value), period_(b.period), frame_(b.frameBased) {}

  void initializeSizes(TesStruct *S) override {
    tqSetNumInputPorts(S, 0);
    const int64_t rows = value_.shape.size() > 0 ? value_.shape[0] : 1;
    const int64_t cols = value_.shape.size() > 1 ? value_.shape[1] : 1;
    // A sample-based vector constant is a 1-D signal; matrices and frames keep two dimensions.
    declareOutput(S, value_, rows, cols, frame_, !frame_ && (rows == 1 || cols == 1));
    declareSampleTime(S, period_);
  }

  void outputs(TesStruct *S, int) override {
    void *y = tqGetOutputPortSignal(S, 0);
    if (y) std::memcpy(y, value_.data.data(), value_.data.size());
  }

 private:
  NumericArray value_;
  double period_;
  bool frame_;
};

class FileSource : public HostBlock {
 public:
  explicit FileSource(const ModelBlock &b)
      : signal_(b.value), period_(b.period), frame_(b.frameBased), perFrame_(b.samplesPerFrame) {
    samples_ = signal_.shape.empty() ? 1 : signal_.shape[0];
    channels_ = signal_.shape.size() > 1 ? signal_.shape[1] : 1;
  }

  void initializeSizes(TesStruct *S) override {
    tqSetNumInputPorts(S, 0);
    if (frame_)
      declareOutput(S, signal_, perFrame_, channels_, true, false);
    else
      declareOutput(S, signal_, 1, channels_, false, true);
    declareSampleTime(S, period_);
  }

  // Each hit emits the next samplesPerFrame rows; past the end of the file, zeros.
  void outputs(TesStruct *S, int) override {
    auto *y = static_cast<unsigned char *>(tqGetOutputPortSignal(S, 0));
    if (!y) return;
    const size_t eb = signal_.bytesPerElement();
    const int64_t rows = frame_ ? perFrame_ : 1;
    for (int64_t c = 0; c < channels_; ++c)
      for (int64_t r = 0; r < rows; ++r) {
        const int64_t sample = next_ + r;
        unsigned char *dst = y + (c * rows + r) * eb;
        if (sample < samples_)
          std::memcpy(dst, signal_.data.data() + (c * samples_ + sample) * eb, eb);
        else
          std::memset(dst, 0, eb);
      }
    next_ += rows;
  }

 private:
  NumericArray signal_;
  double period_;
  bool frame_;
  int64_t perFrame_;
  int64_t samples_ = 0, channels_ = 1, next_ = 0;
};

class Sink : public HostBlock {
 public:
  explicit Sink(const ModelBlock &b) {
    record_.name = b.name;
    record_.format = b.sinkFormat;
    record_.sampleRate = b.sampleRate;
  }

  void initializeSizes(TesStruct *S) override {
    tqSetNumInputPorts(S, 1);
    tqSetNumOutputPorts(S, 0);
    tqSetInputPortDirectFeedThrough(S, 0, 1);
    declareSampleTime(S, -1.0);
  }

  void outputs(TesStruct *S, int) override {
    const auto *u = static_cast<const unsigned char *>(tqGetInputPortSignal(S, 0));
    const long long n = tes::portElementCount(S->inputs[0]);
    const long long eb = tes::elementBytes(S, S->inputs[0].dataType, S->inputs[0].complexity);
    if (!u || n <= 0 || eb <= 0) return;
    bytes_.insert(bytes_.end(), u, u + n * eb);
    ++hits_;
  }

  // Assembles the recorded hits into one column-major array.
  void finish(const TesStruct *S) {
    const TesPort &p = S->inputs[0];
    NumericArray &a = record_.signal;
    if (!elementTypeOfDataTypeId(p.dataType, a.type)) a.type = ElementType::Float64;
    a.complex = p.complexity == 1;
    const bool frame = tqGetInputPortFrameData(S, 0) == 1;
    const int64_t width = tes::portElementCount(p) > 0 ? tes::portElementCount(p) : 0;
    const int64_t rowsPerHit = frame && p.numDims >= 1 ? p.dims[0] : 1;
    const int64_t cols = rowsPerHit > 0 ? width / rowsPerHit : 0;
    if (frame)
      a.shape = {hits_ * rowsPerHit, cols};
    else if (p.numDims >= 2 && p.dims[0] > 1 && p.dims[1] > 1)
      a.shape = {hits_, p.dims[0], p.dims[1]};
    else
      a.shape = {hits_, width};
    const size_t eb = a.bytesPerElement();
    const int64_t totalRows = hits_ * rowsPerHit;
    a.data.assign(bytes_.size(), 0);
    for (int64_t h = 0; h < hits_; ++h)
      for (int64_t c = 0; c < cols; ++c)
        for (int64_t r = 0; r < rowsPerHit; ++r) {
          const size_t from = ((h * width) + c * rowsPerHit + r) * eb;
          const size_t to = (c * totalRows + h * rowsPerHit + r) * eb;
          if (from + eb <= bytes_.size() && to + eb <= a.data.size())
            std::memcpy(&a.data[to], &bytes_[from], eb);
        }
  }

  const SinkRecord &record() const { return record_; }

 private:
  SinkRecord record_;
  std::vector<unsigned char> bytes_;
  int64_t hits_ = 0;
};

}  // namespace

std::unique_ptr<HostBlock> makeHostBlock(const ModelBlock &block) {
  switch (block.kind) {
    case BlockKind::ConstantSource: return std::make_unique<ConstantSource>(block);
    case BlockKind::FileSource: return std::make_unique<FileSource>(block);
    case BlockKind::Sink: return std::make_unique<Sink>(block);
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
