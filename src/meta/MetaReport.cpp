#include "meta/MetaReport.h"

#include "engine/Runtime.h"

namespace MetaReport {
namespace {
std::vector<Draw> g_draws;
std::vector<GoldPotShown> g_pots;
int g_retries = 0;
bool g_installed = false;
}  // namespace

void addDraw(const Draw& d) {
  g_draws.push_back(d);
}
void addGoldPot(const GoldPotShown& g) {
  g_pots.push_back(g);
}
void addRetry(int) {
  ++g_retries;
}
const std::vector<Draw>& draws() {
  return g_draws;
}
const std::vector<GoldPotShown>& goldPots() {
  return g_pots;
}
int retries() {
  return g_retries;
}

nlohmann::json drawsJson() {
  nlohmann::json a = nlohmann::json::array();
  for (const Draw& d : g_draws)
    a.push_back(
        {{"skill", d.skill}, {"livesAdded", d.livesAdded}, {"gemsLeft", d.gemsLeft}, {"totalDraws", d.totalDraws}});
  return a;
}

nlohmann::json goldPotsJson() {
  nlohmann::json a = nlohmann::json::array();
  for (const GoldPotShown& g : g_pots) {
    nlohmann::json o = {{"level", g.level},
                        {"extra", g.extra},
                        {"savedDamage", g.savedDamage},
                        {"runDamage", g.runDamage},
                        {"broken", g.broken}};
    if (g.broken) {
      o["prizeType"] = g.prizeType;
      o["prizeValue"] = g.prizeValue;
    }
    a.push_back(o);
  }
  return a;
}

void install() {
  if (g_installed) return;
  g_installed = true;
  engine::setReportSection("draws", [] { return drawsJson(); });
  engine::setReportSection("gold_pots", [] { return goldPotsJson(); });
  engine::setReportSection("gold_retries", [] { return g_retries; });
}

void resetForTests() {
  g_draws.clear();
  g_pots.clear();
  g_retries = 0;
  g_installed = false;
}

}  // namespace MetaReport
