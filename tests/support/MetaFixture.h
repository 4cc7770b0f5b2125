#pragma once
// Dialog tests of the meta game: a fresh save, a layer to open dialogs on,
// taps at a button's place (so a disabled button lets the tap through) and
// the analytics and bridge calls made.
#include <memory>
#include <string>
#include <vector>

#include "core/SkillList.h"
#include "engine/Alert.h"
#include "progress/SaveData.h"
#include "services/GameService.h"
#include "services/NativeBridge.h"
#include "support/FakeBridge.h"
#include "support/UiFixture.h"
#include "ui/DrawUtility.h"

class MetaFixture : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    SaveData::resetForTests();
    SaveData::init();
    SkillList::init();
    GameService::resetForTests();
    layer = engine::newGroup(&engine::stage());
  }
  void TearDown() override {
    engine::Alert::cancelAll();
    services::setBridge(nullptr);
    SaveData::resetForTests();
    UiFixture::TearDown();
  }
  // A bridge that records calls (its videos wait for answerVideo).
  std::shared_ptr<testsupport::FakeBridge> useBridge(engine::PlatformKind p = engine::PlatformKind::Android) {
    engine::setPlatform(p);
    bridge = std::make_shared<testsupport::FakeBridge>();
    services::setBridge(bridge);
    return bridge;
  }
  void answerVideo(bool watched) {
    ASSERT_TRUE(bridge && bridge->lastVideoCallback);
    auto cb = std::move(bridge->lastVideoCallback);
    bridge->lastVideoCallback = nullptr;
    cb(watched);
  }
  // A tap at the button's place on screen, as a player's finger.
  static void tapOn(const engine::DisplayObject& b) {
    const engine::Bounds r = b.contentBounds();
    tap((r.xMin + r.xMax) / 2, (r.yMin + r.yMax) / 2);
  }
  static std::string textOf(const engine::DisplayObject* o) {
    if (auto* s = dynamic_cast<const DrawUtility::ShadowText*>(o)) return s->front()->text();
    if (auto* t = dynamic_cast<const engine::TextObject*>(o)) return t->text();
    return {};
  }
  // Every text shown under a group, top to bottom of the tree.
  static std::vector<std::string> texts(const engine::Group& g) {
    std::vector<std::string> out;
    for (const auto& c : g.children()) {
      if (auto* s = dynamic_cast<const DrawUtility::ShadowText*>(c.get())) {
        out.push_back(s->front()->text());
      } else if (auto* t = dynamic_cast<const engine::TextObject*>(c.get())) {
        out.push_back(t->text());
      } else if (c->isGroup()) {
        for (auto& s : texts(static_cast<const engine::Group&>(*c))) out.push_back(s);
      }
    }
    return out;
  }
  static bool shows(const engine::Group& g, const std::string& text) {
    for (auto& t : texts(g))
      if (t == text) return true;
    return false;
  }
  static int countImages(const engine::Group& g, const std::string& file) {
    int n = 0;
    for (const auto& c : g.children()) {
      if (auto* i = dynamic_cast<const engine::ImageObject*>(c.get());
          i && !c->isRemoved() && (i->file() == file || i->file() == "images/" + file))
        ++n;
      if (c->isGroup()) n += countImages(static_cast<const engine::Group&>(*c), file);
    }
    return n;
  }
  engine::GroupPtr layer;
  std::shared_ptr<testsupport::FakeBridge> bridge;
};
