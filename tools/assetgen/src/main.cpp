// assetgen: draws every picture and synthesises every sound of the game into
// the build tree, then writes a manifest, a contact sheet of all pictures and
// a list of sound durations for review.
//
//   assetgen --out BUILD_DIR --font FONT.ttf
//   assetgen --font FONT.ttf --tile OUT.png COLUMNS CELL_WIDTH PICTURE...
//       (a labelled review sheet of existing pictures, such as race screenshots)
#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "Audio.h"
#include "Draw.h"
#include "Levels.h"
#include "Preview.h"
#include "Sheet.h"

namespace fs = std::filesystem;
using namespace ag;

namespace {

void writeBytes(const fs::path& p, const std::vector<uint8_t>& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream f(p, std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!f) throw std::runtime_error("cannot write " + p.string());
}

struct SoundInfo {
  std::string file;
  size_t samples = 0;
  bool loop = false;
};

// What a sound measured after mastering, for the printout and the sheet.
struct SoundReport {
  std::string key;
  bool loop = false;
  Levels levels;
  std::string problem;
  Samples samples;
};

// True-peak ceilings before encoding, in dBTP. MP3 lifts the peaks of a
// dense mix (the music) by up to about a decibel and a half, so the margin
// starts there; a file whose decoded peak still passes the limit is mastered
// again under a lower ceiling.
constexpr double kMusicCeilingDb = -2.5, kEffectCeilingDb = -2.0;
// What the decoded file must keep under, a little inside the rule so that
// another decoder's rounding cannot cross it.
constexpr double kDecodedCeilingDb = kMaxTruePeakDb - 0.3;

// A decoded MP3 cut to the rendered length: LAME's delay at the front
// (576 + 528 + 1 samples) and its padding at the end left out.
Samples decodedFor(Samples decoded, size_t length) {
  const size_t delay = 1105;
  if (decoded.size() < delay + length) return decoded;
  return Samples(decoded.begin() + std::ptrdiff_t(delay), decoded.begin() + std::ptrdiff_t(delay + length));
}

}  // namespace

int main(int argc, char** argv) {
  fs::path out = ".";
  std::string font;
  for (int i = 1; i + 4 < argc; ++i)
    if (std::string(argv[i]) == "--tile") {
      if (i >= 3 && std::string(argv[i - 2]) == "--font") setFontPath(argv[i - 1]);
      std::vector<fs::path> pictures(argv + i + 4, argv + argc);
      try {
        writeTileSheet(pictures, std::atoi(argv[i + 2]), std::atoi(argv[i + 3]), argv[i + 1]);
      } catch (const std::exception& e) {
        std::cerr << "assetgen: " << e.what() << "\n";
        return 1;
      }
      return 0;
    }
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string a = argv[i];
    if (a == "--out")
      out = argv[i + 1];
    else if (a == "--font")
      font = argv[i + 1];
  }
  if (font.empty()) {
    std::cerr << "assetgen: --font is required\n";
    return 2;
  }
  setFontPath(font);

  ImageList images;
  addSkies(images);
  addRiders(images);
  addGimmicks(images);
  addGems(images);
  addItems(images);
  addInterface(images);
  addAdverts(images);
  std::vector<SoundDef> sounds = musicList();
  const size_t musicCount = sounds.size();
  for (auto& s : effectList()) sounds.push_back(std::move(s));

  std::set<std::string> seen;
  for (auto& im : images) {
    if (!seen.insert(im.name).second) {
      std::cerr << "assetgen: picture drawn twice: " << im.name << "\n";
      return 1;
    }
  }

  fs::create_directories(out / "images");
  fs::create_directories(out / "audios" / "android");
  fs::create_directories(out / "audios" / "ios");
  fs::create_directories(out / "assets");

  // Sounds first: the music is the longest work, so it starts right away.
  const size_t total = sounds.size() + images.size();
  std::vector<Thumb> thumbs(images.size());
  std::vector<std::vector<SoundInfo>> soundInfo(sounds.size());
  std::vector<SoundReport> reports(sounds.size());
  std::atomic<size_t> next{0};
  std::mutex errMutex;
  std::string firstError;

  // ASSETGEN_TIMING=1 prints how long each piece took, to find the slow ones.
  const bool timing = std::getenv("ASSETGEN_TIMING") != nullptr;
  std::mutex timingMutex;
  auto worker = [&] {
    for (;;) {
      size_t i = next.fetch_add(1);
      if (i >= total) return;
      auto t0 = std::chrono::steady_clock::now();
      try {
        if (i < sounds.size()) {
          const SoundDef& def = sounds[i];
          const Samples raw = def.synth();
          const LevelTarget target = levelTarget(def.key);
          double ceilingDb = i < musicCount ? kMusicCeilingDb : kEffectCeilingDb;
          Samples s;
          std::vector<std::vector<uint8_t>> bytes;
          for (int attempt = 0; attempt < 4; ++attempt) {
            s = raw;
            master(s, target, def.loop, ceilingDb);
            bytes.clear();
            double worstDb = -200;
            for (const auto& file : def.files) {
              bool wav = file.size() > 4 && file.compare(file.size() - 4, 4, ".wav") == 0;
              bytes.push_back(wav ? encodeWav(s) : encodeMp3(s, def.kbps));
              if (wav) continue;
              const double tp = truePeak(decodeMp3(bytes.back()), false);
              worstDb = std::max(worstDb, tp > 0 ? 20 * std::log10(tp) : -200.0);
            }
            if (worstDb <= kDecodedCeilingDb) break;
            ceilingDb -= worstDb - kDecodedCeilingDb + 0.2;
          }
          SoundReport& r = reports[i];
          r.key = def.key;
          r.loop = def.loop;
          // Measured as a player hears it: the first file, decoded.
          const bool firstWav = def.files.empty() || def.files[0].size() < 4 ||
                                def.files[0].compare(def.files[0].size() - 4, 4, ".wav") == 0;
          r.levels = measure(firstWav ? s : decodedFor(decodeMp3(bytes[0]), s.size()), def.loop);
          r.problem = checkLevels(r.levels, target);
          for (size_t f = 0; f < def.files.size(); ++f) {
            writeBytes(out / def.files[f], bytes[f]);
            soundInfo[i].push_back({def.files[f], s.size(), def.loop});
          }
          r.samples = std::move(s);
        } else {
          size_t k = i - sounds.size();
          const ImageJob& job = images[k];
          cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, job.w, job.h);
          cairo_t* cr = cairo_create(surf);
          job.draw(cr);
          cairo_status_t st = cairo_status(cr);
          cairo_destroy(cr);
          if (st != CAIRO_STATUS_SUCCESS) throw std::runtime_error(job.name + ": " + cairo_status_to_string(st));
          cairo_surface_flush(surf);
          fs::path p = out / "images" / job.name;
          if (cairo_surface_write_to_png(surf, p.c_str()) != CAIRO_STATUS_SUCCESS)
            throw std::runtime_error("cannot write " + p.string());
          thumbs[k] = makeThumb(surf, job.name);
          cairo_surface_destroy(surf);
        }
      } catch (const std::exception& e) {
        std::lock_guard<std::mutex> lock(errMutex);
        if (firstError.empty()) firstError = e.what();
      }
      if (timing) {
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        std::lock_guard<std::mutex> lock(timingMutex);
        std::cerr << (i < sounds.size() ? sounds[i].key : images[i - sounds.size()].name) << " " << ms << " ms\n";
      }
    }
  };

  unsigned n = std::clamp(std::thread::hardware_concurrency(), 1u, 6u);
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < n; ++t) pool.emplace_back(worker);
  for (auto& t : pool) t.join();
  // The browser version's manifest icons: beside the pictures, not among them.
  ImageList icons;
  addAppIcons(icons);
  fs::create_directories(out / "web");
  for (const ImageJob& job : icons) {
    cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, job.w, job.h);
    cairo_t* cr = cairo_create(surf);
    job.draw(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surf);
    const fs::path p = out / "web" / job.name;
    if (cairo_surface_write_to_png(surf, p.c_str()) != CAIRO_STATUS_SUCCESS && firstError.empty())
      firstError = "cannot write " + p.string();
    cairo_surface_destroy(surf);
  }
  if (!firstError.empty()) {
    std::cerr << "assetgen: " << firstError << "\n";
    return 1;
  }

  // Every sound's levels, so a change that moves one shows in the build log.
  std::ofstream lf(out / "assets" / "sound_levels.txt");
  for (const auto& r : reports) {
    char name[24];
    std::snprintf(name, sizeof name, "%-10s", r.key.c_str());
    std::string line = std::string(name) + " " + describe(r.levels);
    if (!r.problem.empty()) line += "  OFF TARGET: " + r.problem;
    std::cout << "assetgen: " << line << "\n";
    lf << line << "\n";
  }

  std::vector<std::string> manifest;
  for (auto& im : images) manifest.push_back("images/" + im.name);
  std::vector<SoundInfo> allSounds;
  for (auto& v : soundInfo)
    for (auto& s : v) {
      manifest.push_back(s.file);
      allSounds.push_back(s);
    }
  std::sort(manifest.begin(), manifest.end());
  std::sort(allSounds.begin(), allSounds.end(), [](auto& a, auto& b) { return a.file < b.file; });

  // Drop pictures and sounds an earlier version made but this one does not,
  // so the folders hold exactly what the manifest lists.
  const std::set<std::string> made(manifest.begin(), manifest.end());
  std::vector<fs::path> stale;
  for (const char* dir : {"images", "audios"})
    for (const auto& e : fs::recursive_directory_iterator(out / dir))
      if (e.is_regular_file() && !made.count(fs::relative(e.path(), out).generic_string())) stale.push_back(e.path());
  for (const auto& p : stale) fs::remove(p);

  std::ofstream mf(out / "assets" / "manifest.txt");
  for (auto& m : manifest) mf << m << "\n";

  // One line per sound file: path, samples at 44.1 kHz, seconds, loop flag.
  std::ofstream sf(out / "assets" / "sounds.txt");
  for (auto& s : allSounds) {
    char secs[32];
    std::snprintf(secs, sizeof secs, "%.3f", double(s.samples) / kRate);
    sf << s.file << " " << s.samples << " " << secs << " " << (s.loop ? "loop" : "once") << "\n";
  }

  try {
    writeContactSheet(thumbs, out / "assets" / "contact_sheet.png");
    writeScalePreview(out, out / "assets" / "scale_preview.png");
    writeDialogPreview(out, out / "assets" / "dialog_preview.png");
    std::vector<SpectrumRow> rows;
    for (const auto& r : reports) rows.push_back({r.key, describe(r.levels), r.problem, &r.samples});
    writeSpectrogramSheet(rows, out / "assets" / "spectrograms.png");
  } catch (const std::exception& e) {
    std::cerr << "assetgen: " << e.what() << "\n";
    return 1;
  }
  for (auto& t : thumbs) destroyThumb(t);
  if (!mf || !sf || !lf) {
    std::cerr << "assetgen: cannot write the manifest\n";
    return 1;
  }
  return 0;
}
