/*
 * Checks what AppMain wires together: where keys go, how storage notices become toasts, the order
 * of the layers on the stage and the way from the loading scene to the title. Each test installs
 * the app and, where it must count what a scene hears, puts a probe scene on top. Keys and system
 * events go in through the engine's own dispatchers, so the path down to the scene or the modal
 * stack is covered too. Frames are run by hand, and several checks depend on how many.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/AppMain.h"
#include "app/Loading.h"
#include "core/MultiLanguage.h"
#include "core/SystemUtility.h"
#include "engine/platform/BackgroundWrites.h"
#include "engine/platform/Platform.h"
#include "progress/SaveData.h"
#include "support/DisplayQuery.h"
#include "support/ProbeScene.h"
#include "support/UiFixture.h"
#include "ui/ModalStack.h"
#include "ui/Toast.h"

namespace {

class AppMainTest : public UiFixture {
 protected:
  // Sends no key name, which the router looks at for two keys: Pause without the name "p" always
  // pauses, and Up without the name "up" moves only the ring.
  static bool key(engine::Key k, engine::KeyPhase phase = engine::KeyPhase::Down) {
    engine::KeyEvent e;
    e.key = k;
    e.phase = phase;
    return engine::dispatchKey(e);
  }
};

TEST_F(AppMainTest, KeyRouting) {
  AppMain::install();
  auto& probe = testsupport::showProbe();

  EXPECT_TRUE(key(engine::Key::Back));
  EXPECT_EQ(probe.backs, 1) << "no dialog up: the scene on top hears the back key";
  // A release is taken but starts nothing; only the press counts.
  EXPECT_TRUE(key(engine::Key::Back, engine::KeyPhase::Up));
  EXPECT_EQ(probe.backs, 1);

  struct Case {
    engine::Key key;
    engine::KeyPhase phase;
    bool consumed;
  };
  // Only the volume keys are handed back, so the platform can act on them. Enter has no ring to
  // press and no race to tap, yet is still taken.
  const Case cases[] = {
      {engine::Key::VolumeUp, engine::KeyPhase::Down, false}, {engine::Key::VolumeDown, engine::KeyPhase::Down, false},
      {engine::Key::Space, engine::KeyPhase::Down, true},     {engine::Key::Space, engine::KeyPhase::Up, true},
      {engine::Key::Enter, engine::KeyPhase::Down, true},     {engine::Key::Other, engine::KeyPhase::Up, true},
  };
  for (const Case& c : cases) EXPECT_EQ(key(c.key, c.phase), c.consumed) << static_cast<int>(c.key);
  EXPECT_EQ(probe.backs, 1);
  EXPECT_EQ(probe.taps, 0) << "a scene that takes no taps hears none";
}

// Play goes on when the save cannot be written; the player is told once,
// and once more when it can be again, through the same notices the
// browser's own store posts.
TEST_F(AppMainTest, ASaveThatCannotBeWrittenIsToldOnceAndItsReturnToo) {
  AppMain::install();
  ASSERT_NE(Toast::layer(), nullptr);
  auto showsFirstLine = [](const std::string& key) {
    const std::string& text = MultiLanguage::get(key);
    // With no line break find gives npos, and substr then takes the whole text.
    return testsupport::shows(*Toast::layer(), text.substr(0, text.find('\n')));
  };
  const int before = Toast::layer()->numChildren();
  // Saved as the game saves: on the background writer, told at a frame's end.
  auto saveAndFrame = [] {
    SaveData::save();
    // Waits for the writer, so the outcome is known before the frame that should report it.
    engine::flushBackgroundWrites();
    engine::runLogicFrame();
  };
  engine::flushBackgroundWrites();
  // With its directory gone, a save fails until the directory is made again below.
  std::filesystem::remove_all(engine::documentsDir());
  saveAndFrame();
  saveAndFrame();
  // The page telling of its own failed write changes nothing already told.
  engine::postStorageNotice(engine::StorageNotice::NotKept);
  frames(1);
  EXPECT_EQ(Toast::layer()->numChildren(), before + 1);
  EXPECT_TRUE(showsFirstLine("toast_save_not_kept"));
  EXPECT_FALSE(showsFirstLine("toast_save_kept_again"));
  std::filesystem::create_directories(engine::documentsDir());
  saveAndFrame();
  saveAndFrame();
  engine::postStorageNotice(engine::StorageNotice::KeptAgain);
  frames(1);
  // The first toast still counts: only a handful of frames have passed, far fewer than its three
  // seconds.
  EXPECT_EQ(Toast::layer()->numChildren(), before + 2);
  EXPECT_TRUE(showsFirstLine("toast_save_kept_again"));
  // Nothing is left waiting, so no notice was held back to show up later.
  EXPECT_EQ(engine::takeStorageNotice(), engine::StorageNotice::None);
}

TEST_F(AppMainTest, EveryTapKeyReachesTheRaceThroughOnePath) {
  AppMain::install();
  auto& probe = testsupport::showProbe();
  probe.takesTaps = true;
  for (engine::Key k : {engine::Key::Space, engine::Key::Enter}) key(k);
  engine::KeyEvent up;
  up.key = engine::Key::Up;
  up.name = "up";  // the keyboard's arrow; the pad's d-pad only moves the ring
  engine::dispatchKey(up);
  AppMain::router().tap();  // the autopilot's way in
  // One each from Space, Enter, the arrow and the router. Enter taps because no ring is up to take
  // it.
  EXPECT_EQ(probe.taps, 4);
  key(engine::Key::Pause);
  EXPECT_EQ(probe.pauses, 1);
}

TEST_F(AppMainTest, ADialogOnTheStackTakesTheBackKeyBeforeTheScene) {
  AppMain::install();
  auto& probe = testsupport::showProbe();
  std::string trace;
  // Pushed without an anchor, so it ranks on top with nothing of it on the stage.
  const ModalStack::Id id = ModalStack::push([&] { trace += 'd'; });
  key(engine::Key::Back);
  ModalStack::remove(id);
  key(engine::Key::Back);
  EXPECT_EQ(trace, "d");
  EXPECT_EQ(probe.backs, 1);
}

TEST_F(AppMainTest, StartBuildsTheLayersInOrderOnce) {
  AppMain::install();
  EXPECT_EQ(SystemUtility::fpsC(), engine::fps() / 30);
  engine::Group& stage = engine::stage();
  const int scenes = stage.indexOf(&engine::SceneManager::sceneLayer());
  const int toasts = stage.indexOf(Toast::layer());
  const int dialogs = stage.indexOf(&AppMain::dialogLayer());
  ASSERT_GE(scenes, 0);
  // A higher index is drawn later, so toasts cover the scenes and dialogs cover both.
  EXPECT_GT(toasts, scenes);
  EXPECT_GT(dialogs, toasts);
  // No band covers the screen round the logical one: a taller or wider
  // screen shows the world there.
  const int n = stage.numChildren();
  for (int i = 0; i < n; ++i) {
    const engine::Bounds b = stage.child(i)->contentBounds();
    // Wholly outside the logical 640 x 960: a band from y = 960 down counts, one that starts at
    // 959 does not.
    const bool outside = b.yMax <= 0 || b.yMin >= 960 || b.xMax <= 0 || b.xMin >= 640;
    EXPECT_FALSE(outside && stage.child(i)->isVisible() && b.width() > 0) << stage.child(i)->name;
  }

  AppMain::start();
  engine::dispatchSystem(engine::SystemEventType::Start);
  // Starting again, by call or by event, must add no second set of layers.
  EXPECT_EQ(stage.numChildren(), n);
}

TEST_F(AppMainTest, SuspendLeavesTheBackKeyAloneAndResumeReachesTheScene) {
  AppMain::install();
  auto& probe = testsupport::showProbe();
  engine::dispatchSystem(engine::SystemEventType::Suspend);
  engine::dispatchSystem(engine::SystemEventType::Resume);
  key(engine::Key::Back);
  EXPECT_EQ(probe.backs, 1);
  EXPECT_EQ(probe.resumes, 1);
  engine::dispatchSystem(engine::SystemEventType::Resume);
  EXPECT_EQ(probe.resumes, 2);
}

// The browser could not keep a save: the player reads it in a toast, one
// notice a frame, and the game goes on.
TEST_F(AppMainTest, StorageNoticesShowAsToastsOneAFrame) {
  AppMain::install();
  // A toast shows its text line by line.
  auto showsFirstLine = [](const std::string& key) {
    const std::string& text = MultiLanguage::get(key);
    return testsupport::shows(*Toast::layer(), text.substr(0, text.find('\n')));
  };
  // Both notices are waiting before the frame runs, which shows that a frame takes one and leaves
  // the other for the next.
  engine::postStorageNotice(engine::StorageNotice::NotKept);
  engine::postStorageNotice(engine::StorageNotice::MemoryOnly);
  frames(1);
  ASSERT_NE(Toast::layer(), nullptr);
  EXPECT_TRUE(showsFirstLine("toast_save_not_kept"));
  EXPECT_FALSE(showsFirstLine("toast_save_memory_only"));
  frames(1);
  EXPECT_TRUE(showsFirstLine("toast_save_memory_only"));
  EXPECT_EQ(engine::takeStorageNotice(), engine::StorageNotice::None);
}

TEST_F(AppMainTest, SceneOptionMustNameARegisteredScene) {
  AppMain::install();
  EXPECT_EQ(AppMain::sceneError(""), "");
  EXPECT_EQ(AppMain::sceneError("Game"), "");
  EXPECT_EQ(AppMain::sceneError("Title"), "");
  const std::string e = AppMain::sceneError("game");  // names are case-sensitive
  // The text must name the wrong option in quotes and the registered scene that differs only in
  // case.
  EXPECT_NE(e.find("\"game\""), std::string::npos) << e;
  EXPECT_NE(e.find("Game"), std::string::npos) << e;
}

TEST_F(AppMainTest, LoadingShowsItsTextThenGoesOnToTheTitle) {
  AppMain::install();
  frames(1);
  ASSERT_EQ(engine::SceneManager::currentName(), Loading::NAME);
  EXPECT_EQ(Loading::nextScene(), "Title");
  engine::Group& view = engine::SceneManager::current()->view();
  // Child 0 is painted first, so the white ground lies under the label.
  ASSERT_EQ(view.numChildren(), 2);
  auto* white = dynamic_cast<engine::RectObject*>(view.child(0).get());
  ASSERT_NE(white, nullptr);
  EXPECT_FLOAT_EQ(white->fill().r, 1);
  EXPECT_FLOAT_EQ(white->width(), 640);
  EXPECT_FLOAT_EQ(white->height(), 960);
  auto* label = dynamic_cast<engine::TextObject*>(view.child(1).get());
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), "Now loading...");
  EXPECT_FLOAT_EQ(label->fill().r, 0);
  EXPECT_FLOAT_EQ(label->fontSize(), 30);
  EXPECT_FLOAT_EQ(label->x(), 320);
  EXPECT_FLOAT_EQ(label->y(), 480);
  // The first frame only showed the loading scene; this one moves on.
  frames(1);
  EXPECT_EQ(engine::SceneManager::currentName(), "Title");
}

TEST_F(AppMainTest, LoadingGoesOnToTheTitleOnceItExists) {
  // A bare scene is enough, since loading goes on to the title by its name.
  class Title : public engine::Scene {};
  AppMain::registerScene("Title", [] { return std::make_unique<Title>(); });
  AppMain::install();
  frames(3);
  EXPECT_EQ(engine::SceneManager::currentName(), "Title");
}

}  // namespace
