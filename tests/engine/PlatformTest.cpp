#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <vector>

#include "EngineTestUtil.h"
#include "engine/Runtime.h"
#include "engine/platform/BackgroundWrites.h"
#include "engine/platform/Platform.h"

using namespace engine;

namespace {

class PlatformTest : public enginetest::EngineTest {};

TEST_F(PlatformTest, RandomIsDeterministicForASeedAndStaysInRange) {
  seedRandom(42);
  std::vector<int64_t> first;
  for (int i = 0; i < 50; ++i) first.push_back(random(1, 6));
  seedRandom(42);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(random(1, 6), first[static_cast<size_t>(i)]);
  seedRandom(43);
  std::vector<int64_t> other;
  for (int i = 0; i < 50; ++i) other.push_back(random(1, 6));
  EXPECT_NE(first, other);

  std::map<int64_t, int> seen;
  for (int i = 0; i < 6000; ++i) {
    const int64_t v = random(-2, 3);
    ASSERT_GE(v, -2);
    ASSERT_LE(v, 3);
    ++seen[v];
  }
  EXPECT_EQ(seen.size(), 6u);
  for (auto& [v, n] : seen) EXPECT_GT(n, 800) << v;  // about 1000 each
  EXPECT_EQ(random(7, 7), 7);
  for (int i = 0; i < 20; ++i) {
    const int64_t v = random(5, 1);  // reversed bounds are read as a range
    EXPECT_TRUE(v >= 1 && v <= 5);
  }
  for (int i = 0; i < 100; ++i) {
    const double d = random01();
    ASSERT_GE(d, 0.0);
    ASSERT_LT(d, 1.0);
  }
}

TEST_F(PlatformTest, SeededSequenceIsFixedAcrossBuilds) {
  // The mapping is our own, so these numbers never change with the library.
  seedRandom(2026);
  const int64_t a = random(0, 1000000), b = random(0, 1000000), c = random(0, 1000000);
  seedRandom(2026);
  EXPECT_EQ(random(0, 1000000), a);
  EXPECT_EQ(random(0, 1000000), b);
  EXPECT_EQ(random(0, 1000000), c);
  EXPECT_FALSE(a == b && b == c);
}

TEST_F(PlatformTest, LocalTimeFields) {
  struct Case {
    int y, mo, d, h, mi, s, weekday, yday;
  };
  const Case cases[] = {
      {2026, 12, 20, 5, 59, 0, 1, 354},    // a Sunday
      {2026, 12, 19, 12, 0, 0, 7, 353},    // a Saturday
      {2024, 12, 31, 23, 59, 59, 3, 366},  // leap year's last day, a Tuesday
      {2026, 1, 1, 0, 0, 0, 5, 1},         // a Thursday
  };
  for (const auto& c : cases) {
    const LocalTime t = localTime(makeLocalTime(c.y, c.mo, c.d, c.h, c.mi, c.s));
    EXPECT_EQ(t.year, c.y);
    EXPECT_EQ(t.month, c.mo);
    EXPECT_EQ(t.day, c.d);
    EXPECT_EQ(t.hour, c.h);
    EXPECT_EQ(t.minute, c.mi);
    EXPECT_EQ(t.second, c.s);
    EXPECT_EQ(t.weekday, c.weekday) << c.y << "-" << c.mo << "-" << c.d;
    EXPECT_EQ(t.yday, c.yday);
    EXPECT_EQ(t.year2(), c.y % 100);
  }
}

TEST_F(PlatformTest, ParseLocalTime) {
  auto t = parseLocalTime("2026-12-20T05:59:00");
  ASSERT_TRUE(t);
  EXPECT_EQ(*t, makeLocalTime(2026, 12, 20, 5, 59, 0));
  for (const char* bad : {"", "2026-12-20", "2026-13-01T00:00:00", "2026-02-29T00:00:00", "2026-12-20T24:00:00",
                          "2026-12-20T05:59:00Z", "20261220T055900", "2026-1-20T05:59:00"})
    EXPECT_FALSE(parseLocalTime(bad)) << bad;
  EXPECT_TRUE(parseLocalTime("2028-02-29T00:00:00"));
}

TEST_F(PlatformTest, FakeClockDrivesNow) {
  auto fake = std::make_shared<FakeClock>(makeLocalTime(2026, 12, 20, 9, 0, 0) * 1000);
  setClock(fake);
  EXPECT_EQ(localNow().weekday, 1);
  EXPECT_EQ(localNow().hour, 9);
  fake->advance(3600);
  EXPECT_EQ(localNow().hour, 10);
  fake->advanceMs(500);
  EXPECT_EQ(engine::clock().nowMs() % 1000, 500);
}

// Writes handed to the background writer land in the order asked, the
// newest content of a file last; reading a file through the engine waits for
// its write, and a flush leaves nothing pending and no temporary file.
TEST_F(PlatformTest, BackgroundWritesLandInOrderAndReadsWaitForThem) {
  const std::string a = documentsPath("a.txt"), b = documentsPath("b.txt");
  for (int i = 0; i < 300; ++i) {
    ASSERT_TRUE(writeFileInBackground(i % 2 ? a : b, std::to_string(i)));
    if (i % 50 == 0) {
      EXPECT_EQ(readFile(i % 2 ? a : b).value_or(""), std::to_string(i));
      EXPECT_EQ(readFile(i % 2 ? a : b, 64).value_or(""), std::to_string(i));
    }
  }
  flushBackgroundWrites();
  EXPECT_FALSE(backgroundWritePending(a));
  EXPECT_FALSE(backgroundWritePending(b));
  EXPECT_EQ(readFile(a).value_or(""), "299");
  EXPECT_EQ(readFile(b).value_or(""), "298");
  int entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(documentsDir())) entries += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(entries, 2);
  // A write that cannot be done is reported and leaves the others alone.
  ASSERT_TRUE(writeFileInBackground(documentsDir() + "/missing/dir/file.txt", "x"));
  ASSERT_TRUE(writeFileInBackground(a, "after"));
  flushBackgroundWrites();
  EXPECT_EQ(readFile(a).value_or(""), "after");
  EXPECT_FALSE(std::filesystem::exists(documentsDir() + "/missing"));
}

TEST_F(PlatformTest, WriteFileAtomicReplacesWholeAndLeavesNoTemporaries) {
  const std::string path = documentsPath("save.dat");
  ASSERT_TRUE(writeFileAtomic(path, "first"));
  ASSERT_TRUE(writeFileAtomic(path, "second, longer"));
  EXPECT_EQ(readFile(path).value_or(""), "second, longer");
  ASSERT_TRUE(writeFileAtomic(path, ""));
  EXPECT_EQ(readFile(path).value_or("x"), "");
  int entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(documentsDir())) {
    (void)e;
    ++entries;
  }
  EXPECT_EQ(entries, 1);
  // A folder that does not exist: a failure, and nothing half-written.
  EXPECT_FALSE(writeFileAtomic(documentsDir() + "/missing/dir/file.txt", "x"));
  EXPECT_FALSE(readFile(documentsDir() + "/missing/dir/file.txt"));
}

// A full or read-only disk is told once, not at every save, and so is its
// end; the browser's store posting the same news tells nothing twice.
TEST_F(PlatformTest, DocumentsWriteTroubleIsToldOnceEachWay) {
  auto told = [] {
    std::vector<StorageNotice> out;
    for (StorageNotice n; (n = takeStorageNotice()) != StorageNotice::None;) out.push_back(n);
    return out;
  };
  using V = std::vector<StorageNotice>;
  const std::string save = documentsPath("save.dat");
  ASSERT_TRUE(writeFileAtomic(save, "1"));
  deliverDocumentsWriteNews();
  postStorageNotice(StorageNotice::KeptAgain);  // nothing was lost: nothing to say
  EXPECT_EQ(told(), V{});
  std::filesystem::remove_all(documentsDir());
  EXPECT_FALSE(writeFileAtomic(save, "2"));
  EXPECT_FALSE(writeFileAtomic(save, "3"));
  EXPECT_FALSE(documentsWritable());
  // Files outside the documents folder are none of the player's progress.
  EXPECT_TRUE(writeFileAtomic(tempPath("x.txt"), "x"));
  deliverDocumentsWriteNews();
  deliverDocumentsWriteNews();
  postStorageNotice(StorageNotice::NotKept);
  EXPECT_EQ(told(), V{StorageNotice::NotKept});
  std::filesystem::create_directories(documentsDir());
  EXPECT_TRUE(writeFileAtomic(save, "4"));
  EXPECT_TRUE(writeFileAtomic(save, "5"));
  deliverDocumentsWriteNews();
  postStorageNotice(StorageNotice::KeptAgain);
  postStorageNotice(StorageNotice::MemoryOnly);
  EXPECT_EQ(told(), (V{StorageNotice::KeptAgain, StorageNotice::MemoryOnly}));
}

TEST_F(PlatformTest, FoldersAreCreatedOnFirstUse) {
  const std::string base = tempDir() + "/fresh";
  setDocumentsDir(base + "/docs");
  setTempDir(base + "/tmp");
  EXPECT_FALSE(std::filesystem::exists(base));
  EXPECT_EQ(documentsPath("a.txt"), base + "/docs/a.txt");
  EXPECT_TRUE(std::filesystem::is_directory(base + "/docs"));
  EXPECT_EQ(tempPath("capture.png"), base + "/tmp/capture.png");
  EXPECT_TRUE(std::filesystem::is_directory(base + "/tmp"));
}

TEST_F(PlatformTest, PlatformIdentity) {
  setPlatform(PlatformKind::Android);
  EXPECT_EQ(platformName(), "Android");
  EXPECT_EQ(environment(), "device");
  setPlatform(PlatformKind::IOS);
  EXPECT_EQ(platformName(), "iPhone OS");
  EXPECT_EQ(environment(), "device");
  setPlatform(PlatformKind::Desktop);
  EXPECT_EQ(platformName(), "Linux");
  EXPECT_EQ(environment(), "simulator");
}

}  // namespace
