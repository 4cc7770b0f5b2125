#include "engine/runner/Runner.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/platform/Platform.h"
#include "engine/render/Renderer.h"
#include "engine/runner/Replay.h"

namespace engine::runner {
namespace {

// The report is no document: written straight, without the save's fsyncs.
bool writePlain(const std::string& path, const std::string& text) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace

void Runner::takeShots() {
  for (const auto& path : shotsThisFrame) {
    if (!render::saveDrawn(path)) {
      std::fprintf(stderr, "pedalrush: cannot write screenshot %s\n", path.c_str());
      outputFailed = true;
    }
    if (path == options.screenshot) finalShotDone = true;
  }
  shotsThisFrame.clear();
}

int Runner::finish(int code) {
  // Ended some other way than by --frames: the frame as it stands now.
  if (!options.screenshot.empty() && !finalShotDone && !saveScreenshot(options.screenshot)) {
    std::fprintf(stderr, "pedalrush: cannot write screenshot %s\n", options.screenshot.c_str());
    outputFailed = true;
  }
  if (!options.record.empty() && !saveReplay(options.record, recorder::snapshot())) {
    std::fprintf(stderr, "pedalrush: cannot write replay %s\n", options.record.c_str());
    outputFailed = true;
  }
  if (!options.report.empty() && !writePlain(options.report, report.build(runnerFrames()).dump(2) + "\n")) {
    std::fprintf(stderr, "pedalrush: cannot write report %s\n", options.report.c_str());
    outputFailed = true;
  }
  return code == 0 && outputFailed ? 1 : code;
}

std::string outputProblem(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path p(path);
  if (fs::is_directory(p, ec)) return "is a folder";
  const fs::path folder = p.parent_path().empty() ? fs::path(".") : p.parent_path();
  // A folder not there yet may be made by the run (the documents folder);
  // the write at the end tells if it was not.
  if (!fs::exists(folder, ec)) return "";
  if (!fs::is_directory(folder, ec)) return folder.string() + " is not a folder";
  if (::access(folder.c_str(), W_OK) != 0) return std::string("its folder cannot be written: ") + std::strerror(errno);
  if (fs::exists(p, ec) && ::access(p.c_str(), W_OK) != 0 && errno != ENOENT)
    return std::string("cannot be written: ") + std::strerror(errno);
  return "";
}

}  // namespace engine::runner
