/*
 * Collects draws, gold pots and retries in the bound MetaState and turns them into JSON on
 * request. The add functions only append or count, and install() hooks the results into the
 * engine's report.
 */
#include "meta/MetaReport.h"

#include "engine/Runtime.h"
#include "meta/MetaState.h"

namespace MetaReport {
namespace {
// Looked up afresh on each call, so the data follows whichever state is bound.
MetaState::Report& st() {
  return metaState().report;
}
}  // namespace

void addDraw(const Draw& d) {
  st().draws.push_back(d);
}
void addGoldPot(const GoldPotShown& g) {
  st().pots.push_back(g);
}
// The argument is ignored: each call counts as one retry.
void addRetry(int) {
  ++st().retries;
}
const std::vector<Draw>& draws() {
  return st().draws;
}
const std::vector<GoldPotShown>& goldPots() {
  return st().pots;
}
int retries() {
  return st().retries;
}

nlohmann::json drawsJson() {
  nlohmann::json a = nlohmann::json::array();
  for (const Draw& d : st().draws)
    a.push_back(
        {{"skill", d.skill}, {"livesAdded", d.livesAdded}, {"gemsLeft", d.gemsLeft}, {"totalDraws", d.totalDraws}});
  return a;
}

nlohmann::json goldPotsJson() {
  nlohmann::json a = nlohmann::json::array();
  for (const GoldPotShown& g : st().pots) {
    nlohmann::json o = {{"level", g.level},
                        {"extra", g.extra},
                        {"savedDamage", g.savedDamage},
                        {"runDamage", g.runDamage},
                        {"broken", g.broken}};
    // An unbroken pot has no prize keys at all, rather than empty ones.
    if (g.broken) {
      o["prizeType"] = g.prizeType;
      o["prizeValue"] = g.prizeValue;
    }
    a.push_back(o);
  }
  return a;
}

void install() {
  if (st().installed) return;
  st().installed = true;
  // The callbacks capture nothing and read the state when called, so later entries are included.
  engine::setReportSection("draws", [] { return drawsJson(); });
  engine::setReportSection("gold_pots", [] { return goldPotsJson(); });
  engine::setReportSection("gold_retries", [] { return st().retries; });
}

}  // namespace MetaReport
