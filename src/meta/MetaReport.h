#pragma once
// What --report says about the meta game of this process: every lottery
// draw, every gold pot the damage dialog showed, and the gold retries taken,
// so a scripted session's save can be checked against what it played.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace MetaReport {

struct Draw {
  int skill = 0;       // the skill drawn (5 for the bike repair)
  int livesAdded = 0;  // the repair's lives
  int gemsLeft = 0;    // gems held after paying for it
  int totalDraws = 0;  // draws ever, as saved
};
struct GoldPotShown {
  int level = 0;  // the pot's level (9 for the extra pot too)
  bool extra = false;
  int savedDamage = 0, runDamage = 0;
  bool broken = false;
  std::string prizeType;
  int prizeValue = 0;
};

void addDraw(const Draw& d);
void addGoldPot(const GoldPotShown& g);
void addRetry(int continueCount);
const std::vector<Draw>& draws();
const std::vector<GoldPotShown>& goldPots();
int retries();

// Registers the report sections "draws", "gold_pots" and "gold_retries"; once.
void install();
nlohmann::json drawsJson();
nlohmann::json goldPotsJson();

}  // namespace MetaReport
