#pragma once
// The desktop's client of the online boards. A finished Daily Race's
// replay goes into a kept folder ("online_outbox" in the documents) first,
// then to the server in the background: the player is registered once (the
// id and secret token kept in "online.json", readable by the user alone),
// the replay is sent with the token, and its verdict and the day's rank
// are fetched and shown on the result dialog. Offline or on an error the
// replay stays in the folder and goes later; nothing ever waits for it.
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "core/Registries.h"
#include "engine/platform/Http.h"

class OnlineBoard {
 public:
  static constexpr const char* OUTBOX = "online_outbox";
  static constexpr const char* ACCOUNT = "online.json";
  static constexpr int RETRY_SECONDS = 30;
  static constexpr int MAX_KEPT = 100;
  static constexpr int MAX_POLLS = 60;

  // server: "http://host:port", empty for offline.
  explicit OnlineBoard(std::string server);
  ~OnlineBoard();
  OnlineBoard(const OnlineBoard&) = delete;
  OnlineBoard& operator=(const OnlineBoard&) = delete;
  // Fills the service hooks and runs every frame from now on.
  void install();
  // The server from --server (kept in desktop.json) or the one kept there.
  static std::string serverFromSettings(const std::optional<std::string>& given);

 private:
  void dailyEnded(const std::string& replay);
  void everyFrame();
  void kick();
  void sendOldest();
  void poll(int64_t run, int tries);
  void showRank();
  void failed();
  void fetchBoard(const std::string& kind, std::function<void(const nlohmann::json&)> done);
  void loadAccount();
  void saveAccount();
  void setDialogText(const std::string& key);

  std::string server_;
  engine::http::Client http_;
  int64_t playerId_ = 0;
  std::string token_;
  bool busy_ = false;
  bool installed_ = false;
  int64_t retryAtFrame_ = 0;
  std::string sending_;  // the outbox file on its way
  std::string writing_;  // the newest kept replay, while its write is under way
  TimerManager timers_;
};
