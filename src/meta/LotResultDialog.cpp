#include "meta/LotResultDialog.h"

#include "core/GameConst.h"
#include "core/MultiLanguage.h"
#include "core/SkillList.h"
#include "core/SystemUtility.h"
#include "engine/platform/Platform.h"
#include "meta/MetaReport.h"
#include "progress/Progress.h"
#include "progress/SaveData.h"
#include "services/GameService.h"
#include "services/TobrelAnalytics.h"
#include "ui/AudioManager.h"
#include "ui/DrawUtility.h"

std::vector<int> LotResultDialog::pool(int lives) {
  std::vector<int> p = {SkillList::HIGHER_JUMPS,    SkillList::LONGER_MAGIC_POT, SkillList::BIGGER_LIGHTS,
                        SkillList::NO_MORE_LUCIFER, SkillList::UGLIER_BIRDS,     SkillList::BIG_GEM_BONUS};
  if (lives < GameConst::MAX_LIFE_NUM) p.push_back(SkillList::BIKE_REPAIR);
  return p;
}

int LotResultDialog::pick(int lives) {
  const std::vector<int> p = pool(lives);
  return p[static_cast<size_t>(engine::random(0, static_cast<int64_t>(p.size()) - 1))];
}

LotResultDialog::LotResultDialog(engine::Group& parent, DialogListener listener) {
  commitDraw();
  begin(parent, std::move(listener));
  // The shine turns behind the panel but above the dimmed screen, so it
  // shines rather than glows faintly through the blocker.
  shiny_ = engine::newImage(nullptr, DrawUtility::imageFile("effect_shiny.png"));
  const engine::Vec2 centre = parent.contentToLocal(320, 480);
  shiny_->setPosition(centre.x, centre.y);
  parent.insert(parent.indexOf(panel()), shiny_);
  setReportsWillClose(true);
  build();
  startOpening();

  AudioManager::playSE("lot");
  const int draws = progress().countDraw();
  if (draws >= GameConst::ACHIEVEMENT_LOT_NUM) GameService::unlockAchievement("lot");
  MetaReport::addDraw({skill_, added_, SaveData::getLotGemNum(), draws});
  TobrelAnalytics::send("PlayLot", 1);
}

void LotResultDialog::commitDraw() {
  const int lives = SaveData::getLife();
  skill_ = pick(lives);
  added_ = progress().spendDraw(skill_, SkillList::BIKE_REPAIR, GameConst::MAX_LIFE_NUM);
}

void LotResultDialog::build() {
  const SkillList::Skill& s = SkillList::getData(skill_);
  addFrame(0.9f, 0.85f);
  // The title's descenders clear the picture below it.
  title_ = addTitle(MultiLanguage::get("title_lot"), -272, 50);
  picture_ = engine::newImage(panel(), DrawUtility::imageFile(s.image), 0, -118);
  picture_->setScale(1.5f);
  if (s.effect == 1) {
    auto congrats = DrawUtility::newTextWithShadow(panel(), MultiLanguage::get("label_congrats"), 0, 40, 40);
    congrats->setFillColor(1, 0, 0);
  }
  // A dud has no congratulations: its explanation takes their place.
  addMessage(s.explain, s.effect == 1 ? 170 : 90, 30, 40);
  close_ = addCloseButton([this](DrawUtility::Button&) { leave(); });
  setBackButton(close_);

  loops_.add([this] {
    if (shiny_) shiny_->setRotation(shiny_->rotation() + 2.0f / static_cast<float>(SystemUtility::fpsC()));
  });
}

LotResultDialog::~LotResultDialog() {
  // The shine lies on the parent: it goes with the dialog however that ends.
  if (shiny_ && !shiny_->isRemoved()) shiny_->removeSelf();
}

void LotResultDialog::leave() {
  loops_.clearAll();
  if (shiny_ && !shiny_->isRemoved()) shiny_->removeSelf();
  close();
}

// The reveal replaces the usual scale-in: a quarter-size, faint panel spins
// a full turn, grows to twice its size, then settles. The buttons stay off
// until it has settled.
void LotResultDialog::prepareOpening() {
  panel()->setScale(START_SCALE);
  panel()->setAlpha(START_SCALE);
  engine::TweenParams spin;
  spin.rotation = 360;
  spin.time = SPIN_MS;
  spin.onComplete = [](engine::DisplayObject& o) { o.setRotation(0); };
  transitions().to(panelPtr(), spin);
  engine::TweenParams grow;
  grow.xScale = 2;
  grow.yScale = 2;
  grow.delay = SPIN_MS;
  grow.time = GROW_MS;
  grow.easing = engine::Easing::OutExpo;
  transitions().to(panelPtr(), grow);
}

engine::TweenParams LotResultDialog::openingTween() {
  engine::TweenParams settle;
  settle.xScale = 1;
  settle.yScale = 1;
  settle.alpha = 1;
  settle.delay = SPIN_MS + GROW_MS;
  settle.time = SETTLE_MS;
  settle.easing = engine::Easing::OutExpo;
  return settle;
}

void LotResultDialog::onOpened() {
  revealed_ = true;
  std::weak_ptr<int> alive = aliveToken();
  emit(DialogEvent("lot", skill_));
  if (alive.expired()) return;
  if (skill_ == SkillList::BIKE_REPAIR) emit(DialogEvent("repairedAllBike", added_));
  if (alive.expired()) return;
  if (SkillList::getData(skill_).effect == 0) {
    // A dud lands with a thud.
    engine::TweenParams thud;
    thud.y = panel()->y() + 20;
    thud.rotation = 5;
    thud.time = 20;
    transitions().to(panelPtr(), thud);
  }
}
