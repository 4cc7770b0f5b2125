/*
 * Gives the engine its process-wide services: platform identity, exit and restart flags, file
 * access, the wall clock and random numbers, all kept in globals. Folders are worked out and
 * created on first use. A write goes through a temporary file and a rename, and its outcome is
 * noted if it was under the documents folder; deliverDocumentsWriteNews later turns a change of
 * outcome into a notice, which waits in a queue for takeStorageNotice. Time comes from a
 * replaceable Clock, and random draws from one generator that seedRandom can restart.
 */
#include "engine/platform/Platform.h"

#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/platform/BoundedRead.h"
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace engine {
namespace {

PlatformKind gPlatform = PlatformKind::Desktop;
bool gExitRequested = false;
bool gRestartRequested = false;
bool gRestartsInPlace = false;
int gExitCode = 0;

std::string gDocumentsDir, gTempDir;
bool gDocumentsReady = false, gTempReady = false;
// Written by whichever thread wrote (the background writer too); told to the
// game on its own thread by deliverDocumentsWriteNews.
std::atomic<bool> gDocumentsWritable{true};
bool gToldWritable = true;
std::vector<StorageNotice> gStorageNotices;
// What the player was last told, whoever posted it: each way once.
bool gToldKept = true;

void noteDocumentsWrite(const std::string& path, bool ok) {
  // The slash is part of the comparison, so with "/save" as the folder "/save/a" counts and
  // "/save2/a" does not. The match is on the text alone: another spelling of the same folder is
  // ignored.
  if (gDocumentsDir.empty() || path.compare(0, gDocumentsDir.size() + 1, gDocumentsDir + "/") != 0) return;
  gDocumentsWritable = ok;
}

std::string defaultDataDir() {
#ifdef __EMSCRIPTEN__
  // The page mounts the browser's storage (IndexedDB) here before main.
  return "/save";
#endif
  // A variable that is set but empty is treated as unset and falls through to the next choice.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/pedalrush";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/pedalrush";
  return (std::filesystem::temp_directory_path() / "pedalrush").string();
}

void ensureDir(const std::string& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) std::fprintf(stderr, "pedalrush: cannot create folder %s: %s\n", dir.c_str(), ec.message().c_str());
}

class RealClock : public Clock {
 public:
  int64_t now() const override { return nowMs() / 1000; }
  int64_t nowMs() const override {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  }
};

std::shared_ptr<Clock> gClock = std::make_shared<RealClock>();

// xoshiro256** seeded through splitmix64: small, fast, and the same on every
// compiler and library, so a seeded run draws the same numbers everywhere.
struct Rng {
  // Must not be all zero, or next would return zero forever; seeding through splitmix rules that
  // out, even for seed 0.
  uint64_t s[4];
  static uint64_t splitmix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  void seed(uint64_t v) {
    for (auto& w : s) w = splitmix(v);
  }
  // k must stay between 1 and 63: a shift by 64 is undefined. The callers use 7 and 45.
  static uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
  uint64_t next() {
    // The result and t are both taken from s[1] before the mixing below overwrites it; moving
    // either one changes the whole sequence.
    const uint64_t result = rotl(s[1] * 5, 7) * 9;
    const uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = rotl(s[3], 45);
    return result;
  }
};

Rng makeRng() {
  Rng r;
  r.seed(static_cast<uint64_t>(std::time(nullptr)));
  return r;
}
Rng gRng = makeRng();

}  // namespace

// ---- Platform identity ----
void setPlatform(PlatformKind k) {
  gPlatform = k;
}
PlatformKind platform() {
  return gPlatform;
}

std::string platformName() {
  switch (gPlatform) {
    case PlatformKind::Android:
      return "Android";
    case PlatformKind::IOS:
      return "iPhone OS";
    case PlatformKind::Desktop:
      break;
  }
  return SDL_GetPlatform();
}

std::string environment() {
  return gPlatform == PlatformKind::Desktop ? "simulator" : "device";
}

void hideStatusBar() {}

void requestExit(int code) {
  gExitRequested = true;
  gExitCode = code;
}
// In the browser the page's hook does the restart and no exit is requested. Elsewhere it is an
// exit with code 0, which restartRequested tells apart from an ordinary one.
void requestRestart() {
  gRestartRequested = true;
#ifdef __EMSCRIPTEN__
  MAIN_THREAD_EM_ASM({
    if (Module.restartGame) Module.restartGame();
  });
#else
  requestExit(0);
#endif
}
bool restartRequested() {
  return gRestartRequested;
}
void setRestartsInPlace(bool inPlace) {
  gRestartsInPlace = inPlace;
}
bool restartsInPlace() {
  return gRestartsInPlace;
}
bool exitRequested() {
  return gExitRequested;
}
int exitCode() {
  return gExitCode;
}
void clearExitRequest() {
  gExitRequested = false;
  gExitCode = 0;
  gRestartRequested = false;
}

// ---- Files ----
void setDocumentsDir(const std::string& dir) {
  gDocumentsDir = dir;
  gDocumentsReady = false;
  gDocumentsWritable = true;
  gToldWritable = true;
  gToldKept = true;
}
void setTempDir(const std::string& dir) {
  gTempDir = dir;
  gTempReady = false;
}

const std::string& documentsDir() {
  if (gDocumentsDir.empty()) gDocumentsDir = defaultDataDir();
  if (!gDocumentsReady) {
    ensureDir(gDocumentsDir);
    // Set even if the creation failed, so the attempt and its message come once per folder.
    gDocumentsReady = true;
  }
  return gDocumentsDir;
}

const std::string& tempDir() {
  if (gTempDir.empty()) gTempDir = documentsDir() + "/tmp";
  if (!gTempReady) {
    ensureDir(gTempDir);
    gTempReady = true;
  }
  return gTempDir;
}

std::string documentsPath(const std::string& file) {
  return documentsDir() + "/" + file;
}
std::string tempPath(const std::string& file) {
  return tempDir() + "/" + file;
}

bool fileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<std::string> readFile(const std::string& path) {
  BoundedRead r = readBounded(path, FileKind::Any);
  if (!r.ok()) return std::nullopt;
  return std::move(r.bytes);
}

std::optional<std::string> readFile(const std::string& path, std::size_t maxBytes) {
  BoundedRead r = readBoundedPrefix(path, maxBytes);
  // TooLarge still yields the bytes that were read; the other failures give nullopt.
  if (!r.ok() && r.status != BoundedRead::Status::TooLarge) return std::nullopt;
  return std::move(r.bytes);
}

namespace {
std::filesystem::path folderOf(const std::filesystem::path& target) {
  // A bare "a.json" has an empty parent, which could not be opened as a folder for the sync in
  // writeWhole.
  std::filesystem::path folder = target.parent_path();
  return folder.empty() ? std::filesystem::path(".") : folder;
}
// ".NAME.tmp" followed by the writer's process id.
std::string tempPrefix(const std::filesystem::path& target) {
  return "." + target.filename().string() + ".tmp";
}
}  // namespace

void removeStaleTempFiles(const std::string& path) {
  const std::filesystem::path target(path);
  const std::string prefix = tempPrefix(target);
  std::error_code ec;
  std::vector<std::filesystem::path> stale;
  for (std::filesystem::directory_iterator it(folderOf(target), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string digits = name.substr(prefix.size());
    // For "a.json" the name ".a.json.tmp1234" leaves "1234". Ten digits hold any 32-bit process id
    // and keep stoll from overflowing.
    if (digits.size() > 10 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    // Signal 0 sends nothing and only asks whether the process exists. Just ESRCH proves it gone:
    // a refusal for lack of permission means it is alive. Zero is kept away from kill, where it
    // would mean the whole process group.
    const long long pid = std::stoll(digits);
    // A live writer (another instance mid-save) keeps its file.
    if (pid == ::getpid() ||
        (pid > 0 && pid <= INT32_MAX && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)))
      continue;
    // Collected first and removed after the loop, so the folder does not change while it is being
    // walked.
    stale.push_back(it->path());
  }
  for (const auto& p : stale) std::filesystem::remove(p, ec);
}

void deliverDocumentsWriteNews() {
  const bool now = gDocumentsWritable;
  // Compares only the latest outcome with the last one told: a failure made good between two calls
  // is not reported.
  if (now == gToldWritable) return;
  gToldWritable = now;
  postStorageNotice(now ? StorageNotice::KeptAgain : StorageNotice::NotKept);
}

bool documentsWritable() {
  return gDocumentsWritable;
}

namespace {
bool writeWhole(const std::string& path, const std::string& content);
}

bool writeFileAtomic(const std::string& path, const std::string& content) {
  const bool ok = writeWhole(path, content);
  noteDocumentsWrite(path, ok);
  return ok;
}

namespace {
bool writeWhole(const std::string& path, const std::string& content) {
  std::filesystem::path target(path);
  std::filesystem::path folder = folderOf(target);
  // Unique per process so two writers never share a temporary file.
  std::string tmpName = tempPrefix(target);
  tmpName += std::to_string(::getpid());
  // In the target's own folder, because a rename is atomic only within one file system.
  const std::string tmp = (folder / tmpName).string();

  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return false;
  bool ok = content.empty() || std::fwrite(content.data(), 1, content.size(), f) == content.size();
  // ok stands last in these lines so that each step runs even after a failure; otherwise the file
  // could stay open.
  ok = std::fflush(f) == 0 && ok;
  // The bytes must be on disk before the rename, or a crash could leave the final name on an
  // incomplete file.
  ok = ::fsync(::fileno(f)) == 0 && ok;
  ok = std::fclose(f) == 0 && ok;
  if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
    // The target has not been touched at this point, so the previous content survives a failed
    // write.
    std::remove(tmp.c_str());
    return false;
  }
  // The rename itself must reach the disk too.
  int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  // A folder that cannot be opened does not fail the write: the new content is already in place.
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  persistDocuments();
  return true;
}
}  // namespace

void persistDocuments() {
#ifdef __EMSCRIPTEN__
  MAIN_THREAD_EM_ASM({
    if (Module.persistDocuments) Module.persistDocuments();
  });
#endif
}

void postStorageNotice(StorageNotice n) {
  if (n == StorageNotice::None) return;
  if (n == StorageNotice::NotKept || n == StorageNotice::KeptAgain) {
    const bool kept = n == StorageNotice::KeptAgain;
    // Two NotKept in a row queue one notice, and a KeptAgain with no failure before it queues
    // none. Other kinds are queued each time.
    if (kept == gToldKept) return;
    gToldKept = kept;
  }
  gStorageNotices.push_back(n);
}
StorageNotice takeStorageNotice() {
  if (gStorageNotices.empty()) return StorageNotice::None;
  const StorageNotice n = gStorageNotices.front();
  gStorageNotices.erase(gStorageNotices.begin());
  return n;
}

bool removeFile(const std::string& path) {
  return std::remove(path.c_str()) == 0;
}
bool renameFile(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0;
}

// ---- Wall clock ----
const Clock& clock() {
  return *gClock;
}
void setClock(std::shared_ptr<Clock> c) {
  // A null clock puts the real one back, so gClock is never null and now needs no check.
  gClock = c ? std::move(c) : std::make_shared<RealClock>();
}
std::shared_ptr<Clock> clockPtr() {
  return gClock;
}
int64_t now() {
  return gClock->now();
}

LocalTime localTime(int64_t epochSeconds) {
  std::time_t t = static_cast<std::time_t>(epochSeconds);
  std::tm tm{};
  localtime_r(&t, &tm);
  LocalTime lt;
  lt.year = tm.tm_year + 1900;
  lt.month = tm.tm_mon + 1;
  lt.day = tm.tm_mday;
  lt.hour = tm.tm_hour;
  lt.minute = tm.tm_min;
  lt.second = tm.tm_sec;
  // Weekday runs from 1 for Sunday to 7 for Saturday, and yday from 1, where the C fields start at
  // 0.
  lt.weekday = tm.tm_wday + 1;
  lt.yday = tm.tm_yday + 1;
  return lt;
}

LocalTime localNow() {
  return localTime(now());
}

int64_t makeLocalTime(int year, int month, int day, int hour, int minute, int second) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  // Lets mktime decide whether summer time applies on that date. mktime also carries over fields
  // out of range: 32 January becomes 1 February.
  tm.tm_isdst = -1;
  return static_cast<int64_t>(std::mktime(&tm));
}

std::optional<int64_t> parseLocalTime(const std::string& text) {
  int y, mo, d, h, mi, s;
  char tail;
  if (text.size() != 19 || text[4] != '-' || text[7] != '-' || (text[10] != 'T' && text[10] != ' ') ||
      text[13] != ':' || text[16] != ':')
    return std::nullopt;
  // sscanf alone would accept a blank or a sign, such as "+5" for a month. Digits only also means
  // no field can be negative, so the range check below tests just the upper ends of the time.
  for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18})
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d%*c%2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6)
    return std::nullopt;
  static const int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (mo < 1 || mo > 12 || d < 1 || d > days[mo - 1] || h > 23 || mi > 59 || s > 59) return std::nullopt;
  // 2024 and 2000 have a 29 February; 2023 and 1900 do not.
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  if (mo == 2 && d == 29 && !leap) return std::nullopt;
  return makeLocalTime(y, mo, d, h, mi, s);
}

// ---- Random source ----
void seedRandom(uint64_t seed) {
  gRng.seed(seed);
}

// Both ends are included, in either order.
int64_t random(int64_t a, int64_t b) {
  if (a > b) std::swap(a, b);
  const uint64_t span = static_cast<uint64_t>(b) - static_cast<uint64_t>(a);
  // For the full 64-bit range span + 1 would wrap to 0 and the remainder below would divide by
  // zero; any draw fits anyway.
  if (span == UINT64_MAX) return static_cast<int64_t>(gRng.next());
  const uint64_t n = span + 1;
  // Rejection keeps every value equally likely.
  const uint64_t rem = (UINT64_MAX % n + 1) % n;  // 2^64 mod n
  // For random(1, 6) n is 6 and rem is 4, so the top 4 values are drawn again and the rest divide
  // evenly by 6. When n is a power of two rem is 0 and nothing is rejected.
  const uint64_t maxOk = UINT64_MAX - rem;
  uint64_t v;
  do v = gRng.next();
  while (v > maxOk);
  return static_cast<int64_t>(static_cast<uint64_t>(a) + v % n);
}

double random01() {
  // Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53: the result can
  // be 0 but never reaches 1.
  return static_cast<double>(gRng.next() >> 11) * (1.0 / 9007199254740992.0);
}

}  // namespace engine
