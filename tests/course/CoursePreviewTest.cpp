/*
 * Runs the real program as a child process and judges it by its exit code and the files it leaves.
 * The picture is checked through its PNG header alone, without decoding the image.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// The dummy SDL drivers let it run without a display or sound. A child that did not exit normally
// gives -1, which matches no expected code.
int runPreview(const std::string& args) {
  const std::string cmd = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '") + PEDALRUSH_BINARY + "' " +
                          args + " >/dev/null 2>&1";
  const int status = std::system(cmd.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

uint32_t be32(const unsigned char* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

TEST(CoursePreview, WritesOneStripOfTilesForTheDistance) {
  const auto dir = std::filesystem::temp_directory_path() / ("course-preview-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto out = dir / "strip.png";
  ASSERT_EQ(runPreview("--course-preview '" + out.string() + "' --seed 4 --distance 100 --temp-dir '" + dir.string() +
                       "' --data-dir '" + dir.string() + "'"),
            0);
  // 24 bytes reach just past the width at offset 16 and the height at offset 20; a shorter file
  // fails the read.
  std::ifstream f(out, std::ios::binary);
  unsigned char head[24] = {};
  f.read(reinterpret_cast<char*>(head), sizeof head);
  ASSERT_TRUE(f.good());
  EXPECT_EQ(std::string(reinterpret_cast<char*>(head) + 1, 3), "PNG");
  // 100 metres are 2000 units: four screen-wide tiles, drawn at half size.
  EXPECT_EQ(be32(head + 16), 4u * 320u);
  EXPECT_EQ(be32(head + 20), 480u);
  EXPECT_FALSE(std::filesystem::exists(dir / "course_preview_tile.png")) << "the tile file is cleaned away";
  std::filesystem::remove_all(dir);
}

// Without a distance the program must exit with 2 and write no picture.
TEST(CoursePreview, RefusesAMissingDistance) {
  const auto out = std::filesystem::temp_directory_path() / ("no-preview-" + std::to_string(::getpid()) + ".png");
  EXPECT_EQ(runPreview("--course-preview '" + out.string() + "' --seed 4"), 2);
  EXPECT_FALSE(std::filesystem::exists(out));
}

}  // namespace
