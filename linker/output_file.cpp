/*
 * Puts a finished file image on disk. Regular or new targets get their bytes through a temporary
 * file that is given its mode, closed and then renamed; other existing targets, apart from
 * directories, are opened and written directly. Both ways run the same write_all pair, and a
 * failed write leaves its cause in errno, so the callers copy errno before any cleanup.
 */
#include "linker/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "linker/diag.h"

namespace {

bool write_all(int fd, const unsigned char* bytes, std::size_t size) {
  std::size_t done = 0;
  // write may take fewer bytes than asked or be interrupted by a signal, so the loop resumes at
  // the first unwritten byte.
  while (done < size) {
    ssize_t n = ::write(fd, bytes + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Writes the pieces in order; a run of fill bytes from a block of them.
bool write_all(int fd, const file_image& image) {
  std::vector<unsigned char> block;
  for (const file_image::piece& p : image.pieces()) {
    if (p.make) {
      auto put = [fd](std::span<const unsigned char> bytes) { return write_all(fd, bytes.data(), bytes.size()); };
      if (!p.make(put)) return false;
      continue;
    }
    if (!p.bytes.empty()) {
      if (!write_all(fd, p.bytes.data(), p.bytes.size())) return false;
      continue;
    }
    // Capped at 64 KiB so a long gap costs little memory: a run of 150000 bytes goes out as 65536,
    // 65536 and 18928.
    block.assign(std::min<std::size_t>(p.count, std::size_t{1} << 16), p.fill);
    for (std::size_t left = p.count; left > 0;) {
      std::size_t n = std::min(left, block.size());
      if (!write_all(fd, block.data(), n)) return false;
      left -= n;
    }
  }
  return true;
}

}  // namespace

bool write_output_file(const std::string& path, const file_image& bytes,
                       bool executable) {
  // A device (/dev/null, a serial line) is written as it is.
  struct stat st;
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    if (S_ISDIR(st.st_mode)) {
      diag_error("cannot open output file %s: Is a directory", path.c_str());
      return false;
    }
    int fd = ::open(path.c_str(), O_WRONLY);
    bool ok = fd >= 0 && write_all(fd, bytes);
    int saved = errno;
    if (fd >= 0 && ::close(fd) != 0 && ok) {
      ok = false;
      saved = errno;
    }
    if (!ok) diag_error("cannot write output file %s: %s", path.c_str(), std::strerror(saved));
    return ok;
  }
  std::string temp = path + ".zelkXXXXXX";
  std::vector<char> name(temp.begin(), temp.end());
  name.push_back('\0');
  int fd = mkstemp(name.data());
  if (fd < 0) {
    diag_error("cannot open output file %s: %s", path.c_str(), std::strerror(errno));
    return false;
  }
  bool ok = write_all(fd, bytes);
  int saved = errno;
  // The umask can be read only by setting it, so the old one is put back at once. mkstemp gives
  // the file private permissions, hence the explicit mode.
  mode_t mask = umask(0);
  umask(mask);
  if (ok && fchmod(fd, (executable ? 0777 : 0666) & ~mask) != 0) {
    ok = false;
    saved = errno;
  }
  if (::close(fd) != 0 && ok) {
    ok = false;
    saved = errno;
  }
  if (ok && std::rename(name.data(), path.c_str()) != 0) {
    ok = false;
    saved = errno;
  }
  if (!ok) {
    ::unlink(name.data());
    diag_error("cannot write output file %s: %s", path.c_str(), std::strerror(saved));
  }
  return ok;
}

void remove_output_file(const std::string& path) {
  struct stat st;
  // lstat looks at the link itself, so a symbolic link or device given as output stays in place.
  if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(path.c_str());
}
