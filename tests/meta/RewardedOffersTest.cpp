#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/MultiLanguage.h"
#include "core/RunState.h"
#include "engine/platform/Platform.h"
#include "meta/LotVideoDialog.h"
#include "meta/RepairDialog.h"
#include "meta/RetryGoldModeDialog.h"
#include "meta/RewardedVideo.h"
#include "support/MetaFixture.h"

namespace {

// Which offers are videos where: phones ask for a video (and, when none can
// play, say so in an alert and give the reward anyway); desktop and the
// browser have no video network, so the same reward is a gift, asked in
// its own words and given at once.
class RewardedOffersTest : public MetaFixture {
 protected:
  void SetUp() override {
    MetaFixture::SetUp();
    runState().reset();
    runState().gameMode = GameMode::Gold;
    SaveData::setLife(0);
    SaveData::setLotGemNum(0);
  }

  struct Offer {
    const char* name;
    const RewardedVideo::Offer& (*offer)();
    // Opens the offer; returns its yes button and the panel it draws in.
    std::function<std::pair<DrawUtility::Button*, engine::Group*>(RewardedOffersTest&)> open;
    // What the offer gives, counted: lives, gems, retries reported.
    std::function<int(const RewardedOffersTest&)> reward;
    int gives;
    const char* lastHeard;  // what the opener hears last
  };

  static std::vector<Offer> offers() {
    auto listen = [](RewardedOffersTest& t) { return [&t](const DialogEvent& e) { t.heard.push_back(e.name); }; };
    return {
        {"repair", RepairDialog::offer,
         [listen](RewardedOffersTest& t) {
           auto& d = RepairDialog::open(*t.layer, listen(t));
           return std::pair{&d.yesButton(), d.panel()};
         },
         [](const RewardedOffersTest&) { return SaveData::getLife(); }, 1, "closed"},
        {"lottery gems", LotVideoDialog::offer,
         [listen](RewardedOffersTest& t) {
           auto& d = LotVideoDialog::open(*t.layer, listen(t));
           return std::pair{&d.yesButton(), d.panel()};
         },
         [](const RewardedOffersTest&) { return SaveData::getLotGemNum(); }, 10, "closed"},
        {"gold retry", RetryGoldModeDialog::offer,
         [listen](RewardedOffersTest& t) {
           auto& d = RetryGoldModeDialog::open(*t.layer, listen(t));
           return std::pair{&d.retryButton(), d.panel()};
         },
         [](const RewardedOffersTest& t) {
           return static_cast<int>(std::count(t.heard.begin(), t.heard.end(), "retry"));
         },
         1, "retry"},
    };
  }

  // Desktop stands for the browser too: both are the simulator platform.
  // The phones here have no bridge, so their videos cannot play.
  struct Platform {
    engine::PlatformKind kind;
    bool gift;
  };
  static constexpr Platform PLATFORMS[] = {
      {engine::PlatformKind::Desktop, true},
      {engine::PlatformKind::Android, false},
      {engine::PlatformKind::IOS, false},
  };

  // Every line of a text shows (a message is drawn a line at a time).
  static bool showsLines(const engine::Group& g, const std::string& text) {
    std::size_t from = 0;
    while (true) {
      const std::size_t end = text.find('\n', from);
      if (!shows(g, text.substr(from, end - from))) return false;
      if (end == std::string::npos) return true;
      from = end + 1;
    }
  }

  std::vector<std::string> heard;
};

TEST_F(RewardedOffersTest, EachOfferAsksInWordsThatFitThePlatform) {
  REQUIRE_IMAGES("dialog_back.png", "mydialog_button_black.png", "sumanee.png", "item_score.png", "missed.png",
                 "gold_mode_title.png", "damage_gauge.png", "gold_level.png");
  for (const Platform& p : PLATFORMS) {
    for (const Offer& o : offers()) {
      SCOPED_TRACE(std::string(o.name) + " on platform " + std::to_string(static_cast<int>(p.kind)));
      engine::setPlatform(p.kind);
      EXPECT_EQ(RewardedVideo::isGift(), p.gift);
      const auto [yes, panel] = o.open(*this);
      const std::string ask = MultiLanguage::get(o.offer().askKey);
      const std::string gift = MultiLanguage::get(o.offer().giftKey);
      ASSERT_NE(ask, gift);
      EXPECT_EQ(showsLines(*panel, ask), !p.gift);
      EXPECT_EQ(showsLines(*panel, gift), p.gift);
      // No word of a video where none can play.
      EXPECT_EQ(gift.find("video"), std::string::npos);
      while (DialogBase* top = DialogBase::onTop()) top->dismissNow();  // the next case's offer opens alone
    }
  }
}

TEST_F(RewardedOffersTest, YesGivesTheSameRewardEverywhereAVideoOnlyWhereThereIsANetwork) {
  REQUIRE_IMAGES("dialog_back.png", "mydialog_button_black.png", "sumanee.png", "item_score.png", "missed.png",
                 "gold_mode_title.png", "damage_gauge.png", "gold_level.png");
  for (const Platform& p : PLATFORMS) {
    for (const Offer& o : offers()) {
      SCOPED_TRACE(std::string(o.name) + " on platform " + std::to_string(static_cast<int>(p.kind)));
      heard.clear();
      engine::setPlatform(p.kind);
      const int before = o.reward(*this);
      const int videos = o.offer().getCount();
      const auto [yes, panel] = o.open(*this);
      runMs(600);
      tapOn(*yes);
      if (p.gift) {
        EXPECT_EQ(engine::Alert::openCount(), 0) << "nothing to say sorry for";
      } else {
        ASSERT_EQ(engine::Alert::openCount(), 1);
        EXPECT_EQ(engine::Alert::top()->message(), MultiLanguage::get(o.offer().alertKey));
        EXPECT_EQ(o.reward(*this), before) << "the reward waits for the alert";
        engine::Alert::top()->press(1);
        frames(1);
      }
      runMs(650);
      EXPECT_EQ(o.reward(*this) - before, o.gives);
      EXPECT_EQ(heard.empty() ? "" : heard.back(), o.lastHeard);
      // A gift asks for no video, so the count that picks the network stays.
      EXPECT_EQ(o.offer().getCount() - videos, p.gift ? 0 : 1);
      while (DialogBase* top = DialogBase::onTop()) top->dismissNow();  // the next case's offer opens alone
      engine::Alert::cancelAll();
    }
  }
}

}  // namespace
