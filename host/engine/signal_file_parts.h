// Pieces of the signal-file formats shared by the whole-file readers and writers, the readers
// that read a file as a run goes and the streams that write a recording as a run goes.
#pragma once

#include <engine/numeric_array.h>

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// The magic, version, length and header dict of a .npy file, padded with spaces to a multiple
// of 64 bytes and to at least minimumLength (room to rewrite the shape later in place).
std::string npyHeader(ElementType type, bool complex, bool fortranOrder, const std::vector<int64_t> &shape,
                      size_t minimumLength = 0);

// A sample in [-1, 1) as 16-bit PCM: scaled by 32768, rounded, saturated; NaN gives 0.
short pcm16Sample(double x);

// An open file descriptor, closed with its owner.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd = -1) : fd_(fd) {}
  FileDescriptor(FileDescriptor &&o) noexcept : fd_(o.release()) {}
  FileDescriptor &operator=(FileDescriptor &&o) noexcept;
  FileDescriptor(const FileDescriptor &) = delete;
  FileDescriptor &operator=(const FileDescriptor &) = delete;
  ~FileDescriptor();
  int get() const { return fd_; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

// The regular file at path, open for reading; throws "dsphost:signalFile:notRegular" for a
// pipe, device, socket or folder (refused before anything waits on it) and
// "dsphost:signalFile:cannotOpen" when it cannot be opened.
int openSignalFileForReading(const std::string &path);

// n bytes at offset of fd (pread, resumed after a short read); false when the file ends first or
// a read fails.
bool preadAll(int fd, void *to, size_t n, uint64_t offset);

// What a .npy header says: the array's type, complexity and shape (data empty), its element
// order, its byte order and where its data lie.
struct NpyLayout {
  NumericArray array;
  bool fortranOrder = false;
  bool bigEndian = false;
  uint64_t dataOffset = 0;
  uint64_t dataBytes = 0;
};
// Reads and checks the header of the .npy file open at fd, against the bytes the file holds.
NpyLayout readNpyLayout(int fd, const std::string &path);
// File elements as the engine holds them: little-endian, booleans 0 or 1.
void normalizeNpyElements(const NpyLayout &layout, unsigned char *data, size_t bytes);

}  // namespace engine
