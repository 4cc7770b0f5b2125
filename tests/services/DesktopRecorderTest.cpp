// The desktop recorder and its replay view: pictures of the run while it is
// recorded, the run's replay saved when the view opens, and the view's
// "opened" and "closed" as the result dialog will hear them.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/SystemUtility.h"
#include "engine/Input.h"
#include "engine/Time.h"
#include "engine/render/Renderer.h"
#include "engine/runner/Replay.h"
#include "services/Everyplay.h"
#include "services/ServicesState.h"
#include "support/UiFixture.h"
#include "ui/ModalStack.h"
#include "ui/ReplayView.h"

namespace {

class DesktopRecorderTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    ASSERT_TRUE(engine::render::init(true));
    engine::Replay header;
    header.game = engine::gameVersion();
    engine::recorder::start(header);
    // The desktop recorder, taking its pictures although a headless test
    // draws no screen.
    auto& r = servicesState().recorder;
    r.desktop = r.supported = r.picturesAlways = true;
  }
  void TearDown() override {
    engine::recorder::stop();
    engine::render::shutdown();
    UiFixture::TearDown();
  }
  // A frame as the runner runs it: the recorder sees it, then the logic
  // with the recorder's hook, then the draw (none headless: the frame's end
  // draws what a picture needs).
  void frame() {
    engine::recorder::frame(runner_++, 0);
    engine::runLogicFrame();
    Everyplay::captureStep();
    engine::render::serveCaptures();
  }
  void runMs(double ms) {
    for (int i = 0; i < static_cast<int>(ms / engine::frameMs() + 0.5); ++i) frame();
  }
  static uint16_t centre(const std::vector<uint16_t>& pic, const ReplayFrames& f) {
    return pic[static_cast<size_t>(f.h / 2 * f.w + f.w / 2)];
  }
  int64_t runner_ = 0;
};

TEST_F(DesktopRecorderTest, PicturesTheRunTenTimesASecondOnlyWhileRecording) {
  auto screen = engine::newRect(&engine::stage(), 320, 480, 640, 960);
  screen->setFillColor(1, 0, 0);
  runMs(500);  // not recording yet
  Everyplay::startRecoding();
  EXPECT_TRUE(Everyplay::isRecording());
  runMs(500);
  screen->setFillColor(0, 0, 1);
  runMs(500);
  Everyplay::pauseRecoding();
  runMs(1000);  // a pause is not in the replay
  Everyplay::resumeRecoding();
  runMs(200);
  Everyplay::stopRecoding();
  runMs(500);
  auto f = Everyplay::lastRunFrames();
  ASSERT_TRUE(f);
  EXPECT_EQ(f->frames.size(), 12u);                  // 0.5 s + 0.5 s + 0.2 s
  EXPECT_EQ(centre(f->frames.front(), *f), 0xf800);  // red
  EXPECT_EQ(centre(f->frames.back(), *f), 0x001f);   // blue
}

// A picture is the frame the runner draws after the update that asked for
// it, taken from that drawing: what changes after the draw is not in it, and
// the frame's end draws nothing more.
TEST_F(DesktopRecorderTest, APictureIsTakenFromTheFrameAsDrawn) {
  auto screen = engine::newRect(&engine::stage(), 320, 480, 640, 960);
  screen->setFillColor(0, 1, 0);
  Everyplay::startRecoding();
  engine::recorder::frame(runner_++, 0);
  engine::runLogicFrame();
  Everyplay::captureStep();
  engine::render::drawFrame();
  screen->setFillColor(1, 0, 0);
  engine::render::serveCaptures();
  auto f = Everyplay::lastRunFrames();
  ASSERT_TRUE(f);
  ASSERT_EQ(f->frames.size(), 1u);
  EXPECT_EQ(centre(f->frames.front(), *f), 0x07e0);  // green, as drawn
}

TEST_F(DesktopRecorderTest, TheViewSavesTheRunPlaysItAndReportsOpenedThenClosed) {
  auto screen = engine::newRect(&engine::stage(), 320, 480, 640, 960);
  Everyplay::startRecoding();
  for (int i = 0; i < 6; ++i) {
    screen->setFillColor(i % 2, 0.5f, 1 - i % 2);
    runMs(100);
  }
  Everyplay::stopRecoding();
  const int64_t end = runner_;  // the replay runs to the frame the recording stopped in
  runMs(300);                   // the result flow comes later; the replay ends with the run

  std::vector<std::string> heard;
  Everyplay::showView(600000, [&](const std::string& e) { heard.push_back(e); });
  EXPECT_EQ(heard, std::vector<std::string>{"opened"});
  ASSERT_TRUE(ReplayView::isOpen());
  const std::string saved = Everyplay::lastSavedReplay();
  ASSERT_FALSE(saved.empty());
  EXPECT_EQ(std::filesystem::path(saved).parent_path(), std::filesystem::path(engine::documentsDir()));
  std::string err;
  auto replay = engine::loadReplay(saved, &err);
  ASSERT_TRUE(replay) << err;
  EXPECT_EQ(replay->length, end + 1);

  runMs(550);
  EXPECT_GE(ReplayView::shownFrame(), 4);
  ASSERT_TRUE(engine::render::savePng(engine::tempPath("view.png")));
  // The back key is the close button.
  ASSERT_FALSE(ModalStack::empty());
  ModalStack::back();
  EXPECT_EQ(heard.size(), 1u);
  runMs(600);
  EXPECT_EQ(heard, (std::vector<std::string>{"opened", "closed"}));
  EXPECT_FALSE(ReplayView::isOpen());
}

TEST_F(DesktopRecorderTest, TheCloseButtonClosesAndARunWithoutPicturesStillOpens) {
  std::vector<std::string> heard;
  Everyplay::showView(10, [&](const std::string& e) { heard.push_back(e); });
  ASSERT_TRUE(ReplayView::isOpen());
  runMs(600);
  ASSERT_NE(ReplayView::closeButton(), nullptr);
  const engine::Bounds b = ReplayView::closeButton()->image->contentBounds();
  engine::dispatchTouch(engine::TouchPhase::Began, (b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  engine::dispatchTouch(engine::TouchPhase::Ended, (b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  runMs(600);
  EXPECT_EQ(heard, (std::vector<std::string>{"opened", "closed"}));
}

}  // namespace
