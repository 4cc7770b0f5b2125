#pragma once
// Where the server keeps players, runs and the verification queue. Two
// forms: SQLite in one file (WAL) for one machine, PostgreSQL for several
// server and verifier processes sharing one database. Every statement is
// parameterised; nothing from a request is ever spliced into SQL.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace server {

struct Player {
  int64_t id = 0;
  std::string name;
};

struct Run {
  int64_t id = 0;
  int64_t player = 0;
  std::string date;
  std::string status;  // "pending", "posted" or "rejected"
  std::string reason;
  int64_t claimDistance = 0, claimScore = 0;
  int64_t distance = 0, score = 0;  // the re-ridden figures once posted
  int64_t attempts = 0;             // rides started (a lease each)
};

// A leased verification: the run, its replay, and the lease that must
// still be held to finish it.
struct Job {
  int64_t run = 0;
  std::string replay;
  std::string lease;
  int attempts = 0;
};

// One player's best posted run on a board.
struct BoardRow {
  int64_t player = 0;
  std::string name;
  int64_t score = 0, distance = 0, run = 0;
};

class Store {
 public:
  virtual ~Store() = default;
  virtual int64_t addPlayer(const std::string& name, const std::string& tokenHash) = 0;
  virtual std::optional<Player> playerByToken(const std::string& tokenHash) = 0;
  // A new run waiting for its ride, or one already rejected (reason given).
  virtual int64_t addRun(int64_t player, const std::string& date, const std::string& replay, int64_t claimDistance,
                         int64_t claimScore, const std::string& rejectedReason) = 0;
  virtual std::optional<Run> run(int64_t id) = 0;
  virtual std::optional<std::string> postedReplay(int64_t id) = 0;
  // The oldest pending run nobody holds (or whose holder's lease ran out),
  // leased for leaseSeconds under a new lease id.
  virtual std::optional<Job> lease(int leaseSeconds) = 0;
  // Posts or rejects a leased run; false (and nothing written) when the
  // lease is no longer held or the run is no longer pending.
  virtual bool finish(const Job& job, bool posted, int64_t distance, int64_t score, const std::string& reason) = 0;
  // Every player's best posted run on days from..to (inclusive, "YYYY-MM-DD";
  // empty for no bound), best first (score, then the earlier run).
  virtual std::vector<BoardRow> board(const std::string& from, const std::string& to) = 0;
  virtual int64_t pendingCount() = 0;
};

// "postgresql://..." (or "postgres://") opens PostgreSQL, anything else is
// a SQLite file path. Creates the tables when missing. Throws on failure.
std::unique_ptr<Store> openStore(const std::string& url);

}  // namespace server
