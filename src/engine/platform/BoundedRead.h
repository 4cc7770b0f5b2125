#pragma once
// The one way the game reads a file that a player, a stranger or a mistake
// can put in its place: the save, fps.txt, desktop.json, input scripts,
// replays. Whatever is there, a read ends at once and holds at most its cap:
// the file is opened without blocking (a FIFO with no writer does not stop
// the start), anything but a regular file is refused before a byte is read
// (a link to /dev/zero, a folder, a device), and a file larger than its
// kind's cap is refused on its size, never read whole (a sparse 1 GB file).
#include <cstddef>
#include <optional>
#include <string>

namespace engine {

// Each kind of file and the most the game ever reads of it.
enum class FileKind { Save, FrameRate, DesktopSettings, InputScript, Replay, Document, Any };
std::size_t maxBytesOf(FileKind kind);
const char* fileKindName(FileKind kind);  // "save", "fps.txt", ... for messages

struct BoundedRead {
  enum class Status { Ok, Missing, NotRegular, TooLarge, Unreadable };
  Status status = Status::Missing;
  std::string bytes;   // the whole file when Ok; nothing otherwise
  std::string reason;  // why it was refused, for a message ("not a regular file")
  bool ok() const { return status == Status::Ok; }
};

// Reads the whole of a regular file of at most maxBytes.
BoundedRead readBounded(const std::string& path, std::size_t maxBytes);
inline BoundedRead readBounded(const std::string& path, FileKind kind) {
  return readBounded(path, maxBytesOf(kind));
}
// The same, but a file past the cap gives TooLarge with its first
// maxBytes + 1 bytes (the save keeps what it can of a damaged file).
BoundedRead readBoundedPrefix(const std::string& path, std::size_t maxBytes);
// The file's bytes, or nullopt with "cannot read KIND PATH: REASON" in *error.
std::optional<std::string> readFileOf(FileKind kind, const std::string& path, std::string* error = nullptr);

}  // namespace engine
