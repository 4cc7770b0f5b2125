#pragma once
// Files, wall clock with local calendar, random source and platform identity.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine {

// ---- Platform identity ----
// Desktop is the development simulator; --platform android|ios runs the
// device branches (still without a native services bridge).
enum class PlatformKind { Desktop, Android, IOS };
void setPlatform(PlatformKind k);
PlatformKind platform();
// "Android", "iPhone OS", or the desktop OS name ("Linux").
std::string platformName();
// "simulator" on desktop, "device" for --platform android|ios.
std::string environment();
void hideStatusBar();  // nothing to hide on desktop
// Orderly exit request (the frame loop ends after this frame).
void requestExit(int code = 0);
bool exitRequested();
int exitCode();
void clearExitRequest();  // tests
// A restart to take a setting read only at start (the frame rate). In the
// browser the page loads again once its saves are kept (a page cannot close
// itself); natively the frame loop ends in order and, where restartsInPlace(),
// the program starts itself again (main), else the player starts it.
void requestRestart();
bool restartRequested();
// Whether a restart brings the game straight back: set at start from the
// options (engine::restartsInPlaceFor).
void setRestartsInPlace(bool inPlace);
bool restartsInPlace();

// ---- Files ----
void setDocumentsDir(const std::string& dir);
void setTempDir(const std::string& dir);
const std::string& documentsDir();  // created on first use
const std::string& tempDir();
std::string documentsPath(const std::string& file);
std::string tempPath(const std::string& file);
bool fileExists(const std::string& path);
// Both read through engine/platform/BoundedRead.h: regular files only, never
// blocking; the first form refuses anything over 256 MiB.
std::optional<std::string> readFile(const std::string& path);
// Reads at most maxBytes + 1 bytes, so a caller sees that a file is too
// large without ever holding more of it.
std::optional<std::string> readFile(const std::string& path, std::size_t maxBytes);
// Writes a temporary file in the same folder, flushes it to disk and renames
// it over the target: a crash leaves the old or the new file whole.
bool writeFileAtomic(const std::string& path, const std::string& content);
// Removes the temporary files writeFileAtomic left beside path when a
// process died mid-write; those of live processes are kept.
void removeStaleTempFiles(const std::string& path);
bool documentsWritable();  // as the last write into the folder found it
// Posts a storage notice when writing into the documents folder stopped
// working (a full or read-only disk) or works again since the last call:
// once each time it changes, never for every failed write. The frame loop
// calls it once a frame, on the game thread, whichever thread did the write.
void deliverDocumentsWriteNews();
bool removeFile(const std::string& path);
// In the browser the documents folder lives in memory and is written through
// to IndexedDB by this (after each atomic write and when the tab hides);
// elsewhere files are already on disk and it does nothing.
void persistDocuments();
// Whether the game's saves are being kept, for the game to tell the player
// (it keeps playing either way): posted by the documents folder's own writes
// natively and by the page's write-through to the browser's storage, one
// mechanism for both. NotKept once when saves stop being kept, KeptAgain once
// when they are kept again, MemoryOnly when this browser can keep nothing.
// The game takes at most one a frame.
enum class StorageNotice { None, NotKept, KeptAgain, MemoryOnly };
void postStorageNotice(StorageNotice n);
StorageNotice takeStorageNotice();
bool renameFile(const std::string& from, const std::string& to);

// ---- Wall clock ----
struct LocalTime {
  int year = 1970;  // four digits
  int month = 1;    // 1..12
  int day = 1;      // 1..31
  int hour = 0, minute = 0, second = 0;
  int weekday = 5;                          // 1 = Sunday .. 7 = Saturday
  int yday = 1;                             // day of the year, 1..366
  int year2() const { return year % 100; }  // two-digit year
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual int64_t now() const = 0;  // seconds since the epoch
  virtual int64_t nowMs() const { return now() * 1000; }
};

// A clock that moves only when told to (tests, headless runs).
class FakeClock : public Clock {
 public:
  explicit FakeClock(int64_t startMs = 0) : ms_(startMs) {}
  int64_t now() const override { return ms_ / 1000; }
  int64_t nowMs() const override { return ms_; }
  void setMs(int64_t ms) { ms_ = ms; }
  void set(int64_t seconds) { ms_ = seconds * 1000; }
  void advanceMs(int64_t ms) { ms_ += ms; }
  void advance(int64_t seconds) { ms_ += seconds * 1000; }

 private:
  int64_t ms_;
};

// The process clock; the real one unless replaced.
const Clock& clock();
void setClock(std::shared_ptr<Clock> c);
std::shared_ptr<Clock> clockPtr();
int64_t now();  // clock().now()
LocalTime localTime(int64_t epochSeconds);
LocalTime localNow();
// Local calendar time to epoch seconds (weekday and yday are ignored).
int64_t makeLocalTime(int year, int month, int day, int hour, int minute, int second);
// Parses "2026-12-20T05:59:00" (local); nullopt when malformed.
std::optional<int64_t> parseLocalTime(const std::string& text);

// ---- Random source ----
void seedRandom(uint64_t seed);
// Uniform whole number in the closed range [a, b].
int64_t random(int64_t a, int64_t b);
// Uniform in [0, 1).
double random01();

}  // namespace engine
