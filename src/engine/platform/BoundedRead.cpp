/*
 * Reads files under a byte cap and turns each failure into a status and a reason instead of
 * throwing its own errors. The public readers first wait for a queued background write to the same
 * path, then share readRegular, which opens, checks the type and size, and reads in chunks. They
 * differ in what happens past the cap: readBounded returns no bytes, readBoundedPrefix keeps the
 * start. readFileOf adds the cap for a kind of file and a message naming it.
 */
#include "engine/platform/BoundedRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/platform/BackgroundWrites.h"

namespace engine {

// Shifts by 20 count MiB and by 10 KiB: a save may have 1 MiB, and Any falls through to 256 MiB.
std::size_t maxBytesOf(FileKind kind) {
  switch (kind) {
    case FileKind::Save:
      return std::size_t{1} << 20;
    case FileKind::FrameRate:
      return 64;  // "30" or "60", with room for a stray newline
    case FileKind::DesktopSettings:
      return 4096;
    case FileKind::InputScript:
      return std::size_t{4} << 20;
    case FileKind::Replay:
      return std::size_t{32} << 20;
    case FileKind::Document:
      return std::size_t{256} << 10;  // what the recorder keeps of one document
    case FileKind::Any:
      break;
  }
  return std::size_t{256} << 20;
}

const char* fileKindName(FileKind kind) {
  switch (kind) {
    case FileKind::Save:
      return "save";
    case FileKind::FrameRate:
      return "fps.txt";
    case FileKind::DesktopSettings:
      return "desktop.json";
    case FileKind::InputScript:
      return "input script";
    case FileKind::Replay:
      return "replay";
    case FileKind::Document:
      return "document";
    case FileKind::Any:
      break;
  }
  return "file";
}

namespace {

BoundedRead readRegular(const std::string& path, std::size_t maxBytes, bool keepPrefix) {
  BoundedRead r;
  auto refuse = [&](BoundedRead::Status s, std::string why) {
    r.status = s;
    r.bytes.clear();
    r.reason = std::move(why);
    return r;
  };
  // c_str() ends at the first NUL, so a path containing one would open a different, shorter path.
  if (path.empty() || path.find('\0') != std::string::npos) return refuse(BoundedRead::Status::Missing, "no such file");
  // Without O_NONBLOCK a FIFO with no writer blocks open() for ever.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    const int e = errno;
    return refuse(e == ENOENT || e == ENOTDIR ? BoundedRead::Status::Missing : BoundedRead::Status::Unreadable,
                  std::strerror(e));
  }
  // Closes the descriptor on every return below.
  struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  // Asks the open descriptor, not the path, so the file checked is the file read even if the path
  // is replaced meanwhile.
  if (::fstat(fd, &st) != 0) return refuse(BoundedRead::Status::Unreadable, std::strerror(errno));
  if (!S_ISREG(st.st_mode)) return refuse(BoundedRead::Status::NotRegular, "not a regular file");
  // With keepPrefix the size is no reason to refuse; the loop cuts the file instead.
  if (!keepPrefix && (st.st_size < 0 || static_cast<unsigned long long>(st.st_size) > maxBytes))
    return refuse(BoundedRead::Status::TooLarge, "larger than " + std::to_string(maxBytes) + " bytes");
  r.bytes.reserve(std::min<std::size_t>(static_cast<std::size_t>(std::max<off_t>(st.st_size, 0)), maxBytes + 1));
  // Read on to the end rather than trust the size: a file that grew since
  // fstat is still cut at one byte past the cap and refused.
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return refuse(BoundedRead::Status::Unreadable, std::strerror(errno));
    }
    if (n == 0) break;
    // Before each append bytes holds at most maxBytes, so the subtraction below can't wrap. With a
    // cap of 64, a file of 64 bytes is Ok, while a longer one is refused or kept as its first 65.
    if (r.bytes.size() + static_cast<std::size_t>(n) > maxBytes) {
      if (!keepPrefix) return refuse(BoundedRead::Status::TooLarge, "grew past " + std::to_string(maxBytes) + " bytes");
      r.bytes.append(buf, maxBytes + 1 - r.bytes.size());
      r.status = BoundedRead::Status::TooLarge;
      r.reason = "larger than " + std::to_string(maxBytes) + " bytes";
      return r;
    }
    r.bytes.append(buf, static_cast<std::size_t>(n));
  }
  r.status = BoundedRead::Status::Ok;
  return r;
}

}  // namespace

// A file the background writer still owes is read once it is written.
BoundedRead readBounded(const std::string& path, std::size_t maxBytes) {
  // The flush waits for the whole queue, not just this path, so it is skipped when nothing is
  // pending here.
  if (backgroundWritePending(path)) flushBackgroundWrites();
  return readRegular(path, maxBytes, false);
}

BoundedRead readBoundedPrefix(const std::string& path, std::size_t maxBytes) {
  if (backgroundWritePending(path)) flushBackgroundWrites();
  return readRegular(path, maxBytes, true);
}

std::optional<std::string> readFileOf(FileKind kind, const std::string& path, std::string* error) {
  BoundedRead r = readBounded(path, kind);
  // On success *error is left untouched.
  if (r.ok()) return std::move(r.bytes);
  if (error) *error = std::string("cannot read ") + fileKindName(kind) + " " + path + ": " + r.reason;
  return std::nullopt;
}

}  // namespace engine
