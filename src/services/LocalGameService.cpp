/*
 * Keeps the achievements and two leaderboards in memory and in two JSON files. load reads the
 * boards, then the achievements, then unlocks what the save data already proves. A file is
 * accepted whole or not at all: a bad one is put aside and a fresh one written in its place. Later
 * changes come through unlock and submitRun, which alter memory first and then write the whole
 * file again. Whatever is written has to pass the loaders' checks, or the next load treats the
 * file as damaged.
 */
#include "services/LocalGameService.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>

#include "core/GameConst.h"
#include "engine/platform/BackgroundWrites.h"
#include "engine/platform/BoundedRead.h"
#include "engine/platform/Platform.h"
#include "progress/SaveData.h"
#include "progress/SaveText.h"

namespace {

using json = nlohmann::json;

// The name a bad file is moved to, beside it: ".damaged-" and the local time.
std::string asideName(const std::string& path) {
  const engine::LocalTime t = engine::localTime(engine::now());
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, ".damaged-%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  const std::string base = path + stamp;
  std::string name = base;
  std::error_code ec;
  // Looks at the name itself and not at a link's target, so a dangling link counts as taken too.
  // The second file within one second gets "-2", the next "-3".
  for (int i = 2; std::filesystem::exists(std::filesystem::symlink_status(name, ec)) && i < 1000; ++i)
    name = base + "-" + std::to_string(i);
  return name;
}

struct Read {
  std::optional<json> value;  // the decoded file, when it is sound so far
  std::string problem;        // why not ("" with no value: there is no file)
};

// Bounded and never blocking (engine/platform/BoundedRead.h): anything but a plain
// file (a link, a device, a pipe, a folder) is refused before a byte is read.
Read readChecked(const std::string& path, std::size_t maxBytes, int maxNesting) {
  const engine::BoundedRead r = engine::readBounded(path, maxBytes);
  using S = engine::BoundedRead::Status;
  switch (r.status) {
    case S::Ok:
      break;
    case S::Missing:
      return {};
    case S::NotRegular:
      return {std::nullopt, "not a file"};
    case S::TooLarge:
      return {std::nullopt, "size"};
    case S::Unreadable:
      return {std::nullopt, "unreadable"};
  }
  // The depth is checked before parsing, so text nested too deeply never reaches the parser.
  const SaveText::Checked checked = SaveText::check(r.bytes, maxNesting);
  if (checked.tooDeep) return {std::nullopt, "nesting"};
  json parsed = json::parse(checked.text, nullptr, /*allow_exceptions=*/false);
  // With exceptions off, a syntax error shows only as a discarded value.
  if (parsed.is_discarded()) return {std::nullopt, "json"};
  return {std::move(parsed), ""};
}

// Both bounds are allowed. A number written as 3.0 is refused, since the parser stores it as
// floating point.
bool isWhole(const json& v, int64_t lo, int64_t hi) {
  if (!v.is_number_integer()) return false;
  const int64_t n = v.get<int64_t>();
  return n >= lo && n <= hi;
}

// Only the exact version passes. Raising FORMAT therefore makes every existing file count as
// damaged unless the older version is handled first.
bool hasFormat(const json& root) {
  return root.is_object() && root.contains("version") &&
         isWhole(root["version"], LocalGameService::FORMAT, LocalGameService::FORMAT);
}

// Keeps the members named, and nothing else, each present.
bool hasExactly(const json& o, std::initializer_list<const char*> names) {
  // Equal size plus every name present leaves no room for an extra member: "key", "time" and a
  // third one fail here.
  if (!o.is_object() || o.size() != names.size()) return false;
  for (const char* n : names)
    if (!o.contains(n)) return false;
  return true;
}

constexpr int64_t MAX_TIME = int64_t{1} << 40;    // far beyond any clock
constexpr int64_t MAX_NUMBER = int64_t{1} << 50;  // beyond any score or distance

// Board order: the better run first; of two equal runs the earlier stays first.
bool better(LocalGameService::Board b, const LocalGameService::Row& x, const LocalGameService::Row& y) {
  // Strictly greater, so equal runs are better in neither direction. The stable sort and the place
  // search both rely on this to keep the earlier run in front.
  return b == LocalGameService::Board::Score ? x.score > y.score : x.distance > y.distance;
}

}  // namespace

LocalGameService::LocalGameService(std::string folder) : folder_(std::move(folder)) {}

std::string LocalGameService::achievementsPath() const {
  return folder_.empty() ? engine::documentsPath(ACHIEVEMENTS_FILE)
                         : (std::filesystem::path(folder_) / ACHIEVEMENTS_FILE).string();
}
std::string LocalGameService::boardsPath() const {
  return folder_.empty() ? engine::documentsPath(BOARDS_FILE) : (std::filesystem::path(folder_) / BOARDS_FILE).string();
}

void LocalGameService::load() {
  // The boards come first because bestDistance reads them. The achievements must be loaded before
  // the proven ones are unlocked, or known keys would get new times.
  loadBoards();
  loadAchievements();
  unlockProven(Achievements::factsFromSave(bestDistance()));
}

namespace {
// Moves a bad file aside (a link goes itself, its target untouched); the
// caller then writes a fresh one in its place.
std::string moveAside(const std::string& path) {
  // An empty answer means the rename failed and the file was to be deleted instead, so no copy
  // lies aside.
  const std::string aside = asideName(path);
  if (engine::renameFile(path, aside)) return aside;
  std::error_code ec;
  std::filesystem::remove(path, ec);
  return {};
}
}  // namespace

void LocalGameService::loadAchievements() {
  unlocked_.clear();
  order_.clear();
  achievementsRepair_ = {};
  const std::string path = achievementsPath();
  engine::removeStaleTempFiles(path);
  Read r = readChecked(path, MAX_FILE_BYTES, MAX_NESTING);
  if (r.value) {
    const json& root = *r.value;
    bool sound = hasFormat(root) && hasExactly(root, {"version", "unlocked"}) && root["unlocked"].is_array() &&
                 root["unlocked"].size() <= Achievements::COUNT;
    // Filled apart from the members, so a file that turns out bad halfway leaves nothing of itself
    // behind.
    std::map<std::string, int64_t> unlocked;
    std::vector<std::string> order;
    if (sound) {
      for (const json& e : root["unlocked"]) {
        if (!hasExactly(e, {"key", "time"}) || !e["key"].is_string() || !isWhole(e["time"], 0, MAX_TIME)) {
          sound = false;
          break;
        }
        const std::string key = e["key"].get<std::string>();
        // An unknown key or a second entry for the same key condemns the whole file, not just that
        // entry.
        if (!Achievements::find(key) || unlocked.count(key)) {
          sound = false;
          break;
        }
        unlocked[key] = e["time"].get<int64_t>();
        order.push_back(key);
      }
    }
    if (sound) {
      // Both are replaced together: order_ must list exactly the keys that unlocked_ holds.
      unlocked_ = std::move(unlocked);
      order_ = std::move(order);
      return;
    }
    r.problem = "types";
  }
  if (r.problem.empty()) return;  // no file yet: the first unlock writes it
  achievementsRepair_.rebuilt = true;
  achievementsRepair_.reason = r.problem;
  achievementsRepair_.aside = moveAside(path);
  // What the save proves comes back in load's check; an empty file stands
  // until then, so a bad one is never read twice.
  writeAchievements();
}

void LocalGameService::loadBoards() {
  score_.clear();
  distance_.clear();
  boardsRepair_ = {};
  const std::string path = boardsPath();
  engine::removeStaleTempFiles(path);
  Read r = readChecked(path, MAX_FILE_BYTES, MAX_NESTING);
  if (r.value) {
    const json& root = *r.value;
    bool sound = hasFormat(root) && hasExactly(root, {"version", "score", "distance"});
    std::vector<Row> boards[2];
    // The break in the row loop leaves only that loop; testing sound here is what skips the second
    // board.
    for (int b = 0; sound && b < 2; ++b) {
      const json& rows = root[b == 0 ? "score" : "distance"];
      if (!rows.is_array() || rows.size() > BOARD_SIZE) {
        sound = false;
        break;
      }
      for (const json& e : rows) {
        // The ranges match the rows submitRun and the rebuild make: UNKNOWN is allowed as a
        // distance, and costumes count from 1.
        if (!hasExactly(e, {"date", "distance", "score", "costume"}) || !isWhole(e["date"], 0, MAX_TIME) ||
            !isWhole(e["distance"], UNKNOWN, MAX_NUMBER) || !isWhole(e["score"], 0, MAX_NUMBER) ||
            !isWhole(e["costume"], 1, GameConst::COSTUME_NUM)) {
          sound = false;
          break;
        }
        boards[b].push_back(Row{e["date"].get<int64_t>(), e["distance"].get<int64_t>(), e["score"].get<int64_t>(),
                                e["costume"].get<int>()});
      }
    }
    if (sound) {
      // A board edited out of order is put back in order, not thrown away.
      std::stable_sort(boards[0].begin(), boards[0].end(),
                       [](const Row& x, const Row& y) { return better(Board::Score, x, y); });
      std::stable_sort(boards[1].begin(), boards[1].end(),
                       [](const Row& x, const Row& y) { return better(Board::Distance, x, y); });
      // An order put right here reaches the file only with the next write of the boards.
      score_ = std::move(boards[0]);
      distance_ = std::move(boards[1]);
      return;
    }
    r.problem = "types";
  }
  // A missing file leaves both boards empty; only a bad one leads to a rebuild from the save.
  if (r.problem.empty()) return;
  boardsRepair_.rebuilt = true;
  boardsRepair_.reason = r.problem;
  boardsRepair_.aside = moveAside(path);
  rebuildBoardsFromSave();
  writeBoards();
}

void LocalGameService::rebuildBoardsFromSave() {
  // The save keeps the best score and nothing else of any run.
  score_.clear();
  distance_.clear();
  // The one row made has date 0, an UNKNOWN distance and the costume held now. The distance board
  // stays empty, and a best score of 0 makes no row.
  const int64_t best = SaveData::getBestScore();
  if (best > 0)
    score_.push_back(Row{0, UNKNOWN, best, std::clamp(SaveData::getCostumeID(), 1, GameConst::COSTUME_NUM)});
}

std::optional<int64_t> LocalGameService::unlockedAt(const std::string& key) const {
  auto it = unlocked_.find(key);
  if (it == unlocked_.end()) return std::nullopt;
  return it->second;
}

bool LocalGameService::unlock(const std::string& key) {
  const Achievements::Achievement* a = Achievements::find(key);
  // False for an unknown key and for one already unlocked, so repeats neither change the first
  // time nor call the listener.
  if (!a || isUnlocked(key)) return false;
  unlocked_[key] = engine::now();
  order_.push_back(key);
  writeAchievements();
  // Called last, when the key is already recorded, so a listener that asks about it finds it
  // unlocked.
  if (listener_) listener_(*a);
  return true;
}

// Can be run again at no harm, as unlock turns down keys it already has. A listener set by then
// hears of each new one.
void LocalGameService::unlockProven(const Achievements::Facts& facts) {
  for (const Achievements::Achievement& a : Achievements::all())
    if (Achievements::proven(a, facts)) unlock(a.key);
}

LocalGameService::Places LocalGameService::submitRun(int64_t score, int64_t distance, int costume, int64_t date) {
  // Row takes the distance before the score, the reverse of this function's parameters. Negative
  // values become 0 and the costume is brought into range, as loadBoards would refuse them.
  const Row row{std::max<int64_t>(date, 0), std::max<int64_t>(distance, 0), std::max<int64_t>(score, 0),
                std::clamp(costume, 1, GameConst::COSTUME_NUM)};
  const auto place = [&](Board b, std::vector<Row>& rows) {
    // Finds the first row the new run beats, so a tie goes behind its equals: on 500, 300, 300 a
    // score of 300 takes place 4 and 400 takes place 2.
    auto at = std::find_if(rows.begin(), rows.end(), [&](const Row& r) { return better(b, row, r); });
    // Taken before the insert, which makes the iterator invalid.
    const auto index = static_cast<std::size_t>(at - rows.begin());
    // Place 0 means the run did not make the board; real places count from 1.
    if (index >= BOARD_SIZE) return 0;
    rows.insert(at, row);
    if (rows.size() > BOARD_SIZE) rows.resize(BOARD_SIZE);
    return static_cast<int>(index) + 1;
  };
  Places p;
  p.score = place(Board::Score, score_);
  p.distance = place(Board::Distance, distance_);
  // A run that made neither board changes nothing, so no file is written.
  if (p.score || p.distance) writeBoards();
  return p;
}

int64_t LocalGameService::bestDistance() const {
  // Relies on the board being sorted, best run first. The floor of 0 keeps an UNKNOWN distance at
  // the top from passing as a negative one.
  return distance_.empty() ? 0 : std::max<int64_t>(distance_.front().distance, 0);
}
int64_t LocalGameService::bestScore() const {
  return score_.empty() ? 0 : score_.front().score;
}

json LocalGameService::achievementsJson() const {
  json list = json::array();
  // Written in the order of unlocking, which the map would lose. at() throws if order_ ever holds
  // a key that unlocked_ lacks.
  for (const std::string& key : order_) list.push_back({{"key", key}, {"time", unlocked_.at(key)}});
  return {{"version", FORMAT}, {"unlocked", list}};
}

json LocalGameService::boardsJson() const {
  const auto rows = [](const std::vector<Row>& board) {
    json a = json::array();
    for (const Row& r : board)
      a.push_back({{"date", r.date}, {"distance", r.distance}, {"score", r.score}, {"costume", r.costume}});
    return a;
  };
  // The member names here and in the rows must stay exactly those loadBoards asks for, since it
  // refuses a file with one more or one fewer.
  return {{"version", FORMAT}, {"score", rows(score_)}, {"distance", rows(distance_)}};
}

// Like the save: atomic, off the game thread.
bool LocalGameService::writeAchievements() const {
  // The text is made here on the calling thread, so the background write needs nothing from the
  // live members.
  return engine::writeFileInBackground(achievementsPath(), achievementsJson().dump(1));
}
bool LocalGameService::writeBoards() const {
  return engine::writeFileInBackground(boardsPath(), boardsJson().dump(1));
}
