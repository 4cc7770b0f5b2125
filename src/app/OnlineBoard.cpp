/*
 * Carries finished daily races from a folder on disk to the server. A race is written to the
 * folder first; once everyFrame sees the write done it calls kick, which registers the player when
 * there is no token and then sends the oldest file. An accepted replay is deleted and its verdict
 * polled, while a failure keeps it and plans a retry by frame number. busy_ covers registration
 * and sending as one chain, and each way out of that chain has to release it or nothing more is
 * sent.
 */
#include "app/OnlineBoard.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "core/MultiLanguage.h"
#include "core/ServiceHooks.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "engine/platform/BackgroundWrites.h"
#include "engine/platform/BoundedRead.h"
#include "engine/platform/DesktopSettings.h"
#include "engine/platform/Platform.h"
#include "meta/DailyResultDialog.h"
#include "progress/SaveData.h"
#include "race/RaceReplay.h"

namespace {

namespace fs = std::filesystem;

std::string outboxDir() {
  return engine::documentsPath(OnlineBoard::OUTBOX);
}

// The kept replays, oldest first (their names are the time they were kept).
std::vector<std::string> keptReplays() {
  std::vector<std::string> files;
  std::error_code ec;
  // The error-code overloads turn a folder that cannot be opened into an empty list instead of an
  // exception.
  for (fs::directory_iterator it(outboxDir(), ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec) && it->path().extension() == ".json") files.push_back(it->path().string());
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

// Request paths bring their own leading slash, so trailing ones are cut; a string of slashes alone
// ends up empty, which means offline.
OnlineBoard::OnlineBoard(std::string server) : server_(std::move(server)) {
  while (!server_.empty() && server_.back() == '/') server_.pop_back();
}

OnlineBoard::~OnlineBoard() {
  if (!installed_) return;
  // Quitting: a replay on its way gets a moment to arrive (and to leave the
  // outbox), so it is not sent twice; at worst it goes again next time.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  // The loop pumps the client itself. An answer may start the next request, and the three seconds
  // cover the whole chain.
  while (http_.inFlight() > 0 && std::chrono::steady_clock::now() < until) {
    http_.pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ServiceHooks::slots().dailyRaceEnded = nullptr;
  ServiceHooks::slots().fetchBoard = nullptr;
}

std::string OnlineBoard::serverFromSettings(const std::optional<std::string>& given) {
  engine::DesktopSettings ds = engine::loadDesktopSettings(engine::desktopSettingsPath());
  // A given empty string is stored too, so it turns the boards off for later launches; only an
  // absent option falls back to the kept server.
  if (given && *given != ds.server) {
    ds.server = *given;
    engine::saveDesktopSettings(engine::desktopSettingsPath(), ds);
  }
  return ds.server;
}

void OnlineBoard::install() {
  installed_ = true;
  loadAccount();
  ServiceHooks::slots().dailyRaceEnded = [this](const std::string& replay) { dailyEnded(replay); };
  ServiceHooks::slots().fetchBoard = [this](const std::string& kind, std::function<void(const nlohmann::json&)> done) {
    fetchBoard(kind, std::move(done));
  };
  engine::addPostFrameHook([this] { everyFrame(); });
}

void OnlineBoard::loadAccount() {
  const engine::BoundedRead read = engine::readBounded(engine::documentsPath(ACCOUNT), 4096);
  // Both early returns leave the id at 0 and the token empty, so the next kick registers a player.
  if (!read.ok()) return;
  const nlohmann::json j = nlohmann::json::parse(read.bytes, nullptr, false);
  // An account belongs to the server that made it.
  if (!j.is_object() || j.value("server", std::string()) != server_ || !j.contains("id") ||
      !j["id"].is_number_integer() || !j.contains("token") || !j["token"].is_string())
    return;
  playerId_ = j["id"].get<int64_t>();
  token_ = j["token"].get<std::string>();
  // The token goes into a request header as it stands, so anything but 64 lowercase hex digits is
  // dropped.
  if (token_.size() != 64 || token_.find_first_not_of("0123456789abcdef") != std::string::npos) {
    playerId_ = 0;
    token_.clear();
  }
}

void OnlineBoard::saveAccount() {
  const std::string path = engine::documentsPath(ACCOUNT);
  const nlohmann::json j{{"server", server_}, {"id", playerId_}, {"token", token_}};
  if (engine::writeFileAtomic(path, j.dump() + "\n")) chmod(path.c_str(), 0600);
}

void OnlineBoard::dailyEnded(const std::string& replay) {
  std::error_code ec;
  fs::create_directories(outboxDir(), ec);
  // Kept first, so a crash or a dead network loses nothing. The write is the
  // saves' own, off the game thread (the runner waits for it at exit); the
  // replay goes once it is on disk.
  const std::string name = outboxDir() + "/" + std::to_string(engine::clock().nowMs()) + "-" +
                           std::to_string(engine::frameCount()) + ".json";
  engine::writeFileInBackground(name, replay);
  writing_ = name;
  // The oldest go past the limit (the new one may not be on disk yet).
  auto kept = keptReplays();
  std::erase(kept, name);
  // The new file counts as one more: with 100 older ones, 100 + 1 - 100 = 1 is removed, leaving 99
  // and the new one.
  for (size_t i = 0; kept.size() + 1 > MAX_KEPT && i < kept.size() + 1 - MAX_KEPT; ++i) fs::remove(kept[i], ec);
  if (server_.empty()) {
    setDialogText("label_daily_rank_offline");
    return;
  }
  setDialogText("label_daily_rank_sending");
  // Cancels a planned retry, because the end of the write calls kick anyway.
  retryAtFrame_ = 0;
}

void OnlineBoard::everyFrame() {
  http_.pump();
  if (!writing_.empty() && !engine::backgroundWritePending(writing_)) {
    writing_.clear();
    kick();
  }
  if (!server_.empty() && !busy_ && retryAtFrame_ > 0 && engine::frameCount() >= retryAtFrame_) {
    retryAtFrame_ = 0;
    kick();
  }
}

void OnlineBoard::failed() {
  busy_ = false;
  sending_.clear();
  setDialogText("label_daily_rank_offline");
  // At 60 frames a second this is 30 * 60 = 1800 frames from now.
  retryAtFrame_ = engine::frameCount() + static_cast<int64_t>(RETRY_SECONDS) * engine::fps();
}

void OnlineBoard::kick() {
  if (busy_ || server_.empty() || !writing_.empty()) return;
  if (keptReplays().empty()) return;
  busy_ = true;
  if (!token_.empty()) return sendOldest();
  std::string name = SaveData::getPlayerName();
  if (!isValidRiderName(name)) name = MultiLanguage::get("player_name");
  engine::http::Request r;
  r.method = "POST";
  r.url = server_ + "/v1/players";
  r.headers = {"Content-Type: application/json"};
  r.body = nlohmann::json{{"name", name}}.dump();
  http_.send(std::move(r), [this](const engine::http::Response& res) {
    const nlohmann::json j = nlohmann::json::parse(res.body, nullptr, false);
    if (res.status != 201 || !j.is_object() || !j.contains("id") || !j["id"].is_number_integer() ||
        !j.contains("token") || !j["token"].is_string())
      return failed();
    playerId_ = j["id"].get<int64_t>();
    token_ = j["token"].get<std::string>();
    // Kept before the replay goes out, so quitting in between does not cost a second registration.
    saveAccount();
    sendOldest();
  });
}

void OnlineBoard::sendOldest() {
  const auto kept = keptReplays();
  if (kept.empty()) {
    busy_ = false;
    return;
  }
  sending_ = kept.front();
  const engine::BoundedRead read = engine::readBounded(sending_, RaceReplay::MAX_BYTES);
  std::error_code ec;
  if (!read.ok()) {
    fs::remove(sending_, ec);  // not a replay of ours any more
    // Released before kick, which would otherwise return at once instead of going on to the next
    // file.
    busy_ = false;
    return kick();
  }
  engine::http::Request r;
  r.method = "POST";
  r.url = server_ + "/v1/runs";
  r.headers = {"Content-Type: application/json", "Authorization: Bearer " + token_};
  r.body = read.bytes;
  http_.send(std::move(r), [this](const engine::http::Response& res) {
    std::error_code ec2;
    if (res.status == 401) {
      // The server forgot us: register again next time.
      token_.clear();
      // The account file keeps the old token until the retry registers again and saves over it.
      playerId_ = 0;
      return failed();
    }
    const nlohmann::json j = nlohmann::json::parse(res.body, nullptr, false);
    if (res.status == 202 && j.is_object() && j.contains("id") && j["id"].is_number_integer()) {
      // The file has to go before the kick below, which would otherwise pick and send it again.
      fs::remove(sending_, ec2);
      sending_.clear();
      busy_ = false;
      setDialogText("label_daily_rank_checking");
      // Polling does not hold busy_, so the next replay can be sent while this verdict is awaited.
      poll(j["id"].get<int64_t>(), 0);
      kick();  // the next kept one, if any
      return;
    }
    // Refused for good (a bad file): it would be refused again.
    if (res.status == 400 || res.status == 413) {
      // Left in the folder it would stay the oldest and hold up the newer ones.
      fs::remove(sending_, ec2);
      busy_ = false;
      sending_.clear();
      setDialogText("label_daily_rank_rejected");
      return;
    }
    // Anything else, such as a 500 or a 202 without an integer id, keeps the file for the retry.
    failed();
  });
}

void OnlineBoard::poll(int64_t run, int tries) {
  // Tries 0 to 59 each ask once; try 60 gives up quietly, after about a minute of pauses, and the
  // dialog keeps its last text.
  if (tries >= MAX_POLLS) return;
  engine::http::Request r;
  r.url = server_ + "/v1/runs/" + std::to_string(run);
  http_.send(std::move(r), [this, run, tries](const engine::http::Response& res) {
    const nlohmann::json j = nlohmann::json::parse(res.body, nullptr, false);
    const std::string status = j.is_object() && j.contains("status") && j["status"].is_string() ? j["status"] : "";
    if (status == "posted") return showRank();
    if (status == "rejected") return setDialogText("label_daily_rank_rejected");
    // Asked again a second later.
    timers_.set(1000, [this, run, tries](const engine::TimerEvent&) { poll(run, tries + 1); });
  });
}

void OnlineBoard::showRank() {
  fetchBoard("daily", [](const nlohmann::json& j) {
    // Looked up when the answer arrives, as the player may have closed the dialog by then.
    auto* d = DialogBase::showing<DailyResultDialog>();
    if (!d || !j.is_object() || !j.contains("player") || !j["player"].is_object()) return;
    d->setRankText(DailyResultDialog::rankText(j["player"].value("rank", 0LL), j.value("riders", 0LL)));
  });
}

// Hands done either a JSON object or null: being offline, a status other than 200 and unparsable
// text all give null. Offline it runs before this method returns.
void OnlineBoard::fetchBoard(const std::string& kind, std::function<void(const nlohmann::json&)> done) {
  if (server_.empty()) return done(nullptr);
  engine::http::Request r;
  r.url = server_ + "/v1/boards/" + kind + "?top=10" + (playerId_ ? "&player=" + std::to_string(playerId_) : "");
  http_.send(std::move(r), [done = std::move(done)](const engine::http::Response& res) {
    const nlohmann::json j = res.status == 200 ? nlohmann::json::parse(res.body, nullptr, false) : nlohmann::json();
    done(j.is_object() ? j : nlohmann::json());
  });
}

void OnlineBoard::setDialogText(const std::string& key) {
  // Without the dialog on screen the text is dropped, and sending goes on regardless.
  if (auto* d = DialogBase::showing<DailyResultDialog>()) d->setRankText(MultiLanguage::get(key));
}
