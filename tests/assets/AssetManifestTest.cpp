// Every picture and sound the game asks for is generated, readable and
// shaped the way the game uses it.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "assetgen/src/Levels.h"
#include "assets/GameAssetNames.h"

namespace fs = std::filesystem;

namespace {

const fs::path kBuild = PEDALRUSH_BUILD_DIR;
using namespace asset_names;

std::set<std::string> readManifest() {
  std::set<std::string> out;
  std::ifstream f(kBuild / "assets" / "manifest.txt");
  std::string line;
  while (std::getline(f, line))
    if (!line.empty()) out.insert(line);
  return out;
}

struct SoundEntry {
  size_t samples = 0;
  bool loop = false;
};

std::map<std::string, SoundEntry> readSoundList() {
  std::map<std::string, SoundEntry> out;
  std::ifstream f(kBuild / "assets" / "sounds.txt");
  std::string file, kind;
  size_t samples;
  double seconds;
  while (f >> file >> samples >> seconds >> kind) out[file] = {samples, kind == "loop"};
  return out;
}

// Opaque-pixel helpers over an ARGB copy of a loaded picture.
struct Picture {
  SDL_Surface* s = nullptr;
  explicit Picture(const fs::path& p) {
    SDL_Surface* raw = IMG_Load(p.c_str());
    if (raw) {
      s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_FreeSurface(raw);
    }
  }
  ~Picture() {
    if (s) SDL_FreeSurface(s);
  }
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;
  const uint8_t* px(int x, int y) const { return static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4; }
};

class AssetFiles : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { IMG_Init(IMG_INIT_PNG); }
  static void TearDownTestSuite() { IMG_Quit(); }
};

TEST_F(AssetFiles, EveryGameImageIsListedAndLoads) {
  const auto manifest = readManifest();
  ASSERT_FALSE(manifest.empty()) << "no manifest at " << (kBuild / "assets" / "manifest.txt");
  for (const auto& name : gameImages()) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(manifest.count("images/" + name));
    Picture p(kBuild / "images" / name);
    ASSERT_NE(p.s, nullptr) << IMG_GetError();
    EXPECT_GT(p.s->w, 0);
    EXPECT_GT(p.s->h, 0);
  }
}

TEST_F(AssetFiles, ManifestEntriesExistOnDisk) {
  const auto manifest = readManifest();
  ASSERT_FALSE(manifest.empty());
  for (const auto& entry : manifest) EXPECT_TRUE(fs::is_regular_file(kBuild / entry)) << entry;
  EXPECT_TRUE(fs::is_regular_file(kBuild / "assets" / "contact_sheet.png"));
}

TEST_F(AssetFiles, FullScreenPicturesAndSheetsHaveTheirSizes) {
  struct Case {
    std::string name;
    int w, h;
  };
  std::vector<Case> cases = {{"sumanee.png", 400, 200}, {"scroll_blocker.png", 640, 960}};
  for (auto& n : gameImages())
    if (n.rfind("back_", 0) == 0 || (n.rfind("tobrel_ad_", 0) == 0 && n != "tobrel_ad_close.png"))
      cases.push_back({n, 640, 960});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Picture p(kBuild / "images" / c.name);
    ASSERT_NE(p.s, nullptr);
    EXPECT_EQ(p.s->w, c.w);
    EXPECT_EQ(p.s->h, c.h);
  }
}

// Sprites keep a clear margin: content touching the border means a part of
// the drawing was cut off. Pictures that fill or tile by design are exempt.
TEST_F(AssetFiles, SpritesAreNotCutOffAtTheirEdges) {
  const std::set<std::string> fillsItsFrame = {"ground_grass.png",      "ground_grass2.png",  // tile along the road
                                               "eff_cave.png",  // darkness meeting the black bands
                                               "effect_shiny.png",      "whiteout.png",  // light that fills its square
                                               "damage_gauge_mask.png", "scroll_blocker.png"};
  for (const auto& name : gameImages()) {
    if (fillsItsFrame.count(name) || name.rfind("back_", 0) == 0 ||
        (name.rfind("tobrel_ad_", 0) == 0 && name != "tobrel_ad_close.png"))
      continue;
    SCOPED_TRACE(name);
    Picture p(kBuild / "images" / name);
    ASSERT_NE(p.s, nullptr);
    int touching = 0;
    for (int x = 0; x < p.s->w; ++x) touching += (p.px(x, 0)[3] > 40) + (p.px(x, p.s->h - 1)[3] > 40);
    for (int y = 0; y < p.s->h; ++y) touching += (p.px(0, y)[3] > 40) + (p.px(p.s->w - 1, y)[3] > 40);
    EXPECT_EQ(touching, 0);
  }
}

// The game tints these, so they must carry no colour of their own.
TEST_F(AssetFiles, TintedPicturesAreGreyscale) {
  for (const char* name : {"item_score.png", "effect_4star.png"}) {
    SCOPED_TRACE(name);
    Picture p(kBuild / "images" / name);
    ASSERT_NE(p.s, nullptr);
    int opaque = 0, worst = 0;
    for (int y = 0; y < p.s->h; ++y)
      for (int x = 0; x < p.s->w; ++x) {
        const uint8_t* c = p.px(x, y);
        if (c[3] < 64) continue;
        ++opaque;
        worst = std::max(worst, std::max({c[0], c[1], c[2]}) - std::min({c[0], c[1], c[2]}));
      }
    EXPECT_GT(opaque, p.s->w * p.s->h / 5);
    EXPECT_LE(worst, 12) << "a pixel is coloured, a tint would not give the intended colour";
  }
}

// Riders are drawn about their ball (radius 10 points, shown at 0.22): the
// wheels must meet the ground at the ball's bottom, and the rider stands
// about 60 points tall.
TEST_F(AssetFiles, RidersStandOnTheirBall) {
  for (const char* name : {"rider1.png", "rider2.png", "rider3.png", "rider4.png", "enemy.png"}) {
    SCOPED_TRACE(name);
    Picture p(kBuild / "images" / name);
    ASSERT_NE(p.s, nullptr);
    int top = -1, bottom = -1;
    for (int y = 0; y < p.s->h; ++y)
      for (int x = 0; x < p.s->w; ++x)
        if (p.px(x, y)[3] > 128) {
          if (top < 0) top = y;
          bottom = y;
        }
    ASSERT_GE(top, 0);
    const double scale = 0.22;
    const double groundRow = p.s->h / 2.0 + 10 / scale;
    EXPECT_NEAR(bottom, groundRow, 4.0);
    const double heightPoints = (bottom - top) * scale;
    EXPECT_GT(heightPoints, 52);
    EXPECT_LT(heightPoints, 68);
  }
}

// Ability models are drawn in the rider's frame at their own scale and
// placement, so each lands on the right part of the rider: the hard hat on
// the head, the blades above it, the motor at the pedals, the lamp in front
// of the face. Boxes are in race points about the rider's ball.
TEST_F(AssetFiles, AbilityModelsSitOnTheRider) {
  struct Box {
    double x0, y0, x1, y1;
  };
  auto contentBox = [](const Picture& p, double scale, double ox, double oy) {
    int minX = p.s->w, minY = p.s->h, maxX = -1, maxY = -1;
    for (int y = 0; y < p.s->h; ++y)
      for (int x = 0; x < p.s->w; ++x)
        if (p.px(x, y)[3] > 128) {
          minX = std::min(minX, x), maxX = std::max(maxX, x);
          minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
    return Box{(minX - p.s->w / 2.0) * scale + ox, (minY - p.s->h / 2.0) * scale + oy,
               (maxX - p.s->w / 2.0) * scale + ox, (maxY - p.s->h / 2.0) * scale + oy};
  };
  auto centreIn = [](const Box& b, const Box& area) {
    double cx = (b.x0 + b.x1) / 2, cy = (b.y0 + b.y1) / 2;
    return cx >= area.x0 && cx <= area.x1 && cy >= area.y0 && cy <= area.y1;
  };
  // Where the rider's parts are, read from the rider picture itself.
  Picture rider(kBuild / "images" / "rider1.png");
  ASSERT_NE(rider.s, nullptr);
  const Box whole = contentBox(rider, 0.22, 0, 0);
  const double headTop = whole.y0;
  struct Case {
    const char* name;
    double scale, ox, oy;
    Box area;
  };
  const Case cases[] = {
      {"model_met.png", 0.4, -7, -11, {-5, headTop - 4, 20, headTop + 14}},
      {"model_propeller_wing.png", 0.3, 0, 0, {-15, headTop - 25, 25, headTop - 2}},
      {"model_motor.png", 0.3, 0, 0, {-15, -20, 10, 10}},
      {"model_cave.png", 0.3, 0, 0, {10, headTop, 45, headTop + 20}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Picture p(kBuild / "images" / c.name);
    ASSERT_NE(p.s, nullptr);
    Box b = contentBox(p, c.scale, c.ox, c.oy);
    EXPECT_TRUE(centreIn(b, c.area)) << "centre at (" << (b.x0 + b.x1) / 2 << ", " << (b.y0 + b.y1) / 2 << ")";
  }
}

class SoundFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // Never open a real device from a test.
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 1, 1024), 0) << Mix_GetError();
    int freq = 0, ch = 0;
    Uint16 fmt = 0;
    Mix_QuerySpec(&freq, &fmt, &ch);
    channels_ = ch;
    ASSERT_EQ(freq, 44100);
  }
  void TearDown() override {
    Mix_CloseAudio();
    SDL_Quit();
  }
  // Decoded mono samples of a file, as the game's mixer would hold them.
  std::vector<int16_t> decode(const std::string& rel) {
    Mix_Chunk* c = Mix_LoadWAV((kBuild / rel).c_str());
    if (!c) return {};
    const int16_t* data = reinterpret_cast<const int16_t*>(c->abuf);
    size_t frames = c->alen / (2 * size_t(channels_));
    std::vector<int16_t> out(frames);
    for (size_t i = 0; i < frames; ++i) out[i] = data[i * size_t(channels_)];
    Mix_FreeChunk(c);
    return out;
  }
  int channels_ = 1;
};

// Decoding gives back exactly the rendered length: no encoder padding, so
// the loops repeat without a gap.
TEST_F(SoundFiles, EverySoundDecodesToItsListedLength) {
  const auto list = readSoundList();
  ASSERT_FALSE(list.empty());
  for (const auto& file : gameSounds()) {
    SCOPED_TRACE(file);
    auto it = list.find(file);
    ASSERT_NE(it, list.end()) << "not in sounds.txt";
    std::vector<int16_t> pcm = decode(file);
    ASSERT_FALSE(pcm.empty()) << Mix_GetError();
    EXPECT_EQ(pcm.size(), it->second.samples);
    int peak = 0;
    for (int16_t s : pcm) peak = std::max(peak, std::abs(int(s)));
    EXPECT_GT(peak, 3000) << "silent";
  }
}

TEST_F(SoundFiles, MusicRunsThirtyToSixtySeconds) {
  const auto list = readSoundList();
  for (const auto& k : kMusic) {
    auto it = list.find("audios/" + k + ".mp3");
    ASSERT_NE(it, list.end()) << k;
    EXPECT_TRUE(it->second.loop) << k;
    double seconds = double(it->second.samples) / 44100.0;
    EXPECT_GE(seconds, 30.0) << k;
    EXPECT_LE(seconds, 60.0) << k;
  }
}

// Where a loop wraps, the step from its last sample to its first is no
// bigger than the steps inside it: no click at the loop point.
TEST_F(SoundFiles, LoopsJoinWithoutAClick) {
  std::vector<std::string> loops;
  for (auto& k : kMusic) loops.push_back("audios/" + k + ".mp3");
  for (auto& k : kMixedSounds) {
    loops.push_back("audios/android/" + k + ".mp3");
    loops.push_back("audios/ios/" + k + ".mp3");
  }
  for (const auto& file : loops) {
    SCOPED_TRACE(file);
    std::vector<int16_t> pcm = decode(file);
    ASSERT_GT(pcm.size(), 1000u);
    std::vector<int> steps;
    steps.reserve(pcm.size());
    for (size_t i = 1; i < pcm.size(); ++i) steps.push_back(std::abs(int(pcm[i]) - int(pcm[i - 1])));
    std::nth_element(steps.begin(), steps.begin() + steps.size() * 999 / 1000, steps.end());
    const int typicalMax = steps[steps.size() * 999 / 1000];
    const int wrap = std::abs(int(pcm.front()) - int(pcm.back()));
    EXPECT_LE(wrap, std::max(typicalMax, 200));
    // The joint is a zero crossing: both ends sit by the middle line. A cut
    // anywhere would sit about one RMS away from it; the encoder's noise
    // alone moves a crossing by far less than a third of that.
    double sq = 0;
    for (int16_t v : pcm) sq += double(v) * v;
    const double third = std::sqrt(sq / double(pcm.size())) / 3;
    EXPECT_LE(std::abs(int(pcm.front())), third) << "starts at " << pcm.front();
    EXPECT_LE(std::abs(int(pcm.back())), third) << "ends at " << pcm.back();
  }
}

// Every file, as the game decodes it, sits at its level: music at -16 LUFS
// with room for its beats, effects a little louder, no DC anywhere, and the
// effects that used to vanish on a phone speaker carry most of their energy
// in its range while keeping some body below it.
TEST_F(SoundFiles, EverySoundMeetsItsLevelTargets) {
  struct Want {
    double lufs, minCrest, minMid, minLow;
  };
  std::map<std::string, Want> wants;
  for (const auto& k : kMusic) wants[k] = {-16, 12, 0, 0};
  for (const auto& k : kEventSounds) wants[k] = {-14, 0, 0, 0};
  for (const auto& k : kMixedSounds) wants[k] = {-14, 0, 0, 0};
  for (const char* k : {"motor", "hit", "cannon", "rock", "jumpramp"}) wants[k] = {-14, 0, 0.5, 0.05};
  const auto list = readSoundList();
  for (const auto& file : gameSounds()) {
    SCOPED_TRACE(file);
    const std::string key = fs::path(file).stem().string();
    ASSERT_TRUE(wants.count(key));
    const Want& w = wants[key];
    std::vector<int16_t> pcm = decode(file);
    ASSERT_FALSE(pcm.empty());
    std::vector<float> x(pcm.size());
    for (size_t i = 0; i < pcm.size(); ++i) x[i] = float(pcm[i]) / 32768.0f;
    const ag::Levels l = ag::measure(x, list.at(file).loop);
    SCOPED_TRACE(ag::describe(l));
    EXPECT_NEAR(l.lufs, w.lufs, 1.0);
    EXPECT_LE(std::fabs(l.dc), 0.002);
    EXPECT_GE(l.crestDb, w.minCrest);
    EXPECT_GE(l.mid, w.minMid);
    EXPECT_GE(l.low, w.minLow);
    EXPECT_LT(l.peakDb, 0.0) << "clipped";
    // Between the samples too, the encoder's overshoot included (an MP3 once
    // rose to 0.0 dBTP), and no peak held flat (clipped effects did).
    EXPECT_LE(l.truePeakDb, ag::kMaxTruePeakDb);
    EXPECT_LE(l.flatTop, ag::kMaxFlatTop) << "flat-topped";
  }
}

TEST_F(SoundFiles, JumpsRiseInPitch) {
  // Zero crossings per second stand in for pitch.
  auto crossingsPerSample = [&](const std::string& file) {
    std::vector<int16_t> pcm = decode(file);
    int crossings = 0;
    for (size_t i = 1; i < pcm.size(); ++i)
      if ((pcm[i - 1] < 0) != (pcm[i] < 0)) ++crossings;
    return pcm.empty() ? 0.0 : double(crossings) / double(pcm.size());
  };
  // A combo climbs clearly: each jump well above the one before.
  double j1 = crossingsPerSample("audios/ios/jump1.mp3");
  double j2 = crossingsPerSample("audios/ios/jump2.mp3");
  double j3 = crossingsPerSample("audios/ios/jump3.mp3");
  EXPECT_GT(j1, 0.0);
  EXPECT_GT(j2, j1 * 1.25);
  EXPECT_GT(j3, j2 * 1.25);
}

}  // namespace
