// The embedded store: one SQLite file in WAL mode, one connection shared by
// the server's threads under a lock (SQLite writes one at a time anyway).
#include <sqlite3.h>

#include <mutex>
#include <stdexcept>

#include "Store.h"
#include "Util.h"

namespace server {
namespace {

// INTEGER PRIMARY KEY makes id the rowid, which is why sqlite3_last_insert_rowid() returns it.
// AUTOINCREMENT keeps ids from being used again, and they set both the queue's order and the order
// of equal scores.
const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS players (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  name TEXT NOT NULL,
  token_hash TEXT NOT NULL UNIQUE,
  created INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS runs (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  player_id INTEGER NOT NULL REFERENCES players(id),
  date TEXT NOT NULL,
  status TEXT NOT NULL,
  reason TEXT NOT NULL DEFAULT '',
  claim_distance INTEGER NOT NULL,
  claim_score INTEGER NOT NULL,
  distance INTEGER NOT NULL DEFAULT 0,
  score INTEGER NOT NULL DEFAULT 0,
  replay TEXT NOT NULL,
  created INTEGER NOT NULL,
  lease_until INTEGER NOT NULL DEFAULT 0,
  lease TEXT NOT NULL DEFAULT '',
  attempts INTEGER NOT NULL DEFAULT 0);
CREATE INDEX IF NOT EXISTS runs_queue ON runs(status, id);
CREATE INDEX IF NOT EXISTS runs_board ON runs(status, date, player_id, score);
)sql";

// One statement, finalised when it goes out of scope.
class Stmt {
 public:
  // Only compiles the SQL; nothing runs before step(). When this throws, the destructor does not
  // run, but SQLite leaves no statement behind after a failed prepare.
  Stmt(sqlite3* db, const char* sql) : db_(db) {
    if (sqlite3_prepare_v2(db, sql, -1, &s_, nullptr) != SQLITE_OK)
      throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(db));
  }
  ~Stmt() { sqlite3_finalize(s_); }
  // A copy would finalise the same statement twice.
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;
  // Parameters count from 1, while the columns read by i64() and text() count from 0.
  Stmt& bind(int i, int64_t v) {
    sqlite3_bind_int64(s_, i, v);
    return *this;
  }
  Stmt& bind(int i, const std::string& v) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once. Callers pass temporaries that are gone
    // before step() runs.
    sqlite3_bind_text(s_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  bool step() {
    // True means a row is ready to read, false that the statement is done. An INSERT or UPDATE
    // here does all its work in the first call and returns false.
    const int rc = sqlite3_step(s_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(db_));
  }
  int64_t i64(int c) { return sqlite3_column_int64(s_, c); }
  std::string text(int c) {
    // SQL NULL comes back as a null pointer and becomes an empty string. The text is fetched
    // before its length, since fetching may convert the value and change the byte count.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s_, c));
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(s_, c))) : std::string();
  }

 private:
  sqlite3* db_;
  sqlite3_stmt* s_ = nullptr;
};

// Each method holds m_ from start to end and declares its Stmt after the lock, so the statement is
// finalised before another thread gets the connection.
class SqliteStore : public Store {
 public:
  explicit SqliteStore(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK)
      throw std::runtime_error("sqlite: cannot open " + path);
    sqlite3_busy_timeout(db_, 5000);
    exec("PRAGMA journal_mode=WAL;");
    exec("PRAGMA synchronous=NORMAL;");
    // Enforcement is a setting of the connection, not of the file, so it is turned on at each
    // open.
    exec("PRAGMA foreign_keys=ON;");
    exec(kSchema);
  }
  ~SqliteStore() override { sqlite3_close(db_); }

  int64_t addPlayer(const std::string& name, const std::string& tokenHash) override {
    std::lock_guard lock(m_);
    Stmt s(db_, "INSERT INTO players(name, token_hash, created) VALUES(?, ?, ?)");
    s.bind(1, name).bind(2, tokenHash).bind(3, unixNow()).step();
    // The last rowid belongs to the connection; the lock keeps another thread's insert from coming
    // in between.
    return sqlite3_last_insert_rowid(db_);
  }

  std::optional<Player> playerByToken(const std::string& tokenHash) override {
    std::lock_guard lock(m_);
    Stmt s(db_, "SELECT id, name FROM players WHERE token_hash = ?");
    s.bind(1, tokenHash);
    if (!s.step()) return std::nullopt;
    return Player{s.i64(0), s.text(1)};
  }

  int64_t addRun(int64_t player, const std::string& date, const std::string& replay, int64_t claimDistance,
                 int64_t claimScore, const std::string& rejectedReason) override {
    std::lock_guard lock(m_);
    Stmt s(db_,
           "INSERT INTO runs(player_id, date, status, reason, claim_distance, claim_score, replay, created) "
           "VALUES(?, ?, ?, ?, ?, ?, ?, ?)");
    // Same rule as in the PostgreSQL store: only an empty rejectedReason puts the run in the
    // queue.
    s.bind(1, player).bind(2, date).bind(3, std::string(rejectedReason.empty() ? "pending" : "rejected"));
    s.bind(4, rejectedReason).bind(5, claimDistance).bind(6, claimScore).bind(7, replay).bind(8, unixNow());
    s.step();
    return sqlite3_last_insert_rowid(db_);
  }

  std::optional<Run> run(int64_t id) override {
    std::lock_guard lock(m_);
    Stmt s(db_,
           "SELECT id, player_id, date, status, reason, claim_distance, claim_score, distance, score, attempts "
           "FROM runs WHERE id = ?");
    s.bind(1, id);
    if (!s.step()) return std::nullopt;
    return Run{s.i64(0), s.i64(1), s.text(2), s.text(3), s.text(4), s.i64(5), s.i64(6), s.i64(7), s.i64(8), s.i64(9)};
  }

  std::optional<std::string> postedReplay(int64_t id) override {
    std::lock_guard lock(m_);
    Stmt s(db_, "SELECT replay FROM runs WHERE id = ? AND status = 'posted'");
    s.bind(1, id);
    if (!s.step()) return std::nullopt;
    return s.text(0);
  }

  std::optional<Job> lease(int leaseSeconds) override {
    std::lock_guard lock(m_);
    // One writer at a time: the pick and the lease are one transaction.
    exec("BEGIN IMMEDIATE");
    // BEGIN IMMEDIATE takes the write lock before the SELECT, so another process cannot pick the
    // same run before the UPDATE. It stands outside the try because a failed BEGIN leaves nothing
    // to roll back.
    try {
      const int64_t now = unixNow();
      Stmt pick(db_,
                "SELECT id, replay, attempts FROM runs WHERE status = 'pending' AND lease_until < ? "
                "ORDER BY id LIMIT 1");
      pick.bind(1, now);
      if (!pick.step()) {
        // An empty queue must still end the transaction, or the next BEGIN on this connection
        // would fail.
        exec("COMMIT");
        return std::nullopt;
      }
      // attempts was read before the UPDATE, so 1 is added here to match what the UPDATE writes: 0
      // in the row gives a job with 1.
      Job j{pick.i64(0), pick.text(1), randomHex(16), static_cast<int>(pick.i64(2)) + 1};
      Stmt take(db_, "UPDATE runs SET lease_until = ?, lease = ?, attempts = attempts + 1 WHERE id = ?");
      take.bind(1, now + leaseSeconds).bind(2, j.lease).bind(3, j.run).step();
      exec("COMMIT");
      return j;
    } catch (...) {
      // Unwinding has already finalised pick and take by the time this runs.
      exec("ROLLBACK");
      throw;
    }
  }

  bool finish(const Job& job, bool posted, int64_t distance, int64_t score, const std::string& reason) override {
    std::lock_guard lock(m_);
    // The lease id and the status are tested in the UPDATE itself, so a run leased anew or already
    // finished is left untouched.
    Stmt s(db_,
           "UPDATE runs SET status = ?, distance = ?, score = ?, reason = ?, lease_until = 0 "
           "WHERE id = ? AND lease = ? AND status = 'pending'");
    s.bind(1, std::string(posted ? "posted" : "rejected")).bind(2, distance).bind(3, score).bind(4, reason);
    s.bind(5, job.run).bind(6, job.lease).step();
    // Counts the rows of the UPDATE just run: 1 if the lease still matched, otherwise 0.
    return sqlite3_changes(db_) == 1;
  }

  std::vector<BoardRow> board(const std::string& from, const std::string& to) override {
    std::lock_guard lock(m_);
    // ROW_NUMBER ranks each player's runs, best first, and k = 1 keeps the top one. Run 3 with
    // 700, run 5 with 900 and run 8 with 900 get k = 3, 1 and 2, so run 5 stays.
    Stmt s(db_,
           "SELECT b.player_id, p.name, b.score, b.distance, b.id FROM ("
           "  SELECT player_id, score, distance, id, ROW_NUMBER() OVER ("
           "    PARTITION BY player_id ORDER BY score DESC, id) AS k"
           "  FROM runs WHERE status = 'posted' AND date >= ? AND date <= ?) b "
           "JOIN players p ON p.id = b.player_id WHERE b.k = 1 ORDER BY b.score DESC, b.id");
    s.bind(1, from.empty() ? std::string("0000") : from).bind(2, to.empty() ? std::string("9999") : to);
    std::vector<BoardRow> rows;
    while (s.step()) rows.push_back({s.i64(0), s.text(1), s.i64(2), s.i64(3), s.i64(4)});
    return rows;
  }

  int64_t pendingCount() override {
    std::lock_guard lock(m_);
    Stmt s(db_, "SELECT COUNT(*) FROM runs WHERE status = 'pending'");
    // COUNT(*) without GROUP BY yields one row even on an empty table, so the result of step() is
    // not needed.
    s.step();
    return s.i64(0);
  }

 private:
  // For SQL without parameters or results. Unlike Stmt, which compiles only the first statement of
  // its text, it runs them all, as kSchema needs.
  void exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
      // The message is copied before SQLite's buffer is freed.
      const std::string msg = err ? err : "unknown";
      sqlite3_free(err);
      throw std::runtime_error("sqlite: " + msg);
    }
  }

  sqlite3* db_ = nullptr;
  std::mutex m_;
};

}  // namespace

// Declared here and not in a header, so it must be kept in step with the definition in
// PgStore.cpp.
std::unique_ptr<Store> openPgStore(const std::string& url);

std::unique_ptr<Store> openStore(const std::string& url) {
  // rfind with position 0 matches only at the start, so a file path with such text further in
  // still opens SQLite.
  if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0) return openPgStore(url);
  return std::make_unique<SqliteStore>(url);
}

}  // namespace server
