/*
 * Checks that file reads stop at a byte cap and that anything other than a regular file is refused
 * without blocking. The fixture puts awkward files into the test's documents folder: pipes, links
 * to an endless device and huge sparse files. The tests hand these to the bounded readers
 * directly, then to the loaders built for particular files, which must fall back to a default or
 * return an error text.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "EngineTestUtil.h"
#include "engine/Runtime.h"
#include "engine/platform/BoundedRead.h"
#include "engine/platform/DesktopSettings.h"
#include "engine/platform/Platform.h"
#include "engine/runner/Replay.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// The helpers are public because the maker lambdas below call them through a BoundedReadTest&,
// which protected access would not allow from a derived test class.
class BoundedReadTest : public enginetest::EngineTest {
 public:
  std::string path(const std::string& name) { return documentsPath(name); }
  void write(const std::string& name, const std::string& text) { ASSERT_TRUE(writeFileAtomic(path(name), text)); }
  // A sparse file: the size of `bytes` on the books, nothing on the disk.
  void sparse(const std::string& name, off_t bytes) {
    const int fd = ::open(path(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    // Growing an empty file this way writes no data; the gap reads back as zero bytes.
    ASSERT_EQ(::ftruncate(fd, bytes), 0);
    ::close(fd);
  }
  // A plain open for reading waits until a writer appears, and none ever does, so a reader that
  // opens it that way hangs the test.
  void fifo(const std::string& name) { ASSERT_EQ(::mkfifo(path(name).c_str(), 0644), 0); }
  // The device never reaches end of file, so a read that waits for the end would not finish.
  void toDevZero(const std::string& name) { fs::create_symlink("/dev/zero", path(name)); }
};

TEST_F(BoundedReadTest, ReadsARegularFileUpToItsCapAndRefusesEverythingElseAtOnce) {
  write("ok.txt", "hello");
  write("cap.txt", std::string(10, 'x'));
  write("over.txt", std::string(11, 'x'));
  fs::create_directory(path("folder"));
  fifo("fifo");
  toDevZero("zero");
  sparse("sparse", off_t{1} << 30);
  using S = BoundedRead::Status;
  // Each file is read with a cap of 10. Ten bytes still pass, eleven are TooLarge, and a refused
  // file gives back no bytes at all.
  const struct {
    const char* name;
    S status;
    size_t bytes;
  } cases[] = {
      {"ok.txt", S::Ok, 5},       {"cap.txt", S::Ok, 10},       {"over.txt", S::TooLarge, 0},
      {"missing", S::Missing, 0}, {"folder", S::NotRegular, 0}, {"fifo", S::NotRegular, 0},
      {"zero", S::NotRegular, 0}, {"sparse", S::TooLarge, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const BoundedRead r = readBounded(path(c.name), 10);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.bytes.size(), c.bytes);
    // A reason must be present exactly when the status is not Ok.
    EXPECT_EQ(r.reason.empty(), c.status == S::Ok);
  }
  // The save's form keeps the first cap + 1 bytes of a file too large, and no more.
  const BoundedRead p = readBoundedPrefix(path("sparse"), 10);
  EXPECT_EQ(p.status, S::TooLarge);
  // Cap 10 plus one gives eleven bytes, all zero because the file is one large gap.
  EXPECT_EQ(p.bytes, std::string(11, '\0'));
  std::string why;
  EXPECT_FALSE(readFileOf(FileKind::Replay, path("fifo"), &why));
  EXPECT_NE(why.find("replay"), std::string::npos) << why;
  EXPECT_NE(why.find("not a regular file"), std::string::npos) << why;
}

// Every file the game reads at start, put there as a FIFO with no writer, a
// link to /dev/zero or a 1 GB sparse file: the start goes on with the default.
TEST_F(BoundedReadTest, FilesReadAtStartNeverBlockOrReadWhole) {
  const std::function<void(BoundedReadTest&, const std::string&)> makers[] = {
      [](BoundedReadTest& t, const std::string& n) { t.fifo(n); },
      [](BoundedReadTest& t, const std::string& n) { t.toDevZero(n); },
      [](BoundedReadTest& t, const std::string& n) { t.sparse(n, off_t{1} << 30); },
  };
  for (const auto& make : makers) {
    // Clears the previous round's files, since mkfifo and create_symlink fail on a name that
    // exists. In the first round there is nothing to remove, which is no error.
    for (const char* n : {"fps.txt", "desktop.json", "script.txt", "x.replay"}) fs::remove(path(n));
    make(*this, "fps.txt");
    make(*this, "desktop.json");
    make(*this, "script.txt");
    make(*this, "x.replay");
    EXPECT_EQ(frameRateFromFile(path("fps.txt")), 60);
    EXPECT_FALSE(loadDesktopSettings(path("desktop.json")).fullscreen);
    std::string a0 = "pedalrush", a1 = "--input", a2 = path("script.txt");
    // parseOptions takes mutable char pointers, so the arguments live in std::string buffers
    // instead of literals.
    char* argv[] = {a0.data(), a1.data(), a2.data()};
    std::string err;
    EXPECT_FALSE(parseOptions(3, argv, &err));
    EXPECT_NE(err.find("input script"), std::string::npos) << err;
    EXPECT_FALSE(loadReplay(path("x.replay"), &err));
    EXPECT_NE(err.find("replay"), std::string::npos) << err;
  }
}

TEST_F(BoundedReadTest, EachKindHasItsOwnCap) {
  // These 102 bytes begin like a valid rate of 30. Getting 60, the same default as for an
  // unreadable file, shows that an oversized file is refused whole and its start is not used.
  write("fps.txt", "30" + std::string(100, ' '));
  EXPECT_EQ(frameRateFromFile(path("fps.txt")), 60);
  EXPECT_LT(maxBytesOf(FileKind::FrameRate), maxBytesOf(FileKind::DesktopSettings));
  EXPECT_LT(maxBytesOf(FileKind::Document), maxBytesOf(FileKind::Replay));
  EXPECT_EQ(maxBytesOf(FileKind::Save), size_t{1} << 20);
}

}  // namespace
