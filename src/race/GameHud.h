#pragma once
// The race's head-up display: skill and secret lines, the commentator line,
// score, distance, the three big-gem icons and their pulse, and the short
// pieces that come and go (tips over the rider, distance banners, pop-up
// images). Everything it animates runs on the race's own registries, so
// pausing the race holds the HUD too.
#include <array>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "core/Registries.h"
#include "engine/render/Display.h"

namespace DrawUtility {
class ShadowText;
}

class GameHud {
 public:
  static constexpr float ICON_SCALE = 0.8f;
  static constexpr float PULSE_SCALE = 1.2f;
  static constexpr double PULSE_EVERY_MS = 250;
  static constexpr float TIP_FONT_SIZE = 20;
  static constexpr double PULSE_MS = 100;

  GameHud(engine::Group& layer, TimerManager& timers, TransitionManager& tweens);
  GameHud(const GameHud&) = delete;
  GameHud& operator=(const GameHud&) = delete;

  // The texts and icons, in the order they lie on the layer.
  void build(int skillNo, bool secretSound, const std::string& secretBGMode, int bigGems);

  void setScore(long long score, int distance);
  void setCommentary(const std::string& line);

  // Big-gem icons, numbered 1 to 3.
  void setIconHeld(int number, const engine::Color& tint);
  void flashIcon(int number, const engine::Color& tint);
  void resetIcons();
  void startPulse();
  void stopPulse();
  bool isPulsing() const { return pulseTimers_[0] != nullptr; }

  // A tip at a screen point (the rider's top), growing and then rising away.
  // One that would cover a tip still growing there goes just above it.
  void showTip(const std::string& text, float screenX, float screenY);
  static constexpr double TIP_GROW_MS = 1000;
  static constexpr float TIP_SCALE = 1.2f;
  // The tips still on the layer, oldest first.
  std::vector<engine::DisplayPtr> liveTips() const;
  // The distance banner; leaves on a plain timer, as the toasts do.
  void showDistance(const std::string& text);
  // An image that pops up under the score and shrinks away.
  void showPopup(const std::string& file);
  // Banners and pop-ups share one spot under the score, so they take turns:
  // one due while another is up waits until that one is on its way out.
  // The turn is kept on the race's timers, so a pause holds the line too.
  static constexpr double BANNER_TURN_MS = 3150;
  static constexpr double POPUP_TURN_MS = 3650;
  size_t waitingNotices() const { return waiting_.size(); }
  // The banners and pop-ups still on the layer, oldest first.
  std::vector<engine::DisplayPtr> liveNotices() const;

  // For the scene and tests.
  const std::string& scoreText() const;
  const std::string& distanceText() const;
  const std::string& commentaryText() const;
  std::string skillText() const;
  // The text of the tip shown last (tests).
  const std::string& lastTipText() const { return lastTip_; }
  engine::ImageObject& icon(int number) { return *icons_.at(static_cast<size_t>(number - 1)); }
  const engine::TweenPtr& pulseTween(int number) const { return pulseTweens_.at(static_cast<size_t>(number - 1)); }

  // Gem colours by the name the course gives them.
  static engine::Color gemColor(const std::string& name);
  static constexpr engine::Color EMPTY_ICON{0, 0, 0, 0.45f};

 private:
  // Where the top of the screen's texts and icons lie (the layer until built).
  engine::Group& top();
  engine::Group& layer_;
  engine::GroupPtr top_;
  TimerManager& timers_;
  TransitionManager& tweens_;
  std::shared_ptr<DrawUtility::ShadowText> skill_, commentary_, score_, distance_, caption_;
  engine::GroupPtr secret_;
  std::string secretLine_;
  std::string lastTip_;
  std::array<std::shared_ptr<engine::ImageObject>, 3> icons_;
  std::array<engine::TimerPtr, 3> pulseTimers_;
  std::array<engine::TweenPtr, 3> pulseTweens_;

  struct Notice {
    bool banner;
    std::string what;
  };
  void present(const Notice& n);
  void endTurn();
  engine::DisplayPtr makeBanner(const std::string& text);
  engine::DisplayPtr makePopup(const std::string& file);
  std::deque<Notice> waiting_;
  engine::TimerPtr turn_;
  std::vector<std::weak_ptr<engine::DisplayObject>> shown_;

  struct Tip {
    std::weak_ptr<DrawUtility::ShadowText> text;
    float x, y;
    float width, height;  // fully grown
    bool growing;
  };
  std::vector<Tip> tips_;
};
