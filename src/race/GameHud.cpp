/*
 * Draws the race's on-screen texts, the three gem icons, the tips and the larger notices. build
 * must run first, because the setters and icon methods use objects it creates. Score, icons and
 * notices hang on a group fitted to the top of the screen, while tips go straight on the layer.
 * Tips may show together and are stacked to keep apart; notices take turns, with turn_ marking a
 * turn in progress and waiting_ holding the rest in order. Tips and notices are remembered through
 * weak references, so the display tree decides how long they live.
 */
#include "race/GameHud.h"

#include <cmath>

#include "core/MultiLanguage.h"
#include "core/SkillList.h"
#include "core/SystemUtility.h"
#include "engine/Time.h"
#include "engine/render/ScreenFit.h"
#include "ui/DrawUtility.h"

namespace {

constexpr float CENTRE_X = 320;
constexpr float ICON_Y = 310;
constexpr float ICON_X[3] = {270, 320, 370};
constexpr engine::Color BLACK{0, 0, 0, 1};

void colour(DrawUtility::ShadowText& t, const engine::Color& c) {
  t.setFillColor(c.r, c.g, c.b);
}

}  // namespace

GameHud::GameHud(engine::Group& layer, TimerManager& timers, TransitionManager& tweens)
    : layer_(layer), timers_(timers), tweens_(tweens) {}

engine::Color GameHud::gemColor(const std::string& name) {
  if (name == "orange") return {1, 0.4f, 0, 1};
  if (name == "brown") return {0.5f, 0.3f, 0, 1};
  return {0, 0.52f, 0.78f, 1};  // blue, and the safe choice for anything unknown
}

// Falls back to the plain layer until build has made the fitted group.
engine::Group& GameHud::top() {
  return top_ ? *top_ : layer_;
}

void GameHud::build(int skillNo, bool secretSound, const std::string& secretBGMode, int bigGems) {
  using DrawUtility::newTextWithShadow;
  // The score and what goes with it keep to the top of the screen, clear of
  // a notch; the tips stay where the rider is.
  top_ = engine::newGroup(&layer_);
  top_->name = "hudTop";
  engine::fitToScreen(top_, engine::Fit::Top);
  // Without a skill, skill_ stays null, and skillText then returns an empty string.
  if (skillNo > 0) {
    skill_ = newTextWithShadow(&top(), SkillList::getData(skillNo).name, CENTRE_X, 20, 30);
    skill_->setFillColor(1, 0.4f, 0);
  }
  // The sound and background secrets share one block: both together give two lines, one alone
  // gives a single line, none an empty text.
  secretLine_.clear();
  if (secretSound) secretLine_ = MultiLanguage::get("secret_name_se");
  if (secretBGMode == "dark" || secretBGMode == "colorful") {
    if (!secretLine_.empty()) secretLine_ += "\n";
    secretLine_ += MultiLanguage::get(secretBGMode == "dark" ? "secret_name_dark" : "secret_name_colorful");
  }
  DrawUtility::TextLineOptions opt;
  opt.isShadow = true;
  auto block = DrawUtility::newTextLine(&top(), secretLine_, CENTRE_X, 65, 30, 30, opt);
  block->setFillColor(0, 0.7f, 0.2f);
  secret_ = block;

  commentary_ = newTextWithShadow(&top(), "", CENTRE_X, 120, 25);
  colour(*commentary_, BLACK);
  score_ = newTextWithShadow(&top(), "", CENTRE_X, 170, 40);
  colour(*score_, BLACK);
  distance_ = newTextWithShadow(&top(), "", CENTRE_X, 210, 30);
  colour(*distance_, BLACK);
  caption_ = newTextWithShadow(&top(), MultiLanguage::get("label_big_gem"), CENTRE_X, 260, 25);
  colour(*caption_, BLACK);

  for (size_t i = 0; i < icons_.size(); ++i) {
    icons_[i] = engine::newImage(&top(), "item_score.png", ICON_X[i], ICON_Y);
    icons_[i]->setScale(ICON_SCALE);
    icons_[i]->setFillColor(EMPTY_ICON);
  }
  const engine::Color held = gemColor("blue");
  // Gems already held are shown from the first icon on, so 2 fills icons 1 and 2; more than 3
  // fills all three.
  for (int n = 1; n <= bigGems && n <= 3; ++n) setIconHeld(n, held);
}

void GameHud::setScore(long long score, int distance) {
  score_->setText(MultiLanguage::get("label_game_score") + SystemUtility::separeteNumberWithComma(score));
  distance_->setText(SystemUtility::separeteNumberWithComma(distance) + MultiLanguage::get("label_distance_unit"));
}

void GameHud::setCommentary(const std::string& line) {
  commentary_->setText(line);
}

const std::string& GameHud::scoreText() const {
  return score_->front()->text();
}
const std::string& GameHud::distanceText() const {
  return distance_->front()->text();
}
const std::string& GameHud::commentaryText() const {
  return commentary_->front()->text();
}
std::string GameHud::skillText() const {
  return skill_ ? skill_->front()->text() : std::string();
}

void GameHud::setIconHeld(int number, const engine::Color& tint) {
  // Icons are numbered from 1 to 3 here, though the arrays start at 0; other numbers are ignored.
  if (number < 1 || number > 3) return;
  icon(number).setFillColor(tint.r, tint.g, tint.b, 1);
}

// Animates a copy that grows, fades and removes itself, so the real icon keeps its scale and
// colour.
void GameHud::flashIcon(int number, const engine::Color& tint) {
  if (number < 1 || number > 3) return;
  auto copy = engine::newImage(&top(), "item_score.png", ICON_X[number - 1], ICON_Y);
  copy->setScale(ICON_SCALE);
  copy->setFillColor(tint.r, tint.g, tint.b, 1);
  engine::TweenParams p;
  p.xScale = 2;
  p.yScale = 2;
  p.alpha = 0;
  p.time = 1000;
  p.easing = engine::Easing::OutExpo;
  p.onComplete = [](engine::DisplayObject& o) { o.removeSelf(); };
  tweens_.to(copy, p);
}

void GameHud::resetIcons() {
  // The pulse has to stop first, or a running tween would write its own scale over the reset.
  stopPulse();
  for (auto& i : icons_) {
    i->setScale(ICON_SCALE);
    i->setFillColor(EMPTY_ICON);
  }
}

void GameHud::startPulse() {
  // Clears the earlier timers, so calling this twice does not pulse the icons twice over.
  stopPulse();
  for (size_t i = 0; i < icons_.size(); ++i) {
    pulseTimers_[i] = timers_.set(
        PULSE_EVERY_MS,
        [this, i](const engine::TimerEvent&) {
          engine::TweenParams p;
          p.xScale = PULSE_SCALE;
          p.yScale = PULSE_SCALE;
          p.time = PULSE_MS;
          p.easing = engine::Easing::ContinuousLoop;
          // Each tick overwrites the handle, leaving stopPulse the latest tween to cancel.
          pulseTweens_[i] = tweens_.to(icons_[i], p);
        },
        0);
  }
}

void GameHud::stopPulse() {
  for (size_t i = 0; i < icons_.size(); ++i) {
    // Both must go: the timer would start further pulses, and the tween would carry on with the
    // current one.
    if (pulseTimers_[i]) timers_.cancel(pulseTimers_[i]);
    if (pulseTweens_[i]) tweens_.cancel(pulseTweens_[i]);
    pulseTimers_[i] = nullptr;
    pulseTweens_[i] = nullptr;
  }
}

void GameHud::showTip(const std::string& text, float screenX, float screenY) {
  lastTip_ = text;
  // Tips that have left the screen are forgotten here, on the next tip, and not when they vanish.
  std::erase_if(tips_, [](const Tip& t) {
    auto p = t.text.lock();
    return !p || p->isRemoved();
  });
  auto tip = DrawUtility::newTextWithShadow(&layer_, text, screenX, screenY, TIP_FONT_SIZE);
  tip->setFillColor(0, 0, 1);
  // Every tip starts at a tenth of its size, so the bounds measured next are small and must be
  // scaled up before they can be compared.
  tip->setScale(0.1f);
  // Its size once grown, from its size now.
  const engine::Bounds b = tip->contentBounds();
  const float grown = TIP_SCALE / 0.1f;
  Tip mine{tip, screenX, screenY, (b.xMax - b.xMin) * grown, (b.yMax - b.yMin) * grown, true};
  // Two tips due together (a connect bonus and a grade), or a run of them,
  // would print over each other: stack each above any still growing where
  // it would land. The elastic growth overshoots by a third on its way to
  // full size, hence the spare room.
  for (bool moved = true; moved;) {
    moved = false;
    for (const Tip& other : tips_) {
      if (!other.growing) continue;
      constexpr float overshoot = 1.35f;
      // Two tips 40 high give a gap of 54: if the first is at 300, the second goes to 246. The
      // next pass finds them 54 apart, not under 53.5, and stops.
      const float gapY = (mine.height + other.height) / 2 * overshoot;
      const bool acrossX = std::abs(mine.x - other.x) < (mine.width + other.width) / 2 * overshoot;
      // Half a point of slack: the placed tip must not count as touching.
      if (acrossX && std::abs(mine.y - other.y) < gapY - 0.5f) {
        mine.y = other.y - gapY;
        moved = true;
      }
    }
  }
  // Set only once the place is final, and recorded in tips_ so that later tips avoid it.
  tip->setY(mine.y);
  tips_.push_back(mine);
  engine::TweenParams grow;
  grow.xScale = TIP_SCALE;
  grow.yScale = TIP_SCALE;
  grow.time = TIP_GROW_MS;
  grow.easing = engine::Easing::OutElastic;
  tweens_.to(tip, grow);
  // A weak reference, so the waiting timer does not keep a removed tip alive.
  std::weak_ptr<DrawUtility::ShadowText> weak = tip;
  timers_.set(TIP_GROW_MS, [this, weak](const engine::TimerEvent&) {
    auto t = weak.lock();
    // Once grown, a tip starts to drift up and fade, and no longer counts when new ones are
    // stacked.
    for (Tip& k : tips_)
      if (k.text.lock() == t) k.growing = false;
    if (!t || t->isRemoved()) return;
    engine::TweenParams away;
    away.y = t->y() - 15;
    away.alpha = 0;
    away.time = 2000;
    away.easing = engine::Easing::OutExpo;
    away.onComplete = [](engine::DisplayObject& o) { o.removeSelf(); };
    tweens_.to(t, away);
  });
}

std::vector<engine::DisplayPtr> GameHud::liveTips() const {
  std::vector<engine::DisplayPtr> out;
  for (const Tip& t : tips_)
    if (auto p = t.text.lock(); p && !p->isRemoved()) out.push_back(p);
  return out;
}

void GameHud::showDistance(const std::string& text) {
  present({true, text});
}

void GameHud::showPopup(const std::string& file) {
  present({false, file});
}

// Shows the notice at once if no turn is running, otherwise queues it. Banners and popups share
// the one queue, so they appear in the order they were asked for.
void GameHud::present(const Notice& n) {
  if (turn_) {
    waiting_.push_back(n);
    return;
  }
  auto shown = n.banner ? makeBanner(n.what) : makePopup(n.what);
  // Forget the ones that have left, so the list stays as short as the screen.
  std::erase_if(shown_, [](const std::weak_ptr<engine::DisplayObject>& w) {
    auto o = w.lock();
    return !o || o->isRemoved();
  });
  shown_.push_back(shown);
  // The turn has its own timer, separate from the animation: it decides when the next notice may
  // start, not when this one leaves.
  turn_ = timers_.set(n.banner ? BANNER_TURN_MS : POPUP_TURN_MS, [this](const engine::TimerEvent&) { endTurn(); });
}

void GameHud::endTurn() {
  // Must be cleared before present is called, which would otherwise put the notice straight back
  // in the queue.
  turn_ = nullptr;
  if (waiting_.empty()) return;
  // Taken out of the queue before it is shown, so that present works on a copy of its own.
  Notice next = std::move(waiting_.front());
  waiting_.pop_front();
  present(next);
}

std::vector<engine::DisplayPtr> GameHud::liveNotices() const {
  std::vector<engine::DisplayPtr> live;
  for (const auto& w : shown_)
    if (auto o = w.lock(); o && !o->isRemoved()) live.push_back(o);
  return live;
}

engine::DisplayPtr GameHud::makeBanner(const std::string& text) {
  auto banner = engine::newGroup(&top());
  banner->setPosition(CENTRE_X, 220);
  banner->setScale(0.1f);
  const int lines = SystemUtility::lineNum(text, '\n');
  // The frame grows by 30 for each further line, the same as the line spacing: one line gives 63,
  // two give 93.
  DrawUtility::newRoudRectDouble(banner.get(), 0, 0, 500, 63 + (lines - 1) * 30.0f, 15);
  DrawUtility::TextLineOptions opt;
  opt.isShadow = true;
  DrawUtility::newTextLine(banner.get(), text, 0, 0, 30, 30, opt)->setFillColor(1, 0, 0);
  engine::TweenParams grow;
  grow.xScale = 1;
  grow.yScale = 1;
  grow.time = 1000;
  grow.easing = engine::Easing::OutElastic;
  tweens_.to(banner, grow);
  // A plain timer, as the toasts use: the banner leaves on time even if the
  // race is paused or torn down meanwhile, and holds only a weak reference.
  std::weak_ptr<engine::Group> weak = banner;
  // The banner grows during the first of these three seconds, then slides off the top in half a
  // second, 3.5 seconds in all.
  engine::startTimer(3000, [weak](const engine::TimerEvent&) {
    auto b = weak.lock();
    if (!b || b->isRemoved()) return;
    engine::TweenParams up;
    up.y = -50;
    up.time = 500;
    up.easing = engine::Easing::OutExpo;
    up.onComplete = [](engine::DisplayObject& o) { o.removeSelf(); };
    engine::startTween(b, up);
  });
  return banner;
}

engine::DisplayPtr GameHud::makePopup(const std::string& file) {
  auto img = engine::newImage(&top(), file, CENTRE_X, 230);
  img->setScale(1);
  engine::TweenParams shrink;
  shrink.xScale = 0.5f;
  shrink.yScale = 0.5f;
  shrink.time = 1000;
  shrink.easing = engine::Easing::OutElastic;
  // The exit is chained to the end of the shrink, so the two tweens never fight over the scale.
  shrink.onComplete = [this](engine::DisplayObject& o) {
    engine::TweenParams away;
    away.xScale = 0.1f;
    away.yScale = 0.1f;
    away.alpha = 0;
    // One second of shrinking, 2.5 of waiting and 0.5 of fading keep the picture up for four
    // seconds.
    away.delay = 2500;
    away.time = 500;
    away.easing = engine::Easing::OutExpo;
    away.onComplete = [](engine::DisplayObject& d) { d.removeSelf(); };
    // The callback is handed a plain reference, while the tween manager takes a shared pointer.
    tweens_.to(o.shared_from_this(), away);
  };
  tweens_.to(img, shrink);
  return img;
}
