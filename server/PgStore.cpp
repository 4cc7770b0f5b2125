// The shared store: PostgreSQL for several server and verifier processes.
// Each thread has its own connection; the queue is leased with
// FOR UPDATE SKIP LOCKED, so two verifiers never take the same run, and a
// lease that runs out (its verifier died) lets another take it again.
#include <map>
#include <mutex>
#include <pqxx/pqxx>
#include <thread>

#include "Store.h"
#include "Util.h"

namespace server {
namespace {

// Each statement is IF NOT EXISTS, so running this at every start leaves existing tables alone; a
// column changed here does not reach a table already created. lease_until defaults to 0, which is
// below any current time, so a new pending run can be leased at once. runs_queue fits the pick in
// lease(), the lowest pending id first.
const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS players (
  id BIGSERIAL PRIMARY KEY,
  name TEXT NOT NULL,
  token_hash TEXT NOT NULL UNIQUE,
  created BIGINT NOT NULL);
CREATE TABLE IF NOT EXISTS runs (
  id BIGSERIAL PRIMARY KEY,
  player_id BIGINT NOT NULL REFERENCES players(id),
  date TEXT NOT NULL,
  status TEXT NOT NULL,
  reason TEXT NOT NULL DEFAULT '',
  claim_distance BIGINT NOT NULL,
  claim_score BIGINT NOT NULL,
  distance BIGINT NOT NULL DEFAULT 0,
  score BIGINT NOT NULL DEFAULT 0,
  replay TEXT NOT NULL,
  created BIGINT NOT NULL,
  lease_until BIGINT NOT NULL DEFAULT 0,
  lease TEXT NOT NULL DEFAULT '',
  attempts INT NOT NULL DEFAULT 0);
CREATE INDEX IF NOT EXISTS runs_queue ON runs(status, id);
CREATE INDEX IF NOT EXISTS runs_board ON runs(status, date, player_id, score);
)sql";

// Each method does its work in one pqxx::work on the calling thread's connection. A work destroyed
// before commit() rolls back, so an exception on the way leaves nothing written. Results are held
// by pqxx::result and stay readable after the commit.
class PgStore : public Store {
 public:
  explicit PgStore(std::string url) : url_(std::move(url)) {
    pqxx::work w(conn());
    // Two processes starting together must not both create the tables.
    w.exec("SELECT pg_advisory_xact_lock(727274)");
    // The advisory lock lasts until the transaction ends. A second process waits there until the
    // first has committed, then finds the tables present and creates nothing.
    w.exec(kSchema);
    w.commit();
  }

  int64_t addPlayer(const std::string& name, const std::string& tokenHash) override {
    // RETURNING id gives oneValue() the row it reads. token_hash is UNIQUE, so a hash already
    // stored makes the insert throw.
    return oneValue("INSERT INTO players(name, token_hash, created) VALUES($1, $2, $3) RETURNING id", name, tokenHash,
                    unixNow());
  }

  std::optional<Player> playerByToken(const std::string& tokenHash) override {
    pqxx::work w(conn());
    const pqxx::result r = w.exec_params("SELECT id, name FROM players WHERE token_hash = $1", tokenHash);
    w.commit();
    if (r.empty()) return std::nullopt;
    return Player{r[0][0].as<int64_t>(), r[0][1].as<std::string>()};
  }

  int64_t addRun(int64_t player, const std::string& date, const std::string& replay, int64_t claimDistance,
                 int64_t claimScore, const std::string& rejectedReason) override {
    // An empty rejectedReason decides the status: "" stores "pending" and puts the run in the
    // queue, any other text stores "rejected", which lease() does not pick.
    return oneValue(
        "INSERT INTO runs(player_id, date, status, reason, claim_distance, claim_score, replay, created) "
        "VALUES($1, $2, $3, $4, $5, $6, $7, $8) RETURNING id",
        player, date, std::string(rejectedReason.empty() ? "pending" : "rejected"), rejectedReason, claimDistance,
        claimScore, replay, unixNow());
  }

  std::optional<Run> run(int64_t id) override {
    pqxx::work w(conn());
    const pqxx::result r = w.exec_params(
        "SELECT id, player_id, date, status, reason, claim_distance, claim_score, distance, score, attempts "
        "FROM runs WHERE id = $1",
        id);
    w.commit();
    if (r.empty()) return std::nullopt;
    const auto& row = r[0];
    // Filled by position: the SELECT's column order must stay that of Run's fields.
    return Run{row[0].as<int64_t>(),     row[1].as<int64_t>(), row[2].as<std::string>(), row[3].as<std::string>(),
               row[4].as<std::string>(), row[5].as<int64_t>(), row[6].as<int64_t>(),     row[7].as<int64_t>(),
               row[8].as<int64_t>(),     row[9].as<int64_t>()};
  }

  std::optional<std::string> postedReplay(int64_t id) override {
    pqxx::work w(conn());
    // A pending or rejected run gives nullopt, just as an unknown id does.
    const pqxx::result r = w.exec_params("SELECT replay FROM runs WHERE id = $1 AND status = 'posted'", id);
    w.commit();
    if (r.empty()) return std::nullopt;
    return r[0][0].as<std::string>();
  }

  std::optional<Job> lease(int leaseSeconds) override {
    const std::string lease = randomHex(16);
    const int64_t now = unixNow();
    pqxx::work w(conn());
    // Pick and lease are one statement. With now = 1000 and leaseSeconds = 60, lease_until becomes
    // 1060, and the strict < lets another verifier take the run from 1061 on. When the subquery
    // finds nothing, id is compared with NULL, no row matches and the result is empty.
    const pqxx::result r = w.exec_params(
        "UPDATE runs SET lease_until = $1, lease = $2, attempts = attempts + 1 WHERE id = ("
        "  SELECT id FROM runs WHERE status = 'pending' AND lease_until < $3 ORDER BY id "
        "  LIMIT 1 FOR UPDATE SKIP LOCKED) RETURNING id, replay, attempts",
        now + leaseSeconds, lease, now);
    w.commit();
    if (r.empty()) return std::nullopt;
    // RETURNING gives the values after the update, so a first lease carries attempts = 1.
    return Job{r[0][0].as<int64_t>(), r[0][1].as<std::string>(), lease, r[0][2].as<int>()};
  }

  bool finish(const Job& job, bool posted, int64_t distance, int64_t score, const std::string& reason) override {
    pqxx::work w(conn());
    // The WHERE clause is the whole check. It compares the lease id, not the time: a holder who is
    // late can still finish until another lease() has replaced the id. Once the status has left
    // "pending", a repeated call changes no row.
    const pqxx::result r = w.exec_params(
        "UPDATE runs SET status = $1, distance = $2, score = $3, reason = $4, lease_until = 0 "
        "WHERE id = $5 AND lease = $6 AND status = 'pending'",
        std::string(posted ? "posted" : "rejected"), distance, score, reason, job.run, job.lease);
    w.commit();
    return r.affected_rows() == 1;
  }

  std::vector<BoardRow> board(const std::string& from, const std::string& to) override {
    pqxx::work w(conn());
    // DISTINCT ON keeps the first row of each player in the inner order. Runs 4 and 7 with 900 and
    // run 9 with 500 leave run 4. Dates are compared as text, so "0000" and "9999" serve as open
    // bounds for "YYYY-MM-DD" days.
    const pqxx::result r = w.exec_params(
        "SELECT b.player_id, p.name, b.score, b.distance, b.id FROM ("
        "  SELECT DISTINCT ON (player_id) player_id, score, distance, id FROM runs"
        "  WHERE status = 'posted' AND date >= $1 AND date <= $2 ORDER BY player_id, score DESC, id) b "
        "JOIN players p ON p.id = b.player_id ORDER BY b.score DESC, b.id",
        from.empty() ? std::string("0000") : from, to.empty() ? std::string("9999") : to);
    w.commit();
    std::vector<BoardRow> rows;
    rows.reserve(r.size());
    for (const auto& row : r)
      rows.push_back({row[0].as<int64_t>(), row[1].as<std::string>(), row[2].as<int64_t>(), row[3].as<int64_t>(),
                      row[4].as<int64_t>()});
    return rows;
  }

  int64_t pendingCount() override { return oneValue("SELECT COUNT(*) FROM runs WHERE status = 'pending'"); }

 private:
  // Runs one statement in its own transaction and reads the first column of the first row. The SQL
  // must yield a row, as COUNT(*) and INSERT ... RETURNING do.
  template <class... A>
  int64_t oneValue(const char* sql, A&&... args) {
    pqxx::work w(conn());
    const pqxx::result r = w.exec_params(sql, std::forward<A>(args)...);
    w.commit();
    return r[0][0].as<int64_t>();
  }

  // The calling thread's own connection, opened on first use and again
  // after it broke.
  pqxx::connection& conn() {
    // The lock guards the map, not the connection's use. The reference stays valid after unlocking
    // because std::map does not move its entries when others are added, and an entry is replaced
    // only by a thread with that id.
    std::lock_guard lock(m_);
    auto& c = conns_[std::this_thread::get_id()];
    if (!c || !c->is_open()) c = std::make_unique<pqxx::connection>(url_);
    return *c;
  }

  std::string url_;
  std::mutex m_;
  std::map<std::thread::id, std::unique_ptr<pqxx::connection>> conns_;
};

}  // namespace

std::unique_ptr<Store> openPgStore(const std::string& url) {
  return std::make_unique<PgStore>(url);
}

}  // namespace server
