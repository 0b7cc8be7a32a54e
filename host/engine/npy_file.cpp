// .npy reader and writer. The header is outside input: every field is parsed strictly, sizes
// are checked against overflow and against the bytes the file really holds.
#include <engine/signal_file.h>
#include "signal_file_parts.h"
#include <zeb.h>

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>

namespace engine {
namespace {

constexpr size_t maxHeaderLength = 1 << 16;
constexpr int maxDimensions = 32;

[[noreturn]] void fail(const std::string &key, const std::string &path, const std::string &what) {
  throw zeb::HostError("dsphost:signalFile:" + key, path + ": " + what, {path, what});
}

struct Descr {
  ElementType type;
  bool complex;
  bool bigEndian;
};

bool parseDescr(const std::string &d, Descr &out) {
  if (d.size() < 3) return false;
  const char order = d[0];
  if (order != '<' && order != '>' && order != '|' && order != '=') return false;
  const std::string code = d.substr(1);
  out.bigEndian = order == '>';
  out.complex = false;
  struct Entry {
    const char *code;
    ElementType type;
    bool complex;
  };
  static const Entry table[] = {
      {"f8", ElementType::Float64, false}, {"f4", ElementType::Float32, false},
      {"i1", ElementType::Int8, false},    {"u1", ElementType::UInt8, false},
      {"i2", ElementType::Int16, false},   {"u2", ElementType::UInt16, false},
      {"i4", ElementType::Int32, false},   {"u4", ElementType::UInt32, false},
      {"i8", ElementType::Int64, false},   {"u8", ElementType::UInt64, false},
      {"b1", ElementType::Bool, false},    {"c16", ElementType::Float64, true},
      {"c8", ElementType::Float32, true}};
  for (const Entry &e : table)
    if (code == e.code) {
      out.type = e.type;
      out.complex = e.complex;
      return true;
    }
  return false;
}

std::string descrOf(ElementType type, bool complex) {
  if (complex) return type == ElementType::Float32 ? "<c8" : "<c16";
  switch (type) {
    case ElementType::Float64: return "<f8";
    case ElementType::Float32: return "<f4";
    case ElementType::Int8: return "|i1";
    case ElementType::UInt8: return "|u1";
    case ElementType::Int16: return "<i2";
    case ElementType::UInt16: return "<u2";
    case ElementType::Int32: return "<i4";
    case ElementType::UInt32: return "<u4";
    case ElementType::Int64: return "<i8";
    case ElementType::UInt64: return "<u8";
    case ElementType::Bool: return "|b1";
  }
  return "<f8";
}

// A minimal reader of the Python literal dict that .npy headers hold.
class HeaderParser {
 public:
  explicit HeaderParser(const std::string &text) : s_(text) {}

  bool parse(std::string &descr, bool &fortran, std::vector<int64_t> &shape) {
    bool haveDescr = false, haveOrder = false, haveShape = false;
    skip();
    if (!eat('{')) return false;
    for (;;) {
      skip();
      if (eat('}')) break;
      std::string key;
      if (!str(key)) return false;
      skip();
      if (!eat(':')) return false;
      skip();
      if (key == "descr") {
        if (!str(descr)) return false;
        haveDescr = true;
      } else if (key == "fortran_order") {
        if (!boolean(fortran)) return false;
        haveOrder = true;
      } else if (key == "shape") {
        if (!tuple(shape)) return false;
        haveShape = true;
      } else {
        return false;
      }
      skip();
      if (eat(',')) continue;
      skip();
      if (eat('}')) break;
      return false;
    }
    skip();
    return pos_ == s_.size() && haveDescr && haveOrder && haveShape;
  }

 private:
  void skip() {
    while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_]))) ++pos_;
  }
  bool eat(char c) {
    if (pos_ < s_.size() && s_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  bool str(std::string &out) {
    if (pos_ >= s_.size() || (s_[pos_] != '\'' && s_[pos_] != '"')) return false;
    const char quote = s_[pos_++];
    const size_t end = s_.find(quote, pos_);
    if (end == std::string::npos || end - pos_ > 64) return false;
    out = s_.substr(pos_, end - pos_);
    pos_ = end + 1;
    return true;
  }
  bool boolean(bool &out) {
    if (s_.compare(pos_, 4, "True") == 0) {
      out = true;
      pos_ += 4;
      return true;
    }
    if (s_.compare(pos_, 5, "False") == 0) {
      out = false;
      pos_ += 5;
      return true;
    }
    return false;
  }
  bool tuple(std::vector<int64_t> &out) {
    out.clear();
    if (!eat('(')) return false;
    for (;;) {
      skip();
      if (eat(')')) return true;
      int64_t v = 0;
      size_t digits = 0;
      while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_]))) {
        if (v > (std::numeric_limits<int64_t>::max() - 9) / 10) return false;
        v = v * 10 + (s_[pos_++] - '0');
        ++digits;
      }
      if (digits == 0) return false;
      // numpy may write "3L" in old files.
      eat('L');
      out.push_back(v);
      if (out.size() > static_cast<size_t>(maxDimensions)) return false;
      skip();
      if (eat(',')) continue;
      skip();
      if (eat(')')) return true;
      return false;
    }
  }

  const std::string &s_;
  size_t pos_ = 0;
};

void swapBytes(unsigned char *data, size_t bytes, size_t width) {
  if (width < 2) return;
  for (size_t i = 0; i + width <= bytes; i += width)
    for (size_t a = i, b = i + width - 1; a < b; ++a, --b) std::swap(data[a], data[b]);
}

// Reorders row-major (C) elements into column-major order.
std::vector<unsigned char> cToColumnMajor(const std::vector<unsigned char> &src,
                                          const std::vector<int64_t> &shape, size_t elem) {
  const size_t nd = shape.size();
  if (nd < 2) return src;
  int64_t n = 1;
  for (int64_t d : shape) n *= d;
  std::vector<unsigned char> dst(src.size());
  if (n == 0) return dst;
  std::vector<int64_t> cStride(nd);
  cStride[nd - 1] = 1;
  for (size_t k = nd - 1; k-- > 0;) cStride[k] = cStride[k + 1] * shape[k + 1];
  std::vector<int64_t> index(nd, 0);
  for (int64_t i = 0; i < n; ++i) {
    int64_t c = 0;
    for (size_t k = 0; k < nd; ++k) c += index[k] * cStride[k];
    std::memcpy(dst.data() + i * elem, src.data() + c * elem, elem);
    for (size_t k = 0; k < nd; ++k) {
      if (++index[k] < shape[k]) break;
      index[k] = 0;
    }
  }
  return dst;
}

}  // namespace

// The header of a .npy file open at fd, checked against the bytes the file holds.
NpyLayout readNpyLayout(int fd, const std::string &path) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) fail("cannotOpen", path, std::strerror(errno));
  const uint64_t fileBytes = static_cast<uint64_t>(st.st_size);
  uint64_t at = 0;
  auto readExactly = [&](void *to, size_t n, const char *what) {
    if (!preadAll(fd, to, n, at)) fail("badHeader", path, what);
    at += n;
  };
  char magic[8];
  if (fileBytes < 8 || !preadAll(fd, magic, 8, 0) || std::memcmp(magic, "\x93NUMPY", 6) != 0)
    fail("notNpy", path, "not a .npy file");
  at = 8;
  const int major = static_cast<unsigned char>(magic[6]);
  size_t headerLength = 0;
  if (major == 1) {
    unsigned char b[2];
    readExactly(b, 2, "truncated header");
    headerLength = b[0] | (b[1] << 8);
  } else if (major == 2 || major == 3) {
    unsigned char b[4];
    readExactly(b, 4, "truncated header");
    headerLength = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<size_t>(b[3]) << 24);
  } else {
    fail("badHeader", path, "unsupported .npy version " + std::to_string(major));
  }
  if (headerLength > maxHeaderLength) fail("badHeader", path, "header too long");
  std::string header(headerLength, '\0');
  readExactly(header.data(), headerLength, "truncated header");

  std::string descrText;
  NpyLayout l;
  if (!HeaderParser(header).parse(descrText, l.fortranOrder, l.array.shape)) fail("badHeader", path, "malformed header");
  Descr descr{};
  if (!parseDescr(descrText, descr)) fail("unsupportedType", path, "unsupported dtype " + descrText);
  l.array.type = descr.type;
  l.array.complex = descr.complex;
  l.bigEndian = descr.bigEndian;
  const size_t elem = l.array.bytesPerElement();
  size_t count = 1;
  for (int64_t d : l.array.shape) {
    if (d != 0 && count > std::numeric_limits<size_t>::max() / elem / static_cast<size_t>(d))
      fail("tooLarge", path, "array too large");
    count *= static_cast<size_t>(d);
  }
  l.dataOffset = at;
  l.dataBytes = count * elem;
  if (fileBytes < at || fileBytes - at < l.dataBytes) fail("truncated", path, "file holds fewer bytes than its shape needs");
  return l;
}

void normalizeNpyElements(const NpyLayout &l, unsigned char *data, size_t bytes) {
  if (l.bigEndian) swapBytes(data, bytes, elementSize(l.array.type));
  if (l.array.type == ElementType::Bool)
    for (size_t i = 0; i < bytes; ++i) data[i] = data[i] ? 1 : 0;
}

NumericArray readNpy(const std::string &path) {
  const FileDescriptor fd(openSignalFileForReading(path));
  const NpyLayout l = readNpyLayout(fd.get(), path);
  NumericArray a = l.array;
  a.data.resize(l.dataBytes);
  if (l.dataBytes && !preadAll(fd.get(), a.data.data(), l.dataBytes, l.dataOffset))
    fail("truncated", path, "cannot read the data");
  normalizeNpyElements(l, a.data.data(), a.data.size());
  if (!l.fortranOrder) a.data = cToColumnMajor(a.data, a.shape, a.bytesPerElement());
  return a;
}

std::string npyHeader(ElementType type, bool complex, bool fortranOrder, const std::vector<int64_t> &shape,
                      size_t minimumLength) {
  std::ostringstream dict;
  dict << "{'descr': '" << descrOf(type, complex) << "', 'fortran_order': " << (fortranOrder ? "True" : "False")
       << ", 'shape': (";
  for (size_t i = 0; i < shape.size(); ++i) dict << (i ? ", " : "") << shape[i];
  if (shape.size() == 1) dict << ",";
  dict << "), }";
  std::string header = dict.str();
  // Magic, version and length (10 bytes), the dict, spaces and a newline: a multiple of 64.
  size_t total = 10 + header.size() + 1;
  total = std::max(total, minimumLength);
  total += (64 - total % 64) % 64;
  header.append(total - 10 - header.size() - 1, ' ');
  header.push_back('\n');
  const size_t length = header.size();
  const char prefix[10] = {'\x93', 'N', 'U', 'M', 'P', 'Y', 1, 0, static_cast<char>(length & 0xff),
                           static_cast<char>(length >> 8)};
  return std::string(prefix, 10) + header;
}

void writeNpy(const std::string &path, const NumericArray &a) {
  if (a.complex && a.type != ElementType::Float64 && a.type != ElementType::Float32)
    fail("unsupportedType", path, "complex integer data cannot be written to .npy");
  const std::string header = npyHeader(a.type, a.complex, true, a.shape);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) fail("cannotWrite", path, "cannot create the file");
  out.write(header.data(), static_cast<std::streamsize>(header.size()));
  out.write(reinterpret_cast<const char *>(a.data.data()), static_cast<std::streamsize>(a.data.size()));
  if (!out) fail("cannotWrite", path, "write failed");
}

}  // namespace engine
