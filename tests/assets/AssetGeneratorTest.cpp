// The generator's output is reproducible: a fresh run makes the same bytes
// as the build did, so builds never churn the assets.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "assets/GameAssetNames.h"

namespace fs = std::filesystem;

namespace {

// The build supplies this directory as a macro. Manifest entries are relative paths, so the same
// entry can be joined to this root or to a fresh output folder.
const fs::path kBuild = PEDALRUSH_BUILD_DIR;

// Binary mode keeps the bytes unaltered. A file that cannot be opened reads as an empty string,
// not as an error.
std::string slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

TEST(AssetGenerator, SecondRunMakesTheSameBytes) {
  const fs::path tool = kBuild / "tools" / "assetgen" / "assetgen";
  ASSERT_TRUE(fs::exists(tool));
  // The process id keeps test runs going on at the same time out of each other's folder; the
  // removal below clears leftovers from an earlier process that had the same id.
  const fs::path out = fs::temp_directory_path() / ("assetgen_repeat_" + std::to_string(::getpid()));
  fs::remove_all(out);
  const std::string cmd = "\"" + tool.string() + "\" --out \"" + out.string() + "\" --font \"" +
                          (kBuild / "fonts" / "PedalRush.ttf").string() + "\"";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::ifstream manifest(out / "assets" / "manifest.txt");
  std::string entry;
  // A manifest that cannot be opened makes the loop run zero times, so this count is what turns
  // that case into a failure.
  size_t compared = 0;
  while (std::getline(manifest, entry)) {
    SCOPED_TRACE(entry);
    ASSERT_TRUE(fs::exists(kBuild / entry));
    // Comparing inside EXPECT_TRUE keeps the raw file contents out of the failure message.
    EXPECT_TRUE(slurp(out / entry) == slurp(kBuild / entry)) << "differs from the build's copy";
    ++compared;
  }
  // The fresh run listed at least everything the game asks for.
  EXPECT_GE(compared, asset_names::gameImages().size() + asset_names::gameSounds().size());
  fs::remove_all(out);
}

TEST(AssetGenerator, RefusesToRunWithoutTheFont) {
  const fs::path tool = kBuild / "tools" / "assetgen" / "assetgen";
  const fs::path out = fs::temp_directory_path() / ("assetgen_nofont_" + std::to_string(::getpid()));
  const std::string cmd =
      "\"" + tool.string() + "\" --out \"" + out.string() + "\" --font /nonexistent.ttf 2>/dev/null";
  EXPECT_NE(std::system(cmd.c_str()), 0);
  fs::remove_all(out);
}

}  // namespace
