// pedalrush-server: the online boards. Players register for a secret token;
// each race replay they send is queued, ridden again by the game's own
// binary, and posted with the figures of that ride, or rejected with the
// reason. Boards: the day, the week (Monday to Sunday, UTC) and all time,
// each player's best posted ride.
//
//   pedalrush-server --db FILE|postgresql://... --listen 127.0.0.1:PORT
//                    [--verifiers N] [--verify-only] [--game PATH] ...
//
// TLS is left to the deployer's reverse proxy; this listens on plain HTTP.
#include <httplib.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "RateLimit.h"
#include "Store.h"
#include "Util.h"
#include "Verifier.h"
#include "core/DailySeed.h"
#include "engine/platform/JsonNesting.h"

#ifndef PEDALRUSH_VERSION
// Used when the build passes no version. It becomes the default Config::gameVersion, which addRun
// compares with each replay's "game" field, so such a build takes only replays marked "dev" unless
// --game-version says otherwise.
#define PEDALRUSH_VERSION "dev"
#endif

namespace {

using nlohmann::json;
using namespace server;

// Filled by main from the command line before any thread starts and not changed afterwards. The
// verifier threads read main's copy by reference without a lock, while Api keeps a copy of its
// own.
struct Config {
  std::string db = "pedalrush-server.db";
  std::string host = "127.0.0.1";
  int port = 8088;
  int verifiers = 1;
  bool verifyOnly = false;
  // Left empty, it makes main look for the game beside the server's own binary.
  std::string game;
  std::string webOrigin;
  std::string gameVersion = PEDALRUSH_VERSION;
  // Must stay above limits.wallSeconds, or a run could be leased again while its ride goes on. The
  // defaults, 60 against 50, leave ten seconds for the rest, so raise this along with
  // --verify-wall.
  int leaseSeconds = 60;
  int httpThreads = 8;
  double readsPerMinute = 1200, writesPerMinute = 30, playersPerMinute = 30;
  int boardTtlMs = 1000;
  // Minutes after midnight UTC during which addRun still takes yesterday's race.
  int graceMinutes = 15;
  VerifyLimits limits;
};

constexpr size_t kMaxBody = 256 * 1024;
constexpr int kMaxAttempts = 3;
constexpr int kMaxTop = 100;

// Set by the signal waiter and by main, read by the verifier threads between jobs, hence atomic.
std::atomic<bool> gStop{false};

// Reads a whole number within lo to hi, and refuses a missing key, a string or a fraction, even
// 3.0. hi must not be negative, since it is cast to unsigned. *out may already be overwritten when
// the answer is false.
bool wholeIn(const json& j, const char* key, int64_t lo, int64_t hi, int64_t* out) {
  if (!j.contains(key) || !j[key].is_number_integer()) return false;
  // The parser keeps large positive numbers as unsigned 64-bit. They are compared before the
  // conversion, because 18446744073709551615 would otherwise turn into -1 and be judged by the
  // wrong value.
  if (j[key].is_number_unsigned() && j[key].get<uint64_t>() > static_cast<uint64_t>(hi)) return false;
  *out = j[key].get<int64_t>();
  return *out >= lo && *out <= hi;
}

// A board, computed once and kept a moment: reads far outnumber posts.
class BoardCache {
 public:
  BoardCache(Store& store, int ttlMs) : store_(store), ttl_(std::chrono::milliseconds(ttlMs)) {}
  struct Board {
    std::vector<BoardRow> rows;
    // Holds positions in rows, so the two must be filled together and rows must keep its order
    // afterwards.
    std::unordered_map<int64_t, size_t> at;  // player -> index
    // Taken from the steady clock, so setting the system time neither prolongs nor shortens a
    // board's life.
    std::chrono::steady_clock::time_point built;
  };
  // The two dates are the whole key: a daily board passes the same day twice, a weekly one its
  // Monday and Sunday, and the all-time board two empty strings, giving the key "|".
  std::shared_ptr<const Board> get(const std::string& from, const std::string& to) {
    const std::string key = from + "|" + to;
    std::lock_guard lock(m_);
    auto& slot = boards_[key];
    const auto now = std::chrono::steady_clock::now();
    // Rebuilt for one of three reasons: never built, older than the ttl, or built before the last
    // invalidate. The ttl also covers runs posted by a separate --verify-only process, which
    // cannot call invalidate here.
    if (!slot || now - slot->built > ttl_ || slot->generation != generation_) {
      auto b = std::make_shared<Entry>();
      // The query runs with the lock held, so requests arriving together for a stale board wait
      // and share one result instead of each asking the store. If it throws, the slot keeps what
      // it had and the next call tries again.
      b->rows = store_.board(from, to);
      for (size_t i = 0; i < b->rows.size(); ++i) b->at[b->rows[i].player] = i;
      b->built = now;
      b->generation = generation_;
      slot = b;
      if (boards_.size() > 64) boards_.clear(), boards_[key] = b;
    }
    return slot;
  }
  // Drops nothing itself. Raising the count makes every cached board's stamp out of date, so each
  // is rebuilt only when next asked for.
  void invalidate() {
    std::lock_guard lock(m_);
    ++generation_;
  }

 private:
  struct Entry : Board {
    uint64_t generation = 0;
  };
  Store& store_;
  std::chrono::steady_clock::duration ttl_;
  std::mutex m_;
  uint64_t generation_ = 0;
  std::map<std::string, std::shared_ptr<Entry>> boards_;
};

// index is the position in the full board, not in the part being sent, so position 0 is rank 1 and
// riders with equal scores still get different ranks.
json rowJson(const BoardRow& r, size_t index) {
  return {{"rank", index + 1}, {"player", r.player},     {"name", r.name},
          {"score", r.score},  {"distance", r.distance}, {"run", r.run}};
}

class Api {
 public:
  Api(Config cfg, Store& store)
      : cfg_(std::move(cfg)),
        store_(store),
        boards_(store, cfg_.boardTtlMs),
        reads_(cfg_.readsPerMinute),
        writes_(cfg_.writesPerMinute),
        tokenWrites_(cfg_.writesPerMinute),
        players_(cfg_.playersPerMinute) {}

  void routes(httplib::Server& s) {
    // The library turns larger bodies away before a handler sees them; addRun checks the same
    // bound again.
    s.set_payload_max_length(kMaxBody);
    // A connection holds one of the httpThreads while it is served, so a client that stalls must
    // be let go after five seconds.
    s.set_read_timeout(5, 0);
    s.set_write_timeout(5, 0);
    s.set_keep_alive_max_count(100000);
    // Small answers go out at once, not after the client's delayed acknowledgement.
    s.set_tcp_nodelay(true);
    // The server calls this to make its pool and deletes it afterwards, which is why it returns a
    // bare new. The count is captured by value.
    s.new_task_queue = [n = cfg_.httpThreads] { return new httplib::ThreadPool(static_cast<size_t>(n)); };
    s.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
      // Comes first so that the early answers below, 204 and 429, carry the headers too; without
      // them a browser would hide the error from the page. Preflight requests are then answered
      // without spending any allowance.
      cors(req, res);
      if (req.method == "OPTIONS") {
        res.status = 204;
        return httplib::Server::HandlerResponse::Handled;
      }
      const bool write = req.method == "POST";
      if (!(write ? writes_ : reads_).allow("a:" + req.remote_addr)) {
        error(res, 429, "too many requests from this address");
        return httplib::Server::HandlerResponse::Handled;
      }
      return httplib::Server::HandlerResponse::Unhandled;
    });
    // Catches whatever a handler throws, such as a failing store. The text goes to stderr only,
    // and the client gets a plain 500.
    s.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr ep) {
      try {
        std::rethrow_exception(ep);
      } catch (const std::exception& e) {
        std::fprintf(stderr, "pedalrush-server: %s\n", e.what());
      } catch (...) {
      }
      error(res, 500, "server error");
    });
    s.Get("/v1/daily", [this](const httplib::Request&, httplib::Response& res) {
      // The date is taken once, so date and seed belong to the same day even when midnight passes
      // during the request.
      const std::string date = today();
      reply(res, 200, {{"date", date}, {"seed", DailySeed::seedFor(date)}, {"game", cfg_.gameVersion}});
    });
    s.Post("/v1/players", [this](const httplib::Request& req, httplib::Response& res) { addPlayer(req, res); });
    s.Post("/v1/runs", [this](const httplib::Request& req, httplib::Response& res) { addRun(req, res); });
    // At most 18 digits, because the largest such number still fits int64_t and std::stoll cannot
    // overflow. A longer id does not match the route at all.
    s.Get(R"(/v1/runs/(\d{1,18}))", [this](const httplib::Request& req, httplib::Response& res) {
      const auto r = store_.run(std::stoll(req.matches[1]));
      if (!r) return error(res, 404, "no such run");
      json j{{"id", r->id},
             {"player", r->player},
             {"date", r->date},
             {"status", r->status},
             {"attempts", r->attempts},
             {"claim", {{"distance", r->claimDistance}, {"score", r->claimScore}}}};
      // The ride's figures appear only once the run is posted. Until then the player sees just the
      // claim, which is kept apart under its own key.
      if (r->status == "posted") j["distance"] = r->distance, j["score"] = r->score;
      if (r->status == "rejected") j["reason"] = r->reason;
      reply(res, 200, j);
    });
    s.Get(R"(/v1/runs/(\d{1,18})/replay)", [this](const httplib::Request& req, httplib::Response& res) {
      // A run that is pending or rejected gets the same 404 as an unknown id, so its replay cannot
      // be fetched here.
      const auto text = store_.postedReplay(std::stoll(req.matches[1]));
      if (!text) return error(res, 404, "no posted run of that id");
      res.set_content(*text, "application/json");
    });
    s.Get(R"(/v1/boards/(daily|weekly|alltime))",
          [this](const httplib::Request& req, httplib::Response& res) { board(req, res); });
  }

 private:
  static void reply(httplib::Response& res, int status, const json& j) {
    res.status = status;
    res.set_content(j.dump(), "application/json");
  }
  static void error(httplib::Response& res, int status, const std::string& why) {
    reply(res, status, {{"error", why}});
  }

  void cors(const httplib::Request& req, httplib::Response& res) const {
    // Only the game's own page may call from a browser.
    if (cfg_.webOrigin.empty() || req.get_header_value("Origin") != cfg_.webOrigin) return;
    res.set_header("Access-Control-Allow-Origin", cfg_.webOrigin);
    res.set_header("Vary", "Origin");
    res.set_header("Access-Control-Allow-Methods", "GET, POST");
    res.set_header("Access-Control-Allow-Headers", "Authorization, Content-Type");
    res.set_header("Access-Control-Max-Age", "600");
  }

  std::string today() const { return DailySeed::utcDate(unixNow()); }

  std::optional<Player> bearer(const httplib::Request& req) {
    const std::string h = req.get_header_value("Authorization");
    // "Bearer " is 7 characters and the token 64 hex digits, so just 71 can be right. Anything
    // else is refused before hashing or asking the store. The scheme is matched exactly, so
    // "bearer" in lower case fails.
    if (h.size() != 7 + 64 || h.rfind("Bearer ", 0) != 0) return std::nullopt;
    return store_.playerByToken(sha256Hex(h.substr(7)));
  }

  void addPlayer(const httplib::Request& req, httplib::Response& res) {
    // Comes on top of the write allowance already spent in the pre-routing handler, so one
    // registration counts against both.
    if (!players_.allow("p:" + req.remote_addr)) return error(res, 429, "too many new players from this address");
    // Size and nesting are checked on the raw text, before the parser builds anything from it.
    if (req.body.size() > 1024 || !engine::jsonNestsAtMost(req.body, 1)) return error(res, 400, "a small JSON object");
    // With exceptions turned off, bad JSON gives a discarded value, for which is_object is false,
    // so the next check answers 400 rather than the exception handler 500.
    const json j = json::parse(req.body, nullptr, false);
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string())
      return error(res, 400, "needs {\"name\": \"...\"}");
    const std::string name = j["name"];
    if (!isValidName(name)) return error(res, 400, "a name is 1 to 15 bytes of UTF-8 without control characters");
    // The token is shown once; only its hash is kept.
    const std::string token = randomHex(32);
    // Must be the same hash that bearer computes, or no player would be found by token again.
    const int64_t id = store_.addPlayer(name, sha256Hex(token));
    reply(res, 201, {{"id", id}, {"name", name}, {"token", token}});
  }

  void addRun(const httplib::Request& req, httplib::Response& res) {
    const auto player = bearer(req);
    if (!player) return error(res, 401, "needs Authorization: Bearer TOKEN of a player");
    // Counted by player id, so a player who sends from several addresses still has one allowance.
    // It is separate from the address's own, although both use writesPerMinute.
    if (!tokenWrites_.allow("t:" + std::to_string(player->id)))
      return error(res, 429, "too many runs from this player");
    if (req.body.size() > kMaxBody) return error(res, 413, "a race replay is at most 256 KiB");
    if (!engine::jsonNestsAtMost(req.body, 3)) return error(res, 400, "not a race replay (nested too deep)");
    const json j = json::parse(req.body, nullptr, false);
    if (!j.is_object() || !j.contains("kind") || j["kind"] != "pedalrush-race")
      return error(res, 400, "not a race replay");
    int64_t distance = 0, score = 0, seed = 0, format = 0;
    // Distance and score are only claims and are bounded here, then stored beside the run. The
    // seed's range is that of 32 bits, so the later cast to unsigned cannot meet a negative
    // number.
    if (!wholeIn(j, "format", 1, 1000, &format) || !wholeIn(j, "distance", 0, 10000000, &distance) ||
        !wholeIn(j, "score", 0, 1000000000000, &score) || !wholeIn(j, "seed", 0, 0xFFFFFFFFll, &seed) ||
        !j.contains("date") || !j["date"].is_string() || !j.contains("game") || !j["game"].is_string() ||
        !j.contains("taps") || !j["taps"].is_array())
      return error(res, 400, "not a race replay (fields)");
    const std::string date = j["date"];
    if (!DailySeed::dayNumber(date)) return error(res, 400, "not a race replay (date)");
    // What the file says of itself is checked here; the ride checks the rest.
    std::string why;
    const std::string now = today();
    // With the default 15 minutes the limit is 900 seconds into the UTC day: at 00:10 (600)
    // yesterday's race is still taken, at exactly 00:15 (900) it no longer is.
    const bool lateYesterday = date == addDays(now, -1) && unixNow() % 86400 < cfg_.graceMinutes * 60;
    // The first mismatch found becomes the reason; an empty why means the run goes on to a ride.
    if (j["game"] != cfg_.gameVersion)
      why = "ridden by Pedal Rush " + j["game"].get<std::string>() + ", this board takes " + cfg_.gameVersion;
    else if (date != now && !lateYesterday)
      why = "the race of " + date + ", not of today (" + now + ")";
    else if (static_cast<uint64_t>(seed) != DailySeed::seedFor(date))
      why = "not the seed of " + date;
    // Stored even when why is set, so a refused run also gets an id under which its reason can be
    // looked up. That is also why the answer is 202 and not an error.
    const int64_t id = store_.addRun(player->id, date, req.body, distance, score, why);
    reply(res, 202, {{"id", id}, {"status", why.empty() ? "pending" : "rejected"}, {"reason", why}});
  }

  void board(const httplib::Request& req, httplib::Response& res) {
    const std::string kind = req.matches[1];
    std::string day = today();
    if (req.has_param("date")) {
      day = req.get_param_value("date");
      if (!DailySeed::dayNumber(day)) return error(res, 400, "date is YYYY-MM-DD");
    }
    // 0 stands for no player asked for; the check below accepts ids from 1 only, so the two cannot
    // be confused.
    int64_t top = 10, player = 0;
    // A missing parameter keeps the default already in *out and counts as fine. An empty value, a
    // sign or another non-digit is refused, and the cap of 18 digits keeps std::stoll from
    // overflowing.
    auto number = [&](const char* key, int64_t lo, int64_t hi, int64_t* out) {
      if (!req.has_param(key)) return true;
      const std::string v = req.get_param_value(key);
      if (v.empty() || v.size() > 18 || v.find_first_not_of("0123456789") != std::string::npos) return false;
      *out = std::stoll(v);
      return *out >= lo && *out <= hi;
    };
    if (!number("top", 1, kMaxTop, &top)) return error(res, 400, "top is 1 to 100");
    if (!number("player", 1, INT64_MAX / 2, &player)) return error(res, 400, "player is an id");
    std::string from, to;
    if (kind == "daily") {
      from = to = day;
    } else if (kind == "weekly") {
      from = weekStart(day);
      // Both ends count, so six days after Monday is Sunday and the span is seven days.
      to = addDays(from, 6);
    }
    // This request holds on to one board throughout, so the positions in at match rows even if
    // another thread replaces the cached entry meanwhile.
    const auto b = boards_.get(from, to);
    // "riders" counts the full board, however few rows "top" asks for.
    json j{{"board", kind}, {"riders", b->rows.size()}, {"top", json::array()}};
    if (!from.empty()) j["from"] = from, j["to"] = to;
    for (size_t i = 0; i < b->rows.size() && i < static_cast<size_t>(top); ++i)
      j["top"].push_back(rowJson(b->rows[i], i));
    if (player) {
      const auto it = b->at.find(player);
      if (it == b->at.end()) {
        // An explicit null tells a rider without a place on this board from a request that named
        // no player.
        j["player"] = nullptr;
      } else {
        const size_t at = it->second;
        j["player"] = rowJson(b->rows[at], at);
        json around = json::array();
        // Up to two riders on either side. The index is unsigned, so at - 2 would wrap round for 0
        // and 1, hence the test. Position 0 gives 0 to 2, position 5 gives 3 to 7, which are ranks
        // 4 to 8.
        for (size_t i = at >= 2 ? at - 2 : 0; i < b->rows.size() && i <= at + 2; ++i)
          around.push_back(rowJson(b->rows[i], i));
        j["around"] = around;
      }
    }
    reply(res, 200, j);
  }

 public:
  BoardCache& boards() { return boards_; }

 private:
  // Must stay declared before boards_ and the limits: members are built in this order, and those
  // read cfg_ because the constructor's argument has been moved from by then.
  Config cfg_;
  Store& store_;
  BoardCache boards_;
  RateLimit reads_, writes_, tokenWrites_, players_;
};

// One verifier: leases the oldest pending run, rides it, posts or rejects.
void verifierLoop(const Config& cfg, Store& store, BoardCache* boards) {
  RideServer rides(cfg.game, cfg.limits);
  // Looked at only between jobs, so a ride under way is finished and recorded before the thread
  // ends.
  while (!gStop) {
    std::optional<Job> job;
    try {
      job = store.lease(cfg.leaseSeconds);
    } catch (const std::exception& e) {
      // job stays empty after a failure, so the loop falls into the pause below and asks a failing
      // database about ten times a second instead of spinning.
      std::fprintf(stderr, "pedalrush-server: lease: %s\n", e.what());
    }
    if (!job) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      continue;
    }
    const VerifyResult r = rides.verify(job->replay);
    // A ride that could not run at all is tried again, a few times.
    if (!r.ridden && r.reason.rfind("server:", 0) == 0 && job->attempts < kMaxAttempts) continue;
    try {
      const bool posted = r.ridden && r.matches;
      // What is stored is the ride's distance and score, never the claim. The boards are marked
      // stale only if finish reports success and the run was posted; boards is null in a
      // --verify-only process.
      if (store.finish(*job, posted, r.distance, r.score, posted ? std::string() : r.reason) && posted && boards)
        boards->invalidate();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "pedalrush-server: finish: %s\n", e.what());
    }
  }
}

bool parseListen(const std::string& v, Config& c) {
  // Splits at the last colon, and an empty host is refused. Five digits at most keep std::stoi in
  // range; 99999 gets that far and then fails the port check.
  const size_t colon = v.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  c.host = v.substr(0, colon);
  const std::string port = v.substr(colon + 1);
  if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos) return false;
  c.port = std::stoi(port);
  return c.port > 0 && c.port < 65536;
}

int usage(const std::string& why) {
  std::fprintf(stderr,
               "pedalrush-server: %s\n"
               "usage: pedalrush-server [--db FILE|postgresql://...] [--listen HOST:PORT] [--verifiers N]\n"
               "       [--verify-only] [--game PATH] [--web-origin URL] [--lease-seconds S]\n"
               "       [--http-threads N] [--read-limit PER_MIN] [--write-limit PER_MIN] [--player-limit PER_MIN]\n"
               "       [--verify-cpu S] [--verify-wall S] [--verify-memory-mb MB] [--game-version V]\n",
               why.c_str());
  // main returns this as the exit status: 2 for a bad command line, against 1 when the database or
  // the port cannot be opened.
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Config cfg;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Moves i past the value, so the loop does not take it for an option.
    auto next = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    // Digits only, so a negative number is refused here, before the range is looked at.
    auto whole = [&](int64_t lo, int64_t hi, int64_t& out) {
      std::string v;
      if (!next(v) || v.empty() || v.size() > 12 || v.find_first_not_of("0123456789") != std::string::npos)
        return false;
      out = std::stoll(v);
      return out >= lo && out <= hi;
    };
    std::string v;
    int64_t n = 0;
    if (a == "--db") {
      if (!next(cfg.db) || cfg.db.empty()) return usage("--db needs a value");
    } else if (a == "--listen") {
      if (!next(v) || !parseListen(v, cfg)) return usage("--listen needs HOST:PORT");
    } else if (a == "--verifiers") {
      if (!whole(0, 64, n)) return usage("--verifiers needs 0 to 64");
      cfg.verifiers = static_cast<int>(n);
    } else if (a == "--verify-only") {
      cfg.verifyOnly = true;
    } else if (a == "--game") {
      if (!next(cfg.game) || cfg.game.empty()) return usage("--game needs a path");
    } else if (a == "--game-version") {
      if (!next(cfg.gameVersion) || cfg.gameVersion.empty()) return usage("--game-version needs a value");
    } else if (a == "--web-origin") {
      if (!next(cfg.webOrigin)) return usage("--web-origin needs a value");
    } else if (a == "--lease-seconds") {
      if (!whole(1, 86400, n)) return usage("--lease-seconds needs 1 to 86400");
      cfg.leaseSeconds = static_cast<int>(n);
    } else if (a == "--http-threads") {
      if (!whole(1, 256, n)) return usage("--http-threads needs 1 to 256");
      cfg.httpThreads = static_cast<int>(n);
    } else if (a == "--read-limit") {
      if (!whole(0, 100000000, n)) return usage("--read-limit needs a number a minute (0: none)");
      cfg.readsPerMinute = static_cast<double>(n);
    } else if (a == "--write-limit") {
      if (!whole(0, 100000000, n)) return usage("--write-limit needs a number a minute (0: none)");
      cfg.writesPerMinute = static_cast<double>(n);
    } else if (a == "--player-limit") {
      if (!whole(0, 100000000, n)) return usage("--player-limit needs a number a minute (0: none)");
      cfg.playersPerMinute = static_cast<double>(n);
    } else if (a == "--verify-cpu") {
      if (!whole(1, 3600, n)) return usage("--verify-cpu needs 1 to 3600 seconds");
      cfg.limits.cpuSeconds = static_cast<int>(n);
    } else if (a == "--verify-wall") {
      if (!whole(1, 7200, n)) return usage("--verify-wall needs 1 to 7200 seconds");
      cfg.limits.wallSeconds = static_cast<int>(n);
    } else if (a == "--verify-memory-mb") {
      if (!whole(0, 1 << 20, n)) return usage("--verify-memory-mb needs a number (0: no limit)");
      cfg.limits.memoryMb = n;
    } else {
      return usage("unknown option \"" + a + "\"");
    }
  }
  if (cfg.game.empty()) {
    // The game's binary beside this one (the build tree, an install).
    std::error_code ec;
    // On failure ec is set and the path is empty, which leaves plain "pedalrush", relative to the
    // working directory.
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    cfg.game = (self.parent_path() / "pedalrush").string();
  }
  // With no verifiers a --verify-only process would have nothing to do and would just wait for a
  // signal.
  if (cfg.verifyOnly && cfg.verifiers == 0) cfg.verifiers = 1;

  // SIGTERM and SIGINT end the process cleanly; a dead client's pipe does not.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  // Must come before any thread is started: threads inherit the mask, and a thread without it
  // could take the signal and end the process before the waiter sees it.
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  signal(SIGPIPE, SIG_IGN);

  std::unique_ptr<Store> store;
  try {
    store = openStore(cfg.db);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pedalrush-server: cannot open the database: %s\n", e.what());
    return 1;
  }

  httplib::Server http;
  Api api(cfg, *store);
  std::vector<std::thread> workers;
  // The threads get references to cfg, the store and the boards, so main must join them before any
  // of these goes out of scope.
  for (int i = 0; i < cfg.verifiers; ++i)
    workers.emplace_back(verifierLoop, std::cref(cfg), std::ref(*store), cfg.verifyOnly ? nullptr : &api.boards());

  // The one place where the blocked signals are received. An ordinary thread, unlike a signal
  // handler, may call http.stop, which makes listen_after_bind return in main.
  std::thread waiter([&] {
    int sig = 0;
    sigwait(&set, &sig);
    gStop = true;
    http.stop();
  });

  int code = 0;
  if (cfg.verifyOnly) {
    std::fprintf(stderr, "pedalrush-server: verifying with %d verifiers (%s)\n", cfg.verifiers, cfg.game.c_str());
    for (auto& w : workers) w.join();
    // Joining a thread twice throws, so the list is emptied before the common join further down.
    workers.clear();
  } else {
    api.routes(http);
    if (!http.bind_to_port(cfg.host.c_str(), cfg.port)) {
      std::fprintf(stderr, "pedalrush-server: cannot listen on %s:%d\n", cfg.host.c_str(), cfg.port);
      // The verifiers are already running by now and have to be told to leave.
      gStop = true;
      code = 1;
    } else {
      std::fprintf(stderr, "pedalrush-server: listening on %s:%d, %d verifiers\n", cfg.host.c_str(), cfg.port,
                   cfg.verifiers);
      http.listen_after_bind();
    }
  }
  gStop = true;
  for (auto& w : workers) w.join();
  // When the port could not be bound no signal has come, and the join below would wait for ever.
  // SIGTERM is blocked, so it does not kill the process but stays pending until sigwait takes it.
  if (code != 0) kill(getpid(), SIGTERM);  // wakes the waiter
  waiter.join();
  return code;
}
