// Opening a file that a model names for reading. Models and the files they read come from
// others: a named pipe without a writer blocks an open for reading forever, and a device file
// never ends. The file is opened without waiting and kept only when it is a regular file, so a
// run refuses anything else instead of hanging in the open.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace foundation {

// A descriptor of the regular file at path, open for reading (blocking reads, closed on exec),
// or -1 with the reason in *why: "is not a regular file" (a pipe, socket, device or folder)
// or the system's reason the open failed.
inline int openRegularFile(const char *path, std::string *why) {
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    if (why) *why = std::strerror(errno);
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    if (why) *why = "is not a regular file";
    ::close(fd);
    return -1;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    if (why) *why = std::strerror(errno);
    ::close(fd);
    return -1;
  }
  return fd;
}

// Whether path names a regular file (following links), without opening it.
inline bool isRegularFile(const char *path) {
  struct stat st {};
  return ::stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace foundation
