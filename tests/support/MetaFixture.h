#pragma once
// Dialog tests of the meta game: a fresh save, a layer to open dialogs on,
// taps at a button's place (so a disabled button lets the tap through) and
// the analytics and bridge calls made.
#include <memory>
#include <string>
#include <vector>

#include "core/SkillList.h"
#include "engine/platform/Alert.h"
#include "progress/SaveData.h"
#include "services/GameService.h"
#include "services/NativeBridge.h"
#include "support/DisplayQuery.h"
#include "support/FakeBridge.h"
#include "support/UiFixture.h"
#include "ui/DrawUtility.h"

class MetaFixture : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    SaveData::init();
    layer = engine::newGroup(&engine::stage());
  }
  void TearDown() override {
    engine::Alert::cancelAll();
    services::setBridge(nullptr);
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
  static bool shows(const engine::Group& g, const std::string& text) { return testsupport::shows(g, text); }
  static int countImages(const engine::Group& g, const std::string& file) { return testsupport::countImages(g, file); }
  engine::GroupPtr layer;
  std::shared_ptr<testsupport::FakeBridge> bridge;
};
