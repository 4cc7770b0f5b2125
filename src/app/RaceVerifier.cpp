#include "app/RaceVerifier.h"

#include <cstdlib>
#include <filesystem>

#include "core/RunState.h"
#include "engine/audio/Audio.h"
#include "engine/platform/Platform.h"
#include "engine/runner/OwnedFolder.h"
#include "engine/runner/Replay.h"
#include "progress/SaveData.h"
#include "race/GameScene.h"

bool RaceVerifier::prepare(engine::Options& opt, std::string* error) {
  // Rides killed before they could remove their folders left them behind.
  std::error_code ec;
  const std::string tmp = std::filesystem::temp_directory_path(ec).string();
  if (!ec && opt.dataDir.empty()) engine::runner::sweepDeadOwnedFolders(tmp, FOLDER_PREFIX);
  auto r = loadRaceReplay(opt.verifyRace, error);
  if (!r) return false;
  if (r->game != engine::gameVersion()) {
    if (error) *error = "race replay: ridden by Pedal Rush " + r->game + ", this is " + engine::gameVersion();
    return false;
  }
  replay_ = std::move(*r);
  if (opt.dataDir.empty()) {
    // Never the player's own save: a folder of its own, gone at the end.
    ownDir_ = engine::runner::makeOwnedTempFolder(FOLDER_PREFIX);
    if (ownDir_.empty()) {
      if (error) *error = "cannot make a documents folder for the ride";
      return false;
    }
    opt.dataDir = ownDir_;
  }
  std::filesystem::create_directories(opt.dataDir, ec);
  // The frame rate is fixed from the documents folder at start.
  if (!engine::writeFileAtomic(opt.dataDir + "/fps.txt", std::to_string(replay_.fps))) {
    if (error) *error = "cannot write " + opt.dataDir + "/fps.txt";
    return false;
  }
  opt.headless = true;
  opt.autoplay = false;
  opt.seed = replay_.seed;
  opt.scene = SceneNames::GAME;
  // However the taps go, the ride stops: past its claimed length and a
  // margin it has not matched.
  opt.frames = START_FRAMES + replay_.frames + 2 * replay_.fps;
  return true;
}

void RaceVerifier::install() {
  // Nobody listens: a sound is decoded only if the ride plays or measures
  // it (the commentator's lines time its draws by their lengths).
  engine::audio::decodeOnFirstUse(true);
  runState().initDaily(replay_.date, replay_.seed);
  // The commentator says the rider's name; its lines' lengths time its draws.
  SaveData::setPlayerName(replay_.name);
  SaveData::save();
  engine::setInputHook([this] {
    GameScene* g = GameScene::current();
    if (!g || done_) return;
    if (!attached_) {
      g->playTaps(replay_.taps);
      attached_ = true;
    }
    g->playInputTaps();
  });
  engine::addPostFrameHook([this] { everyFrame(); });
  engine::setReportSection("verify", [this] { return section(); });
}

void RaceVerifier::everyFrame() {
  GameScene* g = GameScene::current();
  if (!g || done_ || !attached_) return;
  lastRaceFrame_ = g->raceFrame();
  refused_ = g->refusedTaps();
  if (const auto& claim = g->endFlow().dailyClaim()) {
    done_ = true;
    ridden_ = *claim;
    const bool same = ridden_->distance == replay_.distance && ridden_->score == replay_.score &&
                      ridden_->frames == replay_.frames && ridden_->taps == replay_.taps && refused_ == 0;
    engine::requestQuit(same ? 0 : EXIT_MISMATCH);
  }
}

nlohmann::json RaceVerifier::section() const {
  nlohmann::json j;
  j["game"] = replay_.game;
  j["fps"] = replay_.fps;
  j["seed"] = replay_.seed;
  j["date"] = replay_.date;
  j["claim"] = {{"distance", replay_.distance},
                {"score", replay_.score},
                {"frames", replay_.frames},
                {"taps", replay_.taps.size()}};
  j["ended"] = ridden_.has_value();
  if (ridden_) {
    j["distance"] = ridden_->distance;
    j["score"] = ridden_->score;
    j["frames"] = ridden_->frames;
    j["taps"] = ridden_->taps.size();
  } else {
    j["frames"] = lastRaceFrame_;
  }
  j["refused_taps"] = refused_;
  std::string why;
  if (!ridden_)
    why = "the race did not end within its claimed length";
  else if (refused_ > 0)
    why = std::to_string(refused_) + " taps did not reach the jump";
  else if (ridden_->distance != replay_.distance)
    why = "claims " + std::to_string(replay_.distance) + " m, rode " + std::to_string(ridden_->distance) + " m";
  else if (ridden_->score != replay_.score)
    why = "claims " + std::to_string(replay_.score) + " points, rode " + std::to_string(ridden_->score);
  else if (ridden_->frames != replay_.frames)
    why = "claims " + std::to_string(replay_.frames) + " frames, rode " + std::to_string(ridden_->frames);
  else if (ridden_->taps != replay_.taps)
    why = "taps differ";
  j["matches"] = why.empty();
  if (!why.empty()) j["reason"] = why;
  return j;
}

RaceVerifier::~RaceVerifier() {
  if (ownDir_.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(ownDir_, ec);
}
