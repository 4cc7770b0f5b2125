#pragma once
// The race commentator: one instance, owned and bound by the Game, handing out one line at a
// time from the current category. Some categories are read in order, the
// mood categories at random; the race and the course switch categories.
#include <functional>
#include <map>
#include <string>
#include <vector>

class Broadcast {
 public:
  struct Status {
    std::string category;
    bool isRandom = false;  // lines drawn at random (the mood categories)
  };
  struct Line {
    std::string text;
    size_t length = 0;  // in bytes
  };
  // Values for the placeholders @1 (player), @2 (rival), @3 (host).
  struct Names {
    std::string player, rival, host;
  };
  // One entry: a single line or several alternatives, one drawn per race.
  using Entry = std::vector<std::string>;
  // "category_n" -> entry.
  using LineTable = std::map<std::string, Entry>;

  static Broadcast& instance();

  // Prepares every category afresh (names, alternatives) and starts in category.
  void init(const std::string& category);
  void change(const std::string& category);
  Status getStatus() const;
  Line get();

  // The game's own lines.
  static LineTable defaultTable();
  // Where the names come from (the save data and the text table by default).
  void setNameSource(std::function<Names()> source);
  // Replaces the line table (tests); the default table otherwise.
  void setTable(LineTable table);

  // Fills every placeholder of line with the value chosen by its first one.
  static std::string fillPlaceholders(const std::string& line, const Names& names);

 private:
  LineTable table_ = defaultTable();
  std::function<Names()> nameSource_;
  std::map<std::string, std::vector<std::string>> prepared_;
  std::string category_;
  size_t position_ = 0;
};
